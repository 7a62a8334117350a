/*
 * Runs a session over one records folder: it opens, creates and rebuilds records files, reads and
 * changes their records, and groups changes into transactions, all over one SQLite connection. The
 * state sits in a single Engine that the functions share without synchronization, so calls must
 * not overlap. A session is started first, then files are opened, and both are undone when it
 * ends. A read by key moves a cursor of the selected set and makes its record the file's current
 * one, which rewriting, deleting and rereading then work on. Outcomes go through `done`, which
 * keeps them for sessionState until a later call replaces them.
 */
#include "platform/isam/Isam.h"

#include "platform/isam/Database.h"
#include "platform/isam/EarlierFiles.h"
#include "platform/isam/FileTables.h"
#include "platform/isam/Keys.h"
#include "platform/isam/RecordLocks.h"
#include "platform/os/Folders.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <sqlite3.h>
#include <tuple>

namespace quillet::isam {
namespace {

constexpr std::string_view kDataExtension = ".dat";
/// How many records a scan reads with one query while it takes no record locks: each query takes the folder's read
/// lock, which costs more than reading the records.
constexpr int kReadAhead = 32;

/// A record that a scan read before the caller asked for it.
struct AheadRow {
    std::int64_t position = 0;
    // Copies, since the blobs that SQLite hands out do not outlive the next step of the query.
    Bytes data;
    Bytes key;
};

/// Where a scan of one index stands.
struct Cursor {
    Bytes upper; ///< Empty: the scan is not bounded above.
    // The stored key of the row taken last. The next query asks for keys greater than this one, so
    // stored keys must differ from row to row, also in an index that allows duplicates.
    Bytes last;
    // Set once a row has been taken; until then there is nothing to go on from, and nextInSet
    // answers KeyNotFound.
    bool started = false;
    /// The records behind `last` that the scan's last query read too, from `next` on, as they were when nothing had
    /// been changed here since `generation`; `ended` when that query, bounded by `aheadUpper`, found no more.
    std::vector<AheadRow> ahead;
    // Index into `ahead` of the row to hand out next.
    std::size_t next = 0;
    Bytes aheadUpper;
    bool ended = false;
    std::uint64_t generation = 0;
};

// One independent set of positions. Two sets can scan the same index side by side, and each has
// its own current record in a file.
struct SetContext {
    std::map<std::uint16_t, Cursor> cursors;       ///< By key number.
    std::map<std::uint16_t, std::int64_t> current; ///< By file number: the record read or added last.
};

/// The bounds of a query over one index.
enum class Range { From, After, Exactly };

struct OpenFile {
    FileTables tables;
    // A copy taken when the file is opened; what the caller changes in its definition later does
    // not reach it.
    FileDefinition definition;
    std::string insertSql; ///< Made once, since every add needs it.
    std::string updateSql;
    /// The reads of its indexes, made when first needed: by index, range, upper bound, direction and read-ahead.
    std::map<std::tuple<std::size_t, Range, bool, bool, bool>, std::string> queries;
};

// An index by its file and its zero-based place in the file's definition. Its key number is
// fileNumber + 1 + index.
struct IndexRef {
    std::uint16_t fileNumber;
    std::size_t index;
};

struct Engine {
    Database db;
    std::string folder;
    std::map<std::uint16_t, OpenFile> files;
    RecordLocks locks;
    // The lock file has no tables, so it is not in `files`; its number is kept here to recognize
    // it when it is opened again or closed.
    std::optional<std::uint16_t> lockFileNumber;
    LockMode mode = LockMode::Free;
    // There is always at least one set, since context() indexes the vector without a check.
    std::vector<SetContext> sets{1};
    std::size_t set = 0;
    SessionState state;
    bool systemError = false; ///< The state's low-level error is a system error number, not the database's.
    // What the caller began and has not ended. SQLite may have ended the transaction already, so
    // this and the connection's own state can differ, and writeFails compares the two.
    bool inTransaction = false;
    int busyWait = 0; ///< 0: the database's own.
    // Counted from 1; 0 means that no write is made to fail.
    int failNth = 0;
    bool failLasting = false;
    int writes = 0;
    std::uint64_t generation = 1; ///< Counts what makes records read ahead stale: changes, transactions, lock modes.
    /// The last serials of the files that the open transaction adds to, by their meta table: counted here while it
    /// holds the folder's write lock, and stored as it commits.
    std::map<std::string, std::pair<FileTables, std::int64_t>> serials;

