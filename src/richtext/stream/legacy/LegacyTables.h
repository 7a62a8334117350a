#pragma once

#include <cstdint>
#include <span>

namespace quillet {

/// A font's character set, by its Windows number.
enum class RtCharset : std::int32_t {
    Ansi = 0,
    Default = 1,
    Symbol = 2,
    MacRoman = 77,
    Greek = 161,
    Turkish = 162,
    Vietnamese = 163,
    Hebrew = 177,
    Arabic = 178,
    Baltic = 186,
    Cyrillic = 204,
    EastEurope = 238,
    MacRomanAlternate = 256,
};

/// The units for the last `size()` byte values, 0 where a byte has no character. Lower bytes stand for themselves.
using RtLegacyTable = std::span<const char16_t>;

/// For an unknown character set, no byte above 0x7F has a character.
[[nodiscard]] RtLegacyTable rtCharsetTable(RtCharset charset);

/// The table of the old equation font whose name ends in `letter`; empty when there is no such font.
[[nodiscard]] RtLegacyTable rtEquationFontTable(char16_t letter);

} // namespace quillet
