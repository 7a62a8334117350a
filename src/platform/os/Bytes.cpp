#include "platform/os/Bytes.h"

#include "platform/os/Failure.h"

#include <algorithm>

namespace quillet {

void ByteReader::failAtEnd() {
    throw Failure{os::EndOfFile};
}

std::u16string ByteReader::utf16(std::size_t units) {
    if (units > remaining() / 2) failAtEnd();
    std::u16string text(units, u'\0');
    for (char16_t& unit : text) unit = u16();
    return text;
}

void ByteReader::seek(std::size_t position) {
    if (position > data_.size()) failAtEnd();
    position_ = position;
}

std::uint8_t* ByteWriter::claim(std::size_t count) {
    const std::size_t start = position_;
    seek(start + count);
    return data_.data() + start;
}

ByteWriter& ByteWriter::number(std::uint64_t value, std::size_t width) {
    std::uint8_t* target = claim(width);
    for (std::size_t i = 0; i < width; ++i, value >>= 8)
        target[order_ == ByteOrder::Big ? width - 1 - i : i] = static_cast<std::uint8_t>(value);
    return *this;
}

ByteWriter& ByteWriter::bytes(ByteSpan source) {
    std::ranges::copy(source, claim(source.size()));
    return *this;
}

ByteWriter& ByteWriter::utf16(std::u16string_view units) {
    std::uint8_t* target = claim(2 * units.size());
    const bool big = order_ == ByteOrder::Big;
    for (const char16_t unit : units) {
        *target++ = static_cast<std::uint8_t>(big ? unit >> 8 : unit);
        *target++ = static_cast<std::uint8_t>(big ? unit : unit >> 8);
    }
    return *this;
}

ByteWriter& ByteWriter::zeros(std::size_t count) {
    std::fill_n(claim(count), count, 0);
    return *this;
}

void ByteWriter::seek(std::size_t position) {
    if (position > data_.size()) data_.resize(position);
    position_ = position;
}

void ByteWriter::clear() {
    data_.clear();
    position_ = 0;
}

Bytes ByteWriter::take() {
    position_ = 0;
    return std::exchange(data_, {});
}

} // namespace quillet
