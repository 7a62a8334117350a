#pragma once

#include "platform/isam/Isam.h"

#include <string>

namespace quillet::isam {

class Database;
struct FileTables;

/// Records folders of earlier versions kept each records file as a database of its own ("student.dat"), attached to
/// an empty "records.db" for every session; a commit that changed several of them went through a super-journal
/// ("records.db-mj...") that named its files by the path the station used. These move into the folder's one
/// database as each file is first opened.

/// Moves the earlier file `fileName` ("NAME.dat" in `folder`), when there is one, into `db` as `tables`, its keys
/// made again to `definition`, in one transaction, and then removes the earlier file and its journal. Killed at any
/// point, it leaves the earlier file whole and `db` without the file, or the file moved; an earlier file that is
/// left beside a moved one is removed by `removeMovedFile`, which this also calls when another station moved it. An
/// empty earlier file, which a kill during its first use could leave, is taken for a missing one and removed. Run
/// outside a transaction. Stations may move the same file at once: one moves it, and the others find its tables in `db`
/// and take them. Answers `NoError` (moved here or by another station, or nothing to move), `AlteredData` when the
/// earlier file is damaged (it is left as it is), or `WriteFailed`; `lowLevel` receives the database's code.
int moveEarlierFile(Database& db, const std::string& folder, const std::string& fileName, const FileTables& tables,
                    const FileDefinition& definition, int& lowLevel);

bool hasEarlierFile(const std::string& folder, const std::string& fileName);

/// Removes the earlier file of a file that `db` holds already as `tables`, which a kill after the move leaves behind.
/// An earlier file that holds a record `tables` lack, as one that a station of an earlier version made again after
/// the move holds, or that cannot be read, is left as it is: it is not the moved file.
void removeMovedFile(Database& db, const std::string& folder, const std::string& fileName, const FileTables& tables);

/// Removes the super-journals of earlier versions once no earlier file has a journal that might name one; a
/// super-journal that its commit no longer needs is otherwise never removed.
void removeStaleSuperJournals(const std::string& folder);

} // namespace quillet::isam
