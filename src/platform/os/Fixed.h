#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quillet {

/// A 16.16 fixed-point number. Every operation saturates instead of overflowing.
using Fixed = std::int32_t;

inline constexpr Fixed kFixedOne = 0x10000;
inline constexpr Fixed kFixedHalf = 0x8000;

constexpr std::int32_t saturate32(std::int64_t value) {
    using Limits = std::numeric_limits<std::int32_t>;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, Limits::min(), Limits::max()));
}

constexpr Fixed toFixed(std::int32_t whole) {
    return saturate32(std::int64_t{whole} * kFixedOne);
}

/// The nearest whole number; halves go up.
constexpr std::int32_t fixedRound(Fixed value) {
    return static_cast<std::int32_t>((std::int64_t{value} + kFixedHalf) >> 16);
}

constexpr std::int32_t fixedFloor(Fixed value) {
    return value >> 16;
}

constexpr double fixedToDouble(Fixed value) {
    return static_cast<double>(value) / kFixedOne;
}

constexpr Fixed fixedMultiply(Fixed a, Fixed b) {
    return saturate32((std::int64_t{a} * b + kFixedHalf) >> 16);
}

/// Also the ratio of two whole numbers. A zero divisor gives the extreme of the dividend's sign.
constexpr Fixed fixedDivide(Fixed dividend, Fixed divisor) {
    if (divisor == 0) return dividend < 0 ? std::numeric_limits<Fixed>::min() : std::numeric_limits<Fixed>::max();
    return saturate32(std::int64_t{dividend} * kFixedOne / divisor);
}

} // namespace quillet
