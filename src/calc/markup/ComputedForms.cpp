#include "calc/markup/ComputedForms.h"

#include "calc/expression/Postfix.h"
#include "calc/expression/WholeFactors.h"
#include "calc/markup/VariableReference.h"
#include "util/Utf16.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace quillet {
namespace {

constexpr std::u16string_view kEndOfPart = u"\\x";
constexpr std::u16string_view kFractionOpening = u"\\f\\o";
constexpr std::u16string_view kFractionClosing = u"\\x\\f";
constexpr int kSquare = 2;
/// A radicand is factored as a whole number of a word.
constexpr std::int64_t kLargestFactored = std::numeric_limits<std::int64_t>::max();
/// A root of a higher index is shown as it is written.
constexpr std::int64_t kHighestSimplifiedIndex = 1'000'000'000'000;

/// Decimals count as the fraction of whole numbers that they are, so that 0.1 over 0.3 becomes 1 over 3.
void reduce(Number& numerator, Number& denominator) {
    if (!numerator.isRational() || !denominator.isRational()) return;
    const Number factor = numerator.commonFactor(denominator);
    numerator = numerator / factor;
    denominator = denominator / factor;
}

ComputedValue simplifyFraction(Number numerator, Number denominator, FractionMode mode, const CalcFormat& format) {
    const bool negative = !numerator.isZero() && (numerator.sign() < 0) != (denominator.sign() < 0);
    numerator = numerator.abs();
    denominator = denominator.abs();

    MString whole;
    if (!denominator.isZero()) {
        if (mode != FractionMode::Unreduced) reduce(numerator, denominator);
        if (numerator.isZero() || denominator == 1) return {negative, formatCalcValue(numerator, format)};
        if (mode == FractionMode::Mixed && numerator >= denominator) {
            whole = formatCalcValue((numerator / denominator).floor(), format);
            numerator = *numerator.remainder(denominator);
            if (numerator.isZero()) return {negative, whole};
        }
    }
    const MString shownNumerator = formatCalcValue(numerator, format);
    const MString shownDenominator = formatCalcValue(denominator, format);
    // Written in room made for it first: a fraction's markup is longer than a short string holds.
    std::u16string markup;
    markup.reserve(whole.view().size() + kFractionOpening.size() + shownNumerator.view().size() + kEndOfPart.size() +
                   shownDenominator.view().size() + kFractionClosing.size());
    markup.append(whole.view()).append(kFractionOpening).append(shownNumerator.view());
    markup.append(kEndOfPart).append(shownDenominator.view()).append(kFractionClosing);
    return {negative, MString{std::move(markup)}};
}

/// The largest number whose power divides the radicand.
std::int64_t rootCoefficient(const Number& radicand, std::int64_t index) {
    if (radicand > kLargestFactored || !radicand.isWhole()) return 1;
    return static_cast<std::int64_t>(
        largestRootFactor(static_cast<std::uint64_t>(radicand.toInteger()), static_cast<std::uint64_t>(index)));
}

MString rootMarkup(const Number& index, const Number& radicand, const CalcFormat& format) {
    const MString indexPart = index == kSquare ? MString{} : formatCalcValue(index, format) + "\\o";
    return MString::concat("\\s\\o", indexPart, formatCalcValue(radicand, format), "\\s");
}

ComputedValue simplifyRoot(const Number& index, const Number& radicand, const CalcFormat& format) {
    // No multiple of i is a fourth root of a negative number.
    const bool hasNoSimpleForm =
        index < 1 || !index.isWhole() || index > kHighestSimplifiedIndex || (radicand < 0 && index.remainder(4) == 0);
    if (hasNoSimpleForm) return {false, rootMarkup(index, radicand, format)};
    if (radicand.isZero()) return {false, "0"};

    const bool imaginary = radicand < 0 && index.remainder(2) == 0;
    const Number magnitude = radicand.abs();
    const Number coefficient{rootCoefficient(magnitude, index.toInteger())};
    const Number rest = magnitude / *coefficient.power(index);

    MString markup;
    if (coefficient != 1 || (rest == 1 && !imaginary)) markup = formatCalcValue(coefficient, format);
    if (imaginary) markup += 'i';
    if (rest != 1) markup += rootMarkup(index, rest, format);
    return {radicand < 0 && !imaginary, markup};
}

/// The double nearest to a number, as an exact number where it is finite.
std::optional<Number> nearestDouble(const Number& x) {
    const double value = x.toDouble();
    return std::isfinite(value) ? std::optional{Number::ofDouble(value)} : std::nullopt;
}

/// Only a calculation makes an approximation that no interval decides, and such a value shows as the double nearest
/// to it: a form made of one is simplified from the doubles nearest to its parts. Where one is beyond the doubles,
/// nothing about the two is decided and the form shows its parts as they stand, each with its own digits.
template <class Simplify, class Print>
ComputedValue decidedOrNearest(const Number& first, const Number& second, Simplify simplify, Print print) {
    try {
        return simplify(first, second);
    } catch (const Number::Undecided&) {
        const auto nearFirst = nearestDouble(first);
        const auto nearSecond = nearestDouble(second);
        if (nearFirst && nearSecond) return simplify(*nearFirst, *nearSecond);
        return print(first, second);
    }
}

std::optional<Number> readOperand(TextCursor& text, const OperandReader& read) {
    text.skipSpaces();
    const std::optional<Number> operand = read(text);
    text.skipSpaces();
    return operand;
}

} // namespace

