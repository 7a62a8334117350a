/*
 * Gives the dictionaries a file they can read by field, byte block or 32-bit word and extend by
 * whole lines, turning the file system's exceptions into error codes. Fields are read through a
 * block kept in memory, while `read` goes to the file directly; both work from the same
 * `position_`. Each write discards the block and the cached length, and in append mode moves the
 * position to the end of the file first.
 */
#include "spelling/SpellFile.h"

#include "platform/os/Folders.h"
#include "spelling/SpellError.h"

namespace quillet::spelling {
namespace {

constexpr std::size_t kLongestField = 255;
/// A line is read from memory: one read of the disk serves some thousands of words.
constexpr std::size_t kReadAheadBytes = 64 * 1024;

// Bytes from 0x80 up count as text, since Mac OS Roman keeps its accented letters there.
bool isControl(std::uint8_t byte) {
    return byte < 0x20 || byte == 0x7F;
}

} // namespace

bool SpellFile::open(Mode mode) {
    // Closing first means that a failed open leaves the object closed, even if it had a file
    // before.
    close();
    try {
        const bool missing = !os::isFile(path_);
        if (mode == Mode::Append)
            file_ = os::fileSystem().open(path_, missing ? os::OpenMode::Create : os::OpenMode::ReadWrite);
        else
            file_ = os::fileSystem().open(path_, os::OpenMode::Read);
    } catch (const Failure&) {
        spellFail(kSpellCannotOpen);
        return false;
    }
    mode_ = mode;
    position_ = 0;
    forgetReadAhead();
    return true;
}

bool SpellFile::create() {
    close();
    try {
        file_ = os::fileSystem().open(path_, os::OpenMode::Create);
    } catch (const Failure&) {
        spellFail(kSpellWriteFailed);
        return false;
    }
    // Append mode makes `write` go to the end and lets it undo a partial write.
    mode_ = Mode::Append;
    position_ = 0;
    forgetReadAhead();
    return true;
}

bool SpellFile::exists() const {
    return isOpen() || os::isFile(path_);
}

std::uint64_t SpellFile::size() const {
    if (!file_) return 0;
    if (size_) return *size_;
    try {
        // A failed query answers 0 without setting an error and is not cached, so the next call
        // asks again.
        size_ = file_->length();
        return *size_;
    } catch (const Failure&) {
        return 0;
    }
}

// The length goes with the bytes, because a write makes both out of date.
void SpellFile::forgetReadAhead() {
    readAhead_.clear();
    readAheadStart_ = 0;
    size_.reset();
}

std::optional<std::uint8_t> SpellFile::byteAt(std::uint64_t at, bool reportFailure) {
    // A miss loads a new block that starts at the wanted byte: with bytes 0 to 65535 held, asking
    // for 65536 reads from there.
    if (at < readAheadStart_ || at >= readAheadStart_ + readAhead_.size()) {
        readAhead_.resize(kReadAheadBytes);
        std::size_t count = 0;
        try {
            if (file_) count = file_->read(at, readAhead_);
        } catch (const Failure&) {
            count = 0;
        }
        // Trimmed to what was read, so the range test above cannot accept bytes that the file did
        // not supply.
        readAhead_.resize(count);
        readAheadStart_ = at;
        if (count == 0) {
            if (reportFailure) spellFail(kSpellReadFailed);
            return std::nullopt;
        }
    }
    return readAhead_[at - readAheadStart_];
}

bool SpellFile::seek(std::uint64_t offset) {
    // An offset equal to the size is allowed, as `seekToEnd` needs.
    if (!file_ || offset > size()) {
        spellFail(kSpellReadFailed);
        return false;
    }
    position_ = offset;
    return true;
}

bool SpellFile::seekToEnd() {
    return seek(size());
}

std::size_t SpellFile::read(std::span<std::uint8_t> buffer) {
    std::size_t count = 0;
    try {
        if (file_) count = file_->read(position_, buffer);
    } catch (const Failure&) {
        count = 0;
    }
    // A short read counts as success, and an empty buffer answers 0 without an error.
    if (count == 0 && !buffer.empty()) {
        spellFail(kSpellReadFailed);
        return 0;
    }
    position_ += count;
    return count;
}

std::optional<std::uint32_t> SpellFile::readWord32() {
    std::uint8_t bytes[4]{};
    if (read(bytes) != sizeof bytes) {
        spellFail(kSpellReadFailed);
        return std::nullopt;
    }
    // Bytes 1, 2, 0, 0 give 513. The top byte is widened to unsigned first, since shifting it as
    // an `int` could reach the sign bit.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t{bytes[3]} << 24);
}

bool SpellFile::write(std::string_view bytes) {
    std::optional<std::uint64_t> end;
    try {
        if (!file_) throw Failure(os::NotOpen);
        forgetReadAhead();
        // `end` is set only once the file is known to be open and its length was read, so the
        // handler cuts back only when there is a valid length to return to.
        if (mode_ == Mode::Append) end = position_ = file_->length();
        file_->write(position_, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        position_ += bytes.size();
        return true;
    } catch (const Failure&) {
        // A disk that fills part way keeps what still fitted, which the next line would run on from.
        if (end) cutBackTo(*end);
        spellFail(kSpellWriteFailed);
        return false;
    }
}

void SpellFile::cutBackTo(std::uint64_t length) noexcept {
    try {
        file_->setLength(length);
    } catch (const Failure&) {
        // Nothing more can be done here: the part of the line stays.
    }
    forgetReadAhead();
}

bool SpellFile::writeLine(std::string_view line) {
    // Text and LF go out in one write, so a failure in append mode removes both together.
    if (!write(std::string{line} + '\n')) return false;
    try {
        file_->flush();
        return true;
    } catch (const Failure&) {
        spellFail(kSpellWriteFailed);
        return false;
    }
}

std::optional<std::string> SpellFile::readField() {
    const std::uint64_t end = size();
    std::uint64_t at = position_;
    std::string line;
    bool ended = false;
    while (line.size() < kLongestField && at < end) {
        const auto byte = byteAt(at, true);
        // `position_` has not moved yet, so a failed read leaves the file where the field began.
        if (!byte) return std::nullopt;
        ++at;
        if (*byte == '\n' || *byte == '\r') {
            ended = true;
            break;
        }
        line.push_back(static_cast<char>(*byte));
    }
    // An empty line has `ended` set and answers an empty string; only the end of the file fails
    // here.
    if (line.empty() && !ended) {
        spellFail(kSpellReadFailed);
        return std::nullopt;
    }
    // The field ends at the first control character; the file goes on just after it.
    std::size_t length = 0;
    while (length < line.size() && !isControl(static_cast<std::uint8_t>(line[length]))) ++length;
    // With "ab", a tab and "cd", the field is "ab" and the position moves 3 bytes, to "c". A field
    // stopped by the length limit or the end of the file has no ending character to skip.
    position_ = length == line.size() && !ended ? at : std::min(position_ + length + 1, end);
    // A control character directly followed by LF or CR is taken with it.
    if (position_ < end) {
        // For "ab" CR LF the position is already past CR, and LF is skipped here. A failed look
        // ahead is not recorded, because the field itself was read.
        const auto following = byteAt(position_, false);
        if (following && (*following == '\n' || *following == '\r')) ++position_;
    }
    return line.substr(0, length);
}

} // namespace quillet::spelling