    SetContext& context() { return sets[set]; }
};

Engine& engine() {
    static Engine instance;
    return instance;
}

// Keeps the outcome and hands `error` back, so that a function can end with `return done(...)`. It
// replaces the whole state, so a helper's outcome is lost when its caller calls this again.
int done(int error, int fileNumber = 0, int lowLevel = 0) {
    engine().state = {lowLevel, error, fileNumber};
    engine().systemError = false;
    return error;
}

int systemFailure(int error, int fileNumber, int errorNumber) {
    done(error, fileNumber, errorNumber);
    // Set after `done`, which clears it.
    engine().systemError = true;
    return error;
}

int failedRead(int fileNumber) {
    return done(ReadFailed, fileNumber, engine().db.lastCode());
}

// Such a definition names a real file that is opened through RecordLocks; it gets no tables, and
// its name is used as a full path instead of being looked up in the folder.
bool isLockFile(const FileDefinition& definition) {
    return definition.mode == FileMode::SharedPermanent && definition.indexes.empty();
}

/// The file's name in the folder's database ("student" for ".../student"), when the path lies in the session's
/// records folder; the folder's database holds no other.
std::optional<std::string> nameInFolder(const std::string& path) {
    // "/data/student" splits into the folder "/data" and the name "student". A path without a
    // slash, or one that ends in a slash, has no name to give.
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos || slash + 1 == path.size()) return std::nullopt;
    // At least one character is kept, so that "/student" compares the folder "/" and not an empty
    // path. The folders are compared as files, so a different spelling of the same folder is
    // accepted.
    if (!os::isSameFile(path.substr(0, std::max<std::size_t>(slash, 1)), engine().folder)) return std::nullopt;
    return path.substr(slash + 1);
}

std::optional<IndexRef> findIndex(std::uint16_t keyNumber) {
    for (const auto& [number, file] : engine().files) {
        const auto& indexes = file.definition.indexes;
        // A file numbered 10 with three indexes owns the key numbers 11, 12 and 13, which become
        // the indexes 0, 1 and 2. The number 10 itself is no key. Files must be numbered far
        // enough apart for these ranges not to overlap.
        if (keyNumber > number && keyNumber <= number + indexes.size())
            return IndexRef{number, static_cast<std::size_t>(keyNumber - number - 1)};
    }
    return std::nullopt;
}

// The pointer stays good while other files are opened or closed, as the map does not move its
// entries, but not once this file is closed.
OpenFile* findFile(std::uint16_t fileNumber) {
    const auto found = engine().files.find(fileNumber);
    return found == engine().files.end() ? nullptr : &found->second;
}

/// Whether the change may not go ahead: a fault test fails it, or the transaction it belongs to has ended, which
/// SQLite does on its own after some failures (a full disk, a busy commit); the changes after it would otherwise
/// commit one by one.
bool writeFails() {
    Engine& e = engine();
    // This counts as well as asks, so it must be called exactly once for a change, after the
    // checks that refuse the change without writing.
    ++e.writes;
    // Raised before the change is tried, so rows read ahead are dropped even when the change then
    // fails.
    ++e.generation;
    if (e.inTransaction && !e.db.inTransaction()) return true;
    // With failNth 3 only the third write fails; with failLasting the third and those after it do.
    return e.failNth > 0 && (e.writes == e.failNth || (e.failLasting && e.writes > e.failNth));
}

int storeError(int code, int fileNumber) {
    // SQLite's extended codes keep the primary code in the low byte: SQLITE_CONSTRAINT_UNIQUE is
    // 2067, and 2067 & 0xFF is 19, SQLITE_CONSTRAINT.
    const bool duplicate = (code & 0xFF) == SQLITE_CONSTRAINT;
    return done(duplicate ? KeyExists : WriteFailed, fileNumber, code);
}

/// The file's next serial: inside a transaction, counted on from the stored one, which the commit stores.
std::optional<std::int64_t> takeSerial(const FileTables& tables) {
    Engine& e = engine();
    // Without a transaction nobody would store a counted serial later, so the stored one is raised
    // at once.
    if (!e.inTransaction) return nextSerial(e.db, tables);
    auto counted = e.serials.find(tables.meta);
    if (counted == e.serials.end()) {
        const auto stored = metaValue(e.db, tables, "serial");
        std::int64_t last = 0;
        // A serial that is missing or does not begin with a number gives none, so that numbering
        // does not start over from 0 among existing records.
        if (!stored || std::from_chars(stored->data(), stored->data() + stored->size(), last).ec != std::errc{})
            return std::nullopt;
        counted = e.serials.emplace(tables.meta, std::pair{tables, last}).first;
    }
    // With "41" stored, the first add of the transaction gets 42 and the second 43; the table
    // still says 41 until the commit writes 43.
    return ++counted->second.second;
}

/// Stores the serials that the transaction counted; false when that failed.
bool storeSerials() {
    Engine& e = engine();
    for (const auto& [meta, counted] : e.serials)
        if (!setMetaValue(e.db, counted.first, "serial", std::to_string(counted.second))) return false;
    return true;
}

/// Takes the file's next serial and inserts the record with it: outside a transaction, two statements, each whole on
/// its own.
int insertNew(const OpenFile& file, std::uint16_t fileNumber, std::span<std::uint8_t> record, std::int64_t& serial) {
    Database& db = engine().db;
    const auto next = takeSerial(file.tables);
    if (!next) return done(WriteFailed, fileNumber, db.lastCode());
    // Handed out before the insert is tried, so that addRecord can tell a serial that was taken
    // from none, which leaves it at 0.
    serial = *next;
    // The serial goes into the record before bindRecord makes the keys, since a key may cover
    // those bytes. This is the caller's own buffer, which keeps the new serial even when the
    // insert fails.
    writeSerial(file.definition, record, static_cast<std::uint32_t>(serial));
    Step insert{db.statement(file.insertSql)};
    bindRecord(insert, file.definition, serial, record);
    if (const int code = insert.run(); code != SQLITE_DONE) return storeError(code, fileNumber);
    return NoError;
}

int addRecord(std::uint16_t fileNumber, std::span<std::uint8_t> record) {
    Engine& e = engine();
    const OpenFile* file = findFile(fileNumber);
    if (!file) return done(BadFileNumber, fileNumber);
    if (writeFails()) return done(WriteFailed, fileNumber);
    std::int64_t serial = 0;
    if (e.inTransaction) {
        // A savepoint would copy every page that the add touches; when the insert fails, the counter is given back.
        if (const int failed = insertNew(*file, fileNumber, record, serial)) {
            // Only a serial that was really taken is given back. If 43 was taken for the failed
            // insert, the count returns to 42 and the next add gets 43 again.
            if (const auto counted = e.serials.find(file->tables.meta); counted != e.serials.end() && serial > 0)
                --counted->second.second;
            return failed;
        }
    } else {
        // The counter is written first, so that the change takes the folder's write lock before it reads anything.
        Change change{e.db};
        if (!change.ok()) return done(WriteFailed, fileNumber, e.db.lastCode());
        if (const int failed = insertNew(*file, fileNumber, record, serial)) return failed;
        if (!change.keep()) return done(WriteFailed, fileNumber, e.db.lastCode());
    }
    if (e.mode != LockMode::Free) {
        // Inside a transaction the lock waits for the commit; an abort drops it together with the
        // record.
        if (e.inTransaction)
            e.locks.deferLock(fileNumber, serial);
        else
            e.locks.lock(fileNumber, serial);
    }
    // The added record becomes the current one, so it can be rewritten or deleted without being
    // read first.
    e.context().current[fileNumber] = serial;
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
    // The keys are made again from the new bytes, so a rewrite may move the record in its indexes.
    // It keeps its position and can still fail with KeyExists.
    bindRecord(update, file->definition, current->second, record);
    if (const int code = update.run(); code != SQLITE_DONE) return storeError(code, fileNumber);
    // No changed row means that the record has been deleted since it became current, for instance
    // by another station.
    return done(e.db.changes() == 1 ? NoError : NoCurrentRecord, fileNumber);
}

int deleteRecord(std::uint16_t fileNumber) {
    Engine& e = engine();
    const OpenFile* file = findFile(fileNumber);
    if (!file) return done(BadFileNumber, fileNumber);
    const auto current = e.context().current.find(fileNumber);
    if (current == e.context().current.end()) return done(NoCurrentRecord, fileNumber);
    if (writeFails()) return done(WriteFailed, fileNumber);
    Step remove{e.db.statement("DELETE FROM " + file->tables.records + " WHERE pos = ?1")};
    remove.bind(1, current->second);
    if (const int code = remove.run(); code != SQLITE_DONE) return done(WriteFailed, fileNumber, code);
    const bool removed = e.db.changes() == 1;
    // Only the selected set forgets the record; another set that stands on it gets NoCurrentRecord
    // when it uses it. The cursors stay, so a scan goes on behind the deleted record's key.
    e.context().current.erase(current);
    return done(removed ? NoError : NoCurrentRecord, fileNumber);
}

/// Makes the row the index's and the file's current one and copies it out, locking it first unless the mode is free.
/// As much of the record as the buffer holds, and zeros behind a shorter one, so that nothing of a longer record read
/// before is taken for part of this one.
void copyRecord(ByteSpan data, std::span<std::uint8_t> buffer) {
    const std::size_t copied = std::min(data.size(), buffer.size());
    std::copy_n(data.begin(), copied, buffer.begin());
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(copied), buffer.end(), std::uint8_t{0});
}

