#pragma once

#include <span>

/// Conversions in place between Unicode and Mac OS Roman codes that travel in the low byte of a unit.
namespace quillet {

void rtMacRomanToUnicode(std::span<char16_t> units);

/// A character that Mac OS Roman lacks becomes "_".
void rtUnicodeToMacRoman(std::span<char16_t> units);

} // namespace quillet
