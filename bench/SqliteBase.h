#pragma once

#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

/// What the benchmarks that measure against SQLite itself share.
namespace quillet::bench {

using SqliteConnection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

inline void requireSqlite(bool success) {
    if (!success) throw std::runtime_error{"SQLite failed"};
}

inline void execute(const SqliteConnection& db, const std::string& sql) {
    requireSqlite(sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK);
}

inline SqliteConnection openSqlite(const std::string& path) {
    sqlite3* opened = nullptr;
    requireSqlite(sqlite3_open(path.c_str(), &opened) == SQLITE_OK);
    return {opened, sqlite3_close};
}

inline SqliteStatement prepare(const SqliteConnection& db, const char* sql) {
    sqlite3_stmt* prepared = nullptr;
    requireSqlite(sqlite3_prepare_v2(db.get(), sql, -1, &prepared, nullptr) == SQLITE_OK);
    return {prepared, sqlite3_finalize};
}

} // namespace quillet::bench
