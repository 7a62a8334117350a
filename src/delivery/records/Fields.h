#pragma once

#include "delivery/records/TypedTexts.h"
#include "platform/os/Bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

/// Fixed-width text fields of the class records, as the delivery stations share them: zero-padded 8-bit text that
/// fills its field and needs no terminator. They are read, written and compared by their width, never past it.
///
/// In memory, field text is UTF-8, and a field's width counts characters. A field keeps beside its bytes the text as
/// it was typed when the bytes cannot hold it; `fieldText` and `kv_copy_field` are the one way to read and set it.
namespace quillet {

/// The 8-bit bytes, and the text as typed when they hold only its 8-bit form. That text counts only while the bytes
/// are its 8-bit form, so code that changes the bytes alone (the stations, a key) never shows a stale text.
template <std::size_t Width>
struct TextField : std::array<char, Width> {
    std::string typed; ///< UTF-8; empty when the bytes say it all.

    /// The same bytes and the same text.
    bool operator==(const TextField& other) const;
};

/// The bytes of a field up to its first zero.
[[nodiscard]] inline std::string_view fieldBytes(std::span<const char> field) {
    std::size_t length = 0;
    while (length < field.size() && field[length] != '\0') ++length;
    return {field.data(), length};
}

/// The UTF-8 text of 8-bit field bytes, up to the first zero byte or the end of the field.
[[nodiscard]] inline std::string fieldText(std::span<const char> field) {
    return fieldBytesText(field);
}

/// The text as typed, when the field's bytes are its 8-bit form; else the text of the bytes.
template <std::size_t Width>
[[nodiscard]] std::string fieldText(const TextField<Width>& field) {
    if (!field.typed.empty() && storedFieldForm(field.typed, Width) == fieldBytes(field)) return field.typed;
    return fieldBytesText(field);
}

template <std::size_t Width>
bool TextField<Width>::operator==(const TextField& other) const {
    return static_cast<const std::array<char, Width>&>(*this) == other && fieldText(*this) == fieldText(other);
}

/// Zero-fills the field, stores as many characters of the UTF-8 text as fit, in their 8-bit form, then turns
/// trailing blanks into zeros. Answers the number of characters of the text.
std::size_t kv_copy_field(std::span<char> field, std::string_view text);

/// The same, keeping the text as typed when its 8-bit form loses letters.
template <std::size_t Width>
std::size_t kv_copy_field(TextField<Width>& field, std::string_view text) {
    const std::size_t length = kv_copy_field(std::span<char>{field}, text);
    field.typed = typedFieldForm(text, Width);
    if (field.typed == fieldBytesText(field)) field.typed.clear();
    return length;
}

/// a to z become A to Z in place, up to the first zero; answers its position.
std::size_t kv_upper(std::span<char> text);
std::string kv_upper(std::string text);
/// The same for the bytes and the text as typed.
template <std::size_t Width>
std::size_t kv_upper(TextField<Width>& field) {
    const bool held = !field.typed.empty() && fieldText(field) == field.typed;
    const std::size_t end = kv_upper(std::span<char>{field});
    if (held) field.typed = kv_upper(std::move(field.typed));
    return end;
}

/// SMITH and smith become Smith, DVOŘÁK and dvořák Dvořák: a name typed in one case gets a capital and small letters,
/// in any script that has case. McKay, a single capital letter and a name in a script without case stay as they are.
void kv_capitalise_name(std::string& name);

/// Reads and writes a record's fields in their order: text at its width, numbers big-endian. The writer gathers the
/// texts that the bytes cannot hold, by field number, and the reader gives them back to their fields.
class FieldWriter {
public:
    template <std::size_t Width>
    FieldWriter& operator()(const TextField<Width>& field) {
        writer_.bytes({reinterpret_cast<const std::uint8_t*>(field.data()), Width});
        if (const std::string text = fieldText(field); text != fieldBytesText(field)) typed_.push_back({field_, text});
        return next();
    }
    template <std::size_t Width>
    FieldWriter& operator()(const std::array<std::uint8_t, Width>& field) {
        writer_.bytes(field);
        return next();
    }
    FieldWriter& operator()(const std::int8_t& value) {
        writer_.i8(value);
        return next();
    }
    FieldWriter& operator()(const std::int16_t& value) {
        writer_.i16(value);
        return next();
    }
    FieldWriter& operator()(const std::int32_t& value) {
        writer_.i32(value);
        return next();
    }
    /// A text with no bytes of its own, kept in the trailer alone under the next field number.
    FieldWriter& trailerOnly(const std::string& text) {
        if (!text.empty()) typed_.push_back({field_, text});
        return next();
    }
    /// The fixed bytes alone.
    Bytes take() { return writer_.take(); }
    /// The fixed bytes and, when some text needs it, the trailer of typed texts.
    Bytes takeWithTypedTexts() {
        Bytes bytes = writer_.take();
        const Bytes trailer = typedTextsTrailer(typed_);
        bytes.insert(bytes.end(), trailer.begin(), trailer.end());
        return bytes;
    }

private:
    FieldWriter& next() {
        ++field_;
        return *this;
    }

