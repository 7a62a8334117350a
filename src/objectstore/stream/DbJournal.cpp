/*
 * Keeps the old bytes of a database file in a journal beside it and puts them back after a commit
 * that did not finish. `writeJournal` must have returned before anything is overwritten, and
 * `removeJournal` comes only after the commit is on the disk. On the next opening, a writer goes
 * through `rollBackCutShortCommit` and a reader through `journalForReader`, which tries the same
 * and otherwise answers the journal's content.
 */
#include "objectstore/stream/DbJournal.h"

#include "platform/os/Folders.h"

#include <zlib.h>

namespace quillet {
namespace {

constexpr std::uint32_t kJournalTag = fourCC("QLjr");
// The tag, the old length, the number of ranges and the checksum, four bytes each; `encode` and
// `decode` must both agree with it.
constexpr std::size_t kHeaderLength = 16;
constexpr std::uint32_t kPrivateMode = 0600;

std::uint32_t checksumOf(ByteSpan bytes) {
    return static_cast<std::uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
}

Bytes encode(const DbJournal& journal) {
    // The body is built first, because its checksum stands before it in the header.
    ByteWriter body;
    for (const auto& [position, bytes] : journal.ranges)
        body.u32(position).u32(static_cast<std::uint32_t>(bytes.size())).bytes(bytes);
    ByteWriter whole;
    whole.u32(kJournalTag).u32(journal.oldLength).u32(static_cast<std::uint32_t>(journal.ranges.size()));
    whole.u32(checksumOf(body.data())).bytes(body.data());
    return whole.take();
}

[[noreturn]] void failCutShort() {
    throw Failure{os::BadParameter, "the journal was cut short"};
}

DbJournal decode(ByteSpan bytes) {
    ByteReader reader{bytes};
    if (reader.u32() != kJournalTag) failCutShort();
    DbJournal journal{reader.u32(), {}};
    const std::uint32_t count = reader.u32();
    const std::uint32_t checksum = reader.u32();
    if (checksumOf(bytes.subspan(kHeaderLength)) != checksum) failCutShort();
    for (std::uint32_t i = 0; i < count; ++i) {
        const FileMark position = reader.u32();
        const ByteSpan old = reader.bytes(reader.u32());
        // A range must lie within the old file: with an old length of 100, ten bytes at 90 pass
        // and eleven do not. Comparing the position first keeps the subtraction from wrapping.
        if (position > journal.oldLength || old.size() > journal.oldLength - position) failCutShort();
        journal.ranges.push_back({position, Bytes(old.begin(), old.end())});
    }
    if (!reader.atEnd()) failCutShort();
    return journal;
}

} // namespace

std::string journalPathOf(const std::string& databasePath) {
    return databasePath + "-journal";
}

void writeJournal(const std::string& databasePath, const DbJournal& journal) {
    const std::string path = journalPathOf(databasePath);
    const auto file = os::fileSystem().open(path, os::OpenMode::Create);
    // It holds bytes of the database, so nobody may read it who may not read the database.
    os::setPermissions(path, os::permissionsOf(databasePath).value_or(kPrivateMode));
    // The bytes go in only after the permissions are set. The file is flushed before its folder,
    // so that both content and name are on the disk when this returns.
    file->write(0, encode(journal));
    file->flush();
    os::flushFolder(os::parentFolder(path));
}

void removeJournal(const std::string& databasePath) {
    const std::string path = journalPathOf(databasePath);
    if (!os::removeFile(path)) throw Failure{os::InputOutput, path + ": the journal could not be removed"};
    // Makes the removal itself last through a power cut; otherwise the journal could reappear and
    // undo a finished commit.
    os::flushFolder(os::parentFolder(path));
}

std::optional<DbJournal> readJournal(const std::string& databasePath) {
    try {
        return decode(os::readFile(journalPathOf(databasePath)));
    } catch (const Failure&) {
        return std::nullopt;
    }
}

void rollBack(os::File& database, const DbJournal& journal) {
    for (const auto& [position, bytes] : journal.ranges) database.write(position, bytes);
    // Cuts off what the commit had added beyond the old end. Writing the same old bytes again does
    // no harm, so a rollback that was itself interrupted can be repeated.
    database.setLength(journal.oldLength);
    database.flush();
}

void rollBackCutShortCommit(os::File& database, const std::string& databasePath) {
    if (!os::exists(journalPathOf(databasePath))) return;
    // `rollBack` flushes before it returns, and if it throws, the journal is not removed and the
    // next attempt still has it.
    if (const auto journal = readJournal(databasePath)) rollBack(database, *journal);
    removeJournal(databasePath);
}

void settleCutShortCommit(const std::string& databasePath) noexcept {
    static_cast<void>(journalForReader(databasePath));
}

void forgetJournal(const std::string& databasePath) noexcept {
    os::removeFile(journalPathOf(databasePath));
}

std::optional<DbJournal> journalForReader(const std::string& databasePath) {
    if (!os::exists(journalPathOf(databasePath))) return std::nullopt;
    try {
        // Opening for writing decides whether this reader may repair the file. An empty answer
        // means that the file can be read directly.
        const auto writer = os::fileSystem().open(databasePath, os::OpenMode::ReadWrite);
        rollBackCutShortCommit(*writer, databasePath);
        return std::nullopt;
    } catch (const Failure&) {
        // A live writer, a file that may not be written, or a disk that fails: the file stays as it is.
        return readJournal(databasePath);
    }
}

} // namespace quillet
