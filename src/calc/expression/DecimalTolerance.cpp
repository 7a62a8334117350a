#include "calc/expression/DecimalTolerance.h"

#include <algorithm>
#include <cmath>

namespace quillet {
namespace {

/// Beyond it the tolerance of a number reaches half a unit, and a half could be taken for the whole number above.
constexpr double kLargestTolerated = 0.5 / kDecimalTolerance;

} // namespace

std::optional<double> nearWhole(double x) {
    if (!(std::abs(x) < kLargestTolerated))
        return std::isfinite(x) && x == std::floor(x) ? std::optional{x} : std::nullopt;
    const double nearest = std::round(x);
    if (std::abs(x - nearest) <= kDecimalTolerance * std::abs(x)) return nearest;
    return std::nullopt;
}

double snapToWhole(double x) {
    return nearWhole(x).value_or(x);
}

bool isDecimalWhole(double x) {
    return nearWhole(x).has_value();
}

double decimalFloor(double x) {
    return std::floor(snapToWhole(x));
}

double decimalTrunc(double x) {
    return std::trunc(snapToWhole(x));
}

double cancelResidue(double sum, double left, double right) {
    return std::abs(sum) < kDecimalTolerance * std::max(std::abs(left), std::abs(right)) ? 0 : sum;
}

} // namespace quillet
