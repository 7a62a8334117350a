#include "calc/expression/ValueFormat.h"

#include "calc/expression/ExprMath.h"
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
/// Automatic decimals show no more significant digits than this, however many a value needs.
constexpr int kMostNeededDigits = 15;
constexpr std::size_t kGroupLength = 3;
constexpr std::size_t kValueLengthLimit = 256;
constexpr std::size_t kGroupedLengthLimit = 30;
constexpr double kSmallestFixed = 1e-9;
constexpr double kLargestFixed = 999999999.0;

/// Room for any double in the fixed notation with `places` decimals, and in the others.
constexpr std::size_t printRoom(int places) {
    return static_cast<std::size_t>(std::numeric_limits<double>::max_exponent10 + places + 16);
}

/// Prints into `room`, which must hold `printRoom(places)` bytes, and answers what it printed.
std::string_view printInto(std::span<char> room, double value, std::chars_format style, int places) {
    return {room.data(), std::to_chars(room.data(), room.data() + room.size(), value, style, places).ptr};
}

std::u16string print(double value, std::chars_format style, int places) {
    // Numbers are formatted by the thousand while a question is regenerated, so the usual room is on the stack.
    std::array<char, printRoom(kMostPlaces)> room;
    std::string longer;
    std::span<char> into{room};
    if (places > kMostPlaces) into = longer.assign(printRoom(places), '\0');
    const std::string_view text = printInto(into, value, style, places);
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

/// The digits of the shortest decimal that reads back as the value, and the power of ten of the first one.
struct ShortestDecimal {
    int digits;
    int exponent;
};

ShortestDecimal shortestDecimal(double value) {
    std::array<char, printRoom(0)> room;
    const char* const end =
        std::to_chars(room.data(), room.data() + room.size(), value, std::chars_format::scientific).ptr;
    const std::string_view text{room.data(), end};
    const std::size_t mark = text.find('e');
    int exponent = 0;
    std::from_chars(text.data() + mark + 1 + (text[mark + 1] == '+' ? 1 : 0), end, exponent);
    const std::string_view mantissa = text.substr(0, mark);
    return {static_cast<int>(std::ranges::count_if(mantissa, [](char unit) { return unit >= '0' && unit <= '9'; })),
            exponent};
}

/// The places after the first digit that show the value itself, when it is a decimal of few enough digits.
std::optional<int> placesInExponentForm(double value) {
    const ShortestDecimal decimal = shortestDecimal(value);
    if (decimal.digits > kMostNeededDigits) return std::nullopt;
    return decimal.digits - 1;
}

/// The places after the point that show the value itself, when it is a decimal of few enough digits.
std::optional<int> placesInFixedForm(double value) {
    const ShortestDecimal decimal = shortestDecimal(value);
    if (decimal.digits > kMostNeededDigits) return std::nullopt;
    return std::max(decimal.digits - 1 - decimal.exponent, 0);
}

/// The C library rounds a half to even; what is shown rounds it up, as keys are rounded (see `roundHalfUpDecimal`).
double roundForPlaces(double value, int places) {
    return roundDecimalToPowerOfTen(value, -places);
}

Digits printWithExponent(double value, int places) {
    // The power of ten of the first digit that the value shows, before it is rounded at the last.
    const int exponent = value == 0 || !std::isfinite(value) ? 0 : shortestDecimal(value).exponent;
    const double rounded = std::isfinite(value) ? roundDecimalToPowerOfTen(value, exponent - places) : value;
    const std::u16string text = print(std::abs(rounded), std::chars_format::scientific, places);
    const std::size_t mark = text.find(u'e');
    return {text.substr(0, mark), text.substr(mark)};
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

/// Below it every whole number is a double, and a double rounds to a whole number without error.
constexpr double kExactWholes = 9007199254740992.0;

bool isExactWhole(double value) {
    return std::abs(value) < kExactWholes && value == std::trunc(value);
}

/// The digits of a whole number below `kExactWholes`, as printing it in any notation without an exponent gives them.
std::u16string wholeDigits(double magnitude) {
    std::array<char, std::numeric_limits<std::uint64_t>::digits10 + 1> room;
    char* const end = std::to_chars(room.data(), room.data() + room.size(), static_cast<std::uint64_t>(magnitude)).ptr;
    return std::u16string(room.data(), end);
}

/// The length of the value printed without decimals, with its minus sign.
std::size_t wholeLength(double value) {
    // A double below 2^53 rounds to the even whole number on a tie, as printing does; this is asked for every value
    // shown, so those are counted rather than printed.
    if (std::abs(value) < kExactWholes) {
        const double whole = std::nearbyint(value);
        if (whole == 0) return 1;
        std::size_t length = value < 0 ? 1 : 0;
        for (auto digits = static_cast<std::uint64_t>(std::abs(whole)); digits != 0; digits /= 10) ++length;
        return length;
    }
    std::array<char, printRoom(0)> room;
    const std::string_view whole = printInto(room, value, std::chars_format::fixed, 0);
    return isZeroText(whole) ? 1 : whole.size();
}

Notation chooseNotation(double value, Notation wanted) {
    if (const std::size_t length = wholeLength(value); length >= kValueLengthLimit) {
        report_error_alert("ERROR: Variable exceeded %d chars. Length was: %d", kValueLengthLimit, length);
        return wanted == Notation::TimesTen ? wanted : Notation::Exponent;
    }
    if (wanted != Notation::Automatic) return wanted;
    const double magnitude = std::abs(value);
    return value == 0 || (magnitude > kSmallestFixed && magnitude < kLargestFixed) ? Notation::Fixed
                                                                                   : Notation::Exponent;
}

/// Automatic decimals keep nine significant digits; where those would show another number than the value, as
/// 987654320.7 would show as 987654321, as many as the value needs.
int automaticPlaces(double value, Notation notation) {
    if (notation == Notation::Fixed) {
        const int kept = std::clamp(kMostPlaces - static_cast<int>(wholeLength(value)), 0, kMostPlaces);
        return std::max(kept, placesInFixedForm(value).value_or(0));
    }
    return std::max(kMostPlaces, placesInExponentForm(value).value_or(0));
}

Digits printMagnitude(double value, Notation notation, const CalcFormat& format) {
    const bool automatic = format.decimals == CalcFormat::kAutomaticDecimals;
    if (notation == Notation::TimesTen) {
        const int places =
            format.significantDigits > 0 ? format.significantDigits - 1 : (automatic ? kMostPlaces : format.decimals);
        const Digits digits = printWithExponent(value, std::clamp(places, 0, kMostPlaces));
        return {digits.mantissa, timesTenMarkup(digits.exponent)};
    }

    Digits digits;
    // Whole numbers are most of what is shown, and their decimals would all be cut.
    if (notation == Notation::Fixed && automatic && isExactWhole(value)) {
        digits.mantissa = wholeDigits(std::abs(value));
    } else if (notation == Notation::Fixed) {
        const int places =
            automatic ? automaticPlaces(value, notation) : std::clamp<int>(format.decimals, 0, kMostPlaces);
        digits.mantissa = printFixed(std::abs(roundForPlaces(value, places)), places);
    } else {
        const int places =
            automatic ? automaticPlaces(value, notation) : std::clamp<int>(format.decimals, 0, kMostPlaces);
        digits = printWithExponent(value, places);
    }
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
    return print(value, std::chars_format::fixed, places);
}

MString formatCalcValue(double value, const CalcFormat& format) {
    if (!std::isfinite(value)) return printFixed(value, 0);

    // Most values shown are whole numbers. Below `kLargestFixed` they take the fixed notation, where automatic
    // decimals are all cut again, so that the general way prints just their digits.
    const bool fixed = format.notation == Notation::Automatic || format.notation == Notation::Fixed;
    if (fixed && format.decimals == CalcFormat::kAutomaticDecimals && isExactWhole(value) &&
        std::abs(value) < kLargestFixed) {
        std::u16string digits = wholeDigits(std::abs(value));
        if (format.groupDigits) insert_commas(digits, format.separators);
        return padded(withSign(std::move(digits), value < 0, format), format);
    }

    const Notation notation = chooseNotation(value, format.notation);
    auto [mantissa, exponent] = printMagnitude(value, notation, format);
    const bool negative = value < 0 && !isZeroText(std::u16string_view{mantissa});
    std::ranges::replace(mantissa, u'.', format.separators.decimalPoint);
    if (format.groupDigits && notation != Notation::Exponent) insert_commas(mantissa, format.separators);
    if (!exponent.empty()) mantissa += exponent;
    return padded(withSign(std::move(mantissa), negative, format), format);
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
