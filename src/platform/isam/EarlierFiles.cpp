#include "platform/isam/EarlierFiles.h"

#include "platform/isam/Database.h"
#include "platform/isam/FileTables.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"

#include <sqlite3.h>

namespace quillet::isam {
namespace {

constexpr const char* kEarlier = "earlier";
constexpr const char* kDataExtension = ".dat";
constexpr const char* kJournalSuffix = "-journal";
constexpr const char* kDataJournalSuffix = ".dat-journal";

std::string earlierPath(const std::string& folder, const std::string& fileName) {
    return os::joinPath(folder, fileName + kDataExtension);
}

/// The earlier file attached to the connection for as long as this lives.
class Attached {
public:
    Attached(Database& db, const std::string& path, const char* mode = "rw") : db_(db) {
        db_.forgetStatements();
        Step attach{db_.statement(std::string{"ATTACH DATABASE ?1 AS "} + kEarlier)};
        attach.bind(1, fileUri(path, mode));
        code_ = attach.run() == SQLITE_DONE ? SQLITE_OK : db_.lastCode();
    }
    ~Attached() {
        if (code_ != SQLITE_OK) return;
        db_.forgetStatements();
        db_.execute(std::string{"DETACH DATABASE "} + kEarlier);
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

    int code() const { return code_; }

private:
    Database& db_;
    int code_;
};

/// The number of tables in the earlier file, or nothing when it cannot be read; reading it first also rolls back
/// what a commit of that file left half done.
std::optional<std::int64_t> tablesOfEarlier(Database& db) {
    Step count{db.statement(std::string{"SELECT count(*) FROM "} + kEarlier + ".sqlite_master")};
    if (count.run() != SQLITE_ROW) return std::nullopt;
    return count.integer(0);
}

/// Copies every table of the earlier file into the new ones, inside the caller's transaction.
bool copyEarlier(Database& db, const FileTables& tables, const FileDefinition& definition) {
    const std::string from = std::string{kEarlier} + ".";
    if (db.execute("INSERT OR REPLACE INTO " + tables.meta + " SELECT name, value FROM " + from +
                   "meta WHERE name <> 'indexes';"
                   "INSERT INTO " +
                   tables.fields + " SELECT seq, name, type, length FROM " + from +
                   "fields;"
                   "INSERT INTO " +
                   tables.resources + " SELECT type, number, data FROM " + from + "resources") != SQLITE_OK)
        return false;
    Step all{db.statement("SELECT pos, data FROM " + from + "records ORDER BY pos")};
    int code = SQLITE_ROW;
    while ((code = all.run()) == SQLITE_ROW) {
        Step insert{db.statement(insertSql(tables, definition.indexes.size()))};
        bindRecord(insert, definition, all.integer(0), all.blob(1));
        if (insert.run() != SQLITE_DONE) return false;
    }
    return code == SQLITE_DONE;
}

bool hasOurFormat(Database& db) {
    Step format{db.statement(std::string{"SELECT value FROM "} + kEarlier + ".meta WHERE name = 'format'")};
    return format.run() == SQLITE_ROW && format.text(0) == kFormat;
}

enum class Earlier { Moved, Empty, Damaged, Failed };

Earlier failure(Database& db, int& lowLevel) {
    lowLevel = db.lastCode();
    return isDamage(lowLevel) ? Earlier::Damaged : Earlier::Failed;
}

Earlier moveAttached(Database& db, const std::string& path, const FileTables& tables, const FileDefinition& definition,
                     int& lowLevel) {
    const Attached earlier{db, path};
    // Another station may have moved the file and removed it since this one found it.
    if (earlier.code() != SQLITE_OK) return os::exists(path) ? failure(db, lowLevel) : Earlier::Moved;
    const auto count = tablesOfEarlier(db);
    if (!count) return failure(db, lowLevel);
    if (*count == 0) return Earlier::Empty;
    if (!hasOurFormat(db)) {
        lowLevel = db.lastCode();
        return Earlier::Damaged;
    }
    // The first statement of the transaction makes the tables, so that it takes the write lock of the folder's
    // database alone, waiting for another station that moves the file, and fails when that one has made them. The
    // earlier file is only read: the commit is the folder's database's own, and leaves no super-journal, which
    // another station starting meanwhile would take for a stale one and remove in the middle of the commit.
    if (db.run("BEGIN") != SQLITE_OK) return failure(db, lowLevel);
    if (createTables(db, tables, definition) == SQLITE_OK && copyEarlier(db, tables, definition) &&
        db.run("COMMIT") == SQLITE_OK)
        return Earlier::Moved;
    const Earlier failed = failure(db, lowLevel);
    db.rollback();
    return (lowLevel & 0xFF) == SQLITE_CONSTRAINT ? Earlier::Damaged : failed;
}

void removeEarlier(const std::string& path) {
    os::removeFile(path + kJournalSuffix);
    os::removeFile(path);
}

/// Whether every record of the earlier file is in `tables` as it is there: the file is what a move that was cut
/// short before removing it left. A station of an earlier version that finds its file gone makes it again and records
/// in it; such a file, and one that cannot be read, holds more.
bool holdsNothingMore(Database& db, const std::string& path, const FileTables& tables) {
    const Attached earlier{db, path, "ro"};
    if (earlier.code() != SQLITE_OK) return false;
    Step unmoved{db.statement(std::string{"SELECT count(*) FROM "} + kEarlier + ".records AS e WHERE NOT EXISTS " +
                              "(SELECT 1 FROM main." + tables.records +
                              " AS t WHERE t.pos = e.pos AND t.data = e.data)")};
    return unmoved.run() == SQLITE_ROW && unmoved.integer(0) == 0;
}

} // namespace

int moveEarlierFile(Database& db, const std::string& folder, const std::string& fileName, const FileTables& tables,
                    const FileDefinition& definition, int& lowLevel) {
    lowLevel = 0;
    const std::string path = earlierPath(folder, fileName);
    if (!os::isFile(path)) return NoError;
    const bool empty = os::fileSize(path).value_or(1) == 0;
    Earlier outcome = empty ? Earlier::Empty : moveAttached(db, path, tables, definition, lowLevel);
    // Whatever failed, another station that moved the file meanwhile left its tables, and this one takes them.
    if ((outcome == Earlier::Failed || outcome == Earlier::Damaged) && presenceOf(db, tables) == Presence::Present) {
        removeMovedFile(db, folder, fileName, tables);
        lowLevel = 0;
        return NoError;
    }
    switch (outcome) {
    case Earlier::Moved:
    case Earlier::Empty:
        removeEarlier(path);
        removeStaleSuperJournals(folder);
        return NoError;
    case Earlier::Damaged: return AlteredData;
    case Earlier::Failed: break;
    }
    return WriteFailed;
}

bool hasEarlierFile(const std::string& folder, const std::string& fileName) {
    return os::exists(earlierPath(folder, fileName));
}

void removeMovedFile(Database& db, const std::string& folder, const std::string& fileName, const FileTables& tables) {
    const std::string path = earlierPath(folder, fileName);
    if (os::exists(path) && holdsNothingMore(db, path, tables)) removeEarlier(path);
}

void removeStaleSuperJournals(const std::string& folder) {
    const std::vector<os::FolderEntry> entries = os::listFolder(folder);
    for (const os::FolderEntry& entry : entries)
        if (entry.name.ends_with(kDataJournalSuffix)) return;
    const std::string superJournal = std::string{kFolderDatabase} + "-mj";
    for (const os::FolderEntry& entry : entries)
        if (!entry.isFolder && entry.name.starts_with(superJournal)) os::removeFile(os::joinPath(folder, entry.name));
}

} // namespace quillet::isam
