/*
 * Builds the SQL and runs the statements that keep one records file as four tables of a shared
 * SQLite database. Table names are quoted once, when a FileTables is made, and then pasted into
 * the statements. The key columns are derived from the record's bytes and the definition, so the
 * statement builders and bindRecord must agree on their order. The signature in the meta table
 * ties those columns to the definition that made them, and rebuildRecords renews both together.
 * createTables leaves the transaction to its caller, while rebuildRecords begins its own.
 */
#include "platform/isam/FileTables.h"

#include "platform/isam/Database.h"
#include "platform/isam/Keys.h"

#include <sqlite3.h>
#include <utility>
#include <vector>

namespace quillet::isam {
namespace {

// A quote inside the name is doubled, as SQL wants it in a quoted identifier: a"b comes out as
// "a""b", so a file name cannot end the identifier early.
std::string quoted(const std::string& name) {
    std::string sql = "\"";
    for (const char c : name) {
        if (c == '"') sql += '"';
        sql += c;
    }
    return sql + "\"";
}

// The engine's read queries spell the same "k" and index by themselves, so a change here must be
// made there too.
std::string keyColumn(std::size_t index) {
    return "k" + std::to_string(index);
}

} // namespace

// `prefix` stays unquoted because it is compared as a plain value in presenceOf and gets its
// suffix before quoting in the index names.
FileTables::FileTables(const std::string& fileName)
    : meta(quoted(fileName + "_meta")), fields(quoted(fileName + "_fields")),
      resources(quoted(fileName + "_resources")), records(quoted(fileName + "_records")), prefix(fileName) {}

// One unique index of key length 10 with a segment at offset 4, length 10, mode 2 gives
// "10u:4,10,2;". The order of the indexes counts, since the key columns are numbered by it.
std::string signatureOf(const FileDefinition& definition) {
    std::string signature;
    for (const IndexDefinition& index : definition.indexes) {
        signature += std::to_string(index.keyLength) + (index.duplicates ? "d" : "u");
        for (const KeySegment& segment : index.segments)
            signature += ":" + std::to_string(segment.offset) + "," + std::to_string(segment.length) + "," +
                         std::to_string(segment.mode);
        signature += ";";
    }
    return signature;
}

Presence presenceOf(Database& db, const FileTables& tables) {
    // "main." keeps the search in the folder's database even while an earlier file is attached.
    Step query{db.statement("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = ?1")};
    query.bind(1, tables.prefix + "_meta");
    const int code = query.run();
    if (code == SQLITE_ROW) return Presence::Present;
    return code == SQLITE_DONE ? Presence::Missing : Presence::Unreadable;
}

int createTables(Database& db, const FileTables& tables, const FileDefinition& definition) {
    const std::string sql =
        "CREATE TABLE " + tables.meta + " (name TEXT PRIMARY KEY, value);" + "CREATE TABLE " + tables.fields +
        " (seq INTEGER PRIMARY KEY, name TEXT, type INTEGER, length INTEGER);" + "CREATE TABLE " + tables.resources +
        " (type INTEGER, number INTEGER, data BLOB, PRIMARY KEY (type, number));" + recordsTableSql(tables, definition);
    // The chain stops at the first failure, so the code answered is that of the step that failed;
    // the tables made before it go with the caller's rollback. A serial of "0" gives the first
    // record the serial 1.
    const bool made = db.execute(sql) == SQLITE_OK && setMetaValue(db, tables, "format", kFormat) &&
                      setMetaValue(db, tables, "serial", "0") &&
                      setMetaValue(db, tables, "indexes", signatureOf(definition)) &&
                      setMetaValue(db, tables, "length", std::to_string(definition.recordLength));
    return made ? SQLITE_OK : db.lastCode();
}

std::string recordsTableSql(const FileTables& tables, const FileDefinition& definition) {
    std::string sql = "CREATE TABLE " + tables.records + " (pos INTEGER PRIMARY KEY, data BLOB NOT NULL";
    for (std::size_t i = 0; i < definition.indexes.size(); ++i) sql += ", " + keyColumn(i) + " BLOB NOT NULL";
    sql += ");";
    // A unique index makes SQLite itself refuse a duplicate key, which reaches the engine as a
    // constraint error.
    for (std::size_t i = 0; i < definition.indexes.size(); ++i)
        sql += std::string{"CREATE "} + (definition.indexes[i].duplicates ? "" : "UNIQUE ") + "INDEX " +
               quoted(tables.prefix + "_records_" + keyColumn(i)) + " ON " + tables.records + " (" + keyColumn(i) +
               ");";
    return sql;
}

// Two indexes give "(pos, data, k0, k1) VALUES (?1, ?2, ?3, ?4)": key i is parameter i + 3.
std::string insertSql(const FileTables& tables, std::size_t indexes) {
    std::string columns = "pos, data";
    std::string values = "?1, ?2";
    for (std::size_t i = 0; i < indexes; ++i) {
        columns += ", " + keyColumn(i);
        values += ", ?" + std::to_string(i + 3);
    }
    return "INSERT INTO " + tables.records + " (" + columns + ") VALUES (" + values + ")";
}

// The parameters have the same numbers as in insertSql, so bindRecord serves both.
std::string updateSql(const FileTables& tables, std::size_t indexes) {
    std::string sql = "UPDATE " + tables.records + " SET data = ?2";
    for (std::size_t i = 0; i < indexes; ++i) sql += ", " + keyColumn(i) + " = ?" + std::to_string(i + 3);
    return sql + " WHERE pos = ?1";
}

void bindRecord(Step& step, const FileDefinition& definition, std::int64_t position, ByteSpan record) {
    step.bind(1, position).bind(2, record);
    for (std::size_t i = 0; i < definition.indexes.size(); ++i)
        step.bind(static_cast<int>(i + 3),
                  keyOfRecord(definition.indexes[i], record, static_cast<std::uint32_t>(position)));
}

std::optional<std::string> metaValue(Database& db, const FileTables& tables, const std::string& name) {
    Step query{db.statement("SELECT value FROM " + tables.meta + " WHERE name = ?1")};
    query.bind(1, name);
    // A missing name and a failed read both answer nothing; the database's last code tells them
    // apart.
    if (query.run() != SQLITE_ROW) return std::nullopt;
    return query.text(0);
}

bool setMetaValue(Database& db, const FileTables& tables, const std::string& name, const std::string& value) {
    Step update{db.statement("INSERT OR REPLACE INTO " + tables.meta + " VALUES (?1, ?2)")};
    update.bind(1, name).bind(2, value);
    return update.run() == SQLITE_DONE;
}

std::optional<std::int64_t> nextSerial(Database& db, const FileTables& tables) {
    // The value is kept as text, so "9" is cast to 9 and stored as "10". Adding and reading back
    // in one statement leaves no gap for another station.
    Step count{db.statement("UPDATE " + tables.meta +
                            " SET value = CAST(CAST(value AS INTEGER) + 1 AS TEXT) WHERE name = 'serial'"
                            " RETURNING CAST(value AS INTEGER)")};
    if (count.run() != SQLITE_ROW) return std::nullopt;
    return count.integer(0);
}

bool rebuildRecords(Database& db, const FileTables& tables, const FileDefinition& definition) {
    // The write lock is taken before the records are read, so no other station can change one
    // between the read and the drop.
    if (db.run("BEGIN IMMEDIATE") != SQLITE_OK) return false;
    // All records are held in memory, since their table is gone before the new one is filled.
    std::vector<std::pair<std::int64_t, Bytes>> records;
    {
        Step all{db.statement("SELECT pos, data FROM " + tables.records + " ORDER BY pos")};
        int code = SQLITE_ROW;
        while ((code = all.run()) == SQLITE_ROW)
            records.emplace_back(all.integer(0), Bytes{all.blob(1).begin(), all.blob(1).end()});
        if (code != SQLITE_DONE) return false;
    }
    // The reading step has ended with its scope and the kept statements go here, because SQLite
    // does not drop a table that a running statement still reads.
    db.forgetStatements();
    if (db.execute("DROP TABLE " + tables.records + ";" + recordsTableSql(tables, definition)) != SQLITE_OK)
        return false;
    for (const auto& [position, record] : records) {
        Step insert{db.statement(insertSql(tables, definition.indexes.size()))};
        bindRecord(insert, definition, position, record);
        // Records that share a key which the new definition wants unique end the rebuild here, and
        // the caller's rollback brings the old table back.
        if (insert.run() != SQLITE_DONE) return false;
    }
    // The signature changes in the same transaction as the columns, so that neither is ever stored
    // without the other.
    return setMetaValue(db, tables, "indexes", signatureOf(definition)) && db.run("COMMIT") == SQLITE_OK;
}

} // namespace quillet::isam
