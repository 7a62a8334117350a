#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

enum class ByteOrder { Big, Little };

/// Four characters as one number, the first in the high byte.
constexpr std::uint32_t fourCC(const char (&tag)[5]) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(tag[i]);
    return value;
}

inline ByteSpan asBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string_view asText(ByteSpan bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

/// Reads values from bytes that it does not own. Going past the end throws `Failure` (`os::EndOfFile`) and moves
/// nothing, so a parser needs no checks of its own but on what the values mean.
class ByteReader {
public:
    explicit ByteReader(ByteSpan data, ByteOrder order = ByteOrder::Big) : data_(data), order_(order) {}

    std::uint8_t u8() { return static_cast<std::uint8_t>(number(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(number(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(number(4)); }
    std::uint64_t u64() { return number(8); }
    std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    float f32() { return std::bit_cast<float>(u32()); }
    double f64() { return std::bit_cast<double>(u64()); }

    ByteSpan bytes(std::size_t count) {
        if (count > remaining()) failAtEnd();
        return data_.subspan(std::exchange(position_, position_ + count), count);
    }
    ByteSpan rest() { return bytes(remaining()); }
    std::u16string utf16(std::size_t units);
    /// A reader of the next `count` bytes alone, in the same byte order.
    ByteReader slice(std::size_t count) { return ByteReader{bytes(count), order_}; }

    void skip(std::size_t count) { bytes(count); }
    void seek(std::size_t position);
    void setOrder(ByteOrder order) { order_ = order; }

    std::size_t position() const { return position_; }
    std::size_t size() const { return data_.size(); }
    std::size_t remaining() const { return data_.size() - position_; }
    bool atEnd() const { return remaining() == 0; }

private:
    [[noreturn]] static void failAtEnd();

    std::uint64_t number(std::size_t width) {
        const std::uint8_t* source = bytes(width).data();
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i)
            value = value << 8 | source[order_ == ByteOrder::Big ? i : width - 1 - i];
        return value;
    }

    ByteSpan data_;
    ByteOrder order_;
    std::size_t position_ = 0;
};

/// Lays values down one after another. After a `seek` back it overwrites, which fills in a length left open.
class ByteWriter {
public:
    explicit ByteWriter(ByteOrder order = ByteOrder::Big) : order_(order) {}

    ByteWriter& u8(std::uint8_t value) { return number(value, 1); }
    ByteWriter& u16(std::uint16_t value) { return number(value, 2); }
    ByteWriter& u32(std::uint32_t value) { return number(value, 4); }
    ByteWriter& u64(std::uint64_t value) { return number(value, 8); }
    ByteWriter& i8(std::int8_t value) { return u8(static_cast<std::uint8_t>(value)); }
    ByteWriter& i16(std::int16_t value) { return u16(static_cast<std::uint16_t>(value)); }
    ByteWriter& i32(std::int32_t value) { return u32(static_cast<std::uint32_t>(value)); }
    ByteWriter& f32(float value) { return u32(std::bit_cast<std::uint32_t>(value)); }
    ByteWriter& f64(double value) { return u64(std::bit_cast<std::uint64_t>(value)); }

    ByteWriter& bytes(ByteSpan source);
    ByteWriter& text(std::string_view source) { return bytes(asBytes(source)); }
    ByteWriter& utf16(std::u16string_view units);
    ByteWriter& zeros(std::size_t count);

    /// A position past the end pads with zeros.
    void seek(std::size_t position);
    void seekToEnd() { position_ = data_.size(); }
    void setOrder(ByteOrder order) { order_ = order; }
    void clear();

    std::size_t position() const { return position_; }
    std::size_t size() const { return data_.size(); }
    const Bytes& data() const { return data_; }
    /// Hands the bytes over and starts afresh.
    Bytes take();

private:
    ByteWriter& number(std::uint64_t value, std::size_t width);
    std::uint8_t* claim(std::size_t count);

    Bytes data_;
    ByteOrder order_;
    std::size_t position_ = 0;
};

} // namespace quillet
