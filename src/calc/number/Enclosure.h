#pragma once

#include <optional>

/// Intervals of the hardware's widest floating type that provably hold a value, for deciding most questions about an
/// approximation without MPFR.
///
/// Every operation of IEEE arithmetic rounds to nearest, so its exact result lies within one unit in the last place
/// of what it gives; each end here is moved one unit outward after each operation, and the functions that the
/// hardware has no instruction for are summed from their series with a proven bound on what is left out. An
/// enclosure is therefore some units wider than the value's interval at as many bits, and less often decides; it
/// never decides otherwise. Where an end is not finite, or a function is asked beyond the range its bounds are proven
/// for, there is none; an end nearer 0 than `kLeastMagnitude` is moved out to it, or to 0.
namespace quillet::enclosure {

/// Of 64 significant bits where the hardware has them, as MPFR's first intervals do, so that what those decide
/// (a short decimal of fifteen digits told from a value beside it) these mostly decide too.
using Real = long double;

struct Enclosure {
    Real lo = 0;
    Real hi = 0;

    bool isPoint() const { return lo == hi; }
};

/// No end is nonzero and of smaller magnitude, so that nothing an enclosure decides lies where a value may be taken
/// as equal to a bound at 1,024 bits (see `Number`): two distinct ends are far more than 2^-1000 apart.
inline constexpr Real kLeastMagnitude = 0x1p-900L;

using Result = std::optional<Enclosure>;

/// The number itself, which holds its own exact value.
Result point(Real value);
/// The value of a number that was rounded to nearest from it.
Result around(Real rounded);

Result add(const Enclosure& a, const Enclosure& b);
Result subtract(const Enclosure& a, const Enclosure& b);
Result multiply(const Enclosure& a, const Enclosure& b);
/// None where the divisor may be 0.
Result divide(const Enclosure& a, const Enclosure& b);
/// Of a value known to be at least 0: an end below 0 is read as 0.
Result squareRoot(const Enclosure& x);
Result exp(const Enclosure& x);
/// Of a value above 0; none where an end is not.
Result ln(const Enclosure& x);
Result sin(const Enclosure& x);
Result cos(const Enclosure& x);
Result atan(const Enclosure& x);
/// A base of at least 0 (an end below 0 is read as 0) to any exponent; none where the base may be 0.
Result power(const Enclosure& base, const Enclosure& exponent);
/// ln(1 + t) and (1 + t)^exponent, of t above -1: as exact near t = 0 as t itself is, where 1 + t would have lost
/// the digits of t that the power of a rate compounded over many periods turns on.
Result lnOfOnePlus(const Enclosure& t);
Result powerOfOnePlus(const Enclosure& t, const Enclosure& exponent);

/// π and e.
Enclosure pi();
Enclosure euler();

} // namespace quillet::enclosure
