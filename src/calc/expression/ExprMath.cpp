#include "calc/expression/ExprMath.h"

#include "calc/expression/DecimalTolerance.h"
#include "calc/expression/Postfix.h"
#include "calc/expression/ValueFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>

namespace quillet {
namespace {

using std::numbers::pi;

constexpr double kRoundingOffset = 0.5000000005;
constexpr double kLargestFactorial = 170;
constexpr double kLargestExactWhole = 0x1p53;

/// Scaling goes a place at a time: one multiplication by 10^n would round differently.
double shiftPlaces(double x, int places, double (*toWhole)(double)) {
    for (int i = 0; i < places; ++i) x *= 10;
    x = toWhole(x);
    for (int i = 0; i < places; ++i) x /= 10;
    return x;
}

double roundAtPowerOfTen(double x, int power, double (*toWhole)(double)) {
    if (x == 0) return 0;
    // A negative power scales up by 10^-power, which is exact, where 10^power is not: 3 divided by 1e-5 and
    // multiplied back comes out one unit in the last place above 3, and the floor of that is no longer 3.
    const double scale = std::pow(10.0, std::abs(power));
    if (power >= 0) return toWhole(x / scale) * scale;
    const double scaled = x * scale;
    // So large a number is already whole at that scale, and adding the half could carry it a unit up.
    if (!(std::abs(scaled) < kLargestExactWhole / 2)) return x;
    return toWhole(scaled) / scale;
}

template <typename Integer>
Integer truncateTo(double x) {
    using Limits = std::numeric_limits<Integer>;
    return std::isnan(x) ? 0 : static_cast<Integer>(std::clamp<double>(x, Limits::min(), Limits::max()));
}

double expSum(double x) {
    return std::pow(std::numbers::e, x) + std::pow(std::numbers::e, -x);
}

double expDifference(double x) {
    return std::pow(std::numbers::e, x) - std::pow(std::numbers::e, -x);
}

double arcsine(double x) {
    return std::abs(x) == 1 ? x * pi / 2 : std::atan(x / std::sqrt(1 - x * x));
}

/// What the inverse secant and cosecant of a negative number are moved by.
double branchOffset(double x) {
    return (exprSign(x) - 1) * pi / 2;
}

/// Of the magnitudes, `a` not 0.
double euclid(double a, double b) {
    double divisor = std::abs(a);
    double dividend = std::abs(b);
    while (true) {
        const double remainder = dividend - divisor * std::floor(dividend / divisor);
        // Rounding can leave a remainder that is no smaller, which would never end.
        if (!(remainder > 0 && remainder < divisor)) return divisor;
        dividend = divisor;
        divisor = remainder;
    }
}

struct Formula {
    ExprCode code;
    MathFunction compute;
};

constexpr Formula kFormulas[] = {
    {ExprAbs, [](double x) { return std::abs(x); }},
    {ExprLn, [](double x) { return std::log(x); }},
    {ExprNegate, [](double x) { return x == 0 ? 0 : -x; }},
    {ExprReciprocal, [](double x) { return 1 / x; }},
    {ExprSqrt, [](double x) { return std::sqrt(x); }},
    {ExprTrunc, decimalFloor},
    {ExprZeros, countZeros},
    {ExprSin, [](double x) { return std::sin(x); }},
    {ExprCos, [](double x) { return std::cos(x); }},
    {ExprTan, [](double x) { return std::tan(x); }},
    {ExprCot, [](double x) { return 1 / std::tan(x); }},
    {ExprSec, [](double x) { return 1 / std::cos(x); }},
    {ExprCsc, [](double x) { return 1 / std::sin(x); }},
    {ExprAsin, arcsine},
    {ExprAcos, [](double x) { return pi / 2 - arcsine(x); }},
    {ExprAtan, [](double x) { return std::atan(x); }},
    {ExprAcot, [](double x) { return pi / 2 - std::atan(x); }},
    {ExprAsec, [](double x) { return std::atan(std::sqrt(x * x - 1)) + branchOffset(x); }},
    {ExprAcsc, [](double x) { return std::atan(1 / std::sqrt(x * x - 1)) + branchOffset(x); }},
    {ExprSinh, [](double x) { return expDifference(x) / 2; }},
    {ExprCosh, [](double x) { return expSum(x) / 2; }},
    {ExprTanh, [](double x) { return expDifference(x) / expSum(x); }},
    {ExprCoth, [](double x) { return expSum(x) / expDifference(x); }},
    {ExprSech, [](double x) { return 2 / expSum(x); }},
    {ExprCsch, [](double x) { return 2 / expDifference(x); }},
    {ExprAsinh, exprAsinh},
    {ExprAcosh, [](double x) { return std::log(x + std::sqrt(x * x - 1)); }},
    {ExprAtanh, [](double x) { return std::log((1 + x) / (1 - x)) / 2; }},
    {ExprAcoth, [](double x) { return std::log((x + 1) / (x - 1)) / 2; }},
    {ExprAsech, [](double x) { return std::log((1 + std::sqrt(1 - x * x)) / x); }},
    {ExprAcsch, [](double x) { return std::log((1 + exprSign(x) * std::sqrt(x * x + 1)) / x); }},
};

} // namespace

double roundHalfUp(double x) {
    return std::floor(x + kRoundingOffset);
}

double roundHalfUpDecimal(double x) {
    return decimalFloor(x + kRoundingOffset);
}

double roundToPowerOfTen(double x, int power) {
    return roundAtPowerOfTen(x, power, roundHalfUp);
}

double roundDecimalToPowerOfTen(double x, int power) {
    return roundAtPowerOfTen(x, power, roundHalfUpDecimal);
}

std::optional<double> roundToPlaces(double x, double places) {
    if (!(places <= std::numeric_limits<double>::max_exponent10)) return std::nullopt;
    return shiftPlaces(x, truncateToLong(places), roundHalfUpDecimal);
}

double truncateToPlaces(double x, int places) {
    return shiftPlaces(x, places, [](double scaled) { return std::floor(scaled); });
}

int decimalExponent(double x) {
    return truncateToShort(std::floor(std::log(std::abs(x)) / std::log(10.0)));
}

std::int32_t truncateToLong(double x) {
    return truncateTo<std::int32_t>(x);
}

std::int16_t truncateToShort(double x) {
    return truncateTo<std::int16_t>(x);
}

bool isWholeNumber(double x) {
    return std::isfinite(x) && x == std::floor(x);
}

double exprSign(double x) {
    return (x > 0) - (x < 0);
}

std::int16_t signAsShort(double x) {
    return static_cast<std::int16_t>(exprSign(x));
}

std::optional<ScaledWholes> scaleToWholes(double a, double b) {
    constexpr double kLargestScale = 1e6;
    for (double scale = 1; scale <= kLargestScale; scale *= 10) {
        const auto first = nearWhole(a * scale);
        const auto second = nearWhole(b * scale);
        if (first && second) return ScaledWholes{*first, *second, scale};
    }
    return std::nullopt;
}

double calcGcf(double a, double b) {
    if (a == 0) return 1;
    // On the doubles nearest to 8.4 and 4 the rule ends with a remainder of rounding errors, not with 0.4.
    const auto wholes = scaleToWholes(a, b);
    return wholes ? euclid(wholes->first, wholes->second) / wholes->scale : euclid(a, b);
}

double remainderOf(double dividend, double divisor) {
    // Rounding the remainder of the doubles would absorb their errors too, but turns 1.5 into 2.
    if (const auto wholes = scaleToWholes(dividend, divisor))
        return std::fmod(wholes->first, wholes->second) / wholes->scale;
    return roundHalfUp(std::fmod(dividend, divisor));
}

double greatestCommonFactor(double a, double b) {
    const auto wholeA = nearWhole(a);
    const auto wholeB = nearWhole(b);
    return wholeA && wholeB ? calcGcf(*wholeB, *wholeA) : 1;
}

std::optional<double> exprFactorial(double n) {
    n = decimalTrunc(n);
    if (!(n <= kLargestFactorial)) return std::nullopt;
    double product = 1;
    for (int factor = 2; factor <= n; ++factor) product *= factor;
    return product;
}

std::optional<double> largestSquareFactor(double x) {
    x = snapToWhole(x);
    if (!(std::abs(x) <= kLargestExactWhole)) return std::nullopt;
    auto rest = static_cast<std::uint64_t>(std::abs(x));
    std::uint64_t root = 1;
    for (std::uint64_t divisor = 2; divisor * divisor * divisor <= rest; ++divisor) {
        for (; rest % (divisor * divisor) == 0; rest /= divisor * divisor) root *= divisor;
        if (rest % divisor == 0) rest /= divisor;
    }
    // What is left has at most two prime factors: it is a square, or holds none.
    const auto last = static_cast<std::uint64_t>(std::llround(std::sqrt(static_cast<double>(rest))));
    return static_cast<double>(rest > 0 && last * last == rest ? root * last : root);
}

double countZeros(double x) {
    return static_cast<double>(std::ranges::count(printFixed(x, 0), u'0'));
}

std::optional<double> exprStatistic(char16_t statistic, std::vector<double> values, std::size_t rangeSize) {
    enum Statistic : char16_t { Mean = u'1', Mode, ModeCount, Median, StandardDeviation };
    const double sum = std::accumulate(values.begin(), values.end(), 0.0);
    if (statistic < Mean || statistic > StandardDeviation) return sum;
    if (values.empty() || !std::isfinite(sum)) return std::nullopt;

    const auto count = static_cast<double>(std::max(rangeSize, values.size()));
    const auto frequency = [&](double value) { return std::ranges::count(values, value); };
    const double mode = *std::ranges::max_element(values, {}, frequency);
    switch (statistic) {
    case Mean: return sum / count;
    case Mode: return mode;
    case ModeCount: {
        const auto most = frequency(mode);
        return static_cast<double>(std::ranges::count(values, most, frequency) / most);
    }
    case Median: std::ranges::sort(values); return (values[(values.size() - 1) / 2] + values[values.size() / 2]) / 2;
    default: {
        const double squares = std::inner_product(values.begin(), values.end(), values.begin(), 0.0);
        return std::sqrt(std::abs((squares - sum * sum / count) / count));
    }
    }
}

double exprAcosh(double x) {
    return std::abs(x) >= 1 ? findMathFunction(ExprAcosh)(x) : 0;
}

double exprAsinh(double x) {
    return std::log(x + std::sqrt(x * x + 1));
}

MathFunction findMathFunction(char16_t code) {
    const auto formula = std::ranges::find(kFormulas, code, &Formula::code);
    return formula == std::end(kFormulas) ? nullptr : formula->compute;
}

} // namespace quillet
