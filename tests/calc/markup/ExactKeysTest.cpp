/*
 * Takes questions through the full path from drawn values to displayed text: generation,
 * calculation, then the markup reader that writes \v9. Most tests are tables of calculations with
 * the exact string expected, so they check both the arithmetic and the choice of digits shown.
 * Values that end are shown in full up to a limit, others with nine digits, and failures as the
 * engine's flags. Every key gets a new engine, so the rows do not affect each other.
 */
#include "calc/formula/Formula.h"
#include "calc/markup/CalcTextReader.h"

#include <gtest/gtest.h>

#include <set>

/// Keys as a question shows them: drawn by its generation text, computed by its calculation text and written into
/// its markup. Each table holds the keys that binary doubles got wrong, with what the mathematics gives.
namespace quillet {
namespace {

struct Key {
    const char16_t* calculation; ///< Computes \v9 from the drawn values.
    const char16_t* shown;
    const char* generation = "";
    const char* markup = R"(\v9)";
};

// The steps depend on each other: the calculation reads the drawn variables, and the markup reads
// \v9. Flags are checked before the markup is read, so a failed key gives "error" and the flag
// number instead of a displayed value. The "error 1" in the tables below comes from here.
MString shownKey(const Key& key) {
    const CalcQuietScope quiet;
    CalcEngine engine;
    CalcListener nobody;
    generateCalcValues(nobody, MString{key.generation}, engine, CalcDraw::Afresh);
    calculateCalcValues(nobody, key.calculation, engine);
    if (engine.errorFlags) return MString{"error "} + MString{engine.errorFlags};
    MString text;
    CalcTextReader{MString{key.markup}, text, engine, u",.10"}.run();
    return text;
}

void expectKeys(std::initializer_list<Key> keys) {
    for (const Key& key : keys)
        EXPECT_EQ(shownKey(key), key.shown) << MString{key.calculation}.toUtf8() << " " << key.generation;
}

// Asks for plain digits, so that 7,000,000,000,029 is written out. A value such as
// 4.64399896e-240381441 keeps its exponent even so.
constexpr const char* kFixed = R"(\v\o9:f\o)";

TEST(ExactKeysTest, TrigonometryOfDegreesIsExactWhereItsValueIsRational) {
    constexpr const char* kAngles = R"(\v1(180,180) \v2(90,90) \v3(30,30) \v4(45,45) \v5(135,135))";
    // Floors and ceilings expose the slightest error. In doubles the sine of π is about 1.2e-16,
    // so the ceiling of twice that would be 1 instead of 0, and 100 times the tangent of π would
    // floor to -1. The tangent of 90 degrees has no value and asks for another draw.
    expectKeys({
        {uR"(\v9(\v1 π * 180 / s))", u"0", kAngles},
        {uR"(\v9(\v2 π * 180 / c))", u"0", kAngles},
        {uR"(\v9(2 \v1 π * 180 / s * i z i))", u"0", kAngles},
        {uR"(\v9(100 \v1 π * 180 / t * z))", u"0", kAngles},
        {uR"(\v9(\v3 π * 180 / s))", u"0.5", kAngles},
        {uR"(\v9(\v3 2 * π * 180 / c))", u"0.5", kAngles},
        {uR"(\v9(\v4 π * 180 / t))", u"1", kAngles},
        {uR"(\v9(\v5 π * 180 / t))", u"-1", kAngles},
        {uR"(\v9(\v3 7 * π * 180 / s 2 *))", u"-1", kAngles},
        {uR"(\v9(π 3 / c))", u"0.5"},
        {uR"(\v9(π 4 / 5 * t z))", u"1"},
        {uR"(\v9(\v4 π * 180 / s))", u"0.707106781", kAngles},
        {uR"(\v9(\v4 π * 180 / s 2 ^ 2 * z))", u"1", kAngles},
        {uR"(\v9(\v2 π * 180 / t))", u"error 1", kAngles},
        {uR"(\v9(1 s))", u"0.841470985"},
    });
}

TEST(ExactKeysTest, RoundingToPlacesRoundsTheExactValueOnceWithHalvesUp) {
    // Halves go toward the larger number, so 2.675 becomes 2.68 but -2.675 becomes -2.67. Rounding
    // must not happen in stages: 7.4999999999 taken to 7.5 first would end as 8. A rounded value
    // ends, so 97 / 7 at ten places shows all ten.
    expectKeys({
        {uR"(\v9(97 7 / 10 d))", u"13.8571428571"},
        {uR"(\v9(123456789.4999 0 d))", u"123,456,789"},
        {uR"(\v9(7.4999999999 0 d))", u"7"},
        {uR"(\v9(2.675 2 d))", u"2.68"},
        {uR"(\v9(2.675i 2 d))", u"-2.67"},
        {uR"(\v9(1.005 2 d))", u"1.01"},
        {uR"(\v9(1234567.125 2 d))", u"1,234,567.13"},
        {uR"(\v9(12345.678 3 Z))", u"12,300"},
        {uR"(\v9(0.012345 3 Z))", u"0.0123"},
        {uR"(\v9(97 7 / 10 Z))", u"13.85714286"},
    });
}

TEST(ExactKeysTest, SumsOfLongDecimalsKeepEveryDigit) {
    // The sum 1234568.779 has ten digits and shows them all, because the limit of nine is for
    // values that do not end.
    expectKeys({
        {uR"(\v9(1234567.89 0.889 +))", u"1,234,568.779"},
        {uR"(\v9(9876543.21 0.213 -))", u"9,876,542.997"},
        {uR"(\v9(7 10 9 i ^ *))", u"0.000000007"},
        {uR"(\v9(3 i 10 9 i ^ *))", u"-0.000000003"},
        {uR"(\v9(0.1 0.2 + 0.3 -))", u"0"},
        {uR"(\v9(\v1 \v2 +))", u"1,234,568.779", R"(\v1(1234567.89,1234567.89) \v2(0.889,0.889))"},
        {uR"(\v9(\v1 \v2 +))", u"0.3", R"(\v1(0.1,0.1):1 \v2(0.2,0.2))"},
    });
}

TEST(ExactKeysTest, ValuesThatDoNotEndShowNineCorrectDigits) {
    // The nine digits count from the first that is not zero: 1 / 7000 shows as 0.000142857143. A
    // root that ends, as that of 1.21, shows just 1.1. The deviation divides by the number of
    // values, here three.
    expectKeys({
        {uR"(\v9(83.0 87.6 - 87.6 / 100 *))", u"-5.25114155"},
        {uR"(\v9(@5(\v1,\v3)))", u"0.524933858", R"(\v1(5.0,5.0) \v2(6.2,6.2) \v3(5.2,5.2))"},
        {uR"(\v9(1 3 /))", u"0.333333333"},
        {uR"(\v9(2 3 /))", u"0.666666667"},
        {uR"(\v9(2 D))", u"1.41421356"},
        {uR"(\v9(1.21 D))", u"1.1"},
        {uR"(\v9(10 l))", u"2.30258509"},
        {uR"(\v9(10 1000 L))", u"3"},
        {uR"(\v9(ℯ 0 ^))", u"1"},
        {uR"(\v9(2 D 2 D * 2 -))", u"0"},
        {uR"(\v9(1 7000 /))", u"0.000142857143"},
    });
}

TEST(ExactKeysTest, RemaindersOfDecimalsAreExact) {
    expectKeys({
        {uR"(\v9(0.6339555 1 m))", u"0.6339555"},
        {uR"(\v9(0.6339555 0.5 m))", u"0.1339555"},
        {uR"(\v9(7.5 2 m))", u"1.5"},
        {uR"(\v9(7.5i 2 m))", u"-1.5"},
        {uR"(\v9(0.7 0.1 / 7 m))", u"0"},
        {uR"(\v9(123456.123456789 0.001 m))", u"0.000456789"},
    });
}

TEST(ExactKeysTest, WholeNumberFunctionsOfDecimalsAreExact) {
    // A tiny excess must count: the ceiling of 1000000.0000004 is 1,000,001, and adding 1 to 4 *
    // 10^-13 and taking it away again leaves the small number whole.
    expectKeys({
        {uR"(\v9(7.4999999999 z))", u"7"},
        {uR"(\v9(1 4 10 13 ^ / + 1 -))", u"0.0000000000004", "", kFixed},
        {uR"(\v9(1000000.0000004 i z i))", u"1,000,001", "", kFixed},
        {uR"(\v9(200000000000.85 z))", u"200,000,000,000", "", kFixed},
        {uR"(\v9(100 70000000000.29 * z))", u"7,000,000,000,029", "", kFixed},
        {uR"(\v9(0.57 100 * z))", u"57"},
        {uR"(\v9(0.7 0.1 / !))", u"5040"},
        {uR"(\v9(8.4 4 g))", u"0.4"},
        {uR"(\v9(1.2 0.1 / f))", u"2"},
    });
}

// Past the 53 bits of a double, up to the end of the 64 bits of a word: 12 times a square of nine digits, a square
// of the largest prime below 2^32, and numbers with no square factor, one of them the product of two primes near 2^32.
TEST(ExactKeysTest, TheLargestSquareFactorOfAnyWholeNumberOfAWordIsFound) {
    // 12 times the square of 999999999 is 3 times the square of 1999999998, and 2^63 is 2 times
    // the square of 2^31. 2^64 - 1 is the last number that fits a word, so 2^64 itself is an
    // error.
    expectKeys({
        {uR"(\v9(72 f))", u"6"},
        {uR"(\v9(999999999 2 ^ 12 * f))", u"1,999,999,998", "", kFixed},
        {uR"(\v9(\v1 2 ^ 12 * f))", u"1,999,999,998", R"(\v1(999999999,999999999))", kFixed},
        {uR"(\v9(2 63 ^ f))", u"2,147,483,648", "", kFixed},
        {uR"(\v9(3 40 ^ f))", u"3,486,784,401", "", kFixed},
        {uR"(\v9(10 19 ^ f))", u"1,000,000,000", "", kFixed},
        {uR"(\v9(4294967291 2 ^ f))", u"4,294,967,291", "", kFixed},
        {uR"(\v9(4294967291 4294967279 * f))", u"1"},
        {uR"(\v9(1000003 2 ^ 18446629 * f))", u"1,000,003", "", kFixed},
        {uR"(\v9(2 64 ^ 1 - f))", u"1"},
        {uR"(\v9(2 64 ^ f))", u"error 1"},
        {uR"(\v9(300000 y f))", u"error 1"},
    });
}

TEST(ExactKeysTest, ConditionsOnLargeNumbersCompareExactly) {
    // 16777221 lies above 2^24, where singles hold only even numbers. As a single it would turn
    // into 16777220 and fail the first comparison. The clauses below must decide the same way as
    // the choices in a statement.
    expectKeys({
        {uR"(\v9((\v1>16777220)?1:0))", u"1", R"(\v1(16777221,16777221))"},
        {uR"(\v9((\v1=16777216)?1:0))", u"0", R"(\v1(16777217,16777217))"},
        {uR"(\v9((\v1>1234567.5)?1:0))", u"1", R"(\v1(1234567.51,1234567.51))"},
        {uR"(\v9((0.1 0.2 +=0.3)?1:0))", u"1"},
        {uR"(\v9((2 D 2 D *=2)?1:0))", u"1"},
    });
    const CalcQuietScope quiet;
    CalcEngine engine;
    CalcListener nobody;
    generateCalcValues(nobody, u"\\v1(16777221,16777221)", engine, CalcDraw::Afresh);
    EXPECT_TRUE(testCalcConditions(nobody, u"n(\\v1>16777220)", engine));
    EXPECT_FALSE(testCalcConditions(nobody, u"n(\\v1=16777220)", engine));
}

TEST(ExactKeysTest, StatisticsOfDecimalsAreExact) {
    constexpr const char* kSame = R"(\v1(0.7,0.7) \v2(0.7,0.7) \v3(0.7,0.7))";
    constexpr const char* kTenths = R"(\v1(0.1,0.1) \v2(0.2,0.2) \v3(0.4,0.4))";
    // Equal values must have a deviation of exactly 0, with no residue from adding 0.7 three
    // times. For 0.1, 0.2 and 0.4 the sum is exactly 0.7, which the row that subtracts 0.7 checks.
    expectKeys({
        {uR"(\v9(@5(\v1,\v3)))", u"0", kSame},
        {uR"(\v9(@1(\v1,\v3)))", u"0.7", kSame},
        {uR"(\v9(@1(\v1,\v3)))", u"0.233333333", kTenths},
        {uR"(\v9(@4(\v1,\v3)))", u"0.2", kTenths},
        {uR"(\v9(@0(\v1,\v3) 0.7 -))", u"0", kTenths},
        {uR"(\v9(@5(\v1,\v3)))", u"0.124721913", kTenths},
    });
}

TEST(ExactKeysTest, DecimalsAskedOfACalculationRoundOnceAtTheNineThatAreShown) {
    // 72 / 11 is 6.54545454545..., so rounding to the ten places asked for and then to nine would
    // give 6.545454546. Rounding once gives 6.545454545.
    expectKeys({
        {uR"(\v9(72 11 /):10)", u"6.545454545"},
        {uR"(\v9(2 3 /):12)", u"0.666666667"},
        {uR"(\v9(2.675i):2)", u"-2.67"},
        {uR"(\v9(2.675):2)", u"2.68"},
        {uR"(\v9(1 3 /):0)", u"0"},
        {uR"(\v9(2 D):4)", u"1.4142"},
    });
}

TEST(ExactKeysTest, ChoicesThatDifferInTheirTenthDigitEachShowTheirOwnValue) {
    const char* const generation = R"(\v1(1234567.89,1234567.89) \v2(0.889,0.889))";
    const Key choices[] = {
        {uR"(\v9(\v1 \v2 +))", u"1,234,568.779", generation},
        {uR"(\v9(\v1 \v2 + 0.001 +))", u"1,234,568.78", generation},
        {uR"(\v9(\v1 \v2 + 0.001 -))", u"1,234,568.778", generation},
        {uR"(\v9(\v1 \v2 + 0.002 +))", u"1,234,568.781", generation},
        {uR"(\v9(\v1 \v2 + 0.0001 +))", u"1,234,568.7791", generation},
    };
    std::set<MString> shown;
    for (const Key& choice : choices) {
        EXPECT_EQ(shownKey(choice), choice.shown) << MString{choice.calculation}.toUtf8();
        shown.insert(shownKey(choice));
    }
    // At nine digits all five choices would read 1,234,568.78, and a student could not tell them
    // apart.
    EXPECT_EQ(shown.size(), std::size(choices));
}

TEST(ExactKeysTest, InterestCompoundedOverAnyTermHasAKey) {
    const struct {
        const char* rate;
        int periodsAYear;
        int years;
        const char16_t* shown;
    } terms[] = {
        {"0.0437", 365, 1, u"1.04466617"}, {"0.0437", 365, 5, u"1.24419274"}, {"0.0437", 365, 40, u"5.74250409"},
        {"0.065", 365, 10, u"1.91542998"}, {"0.065", 365, 40, u"13.4606218"}, {"0.0437", 12, 1, u"1.04458599"},
        {"0.0437", 12, 20, u"2.3926761"},  {"0.0437", 12, 40, u"5.7248989"},  {"0.05", 1, 5, u"1.2762815625"},
        {"0.05", 1, 40, u"7.03998871"},    {"0.0437", 1, 2, u"1.08930969"},   {"0.0437", 1, 40, u"5.53384944"},
    };
    for (const auto& term : terms) {
        // The string has to outlive the call below, because a Key holds only a pointer to its
        // characters. For 5 years at 0.05 the text computes 1.05^5 = 1.2762815625, which ends and
        // shows in full.
        const MString calculation = MString::concat("\\v9(1 ", term.rate, " ", MString{term.periodsAYear}, " / + ",
                                                    MString{term.periodsAYear * term.years}, " ^)");
        EXPECT_EQ(shownKey({calculation.getUnicode(), term.shown}), term.shown) << calculation.toUtf8();
    }
}

TEST(ExactKeysTest, ValuesFarBeyondTheDoublesShowTheirDigits) {
    // Doubles stop near 1.8 * 10^308, so 10^400 and 171! need numbers without that limit. Large
    // intermediate values must still cancel: 181! / 179! is 181 * 180 = 32,580. The last row has
    // an answer although its argument is out of reach, since the arc tangent of anything so large
    // shows as half of π.
    expectKeys({
        {uR"(\v9(7 21845 ^))", u"1.46785823e+18461"},
        {uR"(\v9(ℯ 300000 ^))", u"2.21090955e+130288"},
        {uR"(\v9(10 16384 ^ 3 D *))", u"1.73205081e+16384"},
        {uR"(\v9(10 400 ^ 2 *))", u"2e+400"},
        {uR"(\v9(171 !))", u"1.24101807e+309"},
        {uR"(\v9(181 ! 179 ! /))", u"32,580"},
        {uR"(\v9(1 10 400 ^ /))", u"1e-400"},
        // Rounded at the digits shown, never at the value's own place, which lies hundreds of millions of digits
        // away.
        {uR"(\v9(300000 y 1845 ^))", u"2.15331659e+240381440"},
        {uR"(\v9(300000 y 1845 ^ i))", u"-2.15331659e+240381440"},
        {uR"(\v9(300000 y 1845 ^ r))", u"4.64399896e-240381441"},
        {uR"(\v9(300000 y 1845 ^ r))", u"4.64399896e-240381441", "", kFixed},
        {uR"(\v9(1 0.0437 365 / + 1825 ^))", u"1.24419274e+00", "", R"(\v\o9:e\o)"},
        // 9,999,999,999.99999999995 rounds up to the next power of ten.
        {uR"(\v9(10 20 ^ 1 - D))", u"1e+10"},
        // sinh applied seven times to 1 is beyond every binary exponent, where more bits cannot tell its sign.
        {uR"(\v9(1 y y y y y y y D))", u"error 1"},
        {uR"(\v9(1 y y y y y y y j))", u"error 1"},
        {uR"(\v9(1 y y y y y y y a))", u"1.57079633"},
    });
}

TEST(ExactKeysTest, FormsThatNoIntervalDecidesShowTheirPartsAndNeverInfinity) {
    // Whether the two are equal, and so what whole number the mixed fraction holds, no interval decides; beyond the
    // doubles the parts show with their own digits, the sign in front.
    expectKeys({
        {uR"(\v1(300000 y) \v9(300000 y))", uR"(\f\o1.10545477e+130288\x1.10545477e+130288\x\f)", "",
         R"(\f\oM\o\v1\x\v9\x\f)"},
        {uR"(\v1(300000 y) \v9(300000 y i))", uR"(- \f\o1.10545477e+130288\x1.10545477e+130288\x\f)", "",
         R"(\f\oR\o\v1\x\v9\x\f)"},
    });
}

TEST(ExactKeysTest, WideIntervalsAreComputedAgainRatherThanTakenAsEqual) {
    // With x = 10^-370 the first key is 2 / x times (√(1 + x) - 1), about 1 - x / 4. It lies just
    // below 1, so its floor is 0, and an interval too wide to tell it from 1 must be computed
    // again with more bits. The last two rows are the other case, where both sides are the same
    // number and more bits would not separate them.
    expectKeys({
        {uR"(\v9(2 10 370 ^ * 1 10 370 i ^ + D 1 - * z))", u"0"},
        {uR"(\v9(2 10 385 ^ * 1 10 385 i ^ + D 1 - * z))", u"0"},
        {uR"(\v9(2 10 397 ^ * 1 10 397 i ^ + D 1 - * z))", u"0"},
        {uR"(\v9(2 10 400 ^ * 1 10 400 i ^ + D 1 - * z))", u"0"},
        {uR"(\v9((1 10 397 i ^ + D>1)?1:0))", u"1"},
        {uR"(\v9(2 D 10 300 ^ + 10 300 ^ -))", u"1.41421356"},
        {uR"(\v9(1000 y 0.5 + 1000 y - 2 *))", u"1"},
        {uR"(\v9((1000 y 0.5 + 1000 y ->0.4)?1:0))", u"1"},
        // Equal only by identity: what the intervals cannot tell apart, narrow as they are, is equal.
        {uR"(\v9((2 D 10 300 ^ * 2 D * 2 10 300 ^ * -=0)?1:0))", u"1"},
        {uR"(\v9(1000 y 2 D * 2 D * 1000 y 2 * - 1 +))", u"1"},
    });
}

TEST(ExactKeysTest, DecimalsThatEndThroughAnIrrationalStepShowInFull) {
    // A product of two equal roots is a whole number, so the result can end: 39 * 2648.190265 =
    // 103279.420335. Fifteen digits still show in full, as in 2,469,134.24691356. One more digit
    // in the factor makes sixteen, and the value falls back to nine.
    expectKeys({
        {uR"(\v9(39 D 39 D * 2648.190265 *))", u"103,279.420335"},
        {uR"(\v9(\v1 5 D 5 D * 10 10 ^ / +))", u"6.6180000005", R"(\v1(6.618,6.618):3)"},
        {uR"(\v9(2 D 2 D * 0.125 *))", u"0.25"},
        {uR"(\v9(3 D 3 D * 7 /))", u"0.428571429"},
        {uR"(\v9(2 D 2 D * 10 20 ^ *))", u"2e+20"},
        {uR"(\v9(2 D 2 D * 1234567.12345678 *))", u"2,469,134.24691356"},
        {uR"(\v9(2 D 2 D * 1234567.123456789 *))", u"2,469,134.25"},
    });
}

TEST(ExactKeysTest, TheZerosThatEndAWholeNumberAreNotAmongItsDigits) {
    // 18! is 6402373705728000, which has thirteen digits before its zeros and shows them all. The
    // last two rows lie on either side of the limit: fifteen digits are written out, sixteen are
    // cut to nine. 25! has more than fifteen as well, and the zeros that end its nine digits are
    // dropped.
    expectKeys({
        {uR"(\v9(18 !))", u"6.402373705728e+15"},
        {uR"(\v9(20 !))", u"2.43290200817664e+18"},
        {uR"(\v9(25 !))", u"1.551121e+25"},
        {uR"(\v9(10 15 ^ 7 *))", u"7e+15"},
        {uR"(\v9(123456789012345 1000 *))", u"1.23456789012345e+17"},
        {uR"(\v9(1234567890123456 1000 *))", u"1.23456789e+18"},
    });
}

TEST(ExactKeysTest, WholeNumberOperationsOfApproximationsDecideAsFloorsDo) {
    // √2 * √2 counts as the whole number 2, so 12 and 4 have the common factor 4 and 6! is 720. An
    // exponent of √3 * √3 counts as 3 and allows the negative base, giving -8, while 2 / 4 would
    // ask for the square root of -2 and is an error.
    expectKeys({
        {uR"(\v9(2 D 2 D * 6 * 4 g))", u"4"},
        {uR"(\v9(4 2 D 2 D * 6 * g))", u"4"},
        {uR"(\v9(2 D 4 g))", u"1"},
        {uR"(\v9(2 i 3 D 3 D * ^))", u"-8"},
        {uR"(\v9(2 i 2 D 2 D * 4 / ^))", u"error 1"},
        {uR"(\v9(2 D 2 D * 3 * !))", u"720"},
        {uR"(\v9(2 D 2 D * 5 * 3 m))", u"1"},
    });
}

} // namespace
} // namespace quillet
