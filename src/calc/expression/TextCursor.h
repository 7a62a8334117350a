#pragma once

#include <algorithm>
#include <string_view>

namespace quillet {

inline constexpr char16_t kMinusSign = u'\u2212';

constexpr bool isMinus(char16_t unit) {
    return unit == u'-' || unit == kMinusSign;
}

constexpr bool isAsciiDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

/// A reading position in a text that it does not own. Past the end it reads 0 and does not move.
class TextCursor {
public:
    explicit TextCursor(std::u16string_view text) : rest_(text) {}

    char16_t peek(std::size_t ahead = 0) const { return ahead < rest_.size() ? rest_[ahead] : u'\0'; }
    bool atEnd() const { return rest_.empty(); }
    bool isAt(std::u16string_view units) const { return rest_.starts_with(units); }
    bool isAtAnyOf(std::u16string_view units) const { return units.find(peek()) != units.npos; }

    std::u16string_view rest() const { return rest_; }
    /// What was read since the cursor stood at `earlier`.
    std::u16string_view since(TextCursor earlier) const {
        return earlier.rest_.substr(0, earlier.rest_.size() - rest_.size());
    }

    void skip(std::size_t count = 1) { rest_.remove_prefix(std::min(count, rest_.size())); }
    char16_t take() {
        const char16_t unit = peek();
        skip();
        return unit;
    }

    /// Steps over `units` when they come next.
    bool accept(std::u16string_view units) {
        if (!isAt(units)) return false;
        skip(units.size());
        return true;
    }

    std::u16string_view takeWhileAnyOf(std::u16string_view units) { return takeUnits(rest_.find_first_not_of(units)); }
    std::u16string_view takeUntilAnyOf(std::u16string_view units) { return takeUnits(rest_.find_first_of(units)); }
    std::u16string_view takeDigits() { return takeWhileAnyOf(u"0123456789"); }
    void skipSpaces() { takeWhileAnyOf(u" "); }

private:
    std::u16string_view takeUnits(std::size_t count) {
        const std::u16string_view units = rest_.substr(0, count);
        skip(count);
        return units;
    }

    std::u16string_view rest_;
};

} // namespace quillet
