#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// Comparing, searching and parsing UTF-16 units. Length, copying and finding one unit are `std::u16string_view`'s.
namespace quillet {

/// Units up to 255 follow the "C" locale, so only A to Z have a case there; higher units follow Unicode.
[[nodiscard]] char16_t utf16ToLower(char16_t unit);
[[nodiscard]] char16_t utf16ToUpper(char16_t unit);
[[nodiscard]] bool utf16IsSpace(char16_t unit);

/// The difference of the first units that differ, the end of a text counting as 0.
[[nodiscard]] int utf16Compare(std::u16string_view a, std::u16string_view b);
[[nodiscard]] int utf16CompareN(std::u16string_view a, std::u16string_view b, std::size_t count);

/// Like `utf16Compare`, passing over differences of case. The sign comes from the units as they stand, so this is
/// a test for equality; `utf16Collate` is the order.
[[nodiscard]] int utf16CompareNoCase(std::u16string_view a, std::u16string_view b);
[[nodiscard]] int utf16CompareNoCaseN(std::u16string_view a, std::u16string_view b, std::size_t count);
[[nodiscard]] bool utf16EqualN(std::u16string_view a, std::u16string_view b, std::size_t count, bool ignoreCase);

/// -1, 0 or 1 by the lower-case forms: the order of sorted names.
[[nodiscard]] int utf16Collate(std::u16string_view a, std::u16string_view b);

/// Where `needle` first starts, or -1; an empty needle is never found. Ignoring case, a letter of any script matches
/// its other case, É as well as Ω.
[[nodiscard]] int utf16Find(std::u16string_view haystack, std::u16string_view needle, bool ignoreCase = false);

/// The low bytes of the units before the first that is 0, or 255 or above.
[[nodiscard]] std::string utf16ToNarrow(std::u16string_view text);
/// Each byte as the unit of the same value.
[[nodiscard]] std::u16string narrowToUtf16(std::string_view text);

/// A number read from the start of a text, and the units it took: 0 when no number starts there.
template <class Number>
struct ParsedNumber {
    Number value{};
    std::size_t length = 0;
};

/// As `strtol`, stopping at the limits of 32 bits.
[[nodiscard]] ParsedNumber<std::int32_t> utf16ToLong(std::u16string_view text, int base = 10);
/// As `strtod`.
[[nodiscard]] ParsedNumber<double> utf16ToDouble(std::u16string_view text);

} // namespace quillet
