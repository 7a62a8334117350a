/*
 * Cuts doubles to decimal places or integer types and finds the common factor of two, keeping no
 * state.
 */
#include "calc/expression/ExprMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillet {
namespace {

template <typename Integer>
Integer truncateTo(double x) {
    using Limits = std::numeric_limits<Integer>;
    // A NaN would pass through the clamp, and casting it is undefined, so it becomes 0 first.
    return std::isnan(x) ? 0 : static_cast<Integer>(std::clamp<double>(x, Limits::min(), Limits::max()));
}

} // namespace

double truncateToPlaces(double x, int places) {
    // One multiplication by 10^n would round differently.
    for (int i = 0; i < places; ++i) x *= 10;
    // The floor moves negative numbers away from zero: -1.25 at one place goes through -12.5 and
    // -13 to -1.3.
    x = std::floor(x);
    for (int i = 0; i < places; ++i) x /= 10;
    return x;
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

double greatestCommonFactor(double a, double b) {
    // From 12 and 18 the loop goes to (6, 12) and (0, 6), leaving 6; an `a` of 0 leaves |b|.
    if (!isWholeNumber(a) || !isWholeNumber(b) || b == 0) return 1;
    a = std::abs(a);
    b = std::abs(b);
    while (a != 0) b = std::fmod(b, a), std::swap(a, b);
    return b;
}

} // namespace quillet