    ByteWriter writer_;
    std::vector<TypedText> typed_;
    std::uint8_t field_ = 0;
};

class FieldReader {
public:
    /// A shorter source reads as if zeros followed it. With `typedTexts`, what follows the `length` fixed bytes may
    /// be their trailer of typed texts.
    FieldReader(ByteSpan source, std::size_t length, bool typedTexts)
        : bytes_(source.begin(), source.end()), reader_(bytes_) {
        if (typedTexts && bytes_.size() > length)
            for (TypedText& text : readTypedTexts(ByteSpan{bytes_}.subspan(length)))
                typed_.emplace(text.field, std::move(text.text));
        bytes_.resize(std::max(bytes_.size(), length), 0);
        reader_ = ByteReader{ByteSpan{bytes_}.first(length)};
    }

    template <std::size_t Width>
    FieldReader& operator()(TextField<Width>& field) {
        const ByteSpan source = reader_.bytes(Width);
        std::copy(source.begin(), source.end(), reinterpret_cast<std::uint8_t*>(field.data()));
        field.typed.clear();
        if (const auto typed = typed_.find(field_); typed != typed_.end()) {
            const std::string text = typedFieldForm(typed->second, Width);
            if (storedFieldForm(text, Width) == fieldBytes(field)) field.typed = text;
        }
        return next();
    }
    template <std::size_t Width>
    FieldReader& operator()(std::array<std::uint8_t, Width>& field) {
        const ByteSpan source = reader_.bytes(Width);
        std::copy(source.begin(), source.end(), field.begin());
        return next();
    }
    FieldReader& operator()(std::int8_t& value) {
        value = reader_.i8();
        return next();
    }
    FieldReader& operator()(std::int16_t& value) {
        value = reader_.i16();
        return next();
    }
    FieldReader& operator()(std::int32_t& value) {
        value = reader_.i32();
        return next();
    }

    /// A text that only the trailer keeps; empty when there is none.
    FieldReader& trailerOnly(std::string& text) {
        const auto typed = typed_.find(field_);
        text = typed != typed_.end() ? typed->second : std::string{};
        return next();
    }

private:
    FieldReader& next() {
        ++field_;
        return *this;
    }

    Bytes bytes_;
    ByteReader reader_;
    std::map<std::uint8_t, std::string> typed_;
    std::uint8_t field_ = 0;
};

/// A record type has `kLength` and a static `layout(self, io)` that hands its fields to `io` in stored order. One
/// whose stored bytes go on with a body of their own (`kBodyFollows`) is never given a trailer.
template <class Record>
constexpr bool bodyFollows() {
    if constexpr (requires { Record::kBodyFollows; })
        return Record::kBodyFollows;
    else
        return false;
}

/// The most bytes a stored record of the type can take, its trailer included: the buffer its reads need.
template <class Record>
inline constexpr std::size_t kRecordCapacity = bodyFollows<Record>()
                                                   ? Record::kLength
                                                   : Record::kLength + typedTextsCapacity(Record::kLength);

template <class Record>
using RecordBuffer = std::array<std::uint8_t, kRecordCapacity<Record>>;

/// The fixed bytes and, unless a body follows them, the trailer that keeps the texts they cannot hold.
template <class Record>
[[nodiscard]] Bytes writeRecord(const Record& record) {
    FieldWriter writer;
    Record::layout(record, writer);
    return bodyFollows<Record>() ? writer.take() : writer.takeWithTypedTexts();
}

/// Reads a record written by `writeRecord`, or the fixed bytes alone as older stations write them.
template <class Record>
[[nodiscard]] Record readRecord(ByteSpan bytes) {
    FieldReader reader{bytes, Record::kLength, !bodyFollows<Record>()};
    Record record{};
    Record::layout(record, reader);
    return record;
}

} // namespace quillet
