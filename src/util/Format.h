#pragma once

#include "util/MString.h"

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace quillet {

/// One argument of a format. It knows its own type, so no format can misread it.
class FormatArgument {
public:
    using Value = std::variant<std::int64_t, double, std::u16string, int*>;

    template <class Integer>
    requires std::integral<Integer> || std::is_enum_v<Integer> FormatArgument(Integer number)
        : value_(static_cast<std::int64_t>(number)) {}
    FormatArgument(char byte) : value_(std::int64_t{static_cast<unsigned char>(byte)}) {}
    FormatArgument(double number) : value_(number) {}
    FormatArgument(const MString& text) : value_(text.str()) {}
    FormatArgument(const std::u16string& text) : value_(text) {}
    FormatArgument(std::u16string_view text) : value_(std::u16string(text)) {}
    FormatArgument(const char16_t* text) : value_(std::u16string(text ? text : u"(null)")) {}
    /// 8-bit text is read as UTF-8 when it is that, and otherwise byte by byte.
    FormatArgument(std::string_view text);
    FormatArgument(const std::string& text) : FormatArgument(std::string_view(text)) {}
    FormatArgument(const char* text) : FormatArgument(std::string_view(text ? text : "(null)")) {}
    /// Receives the count of "%n".
    FormatArgument(int* count) : value_(count) {}

    [[nodiscard]] const Value& value() const noexcept { return value_; }

private:
    Value value_;
};

using FormatArguments = std::initializer_list<FormatArgument>;

/// Formats like printf into at most `capacity` - 1 units. "%s", "%S" and "%ls" take text of any kind, "%c", "%C"
/// and "%lc" a unit. A directive that is malformed or has no argument left is copied as it stands.
[[nodiscard]] MString utf16Format(int capacity, std::u16string_view format, FormatArguments arguments);

/// `utf16Format` without a limit: `formatText("%s has %d points", name, points)`.
template <class... Arguments>
[[nodiscard]] MString formatText(const MString& format, const Arguments&... arguments) {
    return utf16Format(INT32_MAX, format, {FormatArgument(arguments)...});
}

} // namespace quillet
