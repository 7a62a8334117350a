/*
 * Each function first looks for inputs whose result is exactly known, and otherwise hands the
 * operand to `Kit::approximate` under the matching `Operation`. Logarithm and exponential undo
 * each other by recognising the operation that made their operand and returning what it was
 * applied to. Sine, cosine and tangent share a table in steps of 15°, reached only by exact
 * multiples of π. An empty optional means that the function has no real value there.
 */
#include "calc/number/Number.h"

#include "calc/number/NumberDetail.h"

#include <cmath>
#include <cstdint>
#include <optional>

/// The irrational functions of numbers, exact where the mathematics is (see `Number`).
namespace quillet {
namespace {

using Kit = NumberKit;

/// The sine of k × 15°, where it is rational, for k from 0 to 23.
std::optional<Number> rationalSineOfFifteens(std::int64_t k) {
    switch (k) {
    case 0:
    case 12: return Number{};
    case 2:
    case 10: return Number::fraction(1, 2);
    case 6: return Number{1};
    case 14:
    case 22: return Number::fraction(-1, 2);
    case 18: return Number{-1};
    // At the other steps the sine is irrational, as √2/2 is at k = 3, so the caller approximates
    // it.
    default: return std::nullopt;
    }
}

/// How many fifteens of degrees a multiple of π is, from 0 to 23, when it is a whole number of them.
std::optional<std::int64_t> fifteensOf(const Number& x) {
    if (!x.isExact() || !Kit::timesPi(x)) return std::nullopt;
    // 15° is π/12, so q × π holds 12q of them.
    const mpq_class fifteens = Kit::rational(x) * 12;
    if (fifteens.get_den() != 1) return std::nullopt;
    mpz_class k;
    // The floored remainder is never negative: -π/6 gives -2, which becomes 22, whose sine is
    // -1/2.
    mpz_fdiv_r_ui(k.get_mpz_t(), fifteens.get_num_mpz_t(), 24);
    return static_cast<std::int64_t>(k.get_si());
}

} // namespace

std::optional<Number> squareRoot(const Number& x) {
    const int sign = x.sign();
    if (sign < 0) return std::nullopt;
    if (sign == 0) return Number{};
    if (x.isRational()) {
        std::optional<mpq_class> room;
        if (const auto root = exactRoot(Kit::rational(x, room), 2)) return Kit::exact(*root);
    }
    return Kit::approximate(Operation::SquareRoot, x);
}

std::optional<Number> naturalLog(const Number& x) {
    if (x.sign() <= 0) return std::nullopt;
    if (isRationalOne(x)) return Number{};
    if (approximationOf(x, Operation::Euler)) return Number{1};
    if (const Approximation* power = approximationOf(x, Operation::Exp)) return power->first;
    return Kit::approximate(Operation::Ln, x);
}

std::optional<Number> logarithm(const Number& base, const Number& x) {
    if (base.sign() <= 0 || x.sign() <= 0 || base == 1) return std::nullopt;
    if (base.isRational() && x.isRational()) {
        // A power of the base, whole or not, shows in the logarithms of doubles to far better than a half.
        const double estimate = std::log(x.abs().toDouble()) / std::log(base.toDouble());
        // A value beyond the doubles, or a base that rounds to 1 as a double, can leave the
        // estimate infinite or NaN, which `llround` must not be given.
        if (std::isfinite(estimate) && std::abs(estimate) < Number::kMostPowerBits) {
            const auto whole = static_cast<std::int64_t>(std::llround(estimate));
            // The estimate only proposes an exponent and this comparison proves it: base 2 and 8
            // give 3, while base 8 and 2 round 1/3 to 0, fail here and go on to the quotient.
            if (base.power(Number{whole}) == x) return Number{whole};
        }
    }
    // Both logarithms exist, since both signs were checked above, and the divisor is not 0 because
    // the base is not 1.
    return *naturalLog(x) / *naturalLog(base);
}

Number exponential(const Number& x) {
    if (x.isZero()) return Number{1};
    if (isRationalOne(x)) return Number::euler();
    if (const Approximation* log = approximationOf(x, Operation::Ln)) return log->first;
    return Kit::approximate(Operation::Exp, x);
}

Number sine(const Number& x) {
    if (x.isRational() && x.isZero()) return Number{};
    if (const auto fifteens = fifteensOf(x)) {
        if (auto exact = rationalSineOfFifteens(*fifteens)) return *exact;
    }
    return Kit::approximate(Operation::Sin, x);
}

Number cosine(const Number& x) {
    if (x.isRational() && x.isZero()) return Number{1};
    if (const auto fifteens = fifteensOf(x)) {
        // cos x = sin(x + 90°), and 90° is six steps: π/3 is step 4, read at step 10 as 1/2.
        if (auto exact = rationalSineOfFifteens((*fifteens + 6) % 24)) return *exact;
    }
    return Kit::approximate(Operation::Cos, x);
}

std::optional<Number> tangent(const Number& x) {
    if (const auto fifteens = fifteensOf(x)) {
        // Tangent repeats every 180°, or twelve steps. At 45° this gives exactly 1, where sine and
        // cosine are both irrational and their quotient would be approximated.
        switch (*fifteens % 12) {
        case 0: return Number{};
        case 3: return Number{1};
        case 6: return std::nullopt;
        case 9: return Number{-1};
        default: break;
        }
    }
    const Number cos = cosine(x);
    if (cos.isZero()) return std::nullopt;
    return sine(x) / cos;
}

Number arctangent(const Number& x) {
    if (x.isRational()) {
        if (x.isZero()) return Number{};
        if (x == 1) return Number::fraction(1, 4) * Number::pi();
        if (x == -1) return Number::fraction(-1, 4) * Number::pi();
    }
    return Kit::approximate(Operation::Atan, x);
}

} // namespace quillet
