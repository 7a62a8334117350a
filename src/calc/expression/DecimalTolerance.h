#pragma once

#include <optional>

/// How far a double may miss a decimal that a teacher wrote and still stand for it. Every whole-number test of a drawn
/// or calculated value (floor, ceiling, modulo, integer division, common factors, factorials, primes) and every sum
/// that cancels asks here, and nowhere else.
///
/// Binary doubles hold few of the decimals that a teacher writes: 0.57 is kept a little below itself, so that 100 x
/// 0.57 comes out as 56.99999999999999 and its floor as 56. Each step of a calculation misses by at most half a unit
/// in the last place, a relative 1.1e-16. Two different decimals of at most nine significant digits, on the other
/// hand, lie at least a relative 1e-9 apart, and so does such a decimal from every whole number that it is not: the
/// ninth digit is the smallest step either can take. The tolerance, a relative 1e-12, lies between the two, with a
/// factor of a thousand on the side of the decimals and of several thousand steps' misses on the side of the doubles:
/// for every value of at most nine significant digits, the whole numbers and the zeros that exact decimal arithmetic
/// gives are the ones that come out.
namespace quillet {

inline constexpr double kDecimalTolerance = 1e-12;

/// The whole number that `x` stands for, when it lies within the tolerance of one. Numbers so large that the
/// tolerance spans half a unit (above 5e11) stand for nothing but themselves; so do infinities and NaN.
std::optional<double> nearWhole(double x);
/// `x`, or the whole number it stands for.
double snapToWhole(double x);
bool isDecimalWhole(double x);

/// The floor and the truncation of the number that `x` stands for.
double decimalFloor(double x);
double decimalTrunc(double x);

/// The sum `left` + `right` that was computed, or 0 when it is below the tolerance of the larger operand: what is left
/// when 0.3 x q and q / 10 x 3 cancel is a residue of rounding, not a number.
double cancelResidue(double sum, double left, double right);

} // namespace quillet
