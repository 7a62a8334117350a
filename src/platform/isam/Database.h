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

    /// A connection whose main database is the file at `mainPath`, made when missing, to which the data files are
    /// attached. It holds no records; being a real file in the rollback journal's mode, it gives a transaction that
    /// changes several attached files the shared journal beside it, through which they all commit or none does.
    bool open(const std::string& mainPath);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    /// The prepared statement of `sql`, reset and without bindings. Null when it does not prepare.
    sqlite3_stmt* statement(const std::string& sql);
    /// Runs statements that take no parameters; answers the database's code.
    int execute(const std::string& sql);
    /// Forgets every prepared statement, as attaching and detaching files requires.
    void forgetStatements();

    int lastCode() const;
    int changes() const;

private:
    sqlite3* db_ = nullptr;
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

/// "file:" and the path, escaped, for a connection that reads URIs.
std::string fileUri(const std::string& path, const char* mode);

} // namespace quillet::isam
