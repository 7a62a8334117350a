#pragma once

#include "platform/os/FileSystem.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace quillet::spelling {

/// A dictionary file, read and written through the program's file system. Failures set the engine's error state
/// instead of throwing: -2 for a file that cannot be opened, -8 for a failed seek or read, -9 for a failed write.
class SpellFile {
public:
    enum class Mode {
        Read,
        /// For reading and appending; a missing file is made.
        Append,
    };

    explicit SpellFile(std::string path) : path_(std::move(path)) {}

    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] bool isOpen() const { return file_ != nullptr; }

    bool open(Mode mode);
    /// Makes the file, or empties it, open for reading and writing.
    bool create();
    /// Whether the file is open, or could be opened for writing.
    [[nodiscard]] bool exists() const;
    void close() { file_.reset(); }

    /// Past the end fails with -8.
    bool seek(std::uint64_t offset);
    bool seekToEnd();
    [[nodiscard]] std::uint64_t tell() const { return position_; }
    [[nodiscard]] std::uint64_t size() const;
    [[nodiscard]] bool atEnd() const { return position_ >= size(); }

    /// The number of bytes read; 0, with -8, when none could be.
    std::size_t read(std::span<std::uint8_t> buffer);
    /// Reads exactly four bytes, least significant first.
    std::optional<std::uint32_t> readWord32();
    /// False, with -9, unless all was written. In append mode it always writes at the end, and a write that fails,
    /// as on a disk that fills part way through it, leaves the file as it was.
    bool write(std::string_view bytes);
    /// The text and LF, then flushed to the disk.
    bool writeLine(std::string_view line);

    /// The text up to the first control character, of a line ended by LF or CR (a tab also ends the field), at most
    /// 255 bytes. Afterwards the file stands after that character, or after a LF or CR that directly follows it. At
    /// the end of the file: nothing, with -8.
    std::optional<std::string> readField();

private:
    /// The byte at `at`, read ahead a block at a time; nothing when it cannot be read, with -8 if `reportFailure`.
    std::optional<std::uint8_t> byteAt(std::uint64_t at, bool reportFailure);
    void forgetReadAhead();
    /// Drops what a failed append wrote.
    void cutBackTo(std::uint64_t length) noexcept;

    std::string path_;
    std::unique_ptr<os::File> file_;
    Mode mode_ = Mode::Read;
    std::uint64_t position_ = 0;
    /// Bytes of the file from `readAheadStart_`, and its length, as this object last saw them: only it writes there.
    Bytes readAhead_;
    std::uint64_t readAheadStart_ = 0;
    mutable std::optional<std::uint64_t> size_;
};

} // namespace quillet::spelling
