#include "calc/number/Enclosure.h"

#include <mpfr.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

namespace quillet::enclosure {
namespace {

// ---- ends moved outward ----

double nextUp(double x) {
    if (!std::isfinite(x)) return x;
    if (x == 0) return std::numeric_limits<double>::denorm_min();
    const auto bits = std::bit_cast<std::int64_t>(x);
    return std::bit_cast<double>(x > 0 ? bits + 1 : bits - 1);
}

double nextDown(double x) {
    return -nextUp(-x);
}

/// The working interval: its ends are never checked until a result is given, for every series below is summed over
/// values far inside the range of doubles.
struct Span {
    double lo;
    double hi;
};

Span exactly(double x) {
    return {x, x};
}

Span plus(Span a, Span b) {
    return {nextDown(a.lo + b.lo), nextUp(a.hi + b.hi)};
}

Span minus(Span a, Span b) {
    return {nextDown(a.lo - b.hi), nextUp(a.hi - b.lo)};
}

Span negated(Span a) {
    return {-a.hi, -a.lo};
}

Span times(Span a, Span b) {
    // A product of ends of at least 0 is at least 0, even where it falls below the doubles.
    if (a.lo >= 0 && b.lo >= 0) return {std::max(nextDown(a.lo * b.lo), 0.0), nextUp(a.hi * b.hi)};
    const std::array products{a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
    const auto [least, greatest] = std::ranges::minmax(products);
    return {nextDown(least), nextUp(greatest)};
}

/// The divisor holds no 0.
Span over(Span a, Span b) {
    const std::array quotients{a.lo / b.lo, a.lo / b.hi, a.hi / b.lo, a.hi / b.hi};
    const auto [least, greatest] = std::ranges::minmax(quotients);
    return {nextDown(least), nextUp(greatest)};
}

Span squared(Span a) {
    const double least = a.lo > 0 ? a.lo : (a.hi < 0 ? -a.hi : 0);
    const double most = std::max(std::abs(a.lo), std::abs(a.hi));
    return {std::max(nextDown(least * least), 0.0), nextUp(most * most)};
}

double magnitude(Span a) {
    return std::max(std::abs(a.lo), std::abs(a.hi));
}

/// Widened on both sides by at most `bound`.
Span give(Span a, double bound) {
    return {nextDown(a.lo - bound), nextUp(a.hi + bound)};
}

Span scaledByTwoTo(Span a, int power) {
    return {std::ldexp(a.lo, power), std::ldexp(a.hi, power)};
}

/// An end nearer 0 than `kLeastMagnitude` is moved outward to 0 or to it, which keeps the value inside.
Result checked(Span a) {
    if (!std::isfinite(a.lo) || !std::isfinite(a.hi) || !(a.lo <= a.hi)) return std::nullopt;
    if (std::abs(a.lo) < kLeastMagnitude) a.lo = a.lo > 0 ? 0 : (a.lo < 0 ? -kLeastMagnitude : a.lo);
    if (std::abs(a.hi) < kLeastMagnitude) a.hi = a.hi < 0 ? 0 : (a.hi > 0 ? kLeastMagnitude : a.hi);
    return Enclosure{a.lo, a.hi};
}

/// What a function gives where its bounds do not hold: `checked` refuses it.
constexpr Span kNoSpan{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};

Span spanOf(const Enclosure& x) {
    return {x.lo, x.hi};
}

// ---- constants, made once with MPFR's directed rounding ----

constexpr mpfr_prec_t kWorkingBits = 256;
/// Bits of the leading part of a constant that a whole multiplier of up to 2^20 keeps exact.
constexpr mpfr_prec_t kLeadingBits = 32;

/// The terms kept of each series, and bounds, proven in the comments where they are used, of what the rest add.
constexpr int kExpTerms = 16;
constexpr int kSineTerms = 9;
constexpr int kCosineTerms = 10;
constexpr int kAreaTangentTerms = 12;
constexpr int kArctangentTerms = 24;

/// A constant split as an exact double that a whole number of up to 2^20 multiplies exactly, and the rest.
struct Split {
    double leading = 0;
    Span rest{};
};

struct Constants {
    Span pi{}, e{}, ln2{};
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
        const auto enclose = [&](mpfr_srcptr x) { return Span{mpfr_get_d(x, MPFR_RNDD), mpfr_get_d(x, MPFR_RNDU)}; };
        const auto split = [&](mpfr_srcptr x) {
            mpfr_set(leading, x, MPFR_RNDN);
            Split parts{mpfr_get_d(leading, MPFR_RNDN), {}};
            mpfr_t rest;
            mpfr_init2(rest, kWorkingBits);
            mpfr_sub(rest, x, leading, MPFR_RNDN); // exact: the leading part has far fewer bits
            parts.rest = enclose(rest);
            mpfr_clear(rest);
            return parts;
        };
        mpfr_const_pi(value, MPFR_RNDN);
        pi = {mpfr_get_d(value, MPFR_RNDD), mpfr_get_d(value, MPFR_RNDU)};
        // The 256-bit value is itself rounded; its error is far below what rounding to a double moves.
        pi = {nextDown(pi.lo), nextUp(pi.hi)};
        mpfr_div_2ui(value, value, 1, MPFR_RNDN);
        halfPiSplit = split(value);
        halfPiSplit.rest = {nextDown(halfPiSplit.rest.lo), nextUp(halfPiSplit.rest.hi)};
        mpfr_const_log2(value, MPFR_RNDN);
        ln2 = enclose(value);
        ln2 = {nextDown(ln2.lo), nextUp(ln2.hi)};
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
            ends.lo = mpfr_get_d(value, MPFR_RNDD);
            mpfr_ui_div(value, 1, divisor, MPFR_RNDU);
            ends.hi = mpfr_get_d(value, MPFR_RNDU);
            return sign < 0 ? negated(ends) : ends;
        };
        const auto factorial = [&](int n) { mpfr_fac_ui(divisor, static_cast<unsigned long>(n), MPFR_RNDN); };
        const auto alternating = [](int j) { return j % 2 == 0 ? 1 : -1; };
        for (int i = 0; i < kExpTerms; ++i) factorial(i), inverseFactorials[i] = reciprocal(1);
        for (int j = 0; j < kSineTerms; ++j) factorial(2 * j + 1), sineCoefficients[j] = reciprocal(alternating(j));
        for (int j = 0; j < kCosineTerms; ++j) factorial(2 * j), cosineCoefficients[j] = reciprocal(alternating(j));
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
Span reduced(Span x, double k, const Split& c) {
    return minus(minus(x, exactly(k * c.leading)), times(exactly(k), c.rest));
}

constexpr double kLargestMultiplier = 0x1p20;

// ---- the functions at a point, or over a narrow span where noted ----

/// Below this e^x is under `kLeastMagnitude`, above it beyond the doubles.
constexpr double kLeastExponent = -620;
constexpr double kMostExponent = 709;

Span expAt(double x) {
    const Constants& c = constants();
    const double k = std::nearbyint(x / c.ln2Split.leading);
    const Span r = reduced(exactly(x), k, c.ln2Split);
    constexpr double kLargestExpReduced = 0.35;
    if (!(magnitude(r) <= kLargestExpReduced)) return kNoSpan;
    // The terms left out sum to at most 0.35^16 / 16! · e^0.35 < 4e-21.
    constexpr double kRest = 1e-19;
    return scaledByTwoTo(give(series(c.inverseFactorials, r), kRest), static_cast<int>(k));
}

constexpr double kSqrtHalf = 0.70710678118654752;

Span lnAt(double x) {
    const Constants& c = constants();
    int exponent = 0;
    double m = std::frexp(x, &exponent);
    if (m < kSqrtHalf) {
        m *= 2;
        --exponent;
    }
    // ln m = 2 atanh s with s = (m − 1) / (m + 1), |s| < 0.1716; m − 1 is exact, for m is within a factor 2 of 1.
    const Span s = over(exactly(m - 1), plus(exactly(m), exactly(1)));
    constexpr double kLargestRatio = 0.1716;
    if (!(magnitude(s) <= kLargestRatio)) return kNoSpan;
    // The terms left out: |s| · Σ_{j≥12} s^2j / (2j + 1) ≤ |s| · 0.02944^12 / 25 / (1 − 0.02944) < |s| · 2e-20.
    constexpr double kRelativeRest = 1e-19;
    const Span atanh = give(times(s, series(c.areaTangentCoefficients, squared(s))), magnitude(s) * kRelativeRest);
    const auto e = static_cast<double>(exponent);
    return plus(plus(exactly(e * c.ln2Split.leading), times(exactly(e), c.ln2Split.rest)), scaledByTwoTo(atanh, 1));
}

/// The reduced argument of the sines must be within this of 0 for the bounds below.
constexpr double kLargestReduced = 0.8;

/// sin r and cos r over a span of |r| ≤ 0.8.
Span sineNearZero(Span r) {
    // Left out: at most |r|^19 / 19! ≤ |r| · 0.8^18 / 19! < |r| · 1.5e-19.
    constexpr double kRelativeRest = 2e-19;
    return give(times(r, series(constants().sineCoefficients, squared(r))), magnitude(r) * kRelativeRest);
}

Span cosineNearZero(Span r) {
    // Left out: at most 0.8^20 / 20! < 5e-21.
    constexpr double kRest = 1e-20;
    return give(series(constants().cosineCoefficients, squared(r)), kRest);
}

/// The sine, or with `quarterTurns` 1 the cosine, of a span narrower than a radian.
Result sineOfSpan(Span x, int quarterTurns) {
    const Constants& c = constants();
    const double q = std::nearbyint((x.lo / 2 + x.hi / 2) / c.halfPiSplit.leading);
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
    return checked({std::max(value.lo, -1.0), std::min(value.hi, 1.0)});
}

/// The arctangent of a span of |t| ≤ 0.42.
Span arctangentNearZero(Span t) {
    // Left out, of an alternating series: at most |t|^49 / 49 ≤ |t| · 0.1764^24 / 49 < |t| · 2e-20.
    constexpr double kRelativeRest = 1e-19;
    return give(times(t, series(constants().arctangentCoefficients, squared(t))), magnitude(t) * kRelativeRest);
}

constexpr double kLargestNearZero = 0.42;
constexpr double kDirectArctangent = 0.41;
constexpr double kQuarterTurnArctangent = 2.42;

std::optional<Span> arctangentAt(double x) {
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
constexpr double kLargestSquaredExponent = 64;

Span wholePower(Span base, double exponent) {
    auto left = static_cast<unsigned>(std::abs(exponent));
    Span result = exactly(1);
    for (Span square = base; left != 0; left >>= 1) {
        if ((left & 1) != 0) result = times(result, square);
        if (left > 1) square = squared(square);
    }
    return exponent < 0 ? over(exactly(1), result) : result;
}

} // namespace

Result point(double value) {
    return checked(exactly(value));
}

Result around(double rounded) {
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
    const double least = std::max(x.lo, 0.0);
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
    constexpr double kWidest = 0.5;
    if (!isFinite(x) || !(x.hi - x.lo <= kWidest)) return std::nullopt;
    return sineOfSpan(spanOf(x), 0);
}

Result cos(const Enclosure& x) {
    constexpr double kWidest = 0.5;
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

Result power(const Enclosure& base, const Enclosure& exponent) {
    const Enclosure positive{std::max(base.lo, 0.0), base.hi};
    if (!(positive.lo > 0) || !isFinite(positive) || !isFinite(exponent)) return std::nullopt;
    if (exponent.isPoint() && exponent.lo == std::trunc(exponent.lo) &&
        std::abs(exponent.lo) <= kLargestSquaredExponent)
        return checked(wholePower(spanOf(positive), exponent.lo));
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
