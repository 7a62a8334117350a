#include "calc/number/Enclosure.h"

#include <mpfr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace quillet::enclosure {
namespace {

// ---- ends moved outward ----

constexpr Real kInfinity = std::numeric_limits<Real>::infinity();

/// Scaling an end of 64 significant bits by these, rounded to nearest, moves it outward by more than the half unit that
/// rounding to nearest moved it inward; both are exact. Numbers of other widths take their neighbours instead.
constexpr Real kShrink = 1 - 0x1p-62L;
constexpr Real kGrow = 1 + 0x1p-62L;
constexpr bool kScales = std::numeric_limits<Real>::digits == 64;
/// Above this magnitude an end has its full precision, and is far from the least numbers.
constexpr Real kFullPrecision = std::numeric_limits<Real>::min() * 0x1p64L;

/// The neighbour of an end that scaling does not move far enough, or none of an end that is not finite.
[[gnu::cold, gnu::noinline]] Real neighbour(Real x, Real toward) {
    return std::isfinite(x) ? std::nextafter(x, toward) : x;
}

[[gnu::always_inline]] inline Real nextUp(Real x) {
    if (kScales && x > kFullPrecision) return x * kGrow;
    if (kScales && x < -kFullPrecision) return x * kShrink;
    return neighbour(x, kInfinity);
}

[[gnu::always_inline]] inline Real nextDown(Real x) {
    if (kScales && x > kFullPrecision) return x * kShrink;
    if (kScales && x < -kFullPrecision) return x * kGrow;
    return neighbour(x, -kInfinity);
}

/// The working interval: its ends are never checked until a result is given, for every series below is summed over
/// values far inside the range of doubles.
struct Span {
    Real lo;
    Real hi;
};

Span exactly(Real x) {
    return {x, x};
}

[[gnu::always_inline]] inline Span plus(Span a, Span b) {
    return {nextDown(a.lo + b.lo), nextUp(a.hi + b.hi)};
}

[[gnu::always_inline]] inline Span minus(Span a, Span b) {
    return {nextDown(a.lo - b.hi), nextUp(a.hi - b.lo)};
}

Span negated(Span a) {
    return {-a.hi, -a.lo};
}

[[gnu::always_inline]] inline Span times(Span a, Span b) {
    // A product of ends of at least 0 is at least 0, even where it falls below the least numbers.
    if (a.lo >= 0 && b.lo >= 0) return {std::max(nextDown(a.lo * b.lo), Real{0}), nextUp(a.hi * b.hi)};
    Real least = a.lo * b.lo, greatest = least;
    for (const Real product : {a.lo * b.hi, a.hi * b.lo, a.hi * b.hi}) {
        least = std::min(least, product);
        greatest = std::max(greatest, product);
    }
    return {nextDown(least), nextUp(greatest)};
}

/// The divisor holds no 0.
Span over(Span a, Span b) {
    const std::array quotients{a.lo / b.lo, a.lo / b.hi, a.hi / b.lo, a.hi / b.hi};
    const auto [least, greatest] = std::ranges::minmax(quotients);
    return {nextDown(least), nextUp(greatest)};
}

[[gnu::always_inline]] inline Span squared(Span a) {
    const Real least = a.lo > 0 ? a.lo : (a.hi < 0 ? -a.hi : 0);
    const Real most = std::max(std::abs(a.lo), std::abs(a.hi));
    return {std::max(nextDown(least * least), Real{0}), nextUp(most * most)};
}

Real magnitude(Span a) {
    return std::max(std::abs(a.lo), std::abs(a.hi));
}

/// Widened on both sides by at most `bound`.
[[gnu::always_inline]] inline Span give(Span a, Real bound) {
    return {nextDown(a.lo - bound), nextUp(a.hi + bound)};
}

Span scaledByTwoTo(Span a, int power) {
    return {std::ldexp(a.lo, power), std::ldexp(a.hi, power)};
}

/// Whether the arithmetic rounds to as many bits as the type has, which the bounds here rest on. A machine that
/// emulates it with fewer (as some instruction-level tools do) gets no enclosures, and asks MPFR instead.
bool roundsAtFullPrecision() {
    static const bool full = [] {
        volatile Real one = 1;
        volatile Real least = std::numeric_limits<Real>::epsilon();
        return one + least != one && (one + least) - one == least;
    }();
    return full;
}

/// An end nearer 0 than `kLeastMagnitude` is moved outward to 0 or to it, which keeps the value inside.
Result checked(Span a) {
    if (!roundsAtFullPrecision()) return std::nullopt;
    if (!std::isfinite(a.lo) || !std::isfinite(a.hi) || !(a.lo <= a.hi)) return std::nullopt;
    if (std::abs(a.lo) < kLeastMagnitude) a.lo = a.lo > 0 ? 0 : (a.lo < 0 ? -kLeastMagnitude : a.lo);
    if (std::abs(a.hi) < kLeastMagnitude) a.hi = a.hi < 0 ? 0 : (a.hi > 0 ? kLeastMagnitude : a.hi);
    return Enclosure{a.lo, a.hi};
}

/// What a function gives where its bounds do not hold: `checked` refuses it.
constexpr Span kNoSpan{std::numeric_limits<Real>::quiet_NaN(), std::numeric_limits<Real>::quiet_NaN()};

Span spanOf(const Enclosure& x) {
    return {x.lo, x.hi};
}

// ---- constants, made once with MPFR's directed rounding ----

constexpr mpfr_prec_t kWorkingBits = 256;
/// Bits of the leading part of a constant that a whole multiplier of up to 2^20 keeps exact.
constexpr mpfr_prec_t kLeadingBits = 32;

/// The terms kept of each series, and bounds, proven in the comments where they are used, of what the rest add.
constexpr int kExpTerms = 18;
constexpr int kSineTerms = 11;
constexpr int kCosineTerms = 12;
constexpr int kAreaTangentTerms = 14;
constexpr int kArctangentTerms = 30;

/// A constant split as an exact Real that a whole number of up to 2^20 multiplies exactly, and the rest.
struct Split {
    Real leading = 0;
    Span rest{};
};

struct Constants {
    Span pi{}, e{};
    Split ln2Split, halfPiSplit;
    std::array<Span, kExpTerms> inverseFactorials{};
    std::array<Span, kSineTerms> sineCoefficients{};
    std::array<Span, kCosineTerms> cosineCoefficients{};
    std::array<Span, kAreaTangentTerms> areaTangentCoefficients{};
    std::array<Span, kArctangentTerms> arctangentCoefficients{};

