/*
 * Computes what the codes of a calculation stand for, as functions from exact numbers to a number
 * or nothing. Two tables pair codes with formulas, and `byCode` turns them at compile time into
 * arrays that the find functions index, so a lookup takes one step and an unlisted code gives
 * null. Inside a formula a missing value travels as an empty `Maybe`: `then`, `divide` and `logOf`
 * pass it on, so a failed root or a zero divisor ends as nothing. Range statistics stand apart
 * from the tables and are called directly.
 */
#include "calc/expression/CalcFunctions.h"

#include "calc/expression/Postfix.h"
#include "calc/expression/WholeFactors.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace quillet {
namespace {

using Maybe = std::optional<Number>;

/// `f` of the value, when there is one.
template <typename F>
Maybe then(const Maybe& x, F f) {
    return x ? Maybe{f(*x)} : std::nullopt;
}

Maybe divide(const Maybe& dividend, const Maybe& divisor) {
    if (!dividend || !divisor || divisor->isZero()) return std::nullopt;
    return *dividend / *divisor;
}

Maybe logOf(const Maybe& x) {
    return x ? naturalLog(*x) : std::nullopt;
}

Maybe rootOf(const Number& x) {
    return squareRoot(x);
}

Number halfPi() {
    return Number::pi() / 2;
}

Number square(const Number& x) {
    return x * x;
}

/// What the inverse secant and cosecant of a negative number are moved by.
Number branchOffset(const Number& x) {
    // The factor is 0 for a positive number and -2 for a negative one, so the offset is 0 or -π.
    // The inverse secant of -2 is thus arctan(√3) - π = -2π/3, whose cosine is -1/2.
    return (x.sign() - 1) * halfPi();
}

Maybe arcsine(const Number& x) {
    // At 1 and -1 the root below is 0 and the quotient would be nothing, though the arcsine is π/2
    // or -π/2.
    if (x.abs() == 1) return x * halfPi();
    return then(divide(x, squareRoot(1 - square(x))), arctangent);
}

Number expSum(const Number& x) {
    return exponential(x) + exponential(-x);
}

Number expDifference(const Number& x) {
    return exponential(x) - exponential(-x);
}

Maybe zerosOf(const Number& x) {
    const std::string digits = x.fixedDigits(0);
    return Number{static_cast<std::int64_t>(std::ranges::count(digits, '0'))};
}

Maybe factorial(const Number& x) {
    // Nothing past the largest factorial has one, so its whole part, which can take long to find, is not needed.
    if (x >= Number::kLargestFactorial + 1) return std::nullopt;
    // Truncating comes before the test of the sign, so -0.5 becomes 0 and has the factorial 1,
    // while -1 has none.
    const Number whole = x.truncate();
    return whole.sign() < 0 ? std::nullopt : whole.factorial();
}

Maybe roundToPlaces(const Number& x, const Number& places) {
    const Number ceiling = places.ceiling();
    // Tested on the number itself, before it is narrowed to an int, so that a huge count gives
    // nothing instead of overflowing. A negative count is raised to 0 below.
    if (ceiling > kMostRoundedPlaces) return std::nullopt;
    return x.roundToPlaces(static_cast<int>(std::max<std::int64_t>(ceiling.toInteger(), 0)));
}

Maybe roundToSignificantDigits(const Number& x, const Number& digits) {
    using Limits = std::numeric_limits<std::int16_t>;
    if (x.isZero()) return Number{};
    const auto count = std::clamp<std::int64_t>(digits.toInteger(), Limits::min(), Limits::max());
    // Places count from the decimal point, digits from the leading one: 1234 to 2 digits, with the
    // exponent 3, takes 2 - 1 - 3 = -2 places and gives 1200.
    return x.roundToPlaces(static_cast<int>(count) - 1 - x.decimalExponent());
}

struct Formula {
    ExprCode code;
    CalcFunction compute;
};

struct Operation {
    ExprCode code;
    CalcOperation compute;
};

constexpr Operation kOperations[] = {
    {ExprAdd, [](const Number& a, const Number& b) -> Maybe { return a + b; }},
    {ExprSubtract, [](const Number& a, const Number& b) -> Maybe { return a - b; }},
    {ExprMultiply, [](const Number& a, const Number& b) -> Maybe { return a * b; }},
    {ExprDivide, [](const Number& a, const Number& b) { return divide(a, b); }},
    {ExprPower, [](const Number& a, const Number& b) { return a.power(b); }},
    {ExprLogBase, logarithm},
    {ExprMod, [](const Number& a, const Number& b) { return a.remainder(b); }},
    {ExprGcf, [](const Number& a, const Number& b) -> Maybe { return a.commonFactor(b); }},
    {ExprSigDig, roundToSignificantDigits},
    {ExprRound, roundToPlaces},
};

// Rows may stand in any order, but a code that an expression node can carry needs one, because the
// node calls the pointer it finds without testing it. `ExprTrunc` takes the floor, so -2.5 gives
// -3.
constexpr Formula kFormulas[] = {
    {ExprAbs, [](const Number& x) -> Maybe { return x.abs(); }},
    {ExprFactor, largestSquareFactor},
    {ExprFactorial, factorial},
    {ExprLn, naturalLog},
    {ExprNegate, [](const Number& x) -> Maybe { return -x; }},
    {ExprReciprocal, [](const Number& x) { return divide(1, x); }},
    {ExprSqrt, rootOf},
    {ExprTrunc, [](const Number& x) -> Maybe { return x.floor(); }},
    {ExprZeros, zerosOf},
    {ExprSin, [](const Number& x) -> Maybe { return sine(x); }},
    {ExprCos, [](const Number& x) -> Maybe { return cosine(x); }},
    {ExprTan, tangent},
    {ExprCot, [](const Number& x) { return divide(cosine(x), sine(x)); }},
    {ExprSec, [](const Number& x) { return divide(1, cosine(x)); }},
    {ExprCsc, [](const Number& x) { return divide(1, sine(x)); }},
    {ExprAsin, arcsine},
    {ExprAcos, [](const Number& x) { return then(arcsine(x), [](const Number& y) { return halfPi() - y; }); }},
    {ExprAtan, [](const Number& x) -> Maybe { return arctangent(x); }},
    {ExprAcot, [](const Number& x) -> Maybe { return halfPi() - arctangent(x); }},
    {ExprAsec,
     [](const Number& x) {
         return then(squareRoot(square(x) - 1), [&](const Number& r) { return arctangent(r) + branchOffset(x); });
     }},
    {ExprAcsc,
     [](const Number& x) -> Maybe {
         if (x.abs() == 1) return x * halfPi();
         return then(divide(1, squareRoot(square(x) - 1)),
                     [&](const Number& r) { return arctangent(r) + branchOffset(x); });
     }},
    {ExprSinh, [](const Number& x) -> Maybe { return expDifference(x) / 2; }},
    {ExprCosh, [](const Number& x) -> Maybe { return expSum(x) / 2; }},
    {ExprTanh, [](const Number& x) { return divide(expDifference(x), expSum(x)); }},
    {ExprCoth, [](const Number& x) { return divide(expSum(x), expDifference(x)); }},
    {ExprSech, [](const Number& x) { return divide(2, expSum(x)); }},
    {ExprCsch, [](const Number& x) { return divide(2, expDifference(x)); }},
    {ExprAsinh, [](const Number& x) { return logOf(then(squareRoot(square(x) + 1), [&](auto r) { return x + r; })); }},
    {ExprAcosh, [](const Number& x) { return logOf(then(squareRoot(square(x) - 1), [&](auto r) { return x + r; })); }},
    {ExprAtanh, [](const Number& x) { return then(logOf(divide(1 + x, 1 - x)), [](auto y) { return y / 2; }); }},
    {ExprAcoth, [](const Number& x) { return then(logOf(divide(x + 1, x - 1)), [](auto y) { return y / 2; }); }},
    {ExprAsech,
     [](const Number& x) { return logOf(divide(then(squareRoot(1 - square(x)), [](auto r) { return 1 + r; }), x)); }},
    {ExprAcsch,
     [](const Number& x) {
         // The sign of x keeps the logarithm's argument positive: for x = -1 it is (1 - √2) / -1,
         // about 0.414. With a plus it would be negative and have no logarithm.
         return logOf(divide(then(squareRoot(square(x) + 1), [&](auto r) { return 1 + x.sign() * r; }), x));
     }},
};

/// Every code is a unit of ASCII, so that a table of them by code finds one in a step.
constexpr std::size_t kCodes = 128;

template <class Entry, std::size_t kCount>
constexpr auto byCode(const Entry (&entries)[kCount]) {
    std::array<decltype(Entry::compute), kCodes> table{};
    for (const Entry& entry : entries) {
        // The tables are built in constant evaluation, where reaching the throw stops the build.
        // The range is tested first, so that the array is not read past its end.
        if (entry.code >= kCodes || table[entry.code]) throw "each code is one ASCII unit, given once";
        table[entry.code] = entry.compute;
    }
    return table;
}

constexpr auto kFormulaByCode = byCode(kFormulas);
constexpr auto kOperationByCode = byCode(kOperations);

} // namespace

