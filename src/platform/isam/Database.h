#pragma once

#include "platform/os/Bytes.h"

#include <cstdint>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace quillet::isam {

/// One connection with the statements it has prepared, kept until the set of attached files changes.
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// A connection to the database file at `path`, made when missing, in the rollback journal's mode with every
    /// commit synced: a transaction reaches the file whole or, killed at any point, not at all, and the journal that
    /// undoes a half-done one lies beside the file under its own name, whatever path the next station uses.
    /// Answers the database's code; a file that is no database answers `SQLITE_NOTADB` and is left as it is.
    /// `busyMilliseconds` is the busy wait from the start, as for `setBusyWait`.
    int open(const std::string& path, int busyMilliseconds = 0);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    /// How long a statement waits for another connection's lock before it answers busy; 0: ten seconds.
    void setBusyWait(int milliseconds);

    /// Removes a journal that a killed station left beside the file with nothing in it to undo (emptied or zeroed),
    /// which SQLite would otherwise keep until the next commit: a commit that changes nothing does it. A journal
    /// that undoes a half-done commit is played back first, as by every reader.
    void removeLeftJournal();

    /// Whether a transaction is open, which SQLite may also have ended on its own after a failure.
    bool inTransaction() const;
    /// Ends an open transaction without its changes, so that the connection holds no lock; nothing when none is open.
    void rollback();

    /// The prepared statement of `sql`, reset and without bindings. Null when it does not prepare.
    sqlite3_stmt* statement(const std::string& sql);
    /// Runs statements that take no parameters; answers the database's code.
    int execute(const std::string& sql);
    /// Runs one statement that takes no parameters, prepared once: for the statements of every change.
    int run(const std::string& sql);
    /// Forgets every prepared statement, as attaching and detaching files requires.
    void forgetStatements();

    int lastCode() const;
    int changes() const;

private:
    sqlite3* db_ = nullptr;
    std::string path_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

/// Resets a statement when the scope ends, so that no read stays open and keeps other processes from writing.
class Step {
public:
    explicit Step(sqlite3_stmt* statement) : statement_(statement) {}
    ~Step();
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

    bool valid() const { return statement_ != nullptr; }
    Step& bind(int position, ByteSpan blob);
    Step& bind(int position, std::int64_t value);
    Step& bind(int position, const std::string& text);
    /// The database's code: a row, done, or a failure.
    int run();
    bool hasRow() const { return row_; }

    std::int64_t integer(int column) const;
    ByteSpan blob(int column) const;
    std::string text(int column) const;

private:
    sqlite3_stmt* statement_;
    bool row_ = false;
};

/// Makes the changes of one call one step: a savepoint, inside a transaction or not. Outside one it is the
/// transaction itself: when its commit fails (a reader that holds the folder past the busy wait, a full disk), the
/// whole of it is rolled back, so that the connection holds no lock and no later change joins what was not stored.
class Change {
public:
    explicit Change(Database& db);
    /// Undoes the changes since the savepoint unless they were kept.
    ~Change();
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

    /// Whether the savepoint was taken; without it, nothing may be changed.
    bool ok() const { return ok_; }
    /// Keeps the changes: outside a transaction, commits them. False when that failed, and then they are undone.
    bool keep();

private:
    void undo();

    Database& db_;
    bool outermost_;
    bool ok_ = false;
    bool kept_ = false;
};

/// Whether the database's code says that a file is no database, or a damaged one.
bool isDamage(int code);
/// Whether the database's code says that another connection held the file past the busy wait.
bool isBusy(int code);

/// "file:" and the path, escaped, for a connection that reads URIs.
std::string fileUri(const std::string& path, const char* mode);

} // namespace quillet::isam