    Constants() {
        mpfr_t value, leading;
        mpfr_init2(value, kWorkingBits);
        mpfr_init2(leading, kLeadingBits);
        const auto enclose = [&](mpfr_srcptr x) { return Span{mpfr_get_ld(x, MPFR_RNDD), mpfr_get_ld(x, MPFR_RNDU)}; };
        const auto split = [&](mpfr_srcptr x) {
            mpfr_set(leading, x, MPFR_RNDN);
            Split parts{mpfr_get_ld(leading, MPFR_RNDN), {}};
            mpfr_t rest;
            mpfr_init2(rest, kWorkingBits);
            mpfr_sub(rest, x, leading, MPFR_RNDN); // exact: the leading part has far fewer bits
            parts.rest = enclose(rest);
            mpfr_clear(rest);
            return parts;
        };
        mpfr_const_pi(value, MPFR_RNDN);
        pi = {mpfr_get_ld(value, MPFR_RNDD), mpfr_get_ld(value, MPFR_RNDU)};
        // The 256-bit value is itself rounded; its error is far below what rounding to a Real moves.
        pi = {nextDown(pi.lo), nextUp(pi.hi)};
        mpfr_div_2ui(value, value, 1, MPFR_RNDN);
        halfPiSplit = split(value);
        halfPiSplit.rest = {nextDown(halfPiSplit.rest.lo), nextUp(halfPiSplit.rest.hi)};
        mpfr_const_log2(value, MPFR_RNDN);
        ln2Split = split(value);
        ln2Split.rest = {nextDown(ln2Split.rest.lo), nextUp(ln2Split.rest.hi)};
        mpfr_set_ui(value, 1, MPFR_RNDN);
        mpfr_exp(value, value, MPFR_RNDN);
        e = enclose(value);
        e = {nextDown(e.lo), nextUp(e.hi)};

        // Reciprocals of whole numbers, each rounded down and up from the exact divisor.
        mpfr_t divisor;
        mpfr_init2(divisor, kWorkingBits);
        const auto reciprocal = [&](int sign) {
            Span ends{};
            mpfr_ui_div(value, 1, divisor, MPFR_RNDD);
            ends.lo = mpfr_get_ld(value, MPFR_RNDD);
            mpfr_ui_div(value, 1, divisor, MPFR_RNDU);
            ends.hi = mpfr_get_ld(value, MPFR_RNDU);
            return sign < 0 ? negated(ends) : ends;
        };
        const auto factorial = [&](int n) { mpfr_fac_ui(divisor, static_cast<unsigned long>(n), MPFR_RNDN); };
        const auto alternating = [](int j) { return j % 2 == 0 ? 1 : -1; };
        for (int i = 0; i < kExpTerms; ++i) {
            factorial(i);
            inverseFactorials[i] = reciprocal(1);
        }
        for (int j = 0; j < kSineTerms; ++j) {
            factorial(2 * j + 1);
            sineCoefficients[j] = reciprocal(alternating(j));
        }
        for (int j = 0; j < kCosineTerms; ++j) {
            factorial(2 * j);
            cosineCoefficients[j] = reciprocal(alternating(j));
        }
        for (int j = 0; j < kArctangentTerms; ++j) {
            mpfr_set_ui(divisor, static_cast<unsigned long>(2 * j + 1), MPFR_RNDN);
            arctangentCoefficients[j] = reciprocal(alternating(j));
            if (j < kAreaTangentTerms) areaTangentCoefficients[j] = reciprocal(1);
        }
        mpfr_clears(value, leading, divisor, static_cast<mpfr_ptr>(nullptr));
    }
};

const Constants& constants() {
    static const Constants made;
    return made;
}

/// Σ coefficient[i] · x^i.
template <std::size_t N>
Span series(const std::array<Span, N>& coefficients, Span x) {
    Span sum = coefficients[N - 1];
    for (std::size_t i = N - 1; i-- > 0;) sum = plus(times(sum, x), coefficients[i]);
    return sum;
}

/// x − k · c, for a constant split so that k times its leading part is exact (|k| ≤ 2^20).
Span reduced(Span x, Real k, const Split& c) {
    return minus(minus(x, exactly(k * c.leading)), times(exactly(k), c.rest));
}

constexpr Real kLargestMultiplier = 0x1p20;

// ---- the functions at a point, or over a narrow span where noted ----

/// Below this e^x is under `kLeastMagnitude`, above it beyond the doubles, which every decision reads it as.
constexpr Real kLeastExponent = -620;
constexpr Real kMostExponent = 709;

Span expAt(Real x) {
    const Constants& c = constants();
    const Real k = std::nearbyint(x / c.ln2Split.leading);
    const Span r = reduced(exactly(x), k, c.ln2Split);
    constexpr Real kLargestExpReduced = 0.35;
    if (!(magnitude(r) <= kLargestExpReduced)) return kNoSpan;
    // The terms left out sum to at most 0.35^18 / 18! · e^0.35 < 1.5e-24.
    constexpr Real kRest = 1e-23;
    return scaledByTwoTo(give(series(c.inverseFactorials, r), kRest), static_cast<int>(k));
}

constexpr Real kSqrtHalf = 0.70710678118654752;

/// ln x = 2 atanh s, from s = (x − 1) / (x + 1) of |s| ≤ 0.1716.
Span lnOfRatio(Span s) {
    constexpr Real kLargestRatio = 0.1716;
    if (!(magnitude(s) <= kLargestRatio)) return kNoSpan;
    // The terms left out: |s| · Σ_{j≥14} s^2j / (2j + 1) ≤ |s| · 0.02945^14 / 29 / (1 − 0.02945) < |s| · 1.4e-23.
    constexpr Real kRelativeRest = 1e-22;
    const Span atanh =
        give(times(s, series(constants().areaTangentCoefficients, squared(s))), magnitude(s) * kRelativeRest);
    return scaledByTwoTo(atanh, 1);
}

Span lnAt(Real x) {
    const Constants& c = constants();
    int exponent = 0;
    Real m = std::frexp(x, &exponent);
    if (m < kSqrtHalf) {
        m *= 2;
        --exponent;
    }
    // m − 1 is exact, for m is within a factor 2 of 1.
    const Span lnM = lnOfRatio(over(exactly(m - 1), plus(exactly(m), exactly(1))));
    const auto e = static_cast<Real>(exponent);
    return plus(plus(exactly(e * c.ln2Split.leading), times(exactly(e), c.ln2Split.rest)), lnM);
}

/// ln(1 + t) of |t| ≤ 0.29, as exact as t is however near 0.
Span lnOfOnePlusAt(Real t) {
    return lnOfRatio(over(exactly(t), plus(exactly(2), exactly(t))));
}

/// The reduced argument of the sines must be within this of 0 for the bounds below.
constexpr Real kLargestReduced = 0.8;

/// sin r and cos r over a span of |r| ≤ 0.8.
Span sineNearZero(Span r) {
    // Left out: at most |r|^23 / 23! ≤ |r| · 0.8^22 / 23! < |r| · 3e-25.
    constexpr Real kRelativeRest = 1e-24;
    return give(times(r, series(constants().sineCoefficients, squared(r))), magnitude(r) * kRelativeRest);
}

Span cosineNearZero(Span r) {
    // Left out: at most 0.8^24 / 24! < 8e-27.
    constexpr Real kRest = 1e-26;
    return give(series(constants().cosineCoefficients, squared(r)), kRest);
}

/// The sine, or with `quarterTurns` 1 the cosine, of a span narrower than a radian.
Result sineOfSpan(Span x, int quarterTurns) {
    const Constants& c = constants();
    const Real q = std::nearbyint((x.lo / 2 + x.hi / 2) / c.halfPiSplit.leading);
    if (!(std::abs(q) <= kLargestMultiplier)) return std::nullopt;
    const Span r = reduced(x, q, c.halfPiSplit);
    if (!(magnitude(r) <= kLargestReduced)) return std::nullopt;
    constexpr int kTurn = 4;
    const auto quadrant = static_cast<int>(((static_cast<std::int64_t>(q) + quarterTurns) % kTurn + kTurn) % kTurn);
    Span value{};
    switch (quadrant) {
    case 0: value = sineNearZero(r); break;
    case 1: value = cosineNearZero(r); break;
    case 2: value = negated(sineNearZero(r)); break;
    default: value = negated(cosineNearZero(r)); break;
    }
    return checked({std::max(value.lo, Real{-1}), std::min(value.hi, Real{1})});
}

/// The arctangent of a span of |t| ≤ 0.42.
Span arctangentNearZero(Span t) {
    // Left out, of an alternating series: at most |t|^61 / 61 ≤ |t| · 0.1764^30 / 61 < |t| · 5e-25.
    constexpr Real kRelativeRest = 1e-24;
    return give(times(t, series(constants().arctangentCoefficients, squared(t))), magnitude(t) * kRelativeRest);
}

constexpr Real kLargestNearZero = 0.42;
constexpr Real kDirectArctangent = 0.41;
constexpr Real kQuarterTurnArctangent = 2.42;

std::optional<Span> arctangentAt(Real x) {
    if (x < 0) {
        const auto mirrored = arctangentAt(-x);
        return mirrored ? std::optional{negated(*mirrored)} : std::nullopt;
    }
    const Span pi = constants().pi;
    Span t{}, offset{};
    if (x <= kDirectArctangent) {
        t = exactly(x);
    } else if (x <= kQuarterTurnArctangent) {
        // atan x = π/4 + atan((x − 1) / (x + 1))
        t = over(minus(exactly(x), exactly(1)), plus(exactly(x), exactly(1)));
        offset = scaledByTwoTo(pi, -2);
    } else {
        // atan x = π/2 − atan(1 / x)
        t = negated(over(exactly(1), exactly(x)));
        offset = scaledByTwoTo(pi, -1);
    }
    if (!(magnitude(t) <= kLargestNearZero)) return std::nullopt;
    return plus(offset, arctangentNearZero(t));
}

bool isFinite(const Enclosure& x) {
    return std::isfinite(x.lo) && std::isfinite(x.hi);
}

/// The whole exponents that are raised by squaring rather than through the logarithm.
constexpr Real kLargestSquaredExponent = 64;

bool isWholeAndSmall(const Enclosure& exponent) {
    return exponent.isPoint() && exponent.lo == std::trunc(exponent.lo) &&
           std::abs(exponent.lo) <= kLargestSquaredExponent;
}

Span wholePower(Span base, Real exponent) {
    auto left = static_cast<unsigned>(std::abs(exponent));
    Span result = exactly(1);
    for (Span square = base; left != 0; left >>= 1) {
        if ((left & 1) != 0) result = times(result, square);
        if (left > 1) square = squared(square);
    }
    return exponent < 0 ? over(exactly(1), result) : result;
}

} // namespace

