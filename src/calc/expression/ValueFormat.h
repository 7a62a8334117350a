#pragma once

#include "calc/number/Number.h"
#include "util/MString.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

/// How a problem set writes its numbers.
struct NumberSeparators {
    char16_t thousands = u',';
    char16_t decimalPoint = u'.';
    bool keepFourDigits = true; ///< 1234 is not grouped.
    bool groupDecimals = false;

    /// From the stored form of four units, such as ",.10". Missing units keep their defaults.
    static NumberSeparators fromFormat(std::u16string_view format);
};

/// The display settings of one value.
struct CalcFormat {
    enum class Notation : char16_t { Automatic = 0, Fixed = u'f', Exponent = u'e', TimesTen = u's' };
    static constexpr std::int16_t kAutomaticDecimals = -1;

    bool currency = false;
    bool groupDigits = true;
    bool centre = false; ///< Pads on both sides, not only in front.
    bool raisedSign = false;
    bool plusSign = false;
    bool parentheses = false; ///< In place of a minus sign.
    std::int16_t decimals = kAutomaticDecimals;
    std::int16_t significantDigits = 0; ///< For the times-ten notation; 0 when not set.
    Notation notation = Notation::Automatic;
    std::int16_t width = 0;
    NumberSeparators separators;

    /// Back to the defaults, keeping the separators.
    void reset() { *this = {.separators = separators}; }
};

/// The value as display markup, rounded once from the exact value with halves up (toward +∞). Automatic decimals show
/// a decimal that ends in full up to fifteen significant digits, and any other value with nine; asked-for decimals
/// are at most nine. What prints as zero has no sign.
MString formatCalcValue(const Number& value, const CalcFormat& format);
/// A double shows as the shortest decimal that reads back as it.
MString formatCalcValue(double value, const CalcFormat& format);
MString formatCalcValueDefault(double value);

/// Groups every number in the text. Their decimal points must already be the separators' own.
void insert_commas(std::u16string& text, const NumberSeparators& separators);

/// As "%.*f" prints in the "C" locale.
std::u16string printFixed(double value, int places);

} // namespace quillet
