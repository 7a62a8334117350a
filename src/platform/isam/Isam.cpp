#include "platform/isam/Isam.h"

#include "platform/isam/Database.h"
#include "platform/isam/Keys.h"
#include "platform/isam/RecordLocks.h"
#include "platform/os/Folders.h"

#include <algorithm>
#include <map>
#include <optional>
#include <sqlite3.h>
#include <tuple>

namespace quillet::isam {
namespace {

constexpr const char* kFormat = "quillet-records-1";
/// The session's main database in the records folder: it holds no records, but the journal of a transaction that
/// changes several files is made beside it, so every station's commits of several files are whole.
constexpr const char* kMainDatabase = "records.db";
constexpr std::size_t kSerialLength = 4;

/// Where a scan of one index stands.
struct Cursor {
    Bytes upper; ///< Empty: the scan is not bounded above.
    Bytes last;
    bool started = false;
};

struct SetContext {
    std::map<std::uint16_t, Cursor> cursors;       ///< By key number.
    std::map<std::uint16_t, std::int64_t> current; ///< By file number: the record read or added last.
};

struct OpenFile {
    std::string schema;
    FileDefinition definition;
    std::string insertSql; ///< Made once, since every add needs it.
    std::string updateSql;
};

struct IndexRef {
    std::uint16_t fileNumber;
    std::size_t index;
};

struct Engine {
    Database db;
    std::string folder;
    std::map<std::uint16_t, OpenFile> files;
    RecordLocks locks;
    std::optional<std::uint16_t> lockFileNumber;
    LockMode mode = LockMode::Free;
    std::vector<SetContext> sets{1};
    std::size_t set = 0;
    SessionState state;
    bool inTransaction = false;
    int failNth = 0;
    bool failLasting = false;
    int writes = 0;

    SetContext& context() { return sets[set]; }
};

Engine& engine() {
    static Engine instance;
    return instance;
}

int done(int error, int fileNumber = 0, int lowLevel = 0) {
    engine().state = {lowLevel, error, fileNumber};
    return error;
}

int failedRead(int fileNumber) {
    return done(ReadFailed, fileNumber, engine().db.lastCode());
}

std::string schemaOf(std::uint16_t fileNumber) {
    return "f" + std::to_string(fileNumber);
}

std::string keyColumn(std::size_t index) {
    return "k" + std::to_string(index);
}

std::string dataPath(const FileDefinition& definition) {
    return definition.name + ".dat";
}

bool isLockFile(const FileDefinition& definition) {
    return definition.mode == FileMode::SharedPermanent && definition.indexes.empty();
}

/// What the stored indexes are made from; a file whose signature differs must be rebuilt.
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

std::optional<IndexRef> findIndex(std::uint16_t keyNumber) {
    for (const auto& [number, file] : engine().files) {
        const auto& indexes = file.definition.indexes;
        if (keyNumber > number && keyNumber <= number + indexes.size())
            return IndexRef{number, static_cast<std::size_t>(keyNumber - number - 1)};
    }
    return std::nullopt;
}

OpenFile* findFile(std::uint16_t fileNumber) {
    const auto found = engine().files.find(fileNumber);
    return found == engine().files.end() ? nullptr : &found->second;
}

bool writeFails() {
    Engine& e = engine();
    ++e.writes;
    return e.failNth > 0 && (e.writes == e.failNth || (e.failLasting && e.writes > e.failNth));
}

/// Makes the changes of one call one step: a savepoint, inside a transaction or not.
class Change {
public:
    explicit Change(Database& db) : db_(db) { ok_ = db_.execute("SAVEPOINT change") == SQLITE_OK; }
    ~Change() {
        if (ok_ && !kept_) db_.execute("ROLLBACK TO change; RELEASE change");
    }
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