int takeRow(const IndexRef& ref, std::int64_t position, ByteSpan data, ByteSpan key, std::span<std::uint8_t> buffer,
            std::size_t* length) {
    Engine& e = engine();
    const auto keyNumber = static_cast<std::uint16_t>(ref.fileNumber + 1 + ref.index);
    Cursor& cursor = e.context().cursors[keyNumber];
    // The cursor moves before the lock is tried. When another station holds the record, the caller
    // gets RecordLocked with its buffer and current record unchanged, and the next read of the
    // scan goes on behind that record instead of meeting it again.
    cursor.last.assign(key.begin(), key.end());
    cursor.started = true;
    if (e.mode != LockMode::Free && !e.locks.lock(ref.fileNumber, position))
        return systemFailure(RecordLocked, ref.fileNumber, e.locks.lastError());
    copyRecord(data, buffer);
    // The stored length, which may be more than the buffer took.
    if (length) *length = data.size();
    e.context().current[ref.fileNumber] = position;
    return done(NoError, ref.fileNumber);
}

Cursor& cursorOf(const IndexRef& ref) {
    return engine().context().cursors[static_cast<std::uint16_t>(ref.fileNumber + 1 + ref.index)];
}

/// Reads the first row that the query finds, in the direction it sorts.
int readRow(const IndexRef& ref, Step& query, std::span<std::uint8_t> buffer, std::size_t* length) {
    Cursor& cursor = cursorOf(ref);
    // The cursor is about to stand elsewhere; rows kept from an earlier scan would otherwise be
    // handed out as the ones that follow.
    cursor.ahead.clear();
    cursor.ended = false;
    const int code = query.run();
    if (code == SQLITE_DONE) return done(KeyNotFound, ref.fileNumber);
    if (code != SQLITE_ROW) return failedRead(ref.fileNumber);
    return takeRow(ref, query.integer(0), query.blob(1), query.blob(2), buffer, length);
}

