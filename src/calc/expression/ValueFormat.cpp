#include "calc/expression/ValueFormat.h"

#include "calc/expression/TextCursor.h"
#include "util/Errors.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace quillet {
namespace {

using Notation = CalcFormat::Notation;

constexpr int kMostPlaces = 9;
/// A decimal that ends is shown in full up to this many significant digits; any other value with this many.
constexpr int kMostNeededDigits = 15;
constexpr int kShownDigits = 9;
constexpr std::size_t kGroupLength = 3;
constexpr std::size_t kValueLengthLimit = 256;
constexpr std::size_t kGroupedLengthLimit = 30;
const Number kSmallestFixed = Number::fraction(1, 1'000'000'000);
const Number kLargestFixed = 999'999'999;

/// Room for any double in the fixed notation with `places` decimals.
constexpr std::size_t printRoom(int places) {
    return static_cast<std::size_t>(std::numeric_limits<double>::max_exponent10 + places + 16);
}

std::u16string widened(std::string_view text) {
    return {text.begin(), text.end()};
}

template <class Char>
bool isZeroText(std::basic_string_view<Char> digits) {
    constexpr Char kZeroUnits[] = {'-', '0', '.', '\0'};
    return digits.find_first_not_of(kZeroUnits) == digits.npos;
}

/// A printed magnitude, taken apart at its exponent.
struct Digits {
    std::u16string mantissa;
    std::u16string exponent; ///< Such as "e+05"; empty in the fixed notation.
};

/// A value to show, with what most steps of showing it ask of it: finding them costs an evaluation of an
/// approximation.
struct Shown {
    explicit Shown(const Number& value)
        : value(value), magnitude(value.abs()), exponent(value.decimalExponent()), negative(value.sign() < 0) {}

    /// `Number::terminatingPlaces`, found once: of a long fraction it costs a power of five as long as its denominator.
    std::optional<int> terminatingPlaces() const {
        if (!placesFound_) placesFound_.emplace(value.terminatingPlaces());
        return *placesFound_;
    }

    const Number& value;
    const Number magnitude;
    const int exponent; ///< floor(log10 |value|); 0 for 0.
    const bool negative;

private:
    mutable std::optional<std::optional<int>> placesFound_;
};

/// How many significant digits a decimal that ends shows in full; nothing for one that does not end. The zeros that
/// end a whole number are not among them: 18! has 13.
std::optional<int> significantDigitsInFull(const Shown& shown) {
    const std::optional<int> places = shown.terminatingPlaces();
    if (!places) return std::nullopt;
    if (shown.value.isZero()) return 1;
    if (*places > 0) return shown.exponent + 1 + *places;
    const std::string digits = shown.value.fixedDigits(0);
    return static_cast<int>(digits.find_last_not_of('0') + 1);
}

/// Automatic places in the fixed notation: a decimal that ends in full, anything else at nine significant digits.
int automaticFixedPlaces(const Shown& shown) {
    if (const auto digits = significantDigitsInFull(shown); digits && *digits <= kMostNeededDigits)
        return *shown.terminatingPlaces();
    return std::max(kShownDigits - 1 - shown.exponent, 0);
}

/// The same behind the first digit of the exponent notation.
int automaticExponentPlaces(const Shown& shown) {
    if (const auto digits = significantDigitsInFull(shown); digits && *digits <= kMostNeededDigits) return *digits - 1;
    return kShownDigits - 1;
}

/// Behind the first digit of the exponent notation, the places that show the value at `places` decimals in full, where
/// that takes at most fifteen significant digits; 0 where it takes more. A value too large for the fixed notation
/// shows so what it holds at its decimals, as 6148705792.37 at two: as 6.14870579237e+09, never as 6.15e+09, which a
/// student would take for another number.
int exponentPlacesInFull(const Shown& shown, int places) {
    const Number rounded = shown.value.roundToPlaces(places);
    const std::optional<int> digits = significantDigitsInFull(Shown{rounded});
    return digits && *digits <= kMostNeededDigits ? *digits - 1 : 0;
}

std::u16string exponentText(int exponent) {
    const std::string digits = std::to_string(std::abs(exponent));
    return widened((exponent < 0 ? "e-" : "e+") + std::string(digits.size() < 2 ? 1 : 0, '0') + digits);
}

/// The magnitude rounded once to `places` behind its first digit, as the C library's "%.*e" writes it.
Digits printWithExponent(const Shown& shown, int places) {
    const Number& value = shown.value;
    if (value.isZero()) return {widened(value.fixedDigits(places)), exponentText(0)};
    int exponent = shown.exponent;
    // A power of ten is a real power of a positive base, and always has a value.
    const auto tenToThe = [](int power) { return Number{10}.power(power).value(); };
    if (value.isRational()) {
        // Rounded exactly at its own place, which costs what the value's own digits cost.
        const Number rounded = value.roundToPlaces(places - exponent);
        // 9.99996 to four digits is 10.000: one more power of ten.
        if (rounded.decimalExponent() > exponent) ++exponent;
        return {widened((rounded / tenToThe(exponent)).fixedDigits(places)), exponentText(exponent)};
    }
    // Any other value is rounded as its quotient by the power of ten, which is the same number rounded at the same
    // place, but asks for no more bits than its digits shown: rounding e^300000 at its own place would make
    // 10^-130280 in full.
    Number mantissa = (value / tenToThe(exponent)).roundToPlaces(places);
    if (mantissa.abs() >= 10) {
        ++exponent;
        mantissa = mantissa / 10;
    }
    return {widened(mantissa.fixedDigits(places)), exponentText(exponent)};
}

std::u16string timesTenMarkup(std::u16string_view exponent) {
    const std::size_t firstDigit = exponent.find_first_of(u"123456789");
    if (firstDigit == exponent.npos) return {};
    const std::u16string sign = exponent[1] == u'-' ? u"-" : u"";
    return u" \u00D7 10\\r" + sign + std::u16string{exponent.substr(firstDigit)} + u"\\l";
}

void cutTrailingZeros(std::u16string& mantissa) {
    if (mantissa.find(u'.') == mantissa.npos) return;
    mantissa.erase(mantissa.find_last_not_of(u'0') + 1);
    if (mantissa.back() == u'.') mantissa.pop_back();
}

/// The length of the value printed without decimals, with its minus sign. Only its exponent is needed: rounding adds
/// a digit only from 10^n - 1/2 on.
std::size_t wholeLength(const Shown& shown) {
    std::size_t digits = 1;
    if (shown.magnitude >= Number::fraction(1, 2)) {
        const bool roundsUp = shown.magnitude >= Number{10}.power(shown.exponent + 1).value() - Number::fraction(1, 2);
        digits = static_cast<std::size_t>(shown.exponent) + (roundsUp ? 2 : 1);
    }
    return digits + (shown.negative ? 1 : 0);
}

/// The length of the value in the fixed notation with automatic decimals: nine significant digits of 10^-300 are
/// behind 299 zeros.
std::size_t automaticFixedLength(const Shown& shown) {
    const int places = automaticFixedPlaces(shown);
    return wholeLength(shown) + (places > 0 ? 1 + static_cast<std::size_t>(places) : 0);
}

/// A value whose fixed text would not fit is reported, and shown in the exponent notation.
Notation chooseNotation(const Shown& shown, const CalcFormat& format) {
    const Notation wanted = format.notation;
    const bool fixedWithAutomaticPlaces =
        wanted == Notation::Fixed && format.decimals == CalcFormat::kAutomaticDecimals;
    if (const std::size_t length = fixedWithAutomaticPlaces ? automaticFixedLength(shown) : wholeLength(shown);
        length >= kValueLengthLimit) {
        report_error_alert("ERROR: Variable exceeded %d chars. Length was: %d", kValueLengthLimit, length);
        return wanted == Notation::TimesTen ? wanted : Notation::Exponent;
    }
    if (wanted != Notation::Automatic) return wanted;
    const Number& magnitude = shown.magnitude;
    return shown.value.isZero() || (magnitude > kSmallestFixed && magnitude < kLargestFixed) ? Notation::Fixed
                                                                                             : Notation::Exponent;
}

Digits printMagnitude(const Shown& shown, Notation notation, const CalcFormat& format) {
    const bool automatic = format.decimals == CalcFormat::kAutomaticDecimals;
    const int asked = std::clamp<int>(format.decimals, 0, kMostPlaces);
    if (notation == Notation::TimesTen) {
        const int places =
            format.significantDigits > 0 ? format.significantDigits - 1 : (automatic ? kMostPlaces : format.decimals);
        const Digits digits = printWithExponent(shown, std::clamp(places, 0, kMostPlaces));
        return {digits.mantissa, timesTenMarkup(digits.exponent)};
    }

    Digits digits;
    if (notation == Notation::Fixed)
        digits.mantissa = widened(shown.value.fixedDigits(automatic ? automaticFixedPlaces(shown) : asked));
    else if (automatic)
        digits = printWithExponent(shown, automaticExponentPlaces(shown));
    else if (format.notation == Notation::Automatic && shown.magnitude >= kLargestFixed)
        digits = printWithExponent(shown, std::max(asked, exponentPlacesInFull(shown, asked)));
    else
        digits = printWithExponent(shown, asked);
    if (automatic) cutTrailingZeros(digits.mantissa);
    return digits;
}

std::u16string withSign(std::u16string magnitude, bool negative, const CalcFormat& format) {
    if (!negative && format.plusSign) magnitude.insert(0, u"+");
    if (format.currency) magnitude.insert(0, u"$");
    if (!negative) return magnitude;
    return format.parentheses ? u"(" + magnitude + u")" : u"-" + magnitude;
}

std::u16string padded(std::u16string text, const CalcFormat& format) {
    const int padding = std::max(0, format.width - static_cast<int>(text.size()));
    const int behind = format.centre ? padding / 2 : 0;
    if (format.raisedSign && (text.front() == u'+' || text.front() == u'-')) text.insert(1, u"\\l").insert(0, u"\\r");
    if (padding == 0) return text;
    return std::u16string(padding - behind, u' ') + text + std::u16string(behind, u' ');
}

std::u16string groupDigits(std::u16string number, const NumberSeparators& separators) {
    const std::size_t wholeDigits = std::min(number.find(separators.decimalPoint), number.size());
    if (separators.groupDecimals) {
        for (std::size_t at = wholeDigits + 1 + kGroupLength; at < number.size(); at += kGroupLength + 1)
            number.insert(at, 1, separators.thousands);
    }
    if (wholeDigits > kGroupLength + (separators.keepFourDigits ? 1 : 0)) {
        for (std::size_t at = wholeDigits; at > kGroupLength;)
            number.insert(at -= kGroupLength, 1, separators.thousands);
    }
    return number;
}

MString formatExactly(const Number& value, const CalcFormat& format) {
    // Most values shown are whole numbers, which take the fixed notation below `kLargestFixed` with nothing to cut.
    const bool fixed = format.notation == Notation::Automatic || format.notation == Notation::Fixed;
    if (fixed && format.decimals == CalcFormat::kAutomaticDecimals && value.isWhole() && value.abs() < kLargestFixed) {
        std::u16string digits = widened(value.fixedDigits(0));
        if (format.groupDigits) insert_commas(digits, format.separators);
        return padded(withSign(std::move(digits), value.sign() < 0, format), format);
    }

    const Shown shown{value};
    const Notation notation = chooseNotation(shown, format);
    auto [mantissa, exponent] = printMagnitude(shown, notation, format);
    const bool negative = shown.negative && !isZeroText(std::u16string_view{mantissa});
    std::ranges::replace(mantissa, u'.', format.separators.decimalPoint);
    if (format.groupDigits && notation != Notation::Exponent) insert_commas(mantissa, format.separators);
    if (!exponent.empty()) mantissa += exponent;
    return padded(withSign(std::move(mantissa), negative, format), format);
}

} // namespace

NumberSeparators NumberSeparators::fromFormat(std::u16string_view format) {
    NumberSeparators separators;
    if (format.size() > 0) separators.thousands = format[0];
    if (format.size() > 1) separators.decimalPoint = format[1];
    if (format.size() > 2) separators.keepFourDigits = format[2] == u'1';
    if (format.size() > 3) separators.groupDecimals = format[3] == u'1';
    return separators;
}

std::u16string printFixed(double value, int places) {
    // Numbers are printed by the thousand while a question is regenerated, so the usual room is on the stack.
    std::array<char, printRoom(kMostPlaces)> room;
    std::string longer;
    std::span<char> into{room};
    if (places > kMostPlaces) into = longer.assign(printRoom(places), '\0');
    const char* const end =
        std::to_chars(into.data(), into.data() + into.size(), value, std::chars_format::fixed, places).ptr;
    return widened({into.data(), end});
}

MString formatCalcValue(const Number& shown, const CalcFormat& format) {
    try {
        // An approximation that cannot be told from a short decimal, or from 0, shows as that decimal.
        return formatExactly(shown.settled(), format);
    } catch (const Number::Undecided&) {
        // Only a calculation makes an approximation, and it fails on one it cannot decide; this is the double the
        // interval is nearest to, for what else is shown.
        return formatCalcValue(shown.toDouble(), format);
    }
}

MString formatCalcValue(double value, const CalcFormat& format) {
    if (!std::isfinite(value)) return printFixed(value, 0);
    // A double stands for the shortest decimal that reads back as it: what was typed, not its binary shadow.
    // The shortest fixed form of the smallest double has 326 units.
    std::array<char, printRoom(kMostPlaces) + kMostNeededDigits + 1> room;
    const char* const end = std::to_chars(room.data(), room.data() + room.size(), value, std::chars_format::fixed).ptr;
    return formatCalcValue(Number::ofDecimal(std::string_view{room.data(), end}).value_or(Number{}), format);
}

MString formatCalcValueDefault(double value) {
    return formatCalcValue(value, {});
}

void insert_commas(std::u16string& text, const NumberSeparators& separators) {
    const std::u16string digits = u"0123456789";
    std::u16string result;
    for (TextCursor cursor{text}; !cursor.atEnd();) {
        result += cursor.takeUntilAnyOf(digits);
        const std::u16string number{cursor.takeWhileAnyOf(digits + separators.decimalPoint)};
        if (number.size() >= kGroupedLengthLimit)
            report_error_alert("ERROR: Variable exceeded %d chars in, insert_commas. Length was: %d",
                               kGroupedLengthLimit, number.size());
        result += groupDigits(number, separators);
    }
    text = std::move(result);
}

} // namespace quillet
