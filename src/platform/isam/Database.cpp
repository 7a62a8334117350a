/*
 * Wraps an SQLite connection whose prepared statements are cached by their SQL text. `Database`
 * hands out a statement, a `Step` binds, runs and reads it, and `Change` groups work under a
 * savepoint that is undone unless kept. Failures travel as SQLite result codes; a statement that
 * does not prepare is a null pointer, which `Step` answers with an error when run. A `Step` must
 * end before the statements are forgotten or the connection is closed, because the cache owns the
 * statement it points to.
 */
#include "platform/isam/Database.h"

#include "platform/os/Folders.h"

#include <sqlite3.h>

namespace quillet::isam {
namespace {

constexpr int kBusyMilliseconds = 10000;

/// A blob of no bytes must still have an address, or it would bind as NULL.
constexpr std::uint8_t kNothing = 0;

} // namespace

Database::~Database() {
    close();
}

int Database::open(const std::string& path, int busyMilliseconds) {
    close();
    // `NOMUTEX` leaves out SQLite's lock on the connection, so two threads must not use it at the
    // same time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    if (const int code = sqlite3_open_v2(fileUri(path, "rwc").c_str(), &db_, flags, nullptr); code != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and it has to be closed
        // all the same.
        close();
        return code;
    }
    path_ = path;
    setBusyWait(busyMilliseconds);
    sqlite3_extended_result_codes(db_, 1);
    // A journal in write-ahead mode is not for files that stations on several machines share, and without a journal
    // or syncs a commit would not be whole. The journal of each change inside a transaction, which lives only until
    // the change is done, is kept in memory rather than written to a temporary file. Reading the schema tells a file
    // that is no database.
    if (execute("PRAGMA main.journal_mode = DELETE; PRAGMA main.synchronous = FULL; PRAGMA temp_store = MEMORY;"
                "SELECT count(*) FROM main.sqlite_master") != SQLITE_OK) {
        // Read before `close`, after which `lastCode` could only answer `SQLITE_MISUSE`.
        const int code = lastCode();
        close();
        return code;
    }
    return SQLITE_OK;
}

void Database::setBusyWait(int milliseconds) {
    if (db_) sqlite3_busy_timeout(db_, milliseconds > 0 ? milliseconds : kBusyMilliseconds);
}

void Database::removeLeftJournal() {
    // `BEGIN IMMEDIATE` takes the write lock at once; if another station holds it past the busy
    // wait, the journal is left alone.
    if (!os::exists(path_ + "-journal") || run("BEGIN IMMEDIATE") != SQLITE_OK) return;
    std::int64_t version = 0;
    {
        Step read{statement("PRAGMA main.user_version")};
        if (read.run() == SQLITE_ROW) version = read.integer(0);
    }
    // Writing the same number writes the file's first page, which takes a journal of its own and removes it.
    if (execute("PRAGMA main.user_version = " + std::to_string(version)) != SQLITE_OK || run("COMMIT") != SQLITE_OK)
        rollback();
}

bool Database::inTransaction() const {
    // SQLite switches autocommit off while a transaction is open, so zero means inside one.
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

void Database::rollback() {
    if (inTransaction()) run("ROLLBACK");
}

void Database::close() {
    // Statements go first: `sqlite3_close_v2` would keep the connection alive behind the scenes
    // until the last of them was finalized.
    forgetStatements();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// The same text gives the same pointer, so two live `Step`s on one SQL text would disturb each
// other's bindings and position.
sqlite3_stmt* Database::statement(const std::string& sql) {
    if (!db_) return nullptr;
    if (const auto found = statements_.find(sql); found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK)
        return nullptr;
    statements_.emplace(sql, statement);
    return statement;
}

int Database::execute(const std::string& sql) {
    return db_ ? sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) : SQLITE_MISUSE;
}

int Database::run(const std::string& sql) {
    Step step{statement(sql)};
    const int code = step.run();
    // A first row counts as success; the rest are dropped when `step` resets the statement.
    return code == SQLITE_DONE || code == SQLITE_ROW ? SQLITE_OK : code;
}

void Database::forgetStatements() {
    for (const auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    statements_.clear();
}

int Database::lastCode() const {
    return db_ ? sqlite3_extended_errcode(db_) : SQLITE_MISUSE;
}

int Database::changes() const {
    return db_ ? sqlite3_changes(db_) : 0;
}

Step::~Step() {
    if (statement_) {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
}

Step& Step::bind(int position, ByteSpan blob) {
    if (statement_)
        sqlite3_bind_blob(statement_, position, blob.empty() ? &kNothing : blob.data(), static_cast<int>(blob.size()),
                          SQLITE_TRANSIENT);
    return *this;
}

Step& Step::bind(int position, std::int64_t value) {
    if (statement_) sqlite3_bind_int64(statement_, position, value);
    return *this;
}

Step& Step::bind(int position, const std::string& text) {
    if (statement_)
        sqlite3_bind_text(statement_, position, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

int Step::run() {
    if (!statement_) return SQLITE_ERROR;
    const int code = sqlite3_step(statement_);
    row_ = code == SQLITE_ROW;
    return code;
}

std::int64_t Step::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

// The span points into SQLite's memory and is valid only until the next `run` or the end of this
// `Step`; `text` returns a copy instead.
ByteSpan Step::blob(int column) const {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return data ? ByteSpan{data, static_cast<std::size_t>(size)} : ByteSpan{};
}

std::string Step::text(int column) const {
    const auto* data = sqlite3_column_text(statement_, column);
    return data ? std::string{reinterpret_cast<const char*>(data),
                              static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))}
                : std::string{};
}

// `outermost_` has to be read before the savepoint is taken, since a savepoint outside a
// transaction opens one. Nested changes share one name, which SQLite resolves to the newest
// savepoint, so they must end in reverse order.
Change::Change(Database& db) : db_(db), outermost_(!db.inTransaction()) {
    ok_ = db_.run("SAVEPOINT change") == SQLITE_OK;
}

Change::~Change() {
    if (ok_ && !kept_) undo();
}

bool Change::keep() {
    // When the release fails, `kept_` stays false and the destructor undoes the work.
    kept_ = db_.run("RELEASE change") == SQLITE_OK;
    return kept_;
}

void Change::undo() {
    if (outermost_) {
        db_.rollback();
    } else if (db_.inTransaction() && db_.run("ROLLBACK TO change") == SQLITE_OK) {
        // `ROLLBACK TO` undoes the changes but leaves the savepoint in place, so it is released as
        // well.
        db_.run("RELEASE change");
    }
}

bool isDamage(int code) {
    // Extended codes carry the primary one in their low byte: 517 (`SQLITE_BUSY_SNAPSHOT`) & 0xFF
    // is 5, `SQLITE_BUSY`.
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool isBusy(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Escapes byte by byte, so "/a b.db" with mode "rwc" becomes "file:/a%20b.db?mode=rwc". An
// unescaped '?' or '#' in a path would end the file name early.
std::string fileUri(const std::string& path, const char* mode) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || c == '/' || c == '.' || c == '-' || c == '_';
        if (plain) {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xF];
        }
    }
    return uri + "?mode=" + mode;
}

} // namespace quillet::isam