CalcFunction findCalcFunction(char16_t code) {
    return code < kCodes ? kFormulaByCode[code] : nullptr;
}

CalcOperation findCalcOperation(char16_t code) {
    return code < kCodes ? kOperationByCode[code] : nullptr;
}

std::optional<Number> largestSquareFactor(const Number& x) {
    // Asked of the magnitude first, as the floor of a huge approximation can take long to find.
    const Number beyondWords = Number{std::numeric_limits<std::int64_t>::max()} * 2 + 2;
    const Number magnitude = x.abs();
    if (magnitude >= beyondWords) return std::nullopt;
    // Read from its digits, as the integer of a number stops at 2^63.
    const std::string digits = magnitude.floor().fixedDigits(0);
    std::uint64_t whole = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), whole);
    // A square that divides a number below 2^64 has a root below 2^32, so the cast keeps it. For
    // -72.5 the floor of the magnitude is 72 = 6² · 2, and the answer is 6.
    return Number{static_cast<std::int64_t>(largestRootFactor(whole, 2))};
}

std::optional<Number> calcStatistic(char16_t statistic, std::vector<Number> values, std::size_t rangeSize) {
    // The units run on from '1' to '5' in this order, which lets one range test tell a statistic
    // from a sum.
    enum Statistic : char16_t { Mean = u'1', Mode, ModeCount, Median, StandardDeviation };
    Number sum;
    for (const Number& value : values) sum += value;
    if (statistic < Mean || statistic > StandardDeviation) return sum;
    // Comes after the sum, which is 0 for no values; the statistics below need at least one
    // element.
    if (values.empty()) return std::nullopt;

    const Number count{static_cast<std::int64_t>(std::max(rangeSize, values.size()))};
    const auto frequency = [&](const Number& value) { return std::ranges::count(values, value); };
    const Number mode = *std::ranges::max_element(values, {}, frequency);
    switch (statistic) {
    case Mean: return sum / count;
    case Mode: return mode;
    case ModeCount: {
        const auto most = frequency(mode);
        // Each mode occurs `most` times among the elements counted: 2, 2, 3, 3, 5 has 4 elements
        // of frequency 2, so 4 / 2 = 2 modes.
        return Number{static_cast<std::int64_t>(std::ranges::count(values, most, frequency) / most)};
    }
    // The two indexes coincide for an odd size (2 and 2 of 5) and straddle the middle for an even
    // one (1 and 2 of 4).
    case Median: std::ranges::sort(values); return (values[(values.size() - 1) / 2] + values[values.size() / 2]) / 2;
    default: {
        Number squares;
        for (const Number& value : values) squares += value * value;
        // For 2 and 4 in a range of 2 this is √((20 - 36 / 2) / 2) = 1. The difference is not
        // negative in exact arithmetic; the magnitude keeps a slight negative left by approximate
        // values from having no root.
        return squareRoot(((squares - sum * sum / count) / count).abs());
    }
    }
}

} // namespace quillet