Result point(Real value) {
    return checked(exactly(value));
}

Result around(Real rounded) {
    return checked({nextDown(rounded), nextUp(rounded)});
}

Result add(const Enclosure& a, const Enclosure& b) {
    return checked(plus(spanOf(a), spanOf(b)));
}

Result subtract(const Enclosure& a, const Enclosure& b) {
    return checked(minus(spanOf(a), spanOf(b)));
}

Result multiply(const Enclosure& a, const Enclosure& b) {
    if (a.isPoint() && a.lo == 0) return a;
    if (b.isPoint() && b.lo == 0) return b;
    return checked(times(spanOf(a), spanOf(b)));
}

Result divide(const Enclosure& a, const Enclosure& b) {
    if (!(b.lo > 0 || b.hi < 0)) return std::nullopt;
    if (a.isPoint() && a.lo == 0) return a;
    return checked(over(spanOf(a), spanOf(b)));
}

Result squareRoot(const Enclosure& x) {
    const Real least = std::max(x.lo, Real{0});
    return checked({least == 0 ? 0 : nextDown(std::sqrt(least)), nextUp(std::sqrt(x.hi))});
}

Result exp(const Enclosure& x) {
    if (!(x.lo >= kLeastExponent && x.hi <= kMostExponent)) return std::nullopt;
    if (x.isPoint()) return checked(expAt(x.lo));
    return checked({expAt(x.lo).lo, expAt(x.hi).hi});
}

