#pragma once

/// The continuous functions of the expression tree in doubles, for drawing: a plot asks for thousands of points, and
/// a pixel needs no exact value. A value outside a function's domain is NaN. Keys never come from here (see `Number`).
namespace quillet {

using PlotFunction = double (*)(double);

/// Null for the codes of the functions that a plot takes from the exact value instead: the factorial and the other
/// functions of whole numbers, whose value a double a little off the operand would change by a unit.
PlotFunction findPlotFunction(char16_t code);

/// `base` to `exponent`; NaN where the power is not real. `exponent` is the quotient `numerator` / `denominator` when
/// the tree writes it so, and a negative base has a real root when that denominator is odd in lowest terms.
double plotPower(double base, double numerator, double denominator = 1);

} // namespace quillet
