#pragma once

#include <cstdint>

/// The little arithmetic that is done in doubles: on the uniform draws of a range, and on the counts and whole
/// numbers that a question's texts give as doubles. Keys are computed with exact numbers (see `Number`), never here.
namespace quillet {

/// Cut downwards at that many decimal places, a place at a time.
double truncateToPlaces(double x, int places);

/// Toward zero, stopping at the limits of the type; 0 for a NaN.
std::int32_t truncateToLong(double x);
std::int16_t truncateToShort(double x);
bool isWholeNumber(double x);

/// Euclid's rule on the magnitudes; 1 when `b` is 0 or either is not a whole number.
double greatestCommonFactor(double a, double b);

} // namespace quillet
