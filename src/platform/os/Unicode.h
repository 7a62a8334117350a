#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

inline constexpr char16_t kReplacementCharacter = 0xFFFD;

constexpr bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

/// The code point at `position`, which is moved past it. A surrogate without its partner reads as U+FFFD.
char32_t nextCodePoint(std::u16string_view text, std::size_t& position);
void appendCodePoint(std::u16string& text, char32_t codePoint);

/// Both directions turn whatever is ill-formed into U+FFFD.
std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view text);
bool isValidUtf8(std::string_view text);
/// The text after a UTF-16 byte-order mark, in the byte order that the mark gives; none without one.
std::optional<std::u16string> fromMarkedUtf16(std::string_view bytes);

/// Simple one-to-one case mapping, the same in every locale.
char16_t toLowerCase(char16_t unit);
char16_t toUpperCase(char16_t unit);
bool isLetter(char16_t unit);

/// The 8-bit character sets of stored files and imported text.
enum class CodePage { MacRoman, Windows1252 };

char16_t decodeByte(CodePage page, unsigned char byte);
std::optional<unsigned char> encodeUnit(CodePage page, char16_t unit);
std::u16string decodeText(CodePage page, std::string_view bytes);
/// Units that the code page lacks become `substitute`.
std::string encodeText(CodePage page, std::u16string_view text, char substitute = '_');

} // namespace quillet
