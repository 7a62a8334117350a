#pragma once

#include "platform/os/Bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

/// Fixed-width text fields of the class records, as the delivery stations share them: zero-padded 8-bit text that
/// fills its field and needs no terminator. They are read, written and compared by their width, never past it.
namespace quillet {

template <std::size_t Width>
using TextField = std::array<char, Width>;

/// The text up to the first zero byte or the end of the field.
[[nodiscard]] inline std::string fieldText(std::span<const char> field) {
    std::size_t length = 0;
    while (length < field.size() && field[length] != '\0') ++length;
    return {field.data(), length};
}

/// Zero-fills the field, copies as much of the text as fits, then turns trailing blanks into zeros. Answers the
/// length of the text.
std::size_t kv_copy_field(std::span<char> field, std::string_view text);

/// a to z become A to Z in place, up to the first zero; answers its position.
std::size_t kv_upper(std::span<char> text);
std::string kv_upper(std::string text);

/// SMITH and smith become Smith; McKay and a single capital letter stay as they are.
void kv_capitalise_name(std::string& name);

/// Reads and writes a record's fields in their order: text at its width, numbers big-endian.
class FieldWriter {
public:
    template <std::size_t Width>
    FieldWriter& operator()(const TextField<Width>& field) {
        writer_.bytes({reinterpret_cast<const std::uint8_t*>(field.data()), Width});
        return *this;
    }
    template <std::size_t Width>
    FieldWriter& operator()(const std::array<std::uint8_t, Width>& field) {
        writer_.bytes(field);
        return *this;
    }
    FieldWriter& operator()(const std::int8_t& value) {
        writer_.i8(value);
        return *this;
    }
    FieldWriter& operator()(const std::int16_t& value) {
        writer_.i16(value);
        return *this;
    }
    FieldWriter& operator()(const std::int32_t& value) {
        writer_.i32(value);
        return *this;
    }
    Bytes take() { return writer_.take(); }

private:
    ByteWriter writer_;
};

class FieldReader {
public:
    /// A shorter source reads as if zeros followed it.
    FieldReader(ByteSpan source, std::size_t length) : bytes_(source.begin(), source.end()), reader_(bytes_) {
        if (bytes_.size() < length) bytes_.resize(length, 0);
        reader_ = ByteReader{bytes_};
    }

    template <std::size_t Width>
    FieldReader& operator()(TextField<Width>& field) {
        const ByteSpan source = reader_.bytes(Width);
        std::copy(source.begin(), source.end(), reinterpret_cast<std::uint8_t*>(field.data()));
        return *this;
    }
    template <std::size_t Width>
    FieldReader& operator()(std::array<std::uint8_t, Width>& field) {
        const ByteSpan source = reader_.bytes(Width);
        std::copy(source.begin(), source.end(), field.begin());
        return *this;
    }
    FieldReader& operator()(std::int8_t& value) {
        value = reader_.i8();
        return *this;
    }
    FieldReader& operator()(std::int16_t& value) {
        value = reader_.i16();
        return *this;
    }
    FieldReader& operator()(std::int32_t& value) {
        value = reader_.i32();
        return *this;
    }
    ByteSpan rest() { return reader_.rest(); }

private:
    Bytes bytes_;
    ByteReader reader_;
};

/// A record type has `kLength` and a static `layout(self, io)` that hands its fields to `io` in stored order.
template <class Record>
[[nodiscard]] Bytes writeRecord(const Record& record) {
    FieldWriter writer;
    Record::layout(record, writer);
    return writer.take();
}

template <class Record>
[[nodiscard]] Record readRecord(ByteSpan bytes) {
    FieldReader reader{bytes, Record::kLength};
    Record record{};
    Record::layout(record, reader);
    return record;
}

} // namespace quillet
