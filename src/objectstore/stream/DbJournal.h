#pragma once

#include "objectstore/DbTypes.h"
#include "platform/os/Bytes.h"
#include "platform/os/FileSystem.h"

#include <optional>
#include <string>
#include <vector>

/// The rollback journal of a database file. Before a commit overwrites anything in place, the old bytes of every
/// range it is about to overwrite go to a file beside the database and reach the disk; the journal goes once the
/// new header is on the disk. A journal found beside a database therefore belongs to a commit that was cut short,
/// and putting its bytes back gives the file as it was before that commit, whichever write the kill or the power
/// cut stopped at. A journal that is not complete was never relied on: nothing had been overwritten yet.
namespace quillet {

/// Bytes of the database file, at a position.
struct DbFileRange {
    FileMark position = 0;
    Bytes bytes;
};

struct DbJournal {
    std::uint32_t oldLength = 0; ///< Of the database before the commit.
    std::vector<DbFileRange> ranges;
};

/// The database's path with "-journal" behind it.
std::string journalPathOf(const std::string& databasePath);

/// Writes the journal of a commit into the database, with the database's permissions, and waits until it and its
/// name in the folder are on the disk. Throws `Failure`.
void writeJournal(const std::string& databasePath, const DbJournal& journal);
/// Once the commit is on the disk. Throws `Failure` when the journal stays.
void removeJournal(const std::string& databasePath);

/// The complete journal beside the database, or nothing when there is none or it was cut short. Never throws.
std::optional<DbJournal> readJournal(const std::string& databasePath);

/// Gives the database file its old bytes and length, and waits for the disk. Throws `Failure`.
void rollBack(os::File& database, const DbJournal& journal);

/// For the holder of the database's write lock, who alone may act on its journal: puts back what a commit that was
/// cut short had overwritten, and removes the journal, also one that was cut short itself. Throws `Failure` when
/// the file cannot be put right; the journal then stays.
void rollBackCutShortCommit(os::File& database, const std::string& databasePath);

/// Before the file is read as a whole, as a copy reads it: puts right a commit that was cut short, where
/// `journalForReader` may.
void settleCutShortCommit(const std::string& databasePath) noexcept;
/// A file that is replaced whole makes its journal meaningless, and one that was left behind would be put back on
/// the new file: removes it.
void forgetJournal(const std::string& databasePath) noexcept;

/// For a reader. A journal beside a file that nobody holds open for writing is rolled back on the disk. One that a
/// live process holds, or that this process may not write, is left as it is and answered, so that the reader sees
/// the file through it as it was before the commit.
std::optional<DbJournal> journalForReader(const std::string& databasePath);

} // namespace quillet