/// Reads the rows that the query finds into the cursor, up to `kReadAhead`, and takes the first.
int readAhead(const IndexRef& ref, Step& query, ByteSpan upper, std::span<std::uint8_t> buffer, std::size_t* length) {
    Cursor& cursor = cursorOf(ref);
    cursor.ahead.clear();
    cursor.next = 0;
    cursor.aheadUpper.assign(upper.begin(), upper.end());
    // Ties the rows to this moment: any later raise of the engine's counter makes nextReadAhead
    // refuse them.
    cursor.generation = engine().generation;
    int code = SQLITE_ROW;
    while ((code = query.run()) == SQLITE_ROW) {
        const ByteSpan data = query.blob(1);
        const ByteSpan key = query.blob(2);
        cursor.ahead.push_back({query.integer(0), Bytes(data.begin(), data.end()), Bytes(key.begin(), key.end())});
    }
    // A failure after some rows comes again with the next query.
    cursor.ended = code == SQLITE_DONE && cursor.ahead.size() < static_cast<std::size_t>(kReadAhead);
    // With no row at all, the code tells the end of the range from a failed read.
    if (cursor.ahead.empty())
        return code == SQLITE_DONE ? done(KeyNotFound, ref.fileNumber) : failedRead(ref.fileNumber);
    // The first row is handed out now, so the next call begins with the second.
    cursor.next = 1;
    const AheadRow& row = cursor.ahead.front();
    return takeRow(ref, row.position, row.data, row.key, buffer, length);
}

/// The next row that the cursor read ahead, below `upper` when that is not empty, or the end of the scan; nothing
/// when the index must be queried again.
std::optional<int> nextReadAhead(const IndexRef& ref, ByteSpan upper, std::span<std::uint8_t> buffer,
                                 std::size_t* length) {
    const Engine& e = engine();
    Cursor& cursor = cursorOf(ref);
    // Rows read without locks must not be handed out once locks are wanted, and a change made here
    // may have altered or removed them.
    if (e.mode != LockMode::Free || cursor.generation != e.generation) return std::nullopt;
    if (cursor.next < cursor.ahead.size()) {
        const AheadRow& row = cursor.ahead[cursor.next];
        // The rows may have been read without a bound, or with another one, so this bound is
        // checked again. Bytes are compared in the order in which SQLite sorts blobs. The row is
        // not used up, and a later unbounded read can still take it.
        if (!upper.empty() && !std::ranges::lexicographical_compare(row.key, upper))
            return done(KeyNotFound, ref.fileNumber);
        ++cursor.next;
        return takeRow(ref, row.position, row.data, row.key, buffer, length);
    }
    // An end found below a bound says nothing about the rows beyond it. After a scan of the prefix
    // A over the keys A1, A2 and B1 has ended, an unbounded read must query again to find B1. An
    // end found without a bound holds for any bound.
    const bool sameBound = std::ranges::equal(cursor.aheadUpper, upper);
    if (cursor.ended && (cursor.aheadUpper.empty() || sameBound)) return done(KeyNotFound, ref.fileNumber);
    return std::nullopt;
}

/// One row of the index, from `low` (or after it) and below `upper` when that is not empty, in key order or, with
/// `backwards`, against it.
int readByIndex(std::uint16_t keyNumber, Range range, ByteSpan low, ByteSpan upper, bool backwards,
                std::span<std::uint8_t> buffer, std::size_t* length, bool scan = false) {
    const auto ref = findIndex(keyNumber);
    if (!ref) return done(BadKeyNumber, keyNumber);
    OpenFile& file = *findFile(ref->fileNumber);
    // Without record locks, a scan forwards reads the records to come with the same query; with them, each record is
    // read only once it is locked.
    const bool ahead = scan && !backwards && engine().mode == LockMode::Free;
    // The parts of this key are just what changes the text of the query; the keys themselves are
    // bound as parameters, so one text serves all later reads of the same shape.
    std::string& sql = file.queries[{ref->index, range, !upper.empty(), backwards, ahead}];
    // The map has just made an empty entry for a shape not seen before. A forward scan of index 0
    // behind a key and below a bound becomes SELECT pos, data, k0 FROM "student_records" WHERE k0
    // > ?1 AND k0 < ?2 ORDER BY k0 LIMIT 32.
    if (sql.empty()) {
        const std::string column = "k" + std::to_string(ref->index);
        sql = "SELECT pos, data, " + column + " FROM " + file.tables.records + " WHERE " + column;
        sql += range == Range::Exactly ? " = ?1" : range == Range::After ? " > ?1" : " >= ?1";
        if (!upper.empty()) sql += " AND " + column + " < ?2";
        sql += " ORDER BY " + column + (backwards ? " DESC" : "") + " LIMIT " + std::to_string(ahead ? kReadAhead : 1);
    }
    Step query{engine().db.statement(sql)};
    if (!query.valid()) return failedRead(ref->fileNumber);
    query.bind(1, low);
    // The parameter ?2 exists only in a query with an upper bound.
    if (!upper.empty()) query.bind(2, upper);
    return ahead ? readAhead(*ref, query, upper, buffer, length) : readRow(*ref, query, buffer, length);
}

int firstInSet(std::uint16_t keyNumber, ByteSpan key, std::span<std::uint8_t> buffer, std::size_t prefixLength,
               std::size_t* length, bool last) {
    // A prefix length beyond the key's own is cut to it, so the whole key is then the prefix.
    const ByteSpan prefix = key.first(std::min(prefixLength, key.size()));
    Cursor& cursor = engine().context().cursors[keyNumber];
    // A new cursor drops the old position and the rows read ahead. The bound stays in it, so that
    // later bounded reads stop at the end of the same set.
    cursor = Cursor{keyAfterPrefix(prefix), {}, false};
    const Bytes upper = cursor.upper; // The read below may move the map's nodes.
    // With `last` the order is reversed and one row is read: the highest key below the bound that
    // is not less than the prefix.
    return readByIndex(keyNumber, Range::From, prefix, upper, last, buffer, length, true);
}

