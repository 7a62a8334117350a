#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

/// Whether a comparison or a search tells upper from lower case.
enum class Case { Exact, Ignore };

/// The program's text value: UTF-16 units, copied by value.
///
/// A string never holds a 0 unit; text that contains one is cut there. No index can be wrong: reading outside the
/// text gives 0, writing there does nothing and ranges are clipped.
///
/// Literals of both kinds convert by themselves ("plain" and u"wide"). A `std::string` does not, because only the
/// caller knows its encoding: paths and other UTF-8 go through `fromUtf8` and `toUtf8`.
class MString {
public:
    /// Stands before the units of stored text, and tells their byte order.
    static constexpr char16_t kMarker = 0xFFFE;
    static constexpr char16_t kSwappedMarker = 0xFEFF;

    MString() = default;
    MString(std::u16string units);
    MString(std::u16string_view units) : MString(std::u16string(units)) {}
    /// Zero-terminated units, or null. A leading marker is obeyed and dropped.
    MString(const char16_t* units);
    /// `count` units. A leading marker is obeyed and dropped.
    MString(const char16_t* units, int count);
    /// Zero-terminated Mac OS Roman text, or null.
    MString(const char* text);
    /// `length` bytes of Mac OS Roman text, or of UTF-16 when they start with a marker.
    MString(const char* text, int length);
    /// At most `count` units of `other` from `start`; empty when `start` is outside the text.
    MString(const MString& other, int start, int count);

    /// One unit of that value.
    explicit MString(char16_t unit);
    explicit MString(char unit) : MString(static_cast<unsigned char>(unit)) {}
    explicit MString(unsigned char unit) : MString(static_cast<char16_t>(unit)) {}

    /// The number in decimal; a double gets six decimals.
    explicit MString(int number) : MString(static_cast<long>(number)) {}
    explicit MString(unsigned number) : MString(static_cast<long>(number)) {}
    explicit MString(long number);
    explicit MString(unsigned long number);
    explicit MString(double number);

    [[nodiscard]] static MString fromUtf8(std::string_view text);
    [[nodiscard]] static MString fromMacRoman(std::string_view text);
    /// Any number of strings, literals and units, joined in order.
    template <class... Pieces>
    [[nodiscard]] static MString concat(const Pieces&... pieces) {
        MString result;
        (result.append(pieces), ...);
        return result;
    }

    [[nodiscard]] int length() const noexcept { return static_cast<int>(units_.size()); }
    [[nodiscard]] bool isEmpty() const noexcept { return units_.empty(); }
    [[nodiscard]] char16_t charAt(int index) const noexcept {
        return index >= 0 && index < length() ? units_[static_cast<std::size_t>(index)] : u'\0';
    }
    [[nodiscard]] char16_t operator[](int index) const noexcept { return charAt(index); }
    [[nodiscard]] auto begin() const noexcept { return units_.begin(); }
    [[nodiscard]] auto end() const noexcept { return units_.end(); }

    [[nodiscard]] std::u16string_view view() const noexcept { return units_; }
    operator std::u16string_view() const noexcept { return units_; }
    [[nodiscard]] const std::u16string& str() const noexcept { return units_; }
    /// The zero-terminated units, valid until the next change.
    [[nodiscard]] const char16_t* getUnicode() const noexcept { return units_.c_str(); }
    /// The Mac OS Roman form, one byte a unit, with '_' for what it lacks. Never for a path.
    [[nodiscard]] std::string getCString() const;
    [[nodiscard]] std::string toUtf8() const;

    [[nodiscard]] MString substring(int start, int count = INT32_MAX) const { return {*this, start, count}; }
    /// Without leading and trailing white space.
    [[nodiscard]] MString trimmed() const;
    [[nodiscard]] MString lowered() const;
    [[nodiscard]] MString uppered() const;

    [[nodiscard]] bool equals(const MString& other, Case rule = Case::Exact) const;
    [[nodiscard]] bool startsWith(const MString& prefix, Case rule = Case::Exact) const;
    [[nodiscard]] bool endsWith(const MString& suffix, Case rule = Case::Exact) const;
    /// The first place at or after `start`, or -1; also -1 for an empty needle and a start outside the text.
    [[nodiscard]] int find(const MString& needle, int start = 0, Case rule = Case::Exact) const;
    [[nodiscard]] int find(char16_t unit, int start = 0) const;
    [[nodiscard]] int findLast(char16_t unit) const;
    [[nodiscard]] bool contains(const MString& needle, Case rule = Case::Exact) const {
        return find(needle, 0, rule) >= 0;
    }
    [[nodiscard]] bool containsChar(char16_t unit, Case rule = Case::Exact) const {
        return contains(MString(unit), rule);
    }

    /// The value when the whole text, white space around it apart, is one number.
    [[nodiscard]] std::optional<std::int32_t> toLong(int base = 10) const;
    [[nodiscard]] std::optional<double> toDouble() const;

    void clear() noexcept { units_.clear(); }
    MString& append(const MString& other);
    MString& append(char16_t unit);
    MString& append(char unit) { return append(static_cast<char16_t>(static_cast<unsigned char>(unit))); }
    MString& operator+=(const MString& other) { return append(other); }
    MString& operator+=(char16_t unit) { return append(unit); }
    MString& operator+=(char unit) { return append(unit); }
    void insert(int index, const MString& other);
    void remove(int start, int count = INT32_MAX);
    /// Setting a 0 ends the text there.
    void setCharAt(int index, char16_t unit);
    void toLower();
    void toUpper();

    /// Replaces the first occurrence at or after `start`; false when there is none.
    bool replaceFirst(const MString& oldText, const MString& newText, int start = 0, Case rule = Case::Exact);
    /// Replaces every occurrence from `start` in one pass, never searching what it put in. Returns how many.
    int replace(const MString& oldText, const MString& newText, int start = 0, Case rule = Case::Exact);

    friend bool operator==(const MString&, const MString&) = default;
    /// Orders by unit value.
    friend std::strong_ordering operator<=>(const MString&, const MString&) = default;
    template <std::convertible_to<std::u16string_view> Units>
    requires(!std::derived_from<Units, MString>) friend bool operator==(const MString& text, const Units& units) {
        return text.view() == std::u16string_view(units);
    }

private:
    std::u16string units_;
};

using MStringValue = MString;

[[nodiscard]] inline MString operator+(MString text, const MString& more) {
    return std::move(text.append(more));
}
[[nodiscard]] inline MString operator+(MString text, char16_t unit) {
    return std::move(text.append(unit));
}
[[nodiscard]] inline MString operator+(MString text, char unit) {
    return std::move(text.append(unit));
}

/// Writes the text as UTF-8.
std::ostream& operator<<(std::ostream& out, const MString& text);
/// How a test failure shows a string.
void PrintTo(const MString& text, std::ostream* out);

/// The text as UTF-8 behind a byte-order mark.
[[nodiscard]] std::string stringToUtf8(const MString& text);

} // namespace quillet

template <>
struct std::hash<quillet::MString> {
    std::size_t operator()(const quillet::MString& text) const noexcept {
        return std::hash<std::u16string_view>{}(text.view());
    }
};
