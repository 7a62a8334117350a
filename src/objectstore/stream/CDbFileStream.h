#pragma once

#include "objectstore/stream/CDbStream.h"
#include "objectstore/stream/DbFileTail.h"
#include "objectstore/stream/DbJournal.h"
#include "platform/os/FileSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace quillet {

/// The stream of a database file. Reads go through a read-ahead buffer, so a record costs one call of the system.
/// Writes are gathered in memory and reach the file only through `flush`; until then reads do not see them. What
/// lies beyond the file's end is laid out at once where it will lie, what overwrites the file waits for its journal.
class CDbFileStream final : public CDbStream {
public:
    [[nodiscard]] const std::string& getPath() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }

    /// First puts right a file whose last commit was cut short. A reader that may not do so sees the file through
    /// its journal, as it was before that commit.
    void open(bool writable);
    /// Goes on with a file that is open for writing already.
    void adopt(std::string path, std::unique_ptr<os::File> file);
    void close();
    [[nodiscard]] bool isOpen() const { return file_ != nullptr; }
    /// How the file is open, or last was.
    [[nodiscard]] bool isReadOnly() const { return readOnly_; }
    /// The length on disk, and at most 2 GB.
    [[nodiscard]] std::uint32_t getLength() const override { return length_; }

    /// Carries out the gathered writes, gives the file this length and waits for the disk. What is to be
    /// overwritten is first kept in the file's journal, so that a kill or a power cut at any write leaves the old
    /// file or the new one. The journal is written and the file grows before anything in it is overwritten, so a
    /// full disk leaves it as it was; after a later failure the overwritten bytes are put back, as far as the disk
    /// allows.
    void flush(std::uint32_t length);
    /// As flush, but into an empty file that first gets a copy of this one, which stays as it is.
    void flushIntoCopy(os::File& copy, std::uint32_t length);
    void discardWrites();

private:
    using Run = DbFileRange;
    /// A gathered write: its bytes lie at `offset` in `pendingBytes_`.
    struct Pending {
        FileMark position;
        std::size_t offset, length;
    };

    void readAt(FileMark position, std::span<std::uint8_t> bytes) override;
    void writeAt(FileMark position, ByteSpan bytes) override;

    /// The gathered overwrites in file order, neighbours joined, so that the file gets few large writes.
    [[nodiscard]] std::vector<Run> takePendingRuns();
    [[nodiscard]] os::File& file() const;
    void readRaw(FileMark position, std::span<std::uint8_t> bytes);
    void readThroughJournal(FileMark position, std::span<std::uint8_t> bytes);
    void grow(const std::vector<Run>& runs, const DbFileTail& tail, std::uint32_t length);
    [[nodiscard]] std::vector<Run> overwrittenBytes(const std::vector<Run>& runs, std::uint32_t length);
    void overwrite(const std::vector<Run>& runs, std::uint32_t length);
    void putBack(const std::vector<Run>& undo) noexcept;

    std::string path_;
    std::unique_ptr<os::File> file_;
    std::uint32_t length_ = 0;
    bool readOnly_ = true;
    Run readAhead_{};
    std::vector<Pending> pending_; ///< Of what lies before tail_.
    Bytes pendingBytes_;
    DbFileTail tail_;
    std::vector<Run> seenThrough_; ///< The old bytes of a journal that this reader may not roll back.
    bool journalStays_ = false;    ///< Left by a failure whose putting back failed too.
};

} // namespace quillet