int nextInSet(std::uint16_t keyNumber, std::span<std::uint8_t> buffer, std::size_t* length, bool bounded) {
    const auto& cursors = engine().context().cursors;
    const auto found = cursors.find(keyNumber);
    // There is nothing to go on from unless a read on this key number has found a row in the
    // selected set.
    if (found == cursors.end() || !found->second.started) return done(KeyNotFound, keyNumber);
    const auto ref = findIndex(keyNumber);
    if (!ref) return done(BadKeyNumber, keyNumber);
    // Without the bound the scan runs on past the set into the rest of the index, from the same
    // position.
    const Bytes upper = bounded ? found->second.upper : Bytes{};
    if (const auto read = nextReadAhead(*ref, upper, buffer, length)) return *read;
    // A copy, because takeRow overwrites the cursor's `last` while the query that was given it
    // still exists.
    const Bytes last = found->second.last;
    return readByIndex(keyNumber, Range::After, last, upper, false, buffer, length, true);
}

int resourceChange(std::uint16_t fileNumber, std::uint32_t type, std::uint32_t number, ByteSpan data, bool add) {
    Engine& e = engine();
    const OpenFile* file = findFile(fileNumber);
    if (!file) return done(BadFileNumber, fileNumber);
    if (writeFails()) return done(WriteFailed, fileNumber);
    // The parameters are numbered, so the same three binds fit both statements although the data
    // comes first in the update.
    const std::string sql = add ? "INSERT INTO " + file->tables.resources + " VALUES (?1, ?2, ?3)"
                                : "UPDATE " + file->tables.resources + " SET data = ?3 WHERE type = ?1 AND number = ?2";
    Step change{e.db.statement(sql)};
    change.bind(1, static_cast<std::int64_t>(type)).bind(2, static_cast<std::int64_t>(number)).bind(3, data);
    if (const int code = change.run(); code != SQLITE_DONE) return storeError(code, fileNumber);
    // An update that matches no row is no error to SQLite, so the count of changed rows has to
    // tell. Adding a resource that exists already fails on the primary key instead, and is
    // reported as KeyExists.
    if (!add && e.db.changes() == 0) return done(KeyNotFound, fileNumber, ResourceNotFound);
    return done(NoError, fileNumber);
}

int readFailure(int fileNumber, int code) {
    return done(isDamage(code) ? AlteredData : ReadFailed, fileNumber, code);
}

/// Makes sure that the folder's database holds the file, moving an earlier version's file into it first.
int presentOrMoved(std::uint16_t number, const std::string& name, const FileTables& tables,
                   const FileDefinition& definition) {
    Engine& e = engine();
    if (const Presence presence = presenceOf(e.db, tables); presence != Presence::Missing) {
        if (presence == Presence::Unreadable) return readFailure(number, e.db.lastCode());
        // The tables are there, but a move that was cut short may have left the earlier file
        // beside them.
        removeMovedFile(e.db, e.folder, name, tables);
        return NoError;
    }
    int lowLevel = 0;
    if (const int failed = moveEarlierFile(e.db, e.folder, name, tables, definition, lowLevel))
        return done(failed, number, lowLevel);
    // Asked again, because moveEarlierFile answers NoError also when there was nothing to move;
    // only now is the file known to be missing.
    switch (presenceOf(e.db, tables)) {
    case Presence::Present: return NoError;
    case Presence::Missing: return done(FileNotFound, number);
    case Presence::Unreadable: break;
    }
    return readFailure(number, e.db.lastCode());
}

} // namespace

// Simple queries such as ctInTransaction and ctWriteCount leave this outcome as it is.
SessionState sessionState() {
    return engine().state;
}

int ctInitSession(const std::string& folder) {
    Engine& e = engine();
    if (e.db.isOpen()) return done(SessionStarted);
    if (!os::isFolder(folder)) return done(FolderNotFound);
    // A wait that was set before the session is used from the first access on.
    if (const int code = e.db.open(os::joinPath(folder, kFolderDatabase), e.busyWait); code != SQLITE_OK)
        return readFailure(0, code);
    e.folder = folder;
    e.mode = LockMode::Free;
    // Positions of a former session mean nothing here: one empty set is left, and it is the
    // selected one.
    e.sets.assign(1, {});
    e.set = 0;
    e.db.removeLeftJournal();
    removeStaleSuperJournals(folder);
    return done(NoError);
}