Result ln(const Enclosure& x) {
    if (!(x.lo > 0) || !isFinite(x)) return std::nullopt;
    if (x.isPoint()) return checked(lnAt(x.lo));
    return checked({lnAt(x.lo).lo, lnAt(x.hi).hi});
}

Result sin(const Enclosure& x) {
    constexpr Real kWidest = 0.5;
    if (!isFinite(x) || !(x.hi - x.lo <= kWidest)) return std::nullopt;
    return sineOfSpan(spanOf(x), 0);
}

Result cos(const Enclosure& x) {
    constexpr Real kWidest = 0.5;
    if (!isFinite(x) || !(x.hi - x.lo <= kWidest)) return std::nullopt;
    return sineOfSpan(spanOf(x), 1);
}

Result atan(const Enclosure& x) {
    if (!isFinite(x)) return std::nullopt;
    const auto least = arctangentAt(x.lo);
    if (x.isPoint()) return least ? checked(*least) : std::nullopt;
    const auto greatest = arctangentAt(x.hi);
    if (!least || !greatest) return std::nullopt;
    return checked({least->lo, greatest->hi});
}

Result lnOfOnePlus(const Enclosure& t) {
    // Where s = t / (2 + t) is within the bound of its series.
    constexpr Real kNearZero = 0.29;
    if (!isFinite(t) || !(t.lo > -1)) return std::nullopt;
    if (!(magnitude(spanOf(t)) <= kNearZero)) {
        const Result x = add({1, 1}, t);
        return x ? ln(*x) : std::nullopt;
    }
    if (t.isPoint()) return checked(lnOfOnePlusAt(t.lo));
    return checked({lnOfOnePlusAt(t.lo).lo, lnOfOnePlusAt(t.hi).hi});
}

Result powerOfOnePlus(const Enclosure& t, const Enclosure& exponent) {
    const Result base = add({1, 1}, t);
    if (!base || isWholeAndSmall(exponent)) return base ? power(*base, exponent) : std::nullopt;
    const Result logarithm = lnOfOnePlus(t);
    const Result product = logarithm ? multiply(exponent, *logarithm) : std::nullopt;
    return product ? exp(*product) : std::nullopt;
}

Result power(const Enclosure& base, const Enclosure& exponent) {
    const Enclosure positive{std::max(base.lo, Real{0}), base.hi};
    if (!(positive.lo > 0) || !isFinite(positive) || !isFinite(exponent)) return std::nullopt;
    if (isWholeAndSmall(exponent)) return checked(wholePower(spanOf(positive), exponent.lo));
    // x^y = e^(y ln x), each step an enclosure.
    const Result logarithm = ln(positive);
    if (!logarithm) return std::nullopt;
    const Result product = multiply(exponent, *logarithm);
    if (!product) return std::nullopt;
    return exp(*product);
}

Enclosure pi() {
    return {constants().pi.lo, constants().pi.hi};
}

Enclosure euler() {
    return {constants().e.lo, constants().e.hi};
}

} // namespace quillet::enclosure