    bool ok() const { return ok_; }
    bool keep() {
        kept_ = db_.execute("RELEASE change") == SQLITE_OK;
        return kept_;
    }

private:
    Database& db_;
    bool ok_ = false;
    bool kept_ = false;
};

int attach(std::uint16_t fileNumber, const std::string& path, const char* mode) {
    Engine& e = engine();
    if (e.inTransaction) return done(NoTransaction, fileNumber);
    e.db.forgetStatements();
    Step attach{e.db.statement("ATTACH DATABASE ?1 AS " + schemaOf(fileNumber))};
    attach.bind(1, fileUri(path, mode));
    if (attach.run() == SQLITE_DONE) return NoError;
    // A file that is there but is no database must not pass for a missing one, which callers go on to create.
    const int code = e.db.lastCode();
    const int primary = code & 0xFF;
    const bool damaged = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    return done(damaged ? AlteredData : FileNotFound, fileNumber, code);
}

void detach(std::uint16_t fileNumber) {
    Engine& e = engine();
    e.db.forgetStatements();
    e.db.execute("DETACH DATABASE " + schemaOf(fileNumber));
}

std::optional<std::string> metaValue(const std::string& schema, const std::string& name) {
    Step query{engine().db.statement("SELECT value FROM " + schema + ".meta WHERE name = ?1")};
    query.bind(1, name);
    if (query.run() != SQLITE_ROW) return std::nullopt;
    return query.text(0);
}

bool setMetaValue(const std::string& schema, const std::string& name, const std::string& value) {
    Step update{engine().db.statement("INSERT OR REPLACE INTO " + schema + ".meta VALUES (?1, ?2)")};
    update.bind(1, name).bind(2, value);
    return update.run() == SQLITE_DONE;
}

std::string recordsTableSql(const std::string& schema, const FileDefinition& definition) {
    std::string sql = "CREATE TABLE " + schema + ".records (pos INTEGER PRIMARY KEY, data BLOB NOT NULL";
    for (std::size_t i = 0; i < definition.indexes.size(); ++i) sql += ", " + keyColumn(i) + " BLOB NOT NULL";
    sql += ");";
    for (std::size_t i = 0; i < definition.indexes.size(); ++i)
        sql += std::string{"CREATE "} + (definition.indexes[i].duplicates ? "" : "UNIQUE ") + "INDEX " + schema +
               ".records_" + keyColumn(i) + " ON records (" + keyColumn(i) + ");";
    return sql;
}

std::string insertSql(const std::string& schema, std::size_t indexes) {
    std::string columns = "pos, data";
    std::string values = "?1, ?2";
    for (std::size_t i = 0; i < indexes; ++i) {
        columns += ", " + keyColumn(i);
        values += ", ?" + std::to_string(i + 3);
    }
    return "INSERT INTO " + schema + ".records (" + columns + ") VALUES (" + values + ")";
}

std::string updateSql(const std::string& schema, std::size_t indexes) {
    std::string sql = "UPDATE " + schema + ".records SET data = ?2";
    for (std::size_t i = 0; i < indexes; ++i) sql += ", " + keyColumn(i) + " = ?" + std::to_string(i + 3);
    return sql + " WHERE pos = ?1";
}

/// Binds the record and its keys as `insertSql` and `updateSql` expect them.
void bindRecord(Step& step, const FileDefinition& definition, std::int64_t position, ByteSpan record) {
    step.bind(1, position).bind(2, record);
    for (std::size_t i = 0; i < definition.indexes.size(); ++i)
        step.bind(static_cast<int>(i + 3),
                  keyOfRecord(definition.indexes[i], record, static_cast<std::uint32_t>(position)));
}

int storeError(int code, int fileNumber) {
    const bool duplicate = (code & 0xFF) == SQLITE_CONSTRAINT;
    return done(duplicate ? KeyExists : WriteFailed, fileNumber, code);
}

void writeSerial(const FileDefinition& definition, std::span<std::uint8_t> record, std::uint32_t serial) {
    for (const IndexDefinition& index : definition.indexes)
        for (const KeySegment& segment : index.segments)
            if ((segment.mode & ~Descending) == Serial && segment.offset + kSerialLength <= record.size())
                for (std::size_t i = 0; i < kSerialLength; ++i)
                    record[segment.offset + i] = static_cast<std::uint8_t>(serial >> (8 * (kSerialLength - 1 - i)));
}

/// Takes the file's next serial in the file itself, inside the caller's change: the counter's write lock is the
/// file's, so two stations adding at once wait for each other instead of taking the same serial.
std::optional<std::int64_t> nextSerial(const OpenFile& file) {
    Step count{engine().db.statement(
        "UPDATE " + file.schema + ".meta SET value = CAST(CAST(value AS INTEGER) + 1 AS TEXT) WHERE name = 'serial'")};
    if (count.run() != SQLITE_DONE || engine().db.changes() != 1) return std::nullopt;
    const auto stored = metaValue(file.schema, "serial");
    if (!stored) return std::nullopt;
    return std::stoll(*stored);
}

int addRecord(std::uint16_t fileNumber, std::span<std::uint8_t> record) {
    Engine& e = engine();
    const OpenFile* file = findFile(fileNumber);
    if (!file) return done(BadFileNumber, fileNumber);
    if (writeFails()) return done(WriteFailed, fileNumber);
    // The counter is written first, so that the change takes the file's write lock before it reads anything.
    Change change{e.db};
    if (!change.ok()) return done(WriteFailed, fileNumber, e.db.lastCode());
    const auto serial = nextSerial(*file);
    if (!serial) return done(WriteFailed, fileNumber, e.db.lastCode());
    writeSerial(file->definition, record, static_cast<std::uint32_t>(*serial));
    Step insert{e.db.statement(file->insertSql)};
    bindRecord(insert, file->definition, *serial, record);
    if (const int code = insert.run(); code != SQLITE_DONE) return storeError(code, fileNumber);
    if (!change.keep()) return done(WriteFailed, fileNumber, e.db.lastCode());
    if (e.mode != LockMode::Free) e.locks.lock(fileNumber, *serial);
    e.context().current[fileNumber] = *serial;
    return done(NoError, fileNumber);
}

int rewriteRecord(std::uint16_t fileNumber, ByteSpan record) {
    Engine& e = engine();
    const OpenFile* file = findFile(fileNumber);
    if (!file) return done(BadFileNumber, fileNumber);
    const auto current = e.context().current.find(fileNumber);
    if (current == e.context().current.end()) return done(NoCurrentRecord, fileNumber);
    if (writeFails()) return done(WriteFailed, fileNumber);
    Step update{e.db.statement(file->updateSql)};
    bindRecord(update, file->definition, current->second, record);
    if (const int code = update.run(); code != SQLITE_DONE) return storeError(code, fileNumber);
    return done(e.db.changes() == 1 ? NoError : NoCurrentRecord, fileNumber);
}

int deleteRecord(std::uint16_t fileNumber) {
    Engine& e = engine();
    const OpenFile* file = findFile(fileNumber);
    if (!file) return done(BadFileNumber, fileNumber);
    const auto current = e.context().current.find(fileNumber);
    if (current == e.context().current.end()) return done(NoCurrentRecord, fileNumber);
    if (writeFails()) return done(WriteFailed, fileNumber);
    Step remove{e.db.statement("DELETE FROM " + file->schema + ".records WHERE pos = ?1")};
    remove.bind(1, current->second);
    if (const int code = remove.run(); code != SQLITE_DONE) return done(WriteFailed, fileNumber, code);
    const bool removed = e.db.changes() == 1;
    e.context().current.erase(current);
    return done(removed ? NoError : NoCurrentRecord, fileNumber);
}

/// The bounds of a query over one index.
enum class Range { From, After, Exactly };

/// Reads the first row that the query finds, in the direction it sorts, as the index's and the file's current one.
int readRow(const IndexRef& ref, Step& query, std::span<std::uint8_t> buffer, std::size_t* length) {
    Engine& e = engine();
    const int code = query.run();
    if (code == SQLITE_DONE) return done(KeyNotFound, ref.fileNumber);
    if (code != SQLITE_ROW) return failedRead(ref.fileNumber);
    const std::int64_t position = query.integer(0);
    const ByteSpan data = query.blob(1);
    const ByteSpan key = query.blob(2);
    const auto keyNumber = static_cast<std::uint16_t>(ref.fileNumber + 1 + ref.index);
    Cursor& cursor = e.context().cursors[keyNumber];
    cursor.last.assign(key.begin(), key.end());
    cursor.started = true;
    if (e.mode != LockMode::Free && !e.locks.lock(ref.fileNumber, position))
        return done(RecordLocked, ref.fileNumber, e.locks.lastError());
    std::copy_n(data.begin(), std::min(data.size(), buffer.size()), buffer.begin());
    if (length) *length = data.size();
    e.context().current[ref.fileNumber] = position;
    return done(NoError, ref.fileNumber);
}

/// One row of the index, from `low` (or after it) and below `upper` when that is not empty, in key order or, with
/// `backwards`, against it.
int readByIndex(std::uint16_t keyNumber, Range range, ByteSpan low, ByteSpan upper, bool backwards,
                std::span<std::uint8_t> buffer, std::size_t* length) {
    const auto ref = findIndex(keyNumber);
    if (!ref) return done(BadKeyNumber, keyNumber);
    static std::map<std::tuple<std::uint16_t, std::size_t, Range, bool, bool>, std::string> queries;
    std::string& sql = queries[{ref->fileNumber, ref->index, range, !upper.empty(), backwards}];
    if (sql.empty()) {
        const OpenFile& file = *findFile(ref->fileNumber);
        const std::string column = keyColumn(ref->index);
        sql = "SELECT pos, data, " + column + " FROM " + file.schema + ".records WHERE " + column;
        sql += range == Range::Exactly ? " = ?1" : range == Range::After ? " > ?1" : " >= ?1";
        if (!upper.empty()) sql += " AND " + column + " < ?2";
        sql += " ORDER BY " + column + (backwards ? " DESC" : "") + " LIMIT 1";
    }
    Step query{engine().db.statement(sql)};
    if (!query.valid()) return failedRead(ref->fileNumber);
    query.bind(1, low);
    if (!upper.empty()) query.bind(2, upper);
    return readRow(*ref, query, buffer, length);
}

int firstInSet(std::uint16_t keyNumber, ByteSpan key, std::span<std::uint8_t> buffer, std::size_t prefixLength,
               std::size_t* length, bool last) {
    const ByteSpan prefix = key.first(std::min(prefixLength, key.size()));
    Cursor& cursor = engine().context().cursors[keyNumber];
    cursor = Cursor{keyAfterPrefix(prefix), {}, false};
    const Bytes upper = cursor.upper; // The read below may move the map's nodes.
    return readByIndex(keyNumber, Range::From, prefix, upper, last, buffer, length);
}

int nextInSet(std::uint16_t keyNumber, std::span<std::uint8_t> buffer, std::size_t* length, bool bounded) {
    const auto& cursors = engine().context().cursors;
    const auto found = cursors.find(keyNumber);
    if (found == cursors.end() || !found->second.started) return done(KeyNotFound, keyNumber);
    const Cursor cursor = found->second;
    return readByIndex(keyNumber, Range::After, cursor.last, bounded ? ByteSpan{cursor.upper} : ByteSpan{}, false,
                       buffer, length);
}

int createSchema(const std::string& schema, const FileDefinition& definition) {
    Database& db = engine().db;
    const std::string sql = "BEGIN;"
                            "CREATE TABLE " +
                            schema +
                            ".meta (name TEXT PRIMARY KEY, value);"
                            "CREATE TABLE " +
                            schema +
                            ".fields (seq INTEGER PRIMARY KEY, name TEXT, type INTEGER, length INTEGER);"
                            "CREATE TABLE " +
                            schema +
                            ".resources (type INTEGER, number INTEGER, data BLOB, PRIMARY KEY (type, number));" +
                            recordsTableSql(schema, definition);
    // One commit for all of it: each would wait for the disk.
    const bool made = db.execute(sql) == SQLITE_OK && setMetaValue(schema, "format", kFormat) &&
                      setMetaValue(schema, "serial", "0") && setMetaValue(schema, "indexes", signatureOf(definition)) &&
                      setMetaValue(schema, "length", std::to_string(definition.recordLength)) &&
                      db.execute("COMMIT") == SQLITE_OK;
    if (made) return SQLITE_OK;
    const int code = db.lastCode();
    db.execute("ROLLBACK");
    return code;
}

int resourceChange(std::uint16_t fileNumber, std::uint32_t type, std::uint32_t number, ByteSpan data, bool add) {
    Engine& e = engine();
    const OpenFile* file = findFile(fileNumber);
    if (!file) return done(BadFileNumber, fileNumber);
    if (writeFails()) return done(WriteFailed, fileNumber);
    const std::string sql = add ? "INSERT INTO " + file->schema + ".resources VALUES (?1, ?2, ?3)"
                                : "UPDATE " + file->schema + ".resources SET data = ?3 WHERE type = ?1 AND number = ?2";
    Step change{e.db.statement(sql)};
    change.bind(1, static_cast<std::int64_t>(type)).bind(2, static_cast<std::int64_t>(number)).bind(3, data);
    if (const int code = change.run(); code != SQLITE_DONE) return storeError(code, fileNumber);
    if (!add && e.db.changes() == 0) return done(KeyNotFound, fileNumber, ResourceNotFound);
    return done(NoError, fileNumber);
}

} // namespace

SessionState sessionState() {
    return engine().state;
}

int ctInitSession(const std::string& folder) {
    Engine& e = engine();
    if (e.db.isOpen()) return done(SessionStarted);
    if (!os::isFolder(folder)) return done(FolderNotFound);
    if (!e.db.open(os::joinPath(folder, kMainDatabase))) return done(ReadFailed);
    e.folder = folder;
    e.mode = LockMode::Free;
    e.sets.assign(1, {});
    e.set = 0;
    return done(NoError);
}

int ctEndSession() {
    Engine& e = engine();
    if (e.inTransaction) e.db.execute("ROLLBACK");
    e.inTransaction = false;
    e.locks.close();
    e.lockFileNumber.reset();
    for (auto& [number, file] : e.files) file.definition.closed = true;
    e.files.clear();
    e.db.close();
    e.sets.assign(1, {});
    e.set = 0;
    e.mode = LockMode::Free;
    return done(NoError);
}

bool ctSessionRunning() {
    return engine().db.isOpen();
}

int ctOpenFiles(FileDefinition& definition) {
    Engine& e = engine();
    const std::uint16_t number = definition.fileNumber;
    if (!e.db.isOpen()) return done(FolderNotFound, number);
    if (findFile(number) || e.lockFileNumber == number) {
        definition.closed = false;
        return done(NoError, number);
    }
    if (isLockFile(definition)) {
        if (!os::isFile(definition.name)) return done(FileNotFound, number);
        if (!e.locks.open(definition.name, false)) return done(ReadFailed, number, e.locks.lastError());
        e.lockFileNumber = number;
        definition.closed = false;
        return done(NoError, number);
    }
    if (!os::isFile(dataPath(definition))) return done(FileNotFound, number);
    if (const int failed = attach(number, dataPath(definition), "rw")) return failed;
    const std::string schema = schemaOf(number);
    const auto format = metaValue(schema, "format");
    if (format != kFormat) {
        const int code = e.db.lastCode();
        detach(number);
        return done(AlteredData, number, code);
    }
    if (metaValue(schema, "indexes") != signatureOf(definition)) {
        detach(number);
        return done(MustRebuild, number);
    }
    e.files[number] = {schema, definition, insertSql(schema, definition.indexes.size()),
                       updateSql(schema, definition.indexes.size())};
    definition.closed = false;
    return done(NoError, number);
}

int ctCreateFiles(FileDefinition& definition) {
    Engine& e = engine();
    const std::uint16_t number = definition.fileNumber;
    if (!e.db.isOpen()) return done(FolderNotFound, number);
    if (isLockFile(definition)) {
        if (os::exists(definition.name)) return done(AlreadyExists, number);
        RecordLocks created;
        if (!created.open(definition.name, true)) return done(CannotCreate, number, created.lastError());
        return done(NoError, number);
    }
    if (os::exists(dataPath(definition))) return done(AlreadyExists, number);
    if (findFile(number)) return done(AlreadyExists, number);
    if (attach(number, dataPath(definition), "rwc") != NoError) return done(CannotCreate, number, e.db.lastCode());
    const int code = createSchema(schemaOf(number), definition);
    detach(number);
    if (code != SQLITE_OK) {
        os::removeTree(dataPath(definition));
        return done(CannotCreate, number, code);
    }
    return done(NoError, number);
}

int ctRebuildFiles(FileDefinition& definition) {
    Engine& e = engine();
    const std::uint16_t number = definition.fileNumber;
    if (isLockFile(definition)) return done(NoError, number);
    if (findFile(number)) return done(AlreadyExists, number);
    if (!os::isFile(dataPath(definition))) return done(FileNotFound, number);
    if (const int failed = attach(number, dataPath(definition), "rw")) return failed;
    const std::string schema = schemaOf(number);
    std::vector<std::pair<std::int64_t, Bytes>> records;
    {
        Step all{e.db.statement("SELECT pos, data FROM " + schema + ".records ORDER BY pos")};
        while (all.run() == SQLITE_ROW)
            records.emplace_back(all.integer(0), Bytes{all.blob(1).begin(), all.blob(1).end()});
    }
    e.db.forgetStatements();
    bool rebuilt =
        e.db.execute("BEGIN; DROP TABLE " + schema + ".records;" + recordsTableSql(schema, definition)) == SQLITE_OK;
    for (const auto& [position, record] : records) {
        if (!rebuilt) break;
        Step insert{e.db.statement(insertSql(schema, definition.indexes.size()))};
        bindRecord(insert, definition, position, record);
        rebuilt = insert.run() == SQLITE_DONE;
    }
    rebuilt =
        rebuilt && setMetaValue(schema, "indexes", signatureOf(definition)) && e.db.execute("COMMIT") == SQLITE_OK;
    const int code = e.db.lastCode();
    if (!rebuilt) e.db.execute("ROLLBACK");
    detach(number);
    return done(rebuilt ? NoError : AlteredData, number, rebuilt ? 0 : code);
}

int ctCloseFiles(FileDefinition& definition) {
    Engine& e = engine();
    const std::uint16_t number = definition.fileNumber;
    definition.closed = true;
    if (e.lockFileNumber == number) {
        e.locks.close();
        e.lockFileNumber.reset();
        return done(NoError, number);
    }
    return ctCloseFileNo(number);
}

int ctOpenDataFile(std::uint16_t fileNumber, const std::string& path) {
    if (findFile(fileNumber)) return done(NoError, fileNumber);
    if (!os::isFile(path)) return done(FileNotFound, fileNumber);
    if (const int failed = attach(fileNumber, path, "rw")) return failed;
    FileDefinition definition;
    definition.fileNumber = fileNumber;
    engine().files[fileNumber] = {schemaOf(fileNumber), definition, insertSql(schemaOf(fileNumber), 0),
                                  updateSql(schemaOf(fileNumber), 0)};
    return done(NoError, fileNumber);
}

int ctCloseFileNo(std::uint16_t fileNumber) {
    Engine& e = engine();
    if (!findFile(fileNumber)) return done(BadFileNumber, fileNumber);
    if (e.inTransaction) return done(NoTransaction, fileNumber);
    detach(fileNumber);
    e.files.erase(fileNumber);
    for (SetContext& context : e.sets) context.current.erase(fileNumber);
    return done(NoError, fileNumber);
}

int ctGetFieldTable(std::uint16_t fileNumber, std::vector<FieldDescription>& fields) {
    const OpenFile* file = findFile(fileNumber);
    if (!file) return done(BadFileNumber, fileNumber);
    fields.clear();
    Step query{engine().db.statement("SELECT name, type, length FROM " + file->schema + ".fields ORDER BY seq")};
    while (query.run() == SQLITE_ROW)
        fields.push_back(
            {query.text(0), static_cast<std::uint8_t>(query.integer(1)), static_cast<std::uint16_t>(query.integer(2))});
    done(NoError, fileNumber);
    return static_cast<int>(fields.size());
}

int ctPutFieldTable(std::uint16_t fileNumber, std::span<const FieldDescription> fields) {
    Engine& e = engine();
    const OpenFile* file = findFile(fileNumber);
    if (!file) return done(BadFileNumber, fileNumber);
    Change change{e.db};
    if (!change.ok() || e.db.execute("DELETE FROM " + file->schema + ".fields") != SQLITE_OK)
        return done(WriteFailed, fileNumber, e.db.lastCode());
    for (const FieldDescription& field : fields) {
        Step insert{e.db.statement("INSERT INTO " + file->schema + ".fields (name, type, length) VALUES (?1, ?2, ?3)")};
        insert.bind(1, field.name).bind(2, std::int64_t{field.type}).bind(3, std::int64_t{field.length});
        if (insert.run() != SQLITE_DONE) return done(WriteFailed, fileNumber, e.db.lastCode());
    }
    return done(change.keep() ? NoError : WriteFailed, fileNumber);
}

int ctSetFileAttribute(std::uint16_t fileNumber, int value, int attribute) {
    const OpenFile* file = findFile(fileNumber);
    if (!file) return done(BadFileNumber, fileNumber);
    const bool set = setMetaValue(file->schema, "attribute" + std::to_string(attribute), std::to_string(value));
    return done(set ? NoError : WriteFailed, fileNumber, set ? 0 : engine().db.lastCode());
}

int ctSetLockMode(LockMode mode) {
    Engine& e = engine();
    e.mode = mode;
    if (mode == LockMode::Free) e.locks.unlockAll();
    return done(NoError);
}

int ctAddRecord(std::uint16_t fileNumber, std::span<std::uint8_t> record) {
    return addRecord(fileNumber, record);
}

int ctRewriteRecord(std::uint16_t fileNumber, ByteSpan record) {
    return rewriteRecord(fileNumber, record);
}

int ctDeleteRecord(std::uint16_t fileNumber) {
    return deleteRecord(fileNumber);
}

int ctAddVarRecord(std::uint16_t fileNumber, std::span<std::uint8_t> record) {
    return addRecord(fileNumber, record);
}

int ctRewriteVarRecord(std::uint16_t fileNumber, ByteSpan record) {
    return rewriteRecord(fileNumber, record);
}

int ctDeleteVarRecord(std::uint16_t fileNumber) {
    return deleteRecord(fileNumber);
}

int ctRereadCurrent(std::uint16_t fileNumber, std::span<std::uint8_t> buffer) {
    std::size_t length = 0;
    return ctReadVarRecord(fileNumber, buffer, length);
}

int ctReadVarRecord(std::uint16_t fileNumber, std::span<std::uint8_t> buffer, std::size_t& length) {
    Engine& e = engine();
    const OpenFile* file = findFile(fileNumber);
    if (!file) return done(BadFileNumber, fileNumber);
    const auto current = e.context().current.find(fileNumber);
    if (current == e.context().current.end()) return done(NoCurrentRecord, fileNumber);
    Step query{e.db.statement("SELECT data FROM " + file->schema + ".records WHERE pos = ?1")};
    query.bind(1, current->second);
    const int code = query.run();
    if (code == SQLITE_DONE) return done(NoCurrentRecord, fileNumber);
    if (code != SQLITE_ROW) return failedRead(fileNumber);
    const ByteSpan data = query.blob(0);
    std::copy_n(data.begin(), std::min(data.size(), buffer.size()), buffer.begin());
    length = data.size();
    return done(NoError, fileNumber);
}

int ctGetRecordByKey(std::uint16_t keyNumber, ByteSpan key, std::span<std::uint8_t> buffer) {
    const auto ref = findIndex(keyNumber);
    if (!ref) return done(BadKeyNumber, keyNumber);
    const IndexDefinition& index = findFile(ref->fileNumber)->definition.indexes[ref->index];
    const ByteSpan own = key.first(std::min(ownKeyLength(index), key.size()));
    if (!index.duplicates) return readByIndex(keyNumber, Range::Exactly, own, {}, false, buffer, nullptr);
    const Bytes upper = keyAfterPrefix(own);
    return readByIndex(keyNumber, Range::From, own, upper, false, buffer, nullptr);
}

int ctFirstRecord(std::uint16_t keyNumber, std::span<std::uint8_t> buffer) {
    engine().context().cursors[keyNumber] = {};
    return readByIndex(keyNumber, Range::From, {}, {}, false, buffer, nullptr);
}

int ctNextRecord(std::uint16_t keyNumber, std::span<std::uint8_t> buffer) {
    return nextInSet(keyNumber, buffer, nullptr, false);
}

int ctFirstInSet(std::uint16_t keyNumber, ByteSpan key, std::span<std::uint8_t> buffer, std::size_t prefixLength) {
    return firstInSet(keyNumber, key, buffer, prefixLength, nullptr, false);
}

int ctNextInSet(std::uint16_t keyNumber, std::span<std::uint8_t> buffer) {
    return nextInSet(keyNumber, buffer, nullptr, true);
}

int ctLastInSet(std::uint16_t keyNumber, ByteSpan key, std::span<std::uint8_t> buffer, std::size_t prefixLength) {
    return firstInSet(keyNumber, key, buffer, prefixLength, nullptr, true);
}

int ctFirstInSetVar(std::uint16_t keyNumber, ByteSpan key, std::span<std::uint8_t> buffer, std::size_t prefixLength,
                    std::size_t& length) {
    return firstInSet(keyNumber, key, buffer, prefixLength, &length, false);
}

int ctNextInSetVar(std::uint16_t keyNumber, std::span<std::uint8_t> buffer, std::size_t& length) {
    return nextInSet(keyNumber, buffer, &length, true);
}

int ctAllocSets(int count) {
    Engine& e = engine();
    if (count < 1) return done(BadKeyNumber);
    e.sets.resize(static_cast<std::size_t>(count));
    e.set = std::min(e.set, e.sets.size() - 1);
    return done(NoError);
}

int ctSelectSet(int set) {
    Engine& e = engine();
    if (set < 0 || static_cast<std::size_t>(set) >= e.sets.size()) return done(BadKeyNumber);
    e.set = static_cast<std::size_t>(set);
    return done(NoError);
}

int ctFreeSets() {
    Engine& e = engine();
    e.sets.resize(1);
    e.set = 0;
    return done(NoError);
}

int ctTransformKey(std::uint16_t keyNumber, std::span<std::uint8_t> key) {
    const auto ref = findIndex(keyNumber);
    if (!ref) return done(BadKeyNumber, keyNumber);
    transformKey(findFile(ref->fileNumber)->definition.indexes[ref->index], key);
    return done(NoError, ref->fileNumber);
}

int ctSwapPosition(std::uint16_t fileNumber, int) {
    return done(NoError, fileNumber);
}

int ctGetResource(std::uint16_t fileNumber, std::uint32_t type, std::uint32_t number, std::span<std::uint8_t> buffer) {
    const OpenFile* file = findFile(fileNumber);
    if (!file) {
        done(BadFileNumber, fileNumber);
        return 0;
    }
    Step query{
        engine().db.statement("SELECT data FROM " + file->schema + ".resources WHERE type = ?1 AND number = ?2")};
    query.bind(1, static_cast<std::int64_t>(type)).bind(2, static_cast<std::int64_t>(number));
    const int code = query.run();
    if (code == SQLITE_DONE) {
        done(NoError, fileNumber, ResourceNotFound);
        return 0;
    }
    if (code != SQLITE_ROW) {
        failedRead(fileNumber);
        return 0;
    }
    const ByteSpan data = query.blob(0);
    std::copy_n(data.begin(), std::min(data.size(), buffer.size()), buffer.begin());
    done(NoError, fileNumber);
    return static_cast<int>(data.size());
}

int ctAddResource(std::uint16_t fileNumber, std::uint32_t type, std::uint32_t number, ByteSpan data) {
    return resourceChange(fileNumber, type, number, data, true);
}

int ctUpdateResource(std::uint16_t fileNumber, std::uint32_t type, std::uint32_t number, ByteSpan data) {
    return resourceChange(fileNumber, type, number, data, false);
}

int ctBeginTransaction() {
    Engine& e = engine();
    if (e.inTransaction) return done(NoTransaction);
    if (e.db.execute("BEGIN IMMEDIATE") != SQLITE_OK) return done(WriteFailed, 0, e.db.lastCode());
    e.inTransaction = true;
    return done(NoError);
}

int ctCommitTransaction() {
    Engine& e = engine();
    if (!e.inTransaction) return done(NoTransaction);
    e.inTransaction = false;
    if (e.db.execute("COMMIT") == SQLITE_OK) return done(NoError);
    const int code = e.db.lastCode();
    e.db.execute("ROLLBACK");
    return done(WriteFailed, 0, code);
}

int ctAbortTransaction() {
    Engine& e = engine();
    if (!e.inTransaction) return done(NoTransaction);
    e.inTransaction = false;
    e.db.execute("ROLLBACK");
    return done(NoError);
}

bool ctInTransaction() {
    return engine().inTransaction;
}

bool ctLastCallWasBusy() {
    const SessionState& state = engine().state;
    const int primary = state.lowLevelError & 0xFF;
    return state.isamError == WriteFailed && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
}

void ctFailWrites(int nth, bool lasting) {
    Engine& e = engine();
    e.failNth = nth;
    e.failLasting = lasting;
    e.writes = 0;
}

int ctWriteCount() {
    return engine().writes;
}

} // namespace quillet::isam