int ctEndSession() {
    Engine& e = engine();
    // Unfinished changes are undone before the record locks are let go, so that no other station
    // can lock a record that is still half changed.
    e.db.rollback();
    e.inTransaction = false;
    e.serials.clear();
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
    // Opening an open file again succeeds without comparing the definitions; the first one stays
    // in use.
    if (findFile(number) || e.lockFileNumber == number) {
        definition.closed = false;
        return done(NoError, number);
    }
    if (isLockFile(definition)) {
        if (!os::isFile(definition.name)) return done(FileNotFound, number);
        if (!e.locks.open(definition.name, false)) return systemFailure(ReadFailed, number, e.locks.lastError());
        e.lockFileNumber = number;
        definition.closed = false;
        return done(NoError, number);
    }
    // Moving an earlier file runs a transaction of its own, and SQLite does not nest them, so
    // files are opened before a transaction begins.
    if (e.inTransaction) return done(NoTransaction, number);
    const auto name = nameInFolder(definition.name);
    if (!name) return done(FileNotFound, number);
    const FileTables tables{*name};
    if (const int failed = presentOrMoved(number, *name, tables, definition)) return failed;
    // A missing value is unequal too, so tables without the mark are refused like those with
    // another one.
    if (metaValue(e.db, tables, "format") != kFormat) {
        // A file that another station holds is not therefore altered.
        const int code = e.db.lastCode();
        return done(isBusy(code) ? ReadFailed : AlteredData, number, code);
    }
    // Keys made to another definition would sort and match wrongly. The file stays closed until
    // ctRebuildFiles has made them again.
    if (metaValue(e.db, tables, "indexes") != signatureOf(definition)) return done(MustRebuild, number);
    const std::size_t indexes = definition.indexes.size();
    e.files.insert_or_assign(number,
                             OpenFile{tables, definition, insertSql(tables, indexes), updateSql(tables, indexes), {}});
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
        // This object only makes the file and is dropped at once; ctOpenFiles opens it for the
        // session.
        if (!created.open(definition.name, true)) return systemFailure(CannotCreate, number, created.lastError());
        return done(NoError, number);
    }
    if (e.inTransaction) return done(NoTransaction, number);
    const auto name = nameInFolder(definition.name);
    if (!name) return done(CannotCreate, number);
    // An earlier file that has not been moved yet counts as existing: new tables beside it would
    // keep its records from being moved in when it is opened.
    if (findFile(number) || hasEarlierFile(e.folder, *name)) return done(AlreadyExists, number);
    const FileTables tables{*name};
    if (e.db.run("BEGIN IMMEDIATE") != SQLITE_OK) return done(CannotCreate, number, e.db.lastCode());
    // Checked inside the transaction, since another station may make the file at the same time.
    const Presence presence = presenceOf(e.db, tables);
    const bool made = presence == Presence::Missing && createTables(e.db, tables, definition) == SQLITE_OK &&
                      e.db.run("COMMIT") == SQLITE_OK;
    // Read before the rollback, which may replace the connection's last code.
    const int code = e.db.lastCode();
    // Runs on every path from here: it ends the transaction when the tables were there already or
    // something failed.
    e.db.rollback();
    if (presence == Presence::Present) return done(AlreadyExists, number);
    if (presence == Presence::Unreadable) return readFailure(number, code);
    return done(made ? NoError : CannotCreate, number, made ? 0 : code);
}

int ctRebuildFiles(FileDefinition& definition) {
    Engine& e = engine();
    const std::uint16_t number = definition.fileNumber;
    if (isLockFile(definition)) return done(NoError, number);
    // An open file has queries and a definition made for the old columns, so it must be closed
    // before these change.
    if (findFile(number)) return done(AlreadyExists, number);
    if (e.inTransaction) return done(NoTransaction, number);
    const auto name = nameInFolder(definition.name);
    if (!name) return done(FileNotFound, number);
    const FileTables tables{*name};
    // A file of an earlier version is moved first, and the move makes its keys to this definition
    // already; the rebuild then makes them once more.
    if (const int failed = presentOrMoved(number, *name, tables, definition)) return failed;
    const bool rebuilt = rebuildRecords(e.db, tables, definition);
    const int code = e.db.lastCode();
    // rebuildRecords leaves its transaction open when it fails, so this brings the old table back.
    // The code is read before, for the same reason as in ctCreateFiles.
    e.db.rollback();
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
    // Any number other than the lock file's is closed as a file with tables, and answers
    // BadFileNumber when it is not open.
    return ctCloseFileNo(number);
}

int ctOpenDataFile(std::uint16_t fileNumber, const std::string& path) {
    Engine& e = engine();
    if (findFile(fileNumber)) return done(NoError, fileNumber);
    if (!path.ends_with(kDataExtension)) return done(FileNotFound, fileNumber);
    // ".../student.dat" is cut to ".../student": the caller names the data file, though its
    // records are tables now.
    const auto name = nameInFolder(path.substr(0, path.size() - kDataExtension.size()));
    if (!name) return done(FileNotFound, fileNumber);
    const FileTables tables{*name};
    switch (presenceOf(e.db, tables)) {
    case Presence::Present: break;
    case Presence::Missing: return done(FileNotFound, fileNumber);
    case Presence::Unreadable: return readFailure(fileNumber, e.db.lastCode());
    }
    // Only the number is set. With no index known, no key number leads to the file, and neither
    // format nor signature is checked. It must be closed before ctOpenFiles can open it with its
    // keys, since that takes an open number as it is.
    FileDefinition definition;
    definition.fileNumber = fileNumber;
    e.files.insert_or_assign(fileNumber, OpenFile{tables, definition, insertSql(tables, 0), updateSql(tables, 0), {}});
    return done(NoError, fileNumber);
}

int ctCloseFileNo(std::uint16_t fileNumber) {
    Engine& e = engine();
    if (!findFile(fileNumber)) return done(BadFileNumber, fileNumber);
    // The open transaction may hold changes and a counted serial of this file, so it must end
    // first.
    if (e.inTransaction) return done(NoTransaction, fileNumber);
    // Keeps rows read ahead from being handed out if another file is opened under the same number.
    ++e.generation;
    e.files.erase(fileNumber);
    // All sets forget the file's current record, not just the selected one.
    for (SetContext& context : e.sets) context.current.erase(fileNumber);
    return done(NoError, fileNumber);
}

