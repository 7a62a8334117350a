#pragma once

#include "platform/os/Bytes.h"
#include "util/MString.h"

#include <cstddef>

namespace quillet {

/// A Gablewinds file read line by line. Every byte is a Mac OS Roman character, a zero byte adds nothing, and a line
/// ends at a line feed, a carriage return, the byte 22 or the end of the file. A line that holds only the old
/// end-of-file mark (26) reads as empty.
///
/// Plain files end their lines with a carriage return and a line feed, and the second half of such a pair is passed
/// over; coded files end each line with one character, and nothing is passed over.
class GablewindsLines {
public:
    enum class Form { Plain, Coded };

    GablewindsLines(Bytes bytes, Form form) : bytes_(std::move(bytes)), form_(form) {}

    /// Empty at the end of the file, as for an empty line.
    MString next();
    [[nodiscard]] bool atEnd() const noexcept { return position_ >= bytes_.size(); }

    /// Where the next line begins, for a reader that looks ahead and goes back.
    [[nodiscard]] std::size_t position() const noexcept { return position_; }
    void seek(std::size_t position) noexcept { position_ = std::min(position, bytes_.size()); }

private:
    Bytes bytes_;
    Form form_;
    std::size_t position_ = 0;
};

} // namespace quillet
