#pragma once

#include "calc/number/Number.h"

#include <cstddef>
#include <optional>
#include <vector>

/// The functions of a calculation, on exact numbers (see `Number`). Each answers nothing where its value is not a real
/// number, as at the tangent of 90° or the logarithm of 0; the calculation then draws again.
namespace quillet {

using CalcFunction = std::optional<Number> (*)(const Number& x);

/// The formula behind a one-operand code; null for any other code, and for the factorial and the square factor,
/// which the evaluator reports on itself.
CalcFunction findCalcFunction(char16_t code);

/// The largest whole number whose square divides the floor of |x|; nothing once that is too large to factor
/// (above 2^53).
std::optional<Number> largestSquareFactor(const Number& x);

/// A statistic of the values, by the unit that names it after "@" in a calculation: '1' the mean, '2' the mode (of
/// the most frequent values the first), '3' how many values are that frequent, '4' the median, '5' the population
/// standard deviation; any other unit gives the sum. The values are those of the defined variables of a range of
/// `rangeSize` variables: the mean and the standard deviation divide by the size of the range, so that a variable that
/// is not defined is passed over but counted. Nothing when a statistic has no values.
std::optional<Number> calcStatistic(char16_t statistic, std::vector<Number> values, std::size_t rangeSize);

} // namespace quillet
