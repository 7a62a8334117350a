#include "util/Utf16.h"

#include "platform/os/Unicode.h"

#include <algorithm>
#include <cstdlib>

namespace quillet {
namespace {

constexpr char16_t kLastNarrowUnit = 255;

int unitAt(std::u16string_view text, std::size_t index) {
    return index < text.size() ? text[index] : 0;
}

bool sameLetter(char16_t a, char16_t b) {
    return a == b || utf16ToLower(a) == utf16ToLower(b);
}

template <class Same>
std::size_t commonLength(std::u16string_view a, std::u16string_view b, Same same) {
    return static_cast<std::size_t>(std::ranges::mismatch(a, b, same).in1 - a.begin());
}

} // namespace

char16_t utf16ToLower(char16_t unit) {
    if (unit > kLastNarrowUnit) return toLowerCase(unit);
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

char16_t utf16ToUpper(char16_t unit) {
    if (unit > kLastNarrowUnit) return toUpperCase(unit);
    return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
}

bool utf16IsSpace(char16_t unit) {
    constexpr std::u16string_view kSpaces = u" \t\n\v\f\r\u1680\u2028\u2029\u205F\u3000";
    constexpr char16_t kFigureSpace = 0x2007; // It does not break, like U+00A0.
    return kSpaces.find(unit) != kSpaces.npos || (unit >= 0x2000 && unit <= 0x200A && unit != kFigureSpace);
}

int utf16Compare(std::u16string_view a, std::u16string_view b) {
    const auto stop = commonLength(a, b, std::equal_to<>{});
    return unitAt(a, stop) - unitAt(b, stop);
}

int utf16CompareN(std::u16string_view a, std::u16string_view b, std::size_t count) {
    return utf16Compare(a.substr(0, count), b.substr(0, count));
}

int utf16CompareNoCase(std::u16string_view a, std::u16string_view b) {
    const auto stop = commonLength(a, b, sameLetter);
    return unitAt(a, stop) - unitAt(b, stop);
}

int utf16CompareNoCaseN(std::u16string_view a, std::u16string_view b, std::size_t count) {
    return utf16CompareNoCase(a.substr(0, count), b.substr(0, count));
}

bool utf16EqualN(std::u16string_view a, std::u16string_view b, std::size_t count, bool ignoreCase) {
    return (ignoreCase ? utf16CompareNoCaseN(a, b, count) : utf16CompareN(a, b, count)) == 0;
}

int utf16Collate(std::u16string_view a, std::u16string_view b) {
    const auto stop = commonLength(a, b, sameLetter);
    const auto lowered = [stop](std::u16string_view text) { return stop < text.size() ? utf16ToLower(text[stop]) : 0; };
    return std::clamp(lowered(a) - lowered(b), -1, 1);
}

int utf16Find(std::u16string_view haystack, std::u16string_view needle, bool ignoreCase) {
    if (needle.empty()) return -1;
    // A search is no order: it takes the accented capitals of Latin-1 for their small letters too, as it does Greek.
    const auto sameLetterOfAnyScript = [](char16_t a, char16_t b) {
        return a == b || toLowerCase(a) == toLowerCase(b);
    };
    const auto found = ignoreCase ? std::ranges::search(haystack, needle, sameLetterOfAnyScript)
                                  : std::ranges::search(haystack, needle);
    return found.empty() ? -1 : static_cast<int>(found.begin() - haystack.begin());
}

std::string utf16ToNarrow(std::u16string_view text) {
    std::string bytes;
    for (const char16_t unit : text) {
        if (unit == 0 || unit >= kLastNarrowUnit) break;
        bytes += static_cast<char>(unit);
    }
    return bytes;
}

std::u16string narrowToUtf16(std::string_view text) {
    std::u16string units(text.size(), u'\0');
    std::ranges::transform(text, units.begin(), [](char byte) { return static_cast<unsigned char>(byte); });
    return units;
}

ParsedNumber<std::int32_t> utf16ToLong(std::u16string_view text, int base) {
    // Most of what is read here is a few decimal digits, such as the number of a variable, which cannot overflow.
    constexpr std::size_t kDigitsThatFit = 9;
    const auto isDigit = [](char16_t unit) { return unit >= u'0' && unit <= u'9'; };
    if (base == 10 && !text.empty() && text.size() <= kDigitsThatFit && std::ranges::all_of(text, isDigit)) {
        std::int32_t value = 0;
        for (const char16_t unit : text) value = value * 10 + (unit - u'0');
        return {value, text.size()};
    }
    const std::string bytes = utf16ToNarrow(text);
    char* end = nullptr;
    const long long value = std::strtoll(bytes.c_str(), &end, base);
    if (!end) return {};
    return {static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX)),
            static_cast<std::size_t>(end - bytes.c_str())};
}

ParsedNumber<double> utf16ToDouble(std::u16string_view text) {
    const std::string bytes = utf16ToNarrow(text);
    char* end = nullptr;
    const double value = std::strtod(bytes.c_str(), &end);
    return {value, static_cast<std::size_t>(end - bytes.c_str())};
}

} // namespace quillet
