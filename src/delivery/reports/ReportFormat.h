#pragma once

#include <cstdio>
#include <string>
#include <string_view>

/// Formatting of report lines, as the report formats are written: printf directives over UTF-8 texts and numbers.
namespace quillet {

/// The format applied to the arguments, which are numbers or C strings only.
template <class... Arguments>
[[nodiscard]] std::string reportFormat(const char* format, const Arguments&... arguments) {
    static_assert(((std::is_arithmetic_v<Arguments> || std::is_same_v<std::decay_t<Arguments>, const char*> ||
                    std::is_same_v<std::decay_t<Arguments>, char*>)&&...),
                  "report lines format numbers and C strings");
    const int length = std::snprintf(nullptr, 0, format, arguments...);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, arguments...);
    text.pop_back();
    return text;
}

/// The characters of a report text, which is UTF-8 like all record text in memory.
[[nodiscard]] std::u16string reportUnits(std::string_view text);

/// The leading characters of the text that fit in `width` points of Times at 10 points, a character counting when
/// all of it fits.
[[nodiscard]] std::string fitText(const std::string& text, int width);

/// The first `width` characters of the text, blanks making up the rest: a column of a fixed number of characters,
/// which a printf width would count in bytes.
[[nodiscard]] std::string reportColumn(std::string_view text, std::size_t width);

} // namespace quillet
