#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

/// The arithmetic that the expression tree and the formula engine share. Stored questions compute their keys with
/// these exact formulas, so none may be swapped for a more accurate library call.
namespace quillet {

/// Halves go up (-2.5 gives -2), and so does what misses a half by a representation error.
double roundHalfUp(double x);
/// Halves of the decimal that `x` stands for go up (see `DecimalTolerance.h`), however far the double misses it.
/// This is the rounding of everything that a test shows and keys.
double roundHalfUpDecimal(double x);
/// To the nearest multiple of 10^power, halves up. With a negative power, a number of no more than -power decimals
/// comes back as the double nearest to it, so that a whole number stays whole. Stored values are recovered with it.
double roundToPowerOfTen(double x, int power);
/// The same with the halves of `roundHalfUpDecimal`, for values that are calculated and shown.
double roundDecimalToPowerOfTen(double x, int power);
/// With the halves of `roundHalfUpDecimal`. Nothing for more places than a double can be scaled by. No places, or
/// fewer, give a whole number.
std::optional<double> roundToPlaces(double x, double places);
/// Cut downwards at that many decimal places.
double truncateToPlaces(double x, int places);
/// floor(log10 |x|), for a finite x other than 0.
int decimalExponent(double x);

/// Toward zero, stopping at the limits of the type; 0 for a NaN.
std::int32_t truncateToLong(double x);
std::int16_t truncateToShort(double x);
bool isWholeNumber(double x);

double exprSign(double x);
std::int16_t signAsShort(double x);

/// Two numbers of at most six decimals, scaled by the smallest power of ten that makes both whole.
struct ScaledWholes {
    double first, second;
    double scale;
};
/// Nothing when either number has more decimals than the tolerance of `DecimalTolerance.h` allows.
std::optional<ScaledWholes> scaleToWholes(double a, double b);

/// Euclid's rule on the magnitudes, whole or not; 1 when `a` is 0. Decimals are scaled to whole numbers for it, so
/// that 8.4 and 4 give 0.4.
double calcGcf(double a, double b);
/// What is left of `dividend` after taking out `divisor` a whole number of times; it has the dividend's sign. Decimals
/// are scaled to whole numbers for it, so that 7.5 and 2 give 1.5, and the rounding errors of a calculation do not
/// count, so that 0.7 / 0.1 and 7 give 0. Other numbers give the nearest whole number to the remainder.
double remainderOf(double dividend, double divisor);
/// 1 when `b` is 0 or either does not stand for a whole number.
double greatestCommonFactor(double a, double b);

/// Of the whole number from 0 that `n` stands for, truncated; nothing when the result overflows.
std::optional<double> exprFactorial(double n);
/// The largest whole number whose square divides the floor of the |x| that the decimal stands for; nothing once doubles
/// no longer tell whole numbers apart.
std::optional<double> largestSquareFactor(double x);
/// How many digits of x, printed without decimals, are 0.
double countZeros(double x);

/// A statistic of the values, by the unit that names it after "@" in a calculation: '1' the mean, '2' the mode (of
/// the most frequent values the first), '3' how many values are that frequent, '4' the median, '5' the population
/// standard deviation; any other unit gives the sum. The values are those of the defined variables of a range of
/// `rangeSize` variables: the mean and the standard deviation divide by the size of the range, so that a variable that
/// is not defined is passed over but counted. Nothing when a statistic has no values or they overflow.
std::optional<double> exprStatistic(char16_t statistic, std::vector<double> values, std::size_t rangeSize);

/// 0 outside its domain.
double exprAcosh(double x);
double exprAsinh(double x);

using MathFunction = double (*)(double);

/// The formula behind a one-operand code, with no test of its domain; null for any other code, and for the factorial
/// and the square factor, which can fail.
MathFunction findMathFunction(char16_t code);

} // namespace quillet
