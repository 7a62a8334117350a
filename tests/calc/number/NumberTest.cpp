/*
 * Checks arithmetic that stays exact for rationals of any length tried here and falls back on
 * approximations for irrational values. The early tests cover exact parsing, rounding,
 * whole-number functions and powers; the later ones cover comparisons, floors and decimal
 * exponents of approximations, up to sizes where the answer is `Number::Undecided`. Approximations
 * are often built as √2 · √2, a value that equals 2 but is not held as a rational. Equality
 * accepts approximations that cannot be told apart, so tests that need an exact result also ask
 * `isExact` or `isRational`.
 */
#include "calc/number/Number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace quillet {
namespace {

// Dereferences without a check, so the digits must be well formed. Malformed text is tested
// through `Number::ofDecimal` itself, which returns an empty optional.
Number decimal(std::string_view digits) {
    return *Number::ofDecimal(digits);
}

// Gives radians as a rational multiple of pi, the form in which the sines and tangents below find
// their exact values: 30 becomes pi/6.
Number degrees(std::int64_t angle) {
    return Number{angle} * Number::pi() / 180;
}

/// The digits a key shows at `places`, with the sign of the rounded value.
std::string shown(const Number& x, int places) {
    // The sign has to come from the rounded value: -0.0004 at 3 places rounds to 0 and shows
    // "0.000", not "-0.000". The digits are taken from `x` itself, so `fixedDigits` must round the
    // same way as `roundToPlaces`.
    const Number rounded = x.roundToPlaces(places);
    return (rounded.sign() < 0 ? "-" : "") + x.fixedDigits(places);
}

Number root2Settled() {
    return squareRoot(2)->settled();
}

TEST(NumberTest, DecimalsAreTheNumbersWrittenNotTheirBinaryNeighbours) {
    // Fails in binary floating point, where 0.1 + 0.2 differs from 0.3 in the last bit.
    EXPECT_EQ(decimal("0.1") + decimal("0.2"), decimal("0.3"));
    EXPECT_EQ(decimal("100") * decimal("0.57"), 57);
    EXPECT_EQ((decimal("1234567.89") + decimal("0.889")), decimal("1234568.779"));
    EXPECT_EQ(decimal("9876543.21") - decimal("0.213"), decimal("9876542.997"));
    // The small term, 4 · 10^-13, must survive being added to 1 and having the 1 taken away again.
    EXPECT_EQ(Number{1} + Number{4} / decimal("10000000000000") - 1, Number::fraction(4, 10'000'000'000'000));
    EXPECT_EQ(decimal("-.5"), Number::fraction(-1, 2));
    EXPECT_EQ(decimal("123456789012345678901234567890.5") * 2, decimal("246913578024691357802469135781"));
    EXPECT_EQ(decimal("0.0000000000000000000000000000009"), Number::fraction(9, 1000) / *Number{10}.power(28));
    EXPECT_FALSE(Number::ofDecimal("1.2.3"));
    EXPECT_FALSE(Number::ofDecimal("."));
    EXPECT_EQ(Number::ofDecimal(u"-0.25"), Number::fraction(-1, 4));
    EXPECT_EQ(Number::ofDecimal(u"12345678901234567890.5"), decimal("12345678901234567890.5"));
    // A wide unit is no digit or point, whatever its low byte.
    EXPECT_FALSE(Number::ofDecimal(u"1\u012E5"));
    // A double is taken at its exact binary value. That of 0.1 is 3602879701896397 / 2^55, not
    // 1/10, while 0.5 is the same either way.
    EXPECT_NE(Number::ofDouble(0.1), decimal("0.1"));
    EXPECT_EQ(Number::ofDouble(0.5), Number::fraction(1, 2));
    EXPECT_EQ(Number::ofDouble(0.1), Number::fraction(3602879701896397, std::int64_t{1} << 55));
    EXPECT_EQ(Number::ofDouble(-0x1.8p-70) * *Number{2}.power(71), -3);
    // The fraction is dropped rather than floored, which would give -3.
    EXPECT_EQ(Number::ofDouble(-2.5).toInteger(), -2);
}

TEST(NumberTest, LongRationalsStayExactAndComeBackInPlace) {
    // 2^124 is far beyond 64 bits. Dividing by 2^62 brings it back into a word, and the result
    // must equal a number that never left it.
    const Number big = Number{std::int64_t{1} << 62} * (std::int64_t{1} << 62);
    EXPECT_EQ(big / (std::int64_t{1} << 62), Number{std::int64_t{1} << 62});
    EXPECT_EQ(big - big, 0);
    EXPECT_LT(big, big + Number::fraction(1, 3));
    EXPECT_EQ(Number{std::numeric_limits<std::int64_t>::max()} + 1 - 1, std::numeric_limits<std::int64_t>::max());
}

TEST(NumberTest, TheMostNegativeWordNegatesAndDividesExactly) {
    // -2^63 has no positive counterpart in 64 bits, where the largest value is 2^63 - 1. Negation,
    // `abs` and a negative denominator therefore have to leave the machine word instead of
    // overflowing.
    constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
    const Number twoTo63 = *Number{2}.power(63);
    struct Case {
        Number value;
        Number expected;
    };
    const Case cases[] = {
        {-Number{kLeast}, twoTo63},
        {Number{kLeast}.abs(), twoTo63},
        {Number{kLeast} + 1 - 1, -twoTo63},
        {-Number::fraction(kLeast, 1), twoTo63},
        {-Number::fraction(kLeast, 3), twoTo63 / 3},
        {Number::fraction(kLeast, -2), Number{std::int64_t{1} << 62}},
        {-(Number{kLeast} / 2), Number{std::int64_t{1} << 62}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value, c.expected);
    EXPECT_EQ(Number{kLeast}.toInteger(), kLeast);
}

TEST(NumberTest, RoundingIsOnceFromTheExactValueWithHalvesUp) {
    // Halves go towards positive infinity: 2.675 gives 2.68, but -2.675 gives -2.67. Rounding in
    // two steps would turn 7.4999999999 into 7.5 and then 8, where 7 is expected. Negative places
    // round before the point, so 1234.5 at -2 is 1200. The products with √2 · √2 put an
    // approximation right on a half, as 2 · -1.3375 = -2.675, and must round like the exact
    // number.
    const struct {
        Number value;
        int places;
        const char* shown;
    } cases[] = {
        {Number::fraction(97, 7), 10, "13.8571428571"},
        {decimal("123456789.4999"), 0, "123456789"},
        {decimal("7.4999999999"), 0, "7"},
        {decimal("-2.675"), 2, "-2.67"},
        {decimal("2.675"), 2, "2.68"},
        {decimal("-2.5"), 0, "-2"},
        {Number::fraction(72, 11), 9, "6.545454545"},
        {decimal("1234.5"), -2, "1200"},
        {decimal("0.0004"), 3, "0.000"},
        {decimal("-0.0004"), 3, "0.000"},
        // Long fractions and approximations, whose digits come from their parts and their first interval.
        {decimal("1000000000000000000000000000000.5"), 0, "1000000000000000000000000000001"},
        {decimal("-1000000000000000000000000000000.5"), 0, "-1000000000000000000000000000000"},
        {decimal("-0.00000000000000000000000000000049"), 30, "0.000000000000000000000000000000"},
        {*Number{3}.power(-50) * *Number{3}.power(50) / 8, 2, "0.13"},
        {*squareRoot(2), 5, "1.41421"},
        {-*squareRoot(2), 4, "-1.4142"},
        {-*squareRoot(2), 0, "-1"},
        {*squareRoot(decimal("0.0000000002")), 12, "0.000014142136"},
        {*squareRoot(2) * *squareRoot(2) * decimal("2.675"), 2, "5.35"},
        {*squareRoot(2) * *squareRoot(2) * decimal("-1.3375"), 3, "-2.675"},
        {*squareRoot(2) * *squareRoot(2) * decimal("-1.3375"), 2, "-2.67"},
    };
    for (const auto& c : cases) EXPECT_EQ(shown(c.value, c.places), c.shown) << c.shown;
}

TEST(NumberTest, WholeNumberFunctionsOfDecimalsAreExact) {
    // The excess is only 4 · 10^-7, yet it must lift the ceiling to the next whole number.
    EXPECT_EQ(decimal("1000000.0000004").ceiling(), 1000001);
    EXPECT_EQ(decimal("200000000000.85").truncate(), 200000000000);
    EXPECT_EQ((100 * decimal("70000000000.29")).floor(), 7000000000029);
    EXPECT_EQ(decimal("-2.5").floor(), -3);
    EXPECT_EQ(decimal("-2.5").truncate(), -2);
    EXPECT_EQ(decimal("0.6339555").remainder(1), decimal("0.6339555"));
    EXPECT_EQ(decimal("0.6339555").remainder(decimal("0.5")), decimal("0.1339555"));
    // The remainder takes the sign of the dividend: -7.5 is -3 · 2 - 1.5.
    EXPECT_EQ(decimal("-7.5").remainder(2), decimal("-1.5"));
    EXPECT_FALSE(Number{3}.remainder(0));
    // The common factor is the largest number that goes into both a whole number of times: 8.4 is
    // 21 · 0.4 and 4 is 10 · 0.4. Signs are ignored.
    EXPECT_EQ(decimal("8.4").commonFactor(4), decimal("0.4"));
    EXPECT_EQ(decimal("-8.4").commonFactor(-4), decimal("0.4"));
    // The common divisor of the numerators over the common multiple of the denominators: 2 over
    // 105.
    EXPECT_EQ(Number::fraction(6, 35).commonFactor(Number::fraction(4, 21)), Number::fraction(2, 105));
    EXPECT_EQ(decimal("0.75").commonFactor(0), decimal("0.75"));
    EXPECT_EQ(Number{}.commonFactor(4), 1);
    // Denominators whose least common multiple is too long for a small rational.
    const Number first = Number::fraction(1, 4'000'000'007);
    // The denominators are odd and differ by 2, so they share no factor. Their common multiple is
    // their product, about 1.6 · 10^19, which is more than a signed 64-bit word holds.
    const Number second = Number::fraction(1, 4'000'000'009);
    EXPECT_EQ(first.commonFactor(second), first * second);
    EXPECT_EQ((first * second * 6).commonFactor(first * 4), first * second * 2);
    EXPECT_EQ(Number{20}.factorial(), decimal("2432902008176640000"));
    EXPECT_FALSE(decimal("2.5").factorial());
    // Beyond the doubles, to where the exact value would be longer than the longest exact power.
    EXPECT_EQ(*Number{200}.factorial() / *Number{198}.factorial(), 200 * 199);
    // 171! is about 1.24 · 10^309, just past the largest double.
    EXPECT_EQ(Number{171}.factorial()->decimalExponent(), 309);
    EXPECT_TRUE(Number{Number::kLargestFactorial}.factorial());
    EXPECT_FALSE(Number{Number::kLargestFactorial + 1}.factorial());
    EXPECT_EQ(decimal("0.012345").decimalExponent(), -2);
    EXPECT_EQ(Number{1000}.decimalExponent(), 3);
    // As a double this would round to 1000 and give 3.
    EXPECT_EQ(decimal("999.9999999999999999").decimalExponent(), 2);
}

TEST(NumberTest, WholePowersOfFractionsAreExactOnEitherSideOfAMachineWord) {
    // The cases straddle the word limit: 10^18 fits in 64 signed bits and 10^19 does not, (-2)^63
    // is exactly the least word, and 3^40 lies above 2^63. Negative exponents swap numerator and
    // denominator and keep the sign of an odd power, so (-1/2)^-3 is -8. Zero to a negative power
    // has no value.
    const struct {
        Number base;
        std::int64_t exponent;
        std::optional<Number> power;
    } cases[] = {
        {Number::fraction(2, 3), -5, Number::fraction(243, 32)},
        {Number{-3}, 3, Number{-27}},
        {Number::fraction(-1, 2), -3, Number{-8}},
        {Number::fraction(-1, 2), -4, Number{16}},
        {Number{10}, 18, decimal("1000000000000000000")},
        {Number{10}, 19, decimal("10000000000000000000")},
        {Number{-2}, 63, decimal("-9223372036854775808")},
        {Number::fraction(1, 3), 40, 1 / decimal("12157665459056928801")},
        {Number::fraction(7, 2), 0, Number{1}},
        {Number{}, 0, Number{1}},
        {Number{}, -1, std::nullopt},
    };
    for (const auto& [base, exponent, power] : cases) {
        const std::optional<Number> raised = base.power(exponent);
        EXPECT_EQ(raised, power) << exponent;
        if (raised) {
            // Negating the result as well covers powers that end on the least word, whose negation
            // no longer fits in one.
            EXPECT_EQ(-*raised, -*power) << exponent;
        }
    }
}

TEST(NumberTest, IrrationalFunctionsAreExactWhereTheirValueIsRational) {
    EXPECT_EQ(*squareRoot(decimal("1.21")), decimal("1.1"));
    EXPECT_EQ(*squareRoot(Number::fraction(9, 4)), Number::fraction(3, 2));
    EXPECT_FALSE(squareRoot(-1));
    EXPECT_EQ(*logarithm(10, 1000), 3);
    EXPECT_EQ(*logarithm(10, decimal("0.001")), -3);
    EXPECT_EQ(*logarithm(2, Number::fraction(1, 8)), -3);
    EXPECT_EQ(*naturalLog(Number::euler()), 1);
    EXPECT_EQ(exponential(0), 1);
    EXPECT_EQ(*Number::euler().power(0), 1);
    EXPECT_EQ(*decimal("2.5").power(1), decimal("2.5"));
    // A fractional exponent is a root and a power: the cube root of 8 is 2, and its square is 4. A
    // negative base works with an odd root, as in the next line, but has no square root.
    EXPECT_EQ(*Number{8}.power(Number::fraction(2, 3)), 4);
    EXPECT_EQ(*Number{-8}.power(Number::fraction(1, 3)), -2);
    EXPECT_FALSE(Number{-8}.power(decimal("0.5")));
    EXPECT_FALSE(Number{0}.power(-1));
    EXPECT_EQ(*Number{2}.power(-3), Number::fraction(1, 8));

    // These angles are multiples of 30 degrees whose sines are 0, ±1/2 or ±1. Adding 90 gives the
    // cosine the same set of values. `isRational` is asked because equality alone would also
    // accept a close approximation.
    for (const int angle : {0, 30, 90, 150, 180, 210, 270, 330, 360, -30, 720}) {
        EXPECT_TRUE(sine(degrees(angle)).isRational()) << angle;
        EXPECT_TRUE(cosine(degrees(angle + 90)).isRational()) << angle;
    }
    EXPECT_EQ(sine(degrees(180)), 0);
    EXPECT_EQ(cosine(degrees(90)), 0);
    EXPECT_EQ(sine(degrees(-150)), Number::fraction(-1, 2));
    EXPECT_EQ(*tangent(degrees(45)), 1);
    EXPECT_EQ(*tangent(degrees(135)), -1);
    EXPECT_EQ(*tangent(degrees(180)), 0);
    // The cosine is 0 here, so there is no value, while at 180 degrees the tangent is 0.
    EXPECT_FALSE(tangent(degrees(90)));
    EXPECT_EQ(arctangent(1), Number::pi() / 4);
    EXPECT_FALSE(sine(degrees(45)).isExact());
}

TEST(NumberTest, ApproximationsDecideAtRisingPrecisionAndTakeWhatTheyCannotTellAsEqual) {
    const Number root2 = *squareRoot(2);
    EXPECT_FALSE(root2.isExact());
    EXPECT_EQ(shown(root2, 9), "1.414213562");
    EXPECT_EQ(shown(*squareRoot(2) * *squareRoot(2), 9), "2.000000000");
    EXPECT_EQ((root2 * root2).floor(), 2);
    EXPECT_EQ((root2 * root2).ceiling(), 2);
    // The product is still an approximation, and no precision can separate it from 2, so it counts
    // as equal. The floor and ceiling above follow the same rule and do not fall to 1 or rise to
    // 3.
    EXPECT_EQ(root2 * root2, 2);
    EXPECT_EQ(root2 * root2 - 2, 0);
    // A difference taken as 0 has exponent 0.
    EXPECT_EQ((root2 * root2 - 2).decimalExponent(), 0);
    EXPECT_EQ((sine(degrees(45)) * sine(degrees(45)) * 2).floor(), 1);
    // What 1,024 bits can tell apart is told; what they cannot is equal.
    EXPECT_GT(root2 * root2 + *Number{2}.power(-900), 2);
    EXPECT_EQ(root2 * root2 + *Number{2}.power(-1100), 2);
    // The exact value lies just below 2 and would floor to 1. As the gap of 2^-1100 is too small
    // to be seen, the value is taken as 2 first.
    EXPECT_EQ((root2 * root2 - *Number{2}.power(-1100)).floor(), 2);
    // Apart by 2^-200, far beyond a double, yet told apart.
    const Number near = 1 + *Number{2}.power(-200);
    // The root is 1 + 2^-200, so it must compare greater than 1, and taking away both parts in the
    // next line must leave 0.
    EXPECT_GT(*squareRoot(near * near), 1);
    EXPECT_EQ((*squareRoot(near * near) - 1 - *Number{2}.power(-200)).sign(), 0);
    EXPECT_EQ(shown(Number::pi(), 9), "3.141592654");
    EXPECT_EQ(shown(Number::euler(), 9), "2.718281828");
    EXPECT_EQ(shown(*naturalLog(10), 9), "2.302585093");
    EXPECT_EQ(shown(sine(1), 9), "0.841470985");
    EXPECT_EQ(shown(cosine(Number{-1}), 9), "0.540302306");
    EXPECT_EQ(shown(*decimal("2").power(decimal("0.5")), 9), "1.414213562");
    EXPECT_EQ(shown(arctangent(2), 9), "1.107148718");
    EXPECT_EQ(shown(exponential(*naturalLog(7)), 9), "7.000000000");
    EXPECT_NEAR(sine(degrees(45)).toDouble(), 0.7071067811865476, 1e-16);
    EXPECT_EQ((Number::pi() * Number::pi()).decimalExponent(), 0);
}

TEST(NumberTest, DecimalsThatEndKnowTheirPlaces) {
    EXPECT_EQ(decimal("0.25").terminatingPlaces(), 2);
    EXPECT_EQ(Number{12}.terminatingPlaces(), 0);
    // 1 / 7^9 has a factor other than 2 and 5 in its denominator, so its decimals never end,
    // unlike those of 7 · 10^-9.
    EXPECT_EQ(decimal("7").power(-9)->terminatingPlaces(), std::nullopt);
    EXPECT_EQ((7 * *Number{10}.power(-9)).terminatingPlaces(), 9);
    EXPECT_EQ(Number::fraction(1, 3).terminatingPlaces(), std::nullopt);
    EXPECT_EQ(Number::pi().terminatingPlaces(), std::nullopt);
    // Long denominators: powers of two and five in either order of size, and others of the same length.
    const Number fifth40 = *Number{5}.power(-40);
    // The places are the larger of the powers of 2 and 5 in the reduced denominator: 5^40 · 8
    // needs 40, and 5^41 needs 41. A further factor such as 3, 53 or 59 means the decimals do not
    // end. 5^40 + 6 is about as long as a power of five but is divisible by neither 2 nor 5.
    const struct {
        Number value;
        std::optional<int> places;
    } cases[] = {
        {fifth40, 40},
        {3 / *Number{2}.power(70), 70},
        {fifth40 / 8, 40},
        {fifth40 / 5, 41},
        {7 * *Number{10}.power(-400), 400},
        {fifth40 / 3, std::nullopt},
        {fifth40 / 53, std::nullopt},
        {1 / (*Number{5}.power(40) + 6), std::nullopt},
        {fifth40 * *Number{2}.power(-100) / 59, std::nullopt},
    };
    for (const auto& [value, places] : cases) EXPECT_EQ(value.terminatingPlaces(), places);
}

TEST(NumberTest, WideIntervalsAreComputedAgainAndOnlyNarrowOnesTakenAsEqual) {
    const Number root2 = *squareRoot(2);
    // Smaller than 2^-1100, which was taken as equal above. Here it is part of an exact operand,
    // so the comparison has to go down to its size.
    const Number tiny = *Number{10}.power(-397);
    // The exact operand reaches far below its magnitude, and the interval is made to reach as far.
    EXPECT_GT(*squareRoot(1 + tiny), 1);
    EXPECT_LT(root2 * root2, 2 + tiny);
    // The root is 1 + tiny/2 - tiny²/8 and a little more, so the product is about 1 - tiny/4. It
    // stays below 1 and its floor is 0.
    EXPECT_EQ((2 / tiny * (*squareRoot(1 + tiny) - 1)).floor(), 0);
    // Cancellation leaves a wide interval, computed again until it is narrow.
    const Number huge = *Number{10}.power(300);
    // 10^300 takes up nearly 1,000 bits, all of which cancel. The digits of √2 appear only if the
    // sum is computed with that many bits to spare.
    EXPECT_EQ(shown(root2 + huge - huge, 9), "1.414213562");
    EXPECT_EQ(((exponential(1000) + Number::fraction(1, 2) - exponential(1000)) * 2).floor(), 1);
    EXPECT_EQ((exponential(1000) * root2 * root2 - exponential(1000) * 2).sign(), 0);
    EXPECT_EQ((huge * root2 * root2).floor(), 2 * huge);
    // Beyond the binary exponents nothing can be decided, whether both ends of the interval overflow or only one.
    const Number beyond = exponential(*Number{10}.power(12));
    // The cast discards the result, so the test is only about the exception.
    for (const Number& value : {beyond, beyond / 2, (beyond - 1 / beyond) / 2, 1 - beyond})
        EXPECT_THROW(static_cast<void>(value.decimalExponent()), Number::Undecided);
    // Within the exponents, but with more binary digits before the point than any precision holds: no floor.
    const Number vast = *exponential(300000).power(1845);
    for (const Number& value : {vast, -vast, vast * root2})
        EXPECT_THROW(static_cast<void>(value.floor()), Number::Undecided);
    EXPECT_THROW(static_cast<void>(vast.roundToPlaces(2)), Number::Undecided);
}

TEST(NumberTest, ValuesBeyondEveryPrecisionAreNeitherPlacedInATurnNorFloored) {
    // The hyperbolic sine, built from two exponentials. Nesting it four times from 2 reaches the
    // size given below.
    const auto sinh = [](const Number& x) { return (exponential(x) - exponential(-x)) / 2; };
    // About 2^(1.07 · 10^8): no precision up to the most places it within a turn of the sine, nor tells its floor.
    const Number vast = sinh(sinh(sinh(sinh(Number{2}))));
    for (const Number& value : {sine(vast), cosine(vast), cosine(-vast * *squareRoot(2)), 1 / cosine(vast)})
        EXPECT_THROW(static_cast<void>(value.sign()), Number::Undecided);
    for (const Number& value : {vast, vast / 3, -vast + Number::pi()})
        EXPECT_THROW(static_cast<void>(value.floor()), Number::Undecided);
    // What the sine's whole range decides is decided.
    EXPECT_EQ((sine(vast) + 2).sign(), 1);
    EXPECT_LT(cosine(vast) * 3, 4);
    // As large, but held as a single binary fraction by more bits than the first: placed within its turn, and floored.
    const Number held = *Number{2}.power(69000) * (*Number{2}.power(1000) + 3);
    EXPECT_EQ(shown(sine(held), 9), "-0.541200410");
    EXPECT_EQ(shown(cosine(held), 9), "-0.840893642");
    EXPECT_EQ(held.floor(), held);
    // Whose odd part no precision holds, and what is made of it: 10^-370004 times an odd number of 859,000 bits.
    const Number reciprocal = 1 / sine(*Number{10}.power(-370004));
    EXPECT_THROW(static_cast<void>(cosine(reciprocal).sign()), Number::Undecided);
    EXPECT_THROW(static_cast<void>(reciprocal.floor()), Number::Undecided);
}

// A whole number whose last digit lies past the bits from which values are taken as equal is told from its neighbours.
TEST(NumberTest, TheLastDigitOfALongWholeNumberIsSeenNextToAWholeNumberOrBound) {
    // √(10^310 - 1) is below 10^155 by only about 5 · 10^-156, a relative gap of around 2^-1031.
    // Its floor is therefore one less than 10^155, and with + 1 the ceiling is one more.
    const Number tenTo310 = *Number{10}.power(310);
    const Number tenTo155 = *Number{10}.power(155);
    const Number tenTo306 = *Number{10}.power(306);
    EXPECT_EQ(squareRoot(tenTo310 - 1)->floor() - tenTo155, -1);
    EXPECT_EQ(squareRoot(tenTo310 + 1)->ceiling() - tenTo155, 1);
    EXPECT_LT(*squareRoot(tenTo310 - 1), tenTo155);
    // The logarithm is just short of 306, so rounding it to 306 before the floor would give the
    // wrong whole number.
    EXPECT_EQ(logarithm(10, tenTo306 - 1)->floor(), 305);
    EXPECT_EQ((*naturalLog(tenTo306 + 1) - 306 * *naturalLog(10)).sign(), 1);
    EXPECT_EQ(squareRoot(1 / (tenTo310 - 1))->floor(), 0);
    EXPECT_GT(*squareRoot(1 / (tenTo310 - 1)), 1 / tenTo155);
}

TEST(NumberTest, DecimalExponentsOfApproximationsAtAndAroundPowersOfTen) {
    // Equals 2 but is held as an approximation, so `two * 5` sits on the power of ten without
    // being known to be exact. It counts as 10 and has exponent 1, while 10^-30 less gives 0. For
    // negative values the magnitude decides: -10 + 10^-30 also gives 0.
    const Number two = *squareRoot(2) * *squareRoot(2);
    const Number tiny = 1 / *Number{10}.power(30);
    const struct {
        Number value;
        int exponent;
    } cases[] = {
        {two * 5, 1},        {two * 5 - tiny, 0},    {two * 50 + tiny, 2},
        {1 / (two * 5), -1}, {-(two * 5) + tiny, 0}, {*squareRoot(99), 0},
    };
    for (const auto& [value, exponent] : cases) EXPECT_EQ(value.decimalExponent(), exponent);
}

TEST(NumberTest, DecimalExponentsOfApproximationsJustAboveAndBelowPowersOfTenAcrossTheDoubles) {
    // An approximation of 1 that carries its inexactness into the products below without changing
    // their value.
    const Number one = *squareRoot(2) * *squareRoot(2) / 2;
    const Number apart = *Number{2}.power(-50);
    // The exponents lie on both sides of where doubles change: 10^22 is the last power of ten that
    // a double holds exactly, and 10^308 the last that is finite.
    for (const int k : {-400, -308, -307, -306, -23, -22, -1, 0, 1, 22, 23, 306, 307, 308, 309, 400}) {
        const Number power = *Number{10}.power(k);
        EXPECT_EQ((power * one * (1 + apart)).decimalExponent(), k) << k;
        // A factor just below 1 drops the value under the power of ten, so the exponent is one
        // less. √99 is about 9.95, so the last check sits close below the next power and must stay
        // at k.
        EXPECT_EQ((power * one * (1 - apart)).decimalExponent(), k - 1) << k;
        EXPECT_EQ((power * one).decimalExponent(), k) << k;
        EXPECT_EQ((power * *squareRoot(99)).decimalExponent(), k) << k;
    }
}

TEST(NumberTest, PowersTooLongToHoldAndHugeValuesStayUsable) {
    const Number tenToTheMost = *Number{10}.power(21845);
    EXPECT_FALSE(tenToTheMost.isExact());
    EXPECT_EQ(tenToTheMost.decimalExponent(), 21845);
    EXPECT_EQ((*Number{10}.power(16384)).decimalExponent(), 16384);
    // 300000 / ln 10 is about 130288.34. The reciprocal is 10^-130288.34, whose exponent is
    // rounded down to -130289.
    EXPECT_EQ(exponential(300000).decimalExponent(), 130288);
    EXPECT_EQ((-exponential(300000)).decimalExponent(), 130288);
    EXPECT_EQ((1 / exponential(300000)).decimalExponent(), -130289);
    // Within far less than a unit of the last of any precision's bits from a power of ten that no exact power holds.
    EXPECT_EQ((3 + *Number{10}.power(370004)).power(365)->decimalExponent(), 135051460);
    EXPECT_EQ((*Number{10}.power(-370369) * (1 + *Number{10}.power(-370004))).decimalExponent(), -370369);
    // Values outside 64 bits stop at the nearest end of the range instead of wrapping.
    EXPECT_EQ(exponential(300000).toInteger(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ((-exponential(300000)).toInteger(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(shown(*decimal("1.0001197260273972602739726").power(1825), 8), "1.24419274");
    // The exponent does not fit in a word, but for a base of -1 its being odd is enough.
    EXPECT_EQ(*Number{-1}.power(*Number{10}.power(30) + 1), -1);
    // The exponent is an approximation of 3. It must be taken as that whole number, since the base
    // is negative.
    EXPECT_EQ(*Number{-2}.power(*squareRoot(3) * *squareRoot(3)), -8);
    // `settled` replaces an approximation by the short decimal it cannot be told from: 39 ·
    // 2648.190265 is 103279.420335. √2 has no such decimal and stays inexact.
    EXPECT_EQ((*squareRoot(39) * *squareRoot(39) * decimal("2648.190265")).settled(), decimal("103279.420335"));
    EXPECT_FALSE(root2Settled().isExact());
}

} // namespace
} // namespace quillet
