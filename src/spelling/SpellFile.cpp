#include "spelling/SpellFile.h"

#include "platform/os/Folders.h"
#include "spelling/SpellError.h"

namespace quillet::spelling {
namespace {

constexpr std::size_t kLongestField = 255;

bool isControl(std::uint8_t byte) {
    return byte < 0x20 || byte == 0x7F;
}

} // namespace

bool SpellFile::open(Mode mode) {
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
    mode_ = Mode::Append;
    position_ = 0;
    return true;
}

bool SpellFile::exists() const {
    return isOpen() || os::isFile(path_);
}

std::uint64_t SpellFile::size() const {
    try {
        return file_ ? file_->length() : 0;
    } catch (const Failure&) {
        return 0;
    }
}

bool SpellFile::seek(std::uint64_t offset) {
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
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t{bytes[3]} << 24);
}

bool SpellFile::write(std::string_view bytes) {
    try {
        if (!file_) throw Failure(os::NotOpen);
        if (mode_ == Mode::Append) position_ = file_->length();
        file_->write(position_, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        position_ += bytes.size();
        return true;
    } catch (const Failure&) {
        spellFail(kSpellWriteFailed);
        return false;
    }
}

bool SpellFile::writeLine(std::string_view line) {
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
    std::string line;
    std::uint8_t byte = 0;
    bool ended = false;
    while (line.size() < kLongestField) {
        if (atEnd()) break;
        if (read({&byte, 1}) != 1) return std::nullopt;
        if (byte == '\n' || byte == '\r') {
            ended = true;
            break;
        }
        line.push_back(static_cast<char>(byte));
    }
    if (line.empty() && !ended) {
        spellFail(kSpellReadFailed);
        return std::nullopt;
    }
    // The field ends at the first control character; the file goes on just after it.
    std::size_t end = 0;
    while (end < line.size() && !isControl(static_cast<std::uint8_t>(line[end]))) ++end;
    const std::uint64_t lineStart = position_ - line.size() - (ended ? 1 : 0);
    std::uint64_t after = lineStart + end + 1;
    if (end == line.size() && !ended) after = position_;
    position_ = std::min(after, size());
    // A control character directly followed by LF or CR is taken with it.
    if (!atEnd()) {
        std::uint8_t following = 0;
        const std::uint64_t here = position_;
        try {
            if (file_->read(here, {&following, 1}) == 1 && (following == '\n' || following == '\r')) ++position_;
        } catch (const Failure&) {
        }
    }
    return line.substr(0, end);
}

} // namespace quillet::spelling
