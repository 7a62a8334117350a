#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace quillet::kit {

/// A text handed to the kit. Made implicitly from anything that reads as UTF-16 (`MString`, `u"..."`) or as UTF-8.
class Text {
public:
    Text() = default;

    template <std::convertible_to<std::u16string_view> Wide>
    Text(const Wide& text) : units_(std::u16string_view(text)) {}

    template <std::convertible_to<std::string_view> Narrow>
    requires(!std::convertible_to<Narrow, std::u16string_view>) Text(const Narrow& utf8) : units_(widen(utf8)) {}

    [[nodiscard]] const std::u16string& units() const { return units_; }
    [[nodiscard]] std::string utf8() const;
    [[nodiscard]] bool empty() const { return units_.empty(); }

private:
    static std::u16string widen(std::string_view utf8);

    std::u16string units_;
};

/// The number of a menu, toolbar or combo-box item. Made implicitly from an integer or from any enumeration.
struct Id {
    int value = 0;

    constexpr Id() = default;
    constexpr Id(int number) : value(number) {}
    template <class Enum>
    requires std::is_enum_v<Enum>
    constexpr Id(Enum number) : value(static_cast<int>(number)) {}

    template <class Enum>
    [[nodiscard]] constexpr Enum as() const {
        return static_cast<Enum>(value);
    }
    friend constexpr bool operator==(Id, Id) = default;
};

} // namespace quillet::kit
