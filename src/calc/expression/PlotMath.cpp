/*
 * Computes plot values in plain doubles: findPlotFunction picks a function of one argument by its
 * code, and plotPower raises to a fraction. Where there is no real value the answer is often NaN
 * instead of an error, partly through tests and partly through what the library's roots and
 * logarithms return. No state is kept between calls.
 */
#include "calc/expression/PlotMath.h"

#include "calc/expression/ExprMath.h"
#include "calc/expression/Postfix.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>

namespace quillet {
namespace {

using std::numbers::pi;

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

double sign(double x) {
    return (x > 0) - (x < 0);
}

double expSum(double x) {
    return std::exp(x) + std::exp(-x);
}

double expDifference(double x) {
    return std::exp(x) - std::exp(-x);
}

double arcsine(double x) {
    // At 1 and -1 the root is 0 and the quotient would divide by it, so the ends are answered
    // directly.
    return std::abs(x) == 1 ? x * pi / 2 : std::atan(x / std::sqrt(1 - x * x));
}

/// What the inverse secant and cosecant of a negative number are moved by.
double branchOffset(double x) {
    // Zero for a positive x and -pi for a negative one: the inverse secant of -2 is pi/3 - pi, or
    // -2pi/3.
    return (sign(x) - 1) * pi / 2;
}

double realPower(double base, double exponent) {
    // Zero to a negative power would otherwise come out of pow as an infinity.
    if ((base == 0 && exponent < 0) || (base < 0 && !isWholeNumber(exponent))) return kNotANumber;
    return std::pow(base, exponent);
}

struct Formula {
    ExprCode code;
    PlotFunction compute;
};

// Entries without a domain test rely on the root: the inverse secant of 0.5 takes the root of
// -0.75, which is NaN. Negation answers 0 for 0 to avoid a negative zero.
constexpr Formula kFormulas[] = {
    {ExprAbs, [](double x) { return std::abs(x); }},
    {ExprLn, [](double x) { return x > 0 ? std::log(x) : kNotANumber; }},
    {ExprNegate, [](double x) { return x == 0 ? 0 : -x; }},
    {ExprReciprocal, [](double x) { return x == 0 ? kNotANumber : 1 / x; }},
    {ExprSqrt, [](double x) { return std::sqrt(x); }},
    {ExprSin, [](double x) { return std::sin(x); }},
    {ExprCos, [](double x) { return std::cos(x); }},
    {ExprTan, [](double x) { return std::tan(x); }},
    {ExprCot, [](double x) { return std::tan(x) == 0 ? kNotANumber : 1 / std::tan(x); }},
    {ExprSec, [](double x) { return 1 / std::cos(x); }},
    {ExprCsc, [](double x) { return std::sin(x) == 0 ? kNotANumber : 1 / std::sin(x); }},
    {ExprAsin, [](double x) { return std::abs(x) <= 1 ? arcsine(x) : kNotANumber; }},
    {ExprAcos, [](double x) { return std::abs(x) <= 1 ? pi / 2 - arcsine(x) : kNotANumber; }},
    {ExprAtan, [](double x) { return std::atan(x); }},
    {ExprAcot, [](double x) { return pi / 2 - std::atan(x); }},
    {ExprAsec, [](double x) { return std::atan(std::sqrt(x * x - 1)) + branchOffset(x); }},
    {ExprAcsc, [](double x) { return std::atan(1 / std::sqrt(x * x - 1)) + branchOffset(x); }},
    {ExprSinh, [](double x) { return expDifference(x) / 2; }},
    {ExprCosh, [](double x) { return expSum(x) / 2; }},
    {ExprTanh, [](double x) { return expDifference(x) / expSum(x); }},
    {ExprCoth, [](double x) { return expSum(x) / expDifference(x); }},
    {ExprSech, [](double x) { return 2 / expSum(x); }},
    {ExprCsch, [](double x) { return x == 0 ? kNotANumber : 2 / expDifference(x); }},
    {ExprAsinh, [](double x) { return std::log(x + std::sqrt(x * x + 1)); }},
    {ExprAcosh, [](double x) { return std::log(x + std::sqrt(x * x - 1)); }},
    {ExprAtanh, [](double x) { return std::abs(x) <= 1 ? std::log((1 + x) / (1 - x)) / 2 : kNotANumber; }},
    {ExprAcoth, [](double x) { return std::abs(x) > 1 ? std::log((x + 1) / (x - 1)) / 2 : kNotANumber; }},
    {ExprAsech, [](double x) { return x > 0 && x <= 1 ? std::log((1 + std::sqrt(1 - x * x)) / x) : kNotANumber; }},
    {ExprAcsch, [](double x) { return x == 0 ? kNotANumber : std::log((1 + sign(x) * std::sqrt(x * x + 1)) / x); }},
};

} // namespace

PlotFunction findPlotFunction(char16_t code) {
    const auto formula = std::ranges::find(kFormulas, code, &Formula::code);
    // Null for a code outside the table, so the answer must be tested before it is called.
    return formula == std::end(kFormulas) ? nullptr : formula->compute;
}

double plotPower(double base, double numerator, double denominator) {
    if (denominator == 0) return kNotANumber;
    // An odd root of a negative number is real, but pow cannot tell a third from its rounded
    // double. So the root is taken of the absolute value and the sign put back: -8 to 2/3 gives
    // the root -2 and then 4.
    if (denominator != 1 && isWholeNumber(numerator) && isWholeNumber(denominator)) {
        const double factor = greatestCommonFactor(numerator, denominator);
        // Reducing first makes 2/6 count as 1/3. The test is for nonzero because fmod gives -1 for
        // a negative odd value.
        if (std::fmod(denominator / factor, 2) != 0) {
            const double root = realPower(std::abs(base), factor / denominator);
            return realPower(base < 0 ? -root : root, numerator / factor);
        }
    }
    // A negative base with an even reduced denominator, such as -4 to 1/2, ends here and gives
    // NaN.
    return realPower(base, numerator / denominator);
}

} // namespace quillet
