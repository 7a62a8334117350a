#include "calc/number/Enclosure.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace quillet::enclosure {
namespace {

using Unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using Binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

constexpr mpfr_prec_t kReferenceBits = 256;

/// The value of `f` at 256 bits, rounded down and up, so that the exact value lies between.
struct Reference {
    explicit Reference(const std::function<int(mpfr_ptr, mpfr_rnd_t)>& f) {
        mpfr_inits2(kReferenceBits, lo, hi, static_cast<mpfr_ptr>(nullptr));
        f(lo, MPFR_RNDD);
        f(hi, MPFR_RNDU);
    }
    ~Reference() { mpfr_clears(lo, hi, static_cast<mpfr_ptr>(nullptr)); }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    mpfr_t lo, hi;
};

/// Holds the exact value, and is narrow enough to decide what a 64-bit interval mostly decides: a value of fifteen
/// significant digits from one beside it.
/// A power through the logarithm loses as many bits as its exponent's logarithm has bits before the point.
constexpr Real kRelativeWidth = 0x1p-56L, kRelativeWidthOfPowers = 0x1p-52L;

::testing::AssertionResult holds(const Result& ends, const Reference& exact, const std::string& what,
                                 Real relativeWidth = kRelativeWidth) {
    if (!ends) return ::testing::AssertionFailure() << what << ": no enclosure";
    if (mpfr_cmp_ld(exact.lo, ends->lo) < 0 || mpfr_cmp_ld(exact.hi, ends->hi) > 0)
        return ::testing::AssertionFailure()
               << what << ": [" << ends->lo << ", " << ends->hi << "] misses " << mpfr_get_d(exact.lo, MPFR_RNDN);
    constexpr Real kAbsoluteWidth = 0x1p-80L;
    const Real size = std::max(std::abs(ends->lo), std::abs(ends->hi));
    if (ends->hi - ends->lo > relativeWidth * size + kAbsoluteWidth)
        return ::testing::AssertionFailure() << what << ": [" << ends->lo << ", " << ends->hi << "] is "
                                             << (ends->hi - ends->lo) / size << " of its size wide";
    return ::testing::AssertionSuccess();
}

Reference unaryAt(Unary f, double x) {
    return Reference{[&](mpfr_ptr out, mpfr_rnd_t rounding) {
        mpfr_t in;
        mpfr_init2(in, kReferenceBits);
        mpfr_set_d(in, x, MPFR_RNDN);
        const int ternary = f(out, in, rounding);
        mpfr_clear(in);
        return ternary;
    }};
}

Reference binaryAt(Binary f, double x, double y) {
    return Reference{[&](mpfr_ptr out, mpfr_rnd_t rounding) {
        mpfr_t a, b;
        mpfr_inits2(kReferenceBits, a, b, static_cast<mpfr_ptr>(nullptr));
        mpfr_set_d(a, x, MPFR_RNDN);
        mpfr_set_d(b, y, MPFR_RNDN);
        const int ternary = f(out, a, b, rounding);
        mpfr_clears(a, b, static_cast<mpfr_ptr>(nullptr));
        return ternary;
    }};
}

struct UnaryCase {
    const char* name;
    Result (*enclose)(const Enclosure&);
    Unary exact;
    double least;
    double most;
    std::vector<double> edges;
};

const std::vector<UnaryCase>& unaryCases() {
    static const std::vector<UnaryCase> cases{
        // At the ends of the range reduction, across the limits, and where a value is near 0.
        {"exp", exp, mpfr_exp, -600, 700, {0.5, -0.5, 1e-300, 1e-10, 0.34657359027997264, 700, -620, 1}},
        {"ln",
         ln,
         mpfr_log,
         1e-300,
         1e300,
         {2, 0.5, 1 + 0x1p-52, 1 - 0x1p-53, 0.70710678118654746, 0.70710678118654757, 1.4142135623730949, 1e-300}},
        {"sin",
         sin,
         mpfr_sin,
         -1e6,
         1e6,
         {1, 3.141592653589793, 6.283185307179586, 355, 1.5707963267948966, 1e6, -2.5}},
        {"cos", cos, mpfr_cos, -1e6, 1e6, {1, 1.5707963267948966, 4.71238898038469, 0.7853981633974483, -1e6, 0}},
        {"atan", atan, mpfr_atan, -1e6, 1e6, {0.41, 0.41000000000000003, 2.42, 2.4200000000000004, 1, 1e300, -3, 1e-5}},
        {"sqrt", squareRoot, mpfr_sqrt, 0, 1e300, {2, 0.25, 1e-300, 3}},
    };
    return cases;
}

TEST(EnclosureTest, TheFunctionsHoldTheirExactValueAtEdgesOfTheirRangeReductions) {
    for (const UnaryCase& f : unaryCases()) {
        for (const double x : f.edges) {
            const Reference exact = unaryAt(f.exact, x);
            EXPECT_TRUE(holds(f.enclose({x, x}), exact, std::string{f.name} + "(" + std::to_string(x) + ")"));
        }
    }
}

TEST(EnclosureTest, TheFunctionsHoldTheirExactValueOverTheirWholeRange) {
    std::mt19937_64 random{1};
    constexpr int kDraws = 400;
    for (const UnaryCase& f : unaryCases()) {
        // Evenly over the range and over the magnitudes, where the range is of one sign.
        std::uniform_real_distribution<double> even{f.least, f.most};
        std::uniform_real_distribution<double> logarithmic{std::log(std::max(f.least, 1e-300)), std::log(f.most)};
        for (int draw = 0; draw < kDraws; ++draw) {
            const double x = draw % 2 == 0 || f.least <= 0 ? even(random) : std::exp(logarithmic(random));
            const Reference exact = unaryAt(f.exact, x);
            const std::string what = std::string{f.name} + "(" + std::to_string(x) + ")";
            const Result ends = f.enclose({x, x});
            // Only a sine near one of its zeros may have no enclosure that tells it from 0.
            if (!ends && std::abs(mpfr_get_d(exact.lo, MPFR_RNDN)) < 1e-6) continue;
            EXPECT_TRUE(holds(ends, exact, what));
        }
    }
}

TEST(EnclosureTest, PowersHoldTheirExactValueForWholeAndFractionalExponents) {
    const std::vector<std::pair<double, double>> cases{
        {2, 0.5},  {10, 1.5}, {0.5, 3},     {3, -2},   {1.0001, 3650}, {7, 0.33333333333333331},
        {1.5, 64}, {1.5, 65}, {1e-5, 0.25}, {123, -7}, {0.999, -0.5},  {2.5, 0},
    };
    for (const auto& [base, exponent] : cases) {
        const Reference exact = binaryAt(mpfr_pow, base, exponent);
        EXPECT_TRUE(holds(power({base, base}, {exponent, exponent}), exact,
                          "pow(" + std::to_string(base) + ", " + std::to_string(exponent) + ")",
                          kRelativeWidthOfPowers));
    }
    EXPECT_FALSE(power({0, 0}, {2, 2})) << "a base that may be 0 is left to MPFR";
    EXPECT_FALSE(power({-1, 2}, {0.5, 0.5}));
}

TEST(EnclosureTest, PowersOfOnePlusARateKeepTheDigitsOfTheRateOverManyPeriods) {
    // Daily interest over five and ten years, and rates on either side of where the series gives way to 1 + t.
    const std::vector<std::pair<double, double>> cases{
        {0.0437 / 365, 1825}, {0.065 / 365, 3650}, {1e-12, 1e6}, {-0.2, 0.5},
        {0.29, 10.5},         {0.3, 2.5},          {-0.5, 7.5},  {0.05 / 12, 12},
    };
    for (const auto& [rate, periods] : cases) {
        const Reference exact{[&](mpfr_ptr out, mpfr_rnd_t rounding) {
            mpfr_t base, exponent;
            mpfr_inits2(kReferenceBits, base, exponent, static_cast<mpfr_ptr>(nullptr));
            mpfr_set_d(base, rate, MPFR_RNDN);
            mpfr_add_ui(base, base, 1, MPFR_RNDN); // exact at 256 bits
            mpfr_set_d(exponent, periods, MPFR_RNDN);
            const int ternary = mpfr_pow(out, base, exponent, rounding);
            mpfr_clears(base, exponent, static_cast<mpfr_ptr>(nullptr));
            return ternary;
        }};
        EXPECT_TRUE(holds(powerOfOnePlus({rate, rate}, {periods, periods}), exact,
                          "(1 + " + std::to_string(rate) + ")^" + std::to_string(periods)));
    }
    EXPECT_FALSE(lnOfOnePlus({-1, -1}));
}

TEST(EnclosureTest, IntervalsHoldTheFunctionOverEveryValueBetweenTheirEnds) {
    // Each function over a narrow span, against its values at both ends and at a turn of the sine inside it.
    const double nearTurn = 1.5707963267948966;
    const struct {
        Result ends;
        std::vector<std::pair<Unary, double>> inside;
    } cases[] = {
        {sin({nearTurn - 1e-3, nearTurn + 1e-3}), {{mpfr_sin, nearTurn - 1e-3}, {mpfr_sin, nearTurn}}},
        {cos({-1e-3, 1e-3}), {{mpfr_cos, -1e-3}, {mpfr_cos, 0}, {mpfr_cos, 1e-3}}},
        {exp({1, 1.001}), {{mpfr_exp, 1}, {mpfr_exp, 1.001}}},
        {ln({0.999, 1.001}), {{mpfr_log, 0.999}, {mpfr_log, 1.001}}},
        {atan({-0.5, 2.5}), {{mpfr_atan, -0.5}, {mpfr_atan, 2.5}}},
    };
    for (const auto& [ends, inside] : cases) {
        ASSERT_TRUE(ends);
        for (const auto& [f, x] : inside) {
            const Reference exact = unaryAt(f, x);
            EXPECT_LE(ends->lo, mpfr_get_ld(exact.lo, MPFR_RNDD)) << x;
            EXPECT_GE(ends->hi, mpfr_get_ld(exact.hi, MPFR_RNDU)) << x;
        }
    }
}

TEST(EnclosureTest, NothingIsEnclosedBeyondTheDoublesOrAtADivisorThatMayBeZero) {
    EXPECT_FALSE(exp({710, 710}));
    EXPECT_FALSE(exp({-700, -700})) << "below the least magnitude that an enclosure decides";
    EXPECT_FALSE(ln({0, 1}));
    EXPECT_FALSE(divide({1, 1}, {-1e-3, 1e-3}));
    constexpr Real kLargest = std::numeric_limits<Real>::max();
    EXPECT_FALSE(multiply({kLargest, kLargest}, {2, 2}));
    EXPECT_FALSE(sin({0, 1})) << "wider than the sines are bounded over";
    // A product nearer 0 than the least magnitude is moved out to it, never to a sign it may not have.
    const Result tiny = multiply({1e-200, 1e-200}, {1e-200, 1e-200});
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->lo, 0);
    EXPECT_EQ(tiny->hi, kLeastMagnitude);
}

} // namespace
} // namespace quillet::enclosure