int ctGetFieldTable(std::uint16_t fileNumber, std::vector<FieldDescription>& fields) {
    const OpenFile* file = findFile(fileNumber);
    if (!file) return done(BadFileNumber, fileNumber);
    // Cleared only once the file is known; after BadFileNumber the caller's list is unchanged.
    fields.clear();
    Step query{engine().db.statement("SELECT name, type, length FROM " + file->tables.fields + " ORDER BY seq")};
    while (query.run() == SQLITE_ROW)
        fields.push_back(
            {query.text(0), static_cast<std::uint8_t>(query.integer(1)), static_cast<std::uint16_t>(query.integer(2))});
    done(NoError, fileNumber);
    // The answer here is the number of fields; the error code is in the session's state.
    return static_cast<int>(fields.size());
}

int ctPutFieldTable(std::uint16_t fileNumber, std::span<const FieldDescription> fields) {
    Engine& e = engine();
    const OpenFile* file = findFile(fileNumber);
    if (!file) return done(BadFileNumber, fileNumber);
    // The old table goes and the new one comes in one change, so no reader finds it half filled.
    Change change{e.db};
    if (!change.ok() || e.db.execute("DELETE FROM " + file->tables.fields) != SQLITE_OK)
        return done(WriteFailed, fileNumber, e.db.lastCode());
    for (const FieldDescription& field : fields) {
        // `seq` is left out, so SQLite numbers the rows of the emptied table 1, 2, 3 in the order
        // given, and ctGetFieldTable sorts by it.
        Step insert{e.db.statement("INSERT INTO " + file->tables.fields + " (name, type, length) VALUES (?1, ?2, ?3)")};
        insert.bind(1, field.name).bind(2, std::int64_t{field.type}).bind(3, std::int64_t{field.length});
        if (insert.run() != SQLITE_DONE) return done(WriteFailed, fileNumber, e.db.lastCode());
    }
    const bool kept = change.keep();
    return done(kept ? NoError : WriteFailed, fileNumber, kept ? 0 : e.db.lastCode());
}

int ctSetFileAttribute(std::uint16_t fileNumber, int value, int attribute) {
    const OpenFile* file = findFile(fileNumber);
    if (!file) return done(BadFileNumber, fileNumber);
    const bool set =
        setMetaValue(engine().db, file->tables, "attribute" + std::to_string(attribute), std::to_string(value));
    return done(set ? NoError : WriteFailed, fileNumber, set ? 0 : engine().db.lastCode());
}

int ctSetLockMode(LockMode mode) {
    Engine& e = engine();
    e.mode = mode;
    // Rows that were read ahead without locks must not be handed out once the mode asks for locks.
    ++e.generation;
    // Only the free mode lets locks go. Changing between other modes keeps those held, and the new
    // mode counts for later reads and adds.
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

// Records are stored as blobs of their own length, so those of fixed and of variable length take
// the same path.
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
    // The length is dropped here; a record shorter than the buffer is followed by zeros.
    return ctReadVarRecord(fileNumber, buffer, length);
}

int ctReadVarRecord(std::uint16_t fileNumber, std::span<std::uint8_t> buffer, std::size_t& length) {
    Engine& e = engine();
    const OpenFile* file = findFile(fileNumber);
    if (!file) return done(BadFileNumber, fileNumber);
    const auto current = e.context().current.find(fileNumber);
    if (current == e.context().current.end()) return done(NoCurrentRecord, fileNumber);
    // Read from the table by position, not from rows read ahead, so the record comes as it is now.
    // No lock is taken and no cursor moves.
    Step query{e.db.statement("SELECT data FROM " + file->tables.records + " WHERE pos = ?1")};
    query.bind(1, current->second);
    const int code = query.run();
    if (code == SQLITE_DONE) return done(NoCurrentRecord, fileNumber);
    if (code != SQLITE_ROW) return failedRead(fileNumber);
    const ByteSpan data = query.blob(0);
    copyRecord(data, buffer);
    // The whole stored length. When it is more than the buffer's size, the record was cut to fit.
    length = data.size();
    return done(NoError, fileNumber);
}

int ctGetRecordByKey(std::uint16_t keyNumber, ByteSpan key, std::span<std::uint8_t> buffer) {
    const auto ref = findIndex(keyNumber);
    if (!ref) return done(BadKeyNumber, keyNumber);
    const IndexDefinition& index = findFile(ref->fileNumber)->definition.indexes[ref->index];
    const ByteSpan own = key.first(std::min(ownKeyLength(index), key.size()));
    // A unique index holds at most one such key, so equality finds it. The cursor moves there as
    // well, and ctNextRecord goes on from it.
    if (!index.duplicates) return readByIndex(keyNumber, Range::Exactly, own, {}, false, buffer, nullptr);
    // With duplicates allowed, the caller's key is only the beginning of the stored ones, so the
    // lowest key that begins with it is taken.
    const Bytes upper = keyAfterPrefix(own);
    return readByIndex(keyNumber, Range::From, own, upper, false, buffer, nullptr);
}