std::optional<FractionMarker> takeFractionMarker(TextCursor& text) {
    TextCursor ahead = text;
    const FractionMode mode{utf16ToUpper(ahead.take())};
    if (mode != FractionMode::Reduced && mode != FractionMode::Mixed && mode != FractionMode::Unreduced)
        return std::nullopt;
    const std::u16string_view options = ahead.peek() == u':' ? ahead.takeUntilAnyOf(u"\\") : u"";
    if (!ahead.accept(kOpenCode)) return std::nullopt;
    text = ahead;
    return FractionMarker{mode, options};
}

bool takeRootMarker(TextCursor& text) {
    return text.accept(u"R\\o") || text.accept(u"r\\o");
}

std::optional<ComputedValue> readComputedFraction(TextCursor& text, const FractionMarker& marker,
                                                  const NumberSeparators& separators, const OperandReader& read) {
    TextCursor ahead = text;
    const auto numerator = readOperand(ahead, read);
    if (!numerator || !ahead.accept(kEndOfPart)) return std::nullopt;
    const auto denominator = readOperand(ahead, read);
    ahead.accept(kEndOfPart);
    if (!denominator || !(ahead.accept(u"\\f") || ahead.atEnd())) return std::nullopt;
    text = ahead;

    CalcFormat format{.groupDigits = false, .separators = separators};
    if (TextCursor options{marker.options}; !options.atEnd()) readFormatOptions(options, format);
    return decidedOrNearest(
        *numerator, *denominator,
        [&](const Number& top, const Number& bottom) { return simplifyFraction(top, bottom, marker.mode, format); },
        [&](const Number& top, const Number& bottom) {
            // The sign goes in front, as a simplified fraction has it; the nearest doubles keep it and decide it.
            const bool negative = (top.toDouble() < 0) != (bottom.toDouble() < 0) && top.toDouble() != 0;
            return ComputedValue{negative,
                                 MString::concat(kFractionOpening, formatCalcValue(top.abs(), format), kEndOfPart,
                                                 formatCalcValue(bottom.abs(), format), kFractionClosing)};
        });
}

std::optional<ComputedValue> readComputedRoot(TextCursor& text, const CalcFormat& format, const OperandReader& read) {
    TextCursor ahead = text;
    Number index = kSquare;
    auto radicand = readOperand(ahead, read);
    if (radicand && ahead.accept(kOpenCode)) {
        index = *radicand;
        radicand = readOperand(ahead, read);
    }
    ahead.accept(kEndOfPart);
    if (!radicand || !(ahead.accept(u"\\s") || ahead.atEnd())) return std::nullopt;
    text = ahead;
    return decidedOrNearest(
        index, *radicand, [&](const Number& root, const Number& of) { return simplifyRoot(root, of, format); },
        [&](const Number& root, const Number& of) {
            const MString indexPart =
                root.isRational() && root == kSquare ? MString{} : formatCalcValue(root, format) + "\\o";
            return ComputedValue{false, MString::concat("\\s\\o", indexPart, formatCalcValue(of, format), "\\s")};
        });
}

} // namespace quillet
