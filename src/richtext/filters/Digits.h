#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

/// The ASCII letters and numbers of markup.
namespace quillet {

[[nodiscard]] constexpr bool rtIsAsciiLetter(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

[[nodiscard]] constexpr bool rtIsDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

[[nodiscard]] constexpr std::optional<int> rtHexDigit(char16_t unit) {
    if (rtIsDigit(unit)) return unit - u'0';
    if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
    return std::nullopt;
}

/// The byte of the two hexadecimal digits that `text` begins with.
[[nodiscard]] constexpr std::optional<char16_t> rtHexPair(std::u16string_view text) {
    if (text.size() < 2 || !rtHexDigit(text[0]) || !rtHexDigit(text[1])) return std::nullopt;
    return static_cast<char16_t>(*rtHexDigit(text[0]) * 16 + *rtHexDigit(text[1]));
}

/// Reads the decimal digits at `position`, after an optional minus sign, and moves past them. A number that is too
/// large reads as the largest; without digits nothing moves.
constexpr std::optional<std::int32_t> rtReadDecimal(std::u16string_view text, std::size_t& position) {
    const bool negative = position < text.size() && text[position] == u'-';
    std::size_t at = position + (negative ? 1 : 0);
    if (at >= text.size() || !rtIsDigit(text[at])) return std::nullopt;
    std::int64_t value = 0;
    for (; at < text.size() && rtIsDigit(text[at]); ++at)
        value = std::min<std::int64_t>(value * 10 + (text[at] - u'0'), INT32_MAX);
    position = at;
    return static_cast<std::int32_t>(negative ? -value : value);
}

} // namespace quillet