int ctFirstRecord(std::uint16_t keyNumber, std::span<std::uint8_t> buffer) {
    // The fresh cursor has no upper bound, so after this ctNextInSet runs to the end of the index
    // just as ctNextRecord does.
    engine().context().cursors[keyNumber] = {};
    return readByIndex(keyNumber, Range::From, {}, {}, false, buffer, nullptr, true);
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
    // Sets that remain keep their positions and new ones begin empty.
    e.sets.resize(static_cast<std::size_t>(count));
    // With set 4 selected, a cut to three sets selects set 2, the last one left.
    e.set = std::min(e.set, e.sets.size() - 1);
    return done(NoError);
}

int ctSelectSet(int set) {
    Engine& e = engine();
    if (set < 0 || static_cast<std::size_t>(set) >= e.sets.size()) return done(BadKeyNumber);
    // Only the choice changes; the set that is left keeps its cursors and current records for when
    // it is selected again.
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
    // Changes the caller's key in place. The reads compare the key bytes they are given and do not
    // call this, so a key that needs it must pass here first.
    transformKey(findFile(ref->fileNumber)->definition.indexes[ref->index], key);
    return done(NoError, ref->fileNumber);
}

int ctSwapPosition(std::uint16_t fileNumber, int) {
    // Accepted without any effect, and without checking that the file is open.
    return done(NoError, fileNumber);
}

int ctGetResource(std::uint16_t fileNumber, std::uint32_t type, std::uint32_t number, std::span<std::uint8_t> buffer) {
    const OpenFile* file = findFile(fileNumber);
    if (!file) {
        done(BadFileNumber, fileNumber);
        return 0;
    }
    Step query{
        engine().db.statement("SELECT data FROM " + file->tables.resources + " WHERE type = ?1 AND number = ?2")};
    query.bind(1, static_cast<std::int64_t>(type)).bind(2, static_cast<std::int64_t>(number));
    const int code = query.run();
    if (code == SQLITE_DONE) {
        // A missing resource is no error here, unlike in ctUpdateResource. The low-level code
        // tells it from an empty one, as both answer 0.
        done(NoError, fileNumber, ResourceNotFound);
        return 0;
    }
    if (code != SQLITE_ROW) {
        failedRead(fileNumber);
        return 0;
    }
    const ByteSpan data = query.blob(0);
    // Bytes behind a shorter resource keep what the buffer held before, unlike with records.
    std::copy_n(data.begin(), std::min(data.size(), buffer.size()), buffer.begin());
    done(NoError, fileNumber);
    // The full size, even when the buffer took less, so a caller can see that it needs a larger
    // one.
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
    ++e.generation;
    // Counts left from an earlier transaction could be behind what is stored by now.
    e.serials.clear();
    // The write lock is taken now and not at the first change: serials are counted in memory from
    // here on, and no other station may raise the stored one meanwhile.
    if (e.db.run("BEGIN IMMEDIATE") != SQLITE_OK) return done(WriteFailed, 0, e.db.lastCode());
    e.inTransaction = true;
    return done(NoError);
}

int ctCommitTransaction() {
    Engine& e = engine();
    if (!e.inTransaction) return done(NoTransaction);
    // Lowered first, because the transaction is over however the commit turns out; the caller must
    // not abort it afterwards.
    e.inTransaction = false;
    ++e.generation;
    // SQLite may have rolled the transaction back on its own after a failure inside it.
    if (!e.db.inTransaction()) {
        // The added records are gone with the transaction, so there is nothing left to lock.
        e.locks.dropDeferred();
        e.serials.clear();
        return done(WriteFailed, 0, e.db.lastCode());
    }
    // Locked before the commit shows the new records to other stations, so that none of them can
    // take one first.
    e.locks.lockDeferred();
    // Still inside the transaction, so the serials and the records that use them are stored
    // together or not at all. Otherwise a later add could take a serial that is in use.
    const bool stored = storeSerials();
    e.serials.clear();
    if (stored && e.db.run("COMMIT") == SQLITE_OK) return done(NoError);
    const int code = e.db.lastCode();
    e.db.rollback();
    return done(WriteFailed, 0, code);
}

int ctAbortTransaction() {
    Engine& e = engine();
    if (!e.inTransaction) return done(NoTransaction);
    e.inTransaction = false;
    ++e.generation;
    e.locks.dropDeferred();
    // The stored serial was never raised for these adds, so the next ones get the same numbers
    // again, which the rollback has freed.
    e.serials.clear();
    e.db.rollback();
    return done(NoError);
}

bool ctInTransaction() {
    // The caller's view: it stays true after SQLite has rolled back on its own, until the
    // transaction is committed or aborted.
    return engine().inTransaction;
}

void ctSetBusyWait(int milliseconds) {
    // Kept as well as applied, so that a session opened later starts with it.
    engine().busyWait = milliseconds;
    engine().db.setBusyWait(milliseconds);
}

bool ctLastCallWasBusy() {
    const Engine& e = engine();
    // System error numbers and SQLite codes overlap: 5 is SQLITE_BUSY, but as a system error on
    // Linux it is EIO. A call that succeeded may carry a low-level code too, as ctGetResource does
    // for a missing resource.
    return e.state.isamError != NoError && !e.systemError && isBusy(e.state.lowLevelError);
}

void ctFailWrites(int nth, bool lasting) {
    Engine& e = engine();
    e.failNth = nth;
    e.failLasting = lasting;
    // `nth` counts from this call on, whatever was written before; 0 ends the test.
    e.writes = 0;
}

int ctWriteCount() {
    // Counts the record and resource changes tried since the last ctFailWrites, failed ones
    // included. Field tables and attributes are not counted.
    return engine().writes;
}

} // namespace quillet::isam
