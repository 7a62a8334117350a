#pragma once

#include "calc/number/Number.h"

#include <cstddef>
#include <optional>
#include <vector>

/// The operations of a calculation, on exact numbers (see `Number`): the one arithmetic of keys, of the answers checked
/// against them and of plots, which may approximate it in doubles where a point needs no exact value. Each answers
/// nothing where its value is not a real number or cannot be had, as at the tangent of 90°, the logarithm of 0 or the
/// factorial of 6000; a calculation then draws again, and an expression counts as undefined.
namespace quillet {

using CalcFunction = std::optional<Number> (*)(const Number& x);
using CalcOperation = std::optional<Number> (*)(const Number& left, const Number& right);

/// The formula behind a one-operand code; null for any other code. The factorial is that of the number truncated
/// toward zero, and of nothing below 0.
CalcFunction findCalcFunction(char16_t code);

/// The formula behind a two-operand code, `left` being the operand written first; null for any other code. Rounding
/// to places takes the ceiling of the places, and no more than `kMostRoundedPlaces`; significant digits are counted
/// toward zero. The common factor is that of `Number::commonFactor`, of numbers that are not whole too.
CalcOperation findCalcOperation(char16_t code);

/// The most places that a number is rounded to; more would stand for nothing that a key can show.
inline constexpr int kMostRoundedPlaces = 308;

/// The largest whole number whose square divides the floor of |x|; nothing once that is too large to factor
/// (at 2^64 and above).
std::optional<Number> largestSquareFactor(const Number& x);

/// A statistic of the values, by the unit that names it after "@" in a calculation: '1' the mean, '2' the mode (of
/// the most frequent values the first), '3' how many values are that frequent, '4' the median, '5' the population
/// standard deviation; any other unit gives the sum. The values are those of the defined variables of a range of
/// `rangeSize` variables: the mean and the standard deviation divide by the size of the range, so that a variable that
/// is not defined is passed over but counted. Nothing when a statistic has no values.
std::optional<Number> calcStatistic(char16_t statistic, std::vector<Number> values, std::size_t rangeSize);

} // namespace quillet
