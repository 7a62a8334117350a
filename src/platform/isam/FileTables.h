#pragma once

#include "platform/isam/Isam.h"

#include <optional>
#include <string>

namespace quillet::isam {

class Database;
class Step;

/// The records folder's one database, which holds the tables of every records file.
inline constexpr const char* kFolderDatabase = "records.db";

/// The mark in every file's `meta` table of the tables this engine makes.
inline constexpr const char* kFormat = "quillet-records-1";

/// The four tables of one records file, all kept in the records folder's one database and named after the file
/// ("student": "student_meta", "student_records", ...). Each name is quoted, ready for SQL.
struct FileTables {
    explicit FileTables(const std::string& fileName);

    std::string meta;      ///< `name`, `value`: the format, the last serial, the index signature, attributes.
    std::string fields;    ///< The field table.
    std::string resources; ///< By type and number.
    std::string records;   ///< `pos`, `data` and a key column for each index.
    std::string prefix;    ///< The file's name, unquoted: what the indexes of `records` are named after.
};

/// What the stored indexes are made from; a file whose signature differs must be rebuilt.
std::string signatureOf(const FileDefinition& definition);

/// Whether the folder's database holds the file's tables; `Unreadable` when that cannot be read (the database's code
/// says why).
enum class Presence { Missing, Present, Unreadable };
[[nodiscard]] Presence presenceOf(Database& db, const FileTables& tables);

/// Makes the file's tables, empty but for `meta`, inside the caller's transaction; answers the database's code.
int createTables(Database& db, const FileTables& tables, const FileDefinition& definition);

/// The records table and its indexes, to the definition.
std::string recordsTableSql(const FileTables& tables, const FileDefinition& definition);
std::string insertSql(const FileTables& tables, std::size_t indexes);
std::string updateSql(const FileTables& tables, std::size_t indexes);
/// Binds the record and its keys as `insertSql` and `updateSql` expect them.
void bindRecord(Step& step, const FileDefinition& definition, std::int64_t position, ByteSpan record);

std::optional<std::string> metaValue(Database& db, const FileTables& tables, const std::string& name);
bool setMetaValue(Database& db, const FileTables& tables, const std::string& name, const std::string& value);

/// Takes the file's next serial in the file itself, inside the caller's change: the counter's write lock is the
/// file's, so two stations adding at once wait for each other instead of taking the same serial.
std::optional<std::int64_t> nextSerial(Database& db, const FileTables& tables);

/// Drops the records table and makes it again to the definition, with every record, in one transaction. On false
/// the caller rolls that transaction back.
bool rebuildRecords(Database& db, const FileTables& tables, const FileDefinition& definition);

} // namespace quillet::isam
