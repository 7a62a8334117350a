#pragma once

#include "platform/os/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Text as it was typed, for the fields whose 8-bit bytes cannot hold it.
///
/// The delivery stations share the records' fixed layout, in which every text field holds one Mac OS Roman byte a
/// character. A letter that those characters lack ("ř", "北") is stored there as '_', so that stations and the indexes
/// keep reading and sorting the fields as before. The text itself goes into a trailer behind the fixed bytes, which a
/// reader of the fixed layout never reaches:
///
///     "QTXT"   tag
///     u8       version, 1
///     u8       count of entries
///     entries: u8 field number (the field's place in the layout, from 0), u16 length, that many bytes of UTF-8
///
/// Numbers are big-endian. A record whose texts all fit its bytes has no trailer and is exactly its fixed length.
namespace quillet {

/// The trailer's fixed part: tag, version and count.
inline constexpr std::size_t kTypedTextsHeader = 6;
/// Before each entry's text: field number and length.
inline constexpr std::size_t kTypedTextEntryHeader = 3;
inline constexpr std::size_t kLongestUtf8Character = 4;

/// The most room the trailer of a record of `fixedLength` bytes can take: every byte a field of one character.
constexpr std::size_t typedTextsCapacity(std::size_t fixedLength) {
    return kTypedTextsHeader + fixedLength * (kTypedTextEntryHeader + kLongestUtf8Character);
}

struct TypedText {
    std::uint8_t field = 0;
    std::string text; ///< UTF-8.
    bool operator==(const TypedText&) const = default;
};

/// The trailer for `texts`; nothing when there are none.
[[nodiscard]] Bytes typedTextsTrailer(std::span<const TypedText> texts);

/// The texts of the trailer at the start of `behindFixed`. Bytes that are not a trailer of this version, or one cut
/// short, or text that is not UTF-8, give none at all: the fixed bytes then stand alone, as for an older record.
/// Whatever follows the trailer (zeros of a larger buffer) is ignored.
[[nodiscard]] std::vector<TypedText> readTypedTexts(ByteSpan behindFixed);

/// Applies `change` in place to the text of every entry whose field number lies in [first, last], so that a field
/// that is stored scrambled is scrambled in the trailer too. Nothing when there is no trailer.
void changeTypedTexts(std::span<std::uint8_t> behindFixed, std::uint8_t first, std::uint8_t last,
                      const std::function<void(std::span<std::uint8_t>)>& change);

/// The 8-bit bytes that stand for UTF-8 `text` in a field of `width`: one Mac OS Roman byte a character, '_' for a
/// character it lacks, at most `width` characters, without trailing blanks.
[[nodiscard]] std::string storedFieldForm(std::string_view text, std::size_t width);
/// `text` as a field of `width` keeps it: at most `width` characters, without trailing blanks, ill-formed UTF-8
/// replaced.
[[nodiscard]] std::string typedFieldForm(std::string_view text, std::size_t width);
/// The UTF-8 reading of 8-bit field bytes, up to the first zero.
[[nodiscard]] std::string fieldBytesText(std::span<const char> field);

/// At most `count` characters of UTF-8 text from character `start`, ill-formed UTF-8 replaced.
[[nodiscard]] std::string characterRange(std::string_view text, std::size_t start, std::size_t count);
[[nodiscard]] inline std::string firstCharacters(std::string_view text, std::size_t count) {
    return characterRange(text, 0, count);
}
/// The number of characters of UTF-8 text.
[[nodiscard]] std::size_t characterCount(std::string_view text);

} // namespace quillet
