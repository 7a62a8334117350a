/*
 * Draws variables from generation texts, computes statements over them and tests condition
 * clauses, comparing the results with exact numbers. The fixture is its own listener and owns one
 * engine that its helpers share: values are drawn first, then calculated, then looked up by
 * number. Some tests bypass drawing and write the engine's table directly, to replay kept values
 * or to try many inputs quickly. Draws come from a seeded generator, so a run can be repeated.
 */
#include "calc/formula/Formula.h"
#include "calc/variant/StoredValues.h"

#include "util/Random.h"

#include <gmock/gmock.h>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace quillet {
namespace {

using testing::ElementsAre;

// The parse result is dereferenced unchecked, so the digits must form a valid decimal.
Number decimal(const char* digits) {
    return *Number::ofDecimal(std::string_view{digits});
}

class FormulaTest : public testing::Test, protected CalcListener {
protected:
    FormulaTest() { seedRandom(1); }

    std::u16string_view generate(std::u16string_view text, CalcDraw draw = CalcDraw::Afresh) {
        return generateCalcValues(*this, text, engine, draw);
    }

    // Collects the distinct values of 300 draws. With the handful of values that the rules here
    // allow, missing one is practically impossible: for four equally likely values the chance is
    // about 4 * 0.75^300. \v2 is fixed at -4 for the rules that take a bound from it.
    std::set<double> valuesDrawnBy(const MString& rule) {
        std::set<double> values;
        for (int i = 0; i < 300; ++i) {
            generate("\\v2(-4,-4) \\v1" + rule);
            values.insert(variable(1).current.toDouble());
        }
        return values;
    }

    // The reset keeps the values and flags of one statement out of the next, which matters to
    // tests that compare the flags exactly. \v4 is left undefined between \v3 and \v5, and the
    // statistics and the undefined variable case depend on that gap. The result refers to the
    // engine's own entry, so it has to be read before the next run.
    const CalcValue& calculate(const MString& statement) {
        calcReset(engine);
        generate(u"\\v1(2,2) \\v2(4,4) \\v3(4,4) \\v5(10,10)");
        calculateCalcValues(*this, "\\v9" + statement, engine);
        return variable(9);
    }

    const CalcValue& variable(int number, CalcKind kind = CalcKind::Number) {
        return *calcFindValue(engine, number, kind);
    }

    const CalcQuietScope quiet;
    CalcEngine engine;
};

TEST_F(FormulaTest, ARangeDrawsAllItsValuesAndNoOthers) {
    // A range across zero leaves zero out, yet (0,0) and the reversed (0,-1) give 0. With \v2 at
    // -4, (3,\v2) draws 3 and 4 while (+\v2,-3) draws -4 and -3, so the plus is what keeps the
    // sign of a variable bound. A prime rule with no prime between its bounds goes past the upper
    // one: (24,28):p gives 29.
    EXPECT_THAT(valuesDrawnBy("(-2,2)"), ElementsAre(-2, -1, 1, 2));
    EXPECT_THAT(valuesDrawnBy("(1,1.3):1"), ElementsAre(1, 1.1, 1.2));
    EXPECT_THAT(valuesDrawnBy("(4,14):p"), ElementsAre(5, 7, 11, 13));
    EXPECT_THAT(valuesDrawnBy("(24,28):p"), ElementsAre(29));
    EXPECT_THAT(valuesDrawnBy("(245,999):P"), ElementsAre(251));
    EXPECT_THAT(valuesDrawnBy("(3,\\v2)"), ElementsAre(3, 4));
    EXPECT_THAT(valuesDrawnBy("(+\\v2,-3)"), ElementsAre(-4, -3));
    EXPECT_THAT(valuesDrawnBy("(0,0):2"), ElementsAre(0));
    EXPECT_THAT(valuesDrawnBy("(0,-1)"), ElementsAre(0));
}

// Above 2^20 a single does not hold every hundredth, above 2^24 not every whole number: a range draws those that a
// single gives back, and a range without one what it drew, in one draw either way.
TEST_F(FormulaTest, ARangeKnowsWhatASingleGivesBackBeforeItDraws) {
    const std::pair<const char*, std::vector<double>> cases[] = {
        {"(1234567.51,1234567.52):2", {1234567.51}},
        {"(1234567.45,1234567.6):2", {1234567.5}},
        {"(1234567.45,1234567.8):2", {1234567.5, 1234567.63, 1234567.75}},
        {"(16777219,16777223)", {16777220, 16777222}},
    };
    for (const auto& [rule, drawn] : cases) {
        EXPECT_THAT(valuesDrawnBy(rule), testing::ElementsAreArray(drawn)) << rule;
        // Notes the second number that seed 7 produces, seeds again and lets the rule draw. If the
        // next number is that second one, the rule took exactly one, with no redraw for a value
        // that a single cannot give back.
        seedRandom(7);
        static_cast<void>(randomUnit());
        const double second = randomUnit();
        seedRandom(7);
        generate(MString::concat("\\v1", rule));
        EXPECT_EQ(randomUnit(), second) << rule;
    }
}

TEST_F(FormulaTest, BoundsBeyondTheRangeOfDoublesAreDrawnFromExactly) {
    const std::string huge = "1" + std::string(400, '0');
    // A double, but neither twice it nor a hundred times it is one.
    const std::string nearLargest = "1" + std::string(308, '0');
    const std::pair<std::string, std::string> cases[] = {
        {huge, "(1," + huge + ")"},
        {huge, "(1," + huge + "):2"},
        {huge, "(-" + huge + ",-1)"},
        {nearLargest, "(-" + nearLargest + "," + nearLargest + ")"},
        {nearLargest, "(-" + nearLargest + ",1):2"},
    };
    for (const auto& [largest, rule] : cases) {
        const Number bound = *Number::ofDecimal(largest);
        // No uniform draw but 0 is below 10^-10, nor within 10^-10 of a half.
        const Number least = bound / *Number{10}.power(10);
        for (int draw = 0; draw < 20; ++draw) {
            generate(MString::concat("\\v1", rule.c_str()));
            const Number& value = variable(1).current;
            // Two decimals are the most that these rules ask for, so the check holds for the
            // whole-number rules too.
            EXPECT_TRUE((value * 100).isWhole()) << rule;
            EXPECT_GT(value.abs(), least) << rule;
            EXPECT_LE(value.abs(), bound) << rule;
        }
    }
}

TEST_F(FormulaTest, LinkedListsKeepTheirAlternativeAndTakeAnyText) {
    // \v$1 and \v1 share three alternatives, so the text and the number must come from the same
    // one. A text ends at its \x, not at a bracket, which is why \v$2 becomes "one)". Inside \f
    // ... \f the \x belongs to the fraction and does not end the text.
    const auto text = u"\\v$1,\\v1({f(x)\\x,-1},{{a}\\x,2},{\\f\\o1\\x2\\x\\f\\x,3}) \\v$2(one)\\x) n(\\v1=2)";
    std::set<std::pair<double, MString>> pairs;
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(generate(text), u"n(\\v1=2)");
        const std::pair drawn{variable(1).current.toDouble(), variable(1, CalcKind::String).text};
        pairs.insert(drawn);

        // Keeps nothing but the choice number of the first entry, so the number and the text must
        // both be found again from it. The braces are evaluated before the assignment replaces the
        // table they read.
        engine.table = {{.choice = engine.table.front().choice}};
        generate(text, CalcDraw::KeepValues);
        EXPECT_EQ(drawn, std::pair(variable(1).current.toDouble(), variable(1, CalcKind::String).text));
    }
    EXPECT_THAT(pairs, ElementsAre(std::pair(-1, "f(x)"), std::pair(2, "{a}"), std::pair(3, "\\f\\o1\\x2\\x\\f")));
    EXPECT_EQ(variable(2, CalcKind::String).text, "one)");
    EXPECT_EQ(engine.variableCount, 3);
}

TEST_F(FormulaTest, ADrawnValueComesBackExactlyFromItsSinglePrecisionCopy) {
    const auto reloaded = [&](const char16_t* rule, const Number& drawn) {
        // The entry holds only the value as a single gives it back, so the rule has to supply the
        // rest. For -0.1 the single is about -0.10000000149, and :1 turns that into exactly -1/10
        // again.
        engine.table = {{.value = Number::ofDouble(static_cast<float>(drawn.toDouble()))}};
        generate(MString{u"\\v1"} + rule, CalcDraw::KeepValues);
        return variable(1).current;
    };
    // Singles hold every whole number up to 2^24, so these must survive both ways back: loading
    // stored values, and running the rule again.
    for (int whole = -100000; whole <= 100000; ++whole) {
        loadStoredValues(engine, {{1, static_cast<float>(whole)}}, {});
        ASSERT_EQ(variable(1).current, whole);
        ASSERT_EQ(reloaded(u"(-100000,100000)", whole), whole);
    }
    const struct {
        const char16_t* rule;
        const char* drawn;
    } decimals[] = {
        {u"(-1,0):1", "-0.1"},        {u"(-9,0):1", "-2.5"},     {u"(-1,0):2", "-0.03"},
        {u"(-2,0):3", "-1.005"},      {u"(-4,0):5", "-3.14159"}, {u"(-1,0):5", "-0.00001"},
        {u"(-100,0):5", "-99.99999"}, {u"(-1,0)", "-0.00007"},   {u"(-9,0)", "-3.75"},
    };
    for (const auto& [rule, drawn] : decimals)
        EXPECT_EQ(reloaded(rule, decimal(drawn)), decimal(drawn)) << MString{rule}.toUtf8();
}

TEST_F(FormulaTest, AStatementGivesAValueAndItsDecimals) {
    // The x swaps its operands, so the first statement is 4 - 2 = 2. Rounding to significant
    // digits also sets the decimals: -9.99996 to four digits is -10 with two decimals. The
    // undefined \v4 counts as 0 in a statistic: the mean of 2, 4, 4, 0 and 10 is 4, their squared
    // deviations sum to 56, and 56 / 5 = 11.2 stands under the root.
    const struct {
        const char* statement;
        Number value;
        int decimals = CalcFormat::kAutomaticDecimals;
    } cases[] = {
        {"(\\v1 \\v\\o2\\o x -)", 2},
        {"(\\v1 3 /):2", decimal("0.67"), 2},
        {"(12345.678 3 Z)", 12300},
        {"(0.012345 3 Z)", decimal("0.0123"), 4},
        {"(9.99996i 4 Z)", -10, 2},
        {"((\\v1<\\v2&\\v2=\\v3)?7:8):1", 7, 1},
        {"((\\v1>=\\v2)?7:8)", 8},
        {"((1=1)?7:@1(\\v1,\\v5)):1", 7, 1},
        {"(@1(\\v1,\\v5))", 4},
        {"(@2(\\v1,\\v5))", 4},
        {"(@3(\\v1,\\v5))", 1},
        {"(@4(\\v1,\\v5))", 4},
        {"(@5(\\v1,\\v5))", *squareRoot(decimal("11.2"))},
        {"(@0(\\v1,\\v5) 1 +)", 21},
        {"(8.4 4 g)", decimal("0.4")},
        {"(1.6i 2.7 g)", decimal("0.1")},
        {"(2.5 5 g)", decimal("2.5")},
        {"(0 6 g)", 1},
        {"(7.5 2 m)", decimal("1.5")},
        {"(7.5i 2 m)", decimal("-1.5")},
        {"(0.75 0.5 m)", decimal("0.25")},
        {"(0.7 0.1 / 7 m)", 0},
        {"(7i 3 m)", -1},
    };
    for (const auto& [statement, value, decimals] : cases) {
        const CalcValue& result = calculate(statement);
        EXPECT_EQ(result.current, value) << statement;
        EXPECT_EQ(result.decimals, decimals) << statement;
        EXPECT_EQ(engine.errorFlags, 0) << statement;
    }
}

TEST_F(FormulaTest, WholeNumberTestsOfDecimalsGiveWhatExactDecimalArithmeticGives) {
    const std::pair<const char*, std::int64_t> cases[] = {
        // In doubles, 100 x 0.57 comes out as 56.99999999999999, 1000 x 1.017 as 1016.9999999999999.
        {"(0.57 100 * z)", 57},
        {"(2.47i 100 * z)", -247},
        {"(2.18 100 * i z i)", 218},
        {"(1.017 1000 * z)", 1017},
        {"(1.19 100 * 7 / z)", 17},
        {"(0.7 0.1 / !)", 5040},
        {"(1.2 0.1 / f)", 2},
        {"(0.3 0.1 / 3 m)", 0},
        {"(0.29 100 * 58 g)", 29},
        {"(0.3 0.1 / 2 m)", 1},
        // What is not a whole number stays what it is.
        {"(99999999.9 z)", 99999999},
        {"(0.999999999 z)", 0},
        {"(2.5i z)", -3},
        {"(500000000000.5 z)", 500000000000},
    };
    for (const auto& [statement, value] : cases) EXPECT_EQ(calculate(statement).current, value) << statement;

    // The bound is the nearest double below 3, and as a single it would become 3 and let that
    // prime in.
    EXPECT_THAT(valuesDrawnBy("(1,2.9999999999999996):p"), ElementsAre(2)) << "a bound is the decimal it is";
}

TEST_F(FormulaTest,
       EveryDecimalOfUpToFourPlacesScaledUpHasTheFloorCeilingQuotientRemainderAndRoundingOfExactArithmetic) {
    // C++ division truncates toward zero, so a negative dividend with a remainder needs one less:
    // -7 / 2 gives -3, corrected to -4. The divisor must be positive.
    const auto floorDivide = [](long long dividend, long long divisor) {
        return dividend / divisor - (dividend % divisor != 0 && dividend < 0 ? 1 : 0);
    };
    for (long long unit = 10, places = 1; places <= 4; unit *= 10, ++places) {
        for (long long scale = 10, power = 1; scale <= 1000; scale *= 10, ++power) {
            // One place fewer than the scaled value has, so that halves are rounded.
            const long long roundTo = std::max(places - power - 1, 0LL);
            // The step is one unit of the last place kept, counted in 1/unit. With three places
            // and a scale of 10, one place is kept and the step is 1000 / 10 = 100: 1.235 becomes
            // 12350, adding half a step and flooring gives 12400, which is 12.4.
            long long step = unit;
            for (long long place = 0; place < roundTo; ++place) step /= 10;
            const MString text = MString::concat(R"(\v2(\v1 )", MString{int(scale)}, R"( * z) \v3(\v1 )",
                                                 MString{int(scale)}, R"( * i z i) \v4(\v1 )", MString{int(scale)},
                                                 R"( * 7 / z) \v5(\v1 )", MString{int(scale)}, R"( * 3 m) \v6(\v1 )",
                                                 MString{int(scale)}, " * ", MString{int(roundTo)}, " d)");
            for (long long drawn = -3 * unit; drawn <= 3 * unit; drawn += places < 4 ? 1 : 7) {
                // Replacing the whole table puts the exact fraction into \v1 without a draw and
                // drops the results of the previous pass.
                engine.table = {{}, {.kind = CalcKind::Number, .number = 1, .current = Number::fraction(drawn, unit)}};
                calculateCalcValues(*this, text, engine);
                const long long scaled = drawn * scale;
                ASSERT_EQ(variable(2).current, floorDivide(scaled, unit)) << drawn << " / " << unit << " x " << scale;
                // The text negates, floors and negates again, which is a ceiling, and the expected
                // value is formed the same way.
                ASSERT_EQ(variable(3).current, -floorDivide(-scaled, unit)) << drawn << " / " << unit;
                ASSERT_EQ(variable(4).current, floorDivide(scaled, 7 * unit)) << drawn << " / " << unit;
                // The remainder takes the sign of the dividend, as % does in C++, so no floor
                // correction belongs here.
                ASSERT_EQ(variable(5).current, Number::fraction(scaled % (3 * unit), unit)) << drawn << " / " << unit;
                ASSERT_EQ(variable(6).current, Number::fraction(floorDivide(scaled + step / 2, step) * step, unit))
                    << drawn << " / " << unit;
            }
        }
    }
}

TEST_F(FormulaTest, ASumThatCancelsIsZeroAndASmallOneKeepsItsValue) {
    for (int k = 1; k <= 198; ++k) {
        engine.table = {{}, {.kind = CalcKind::Number, .number = 1, .current = k}};
        calculateCalcValues(*this, u"\\v2(\\v1 0.1 * \\v1 10 / -) \\v3(0.3 \\v1 * \\v1 10 / 3 * -)", engine);
        ASSERT_EQ(variable(2).current, 0) << k;
        ASSERT_EQ(variable(3).current, 0) << k;
    }
    // A difference of 4 * 10^-10 is a value in its own right and must not be taken for a cancelled
    // sum.
    EXPECT_EQ(calculate("(0.0000000005 0.0000000001 -)").current, Number::fraction(4, 10'000'000'000));
    EXPECT_EQ(calculate("(0.0000000004 0 +)").current, Number::fraction(4, 10'000'000'000));
    EXPECT_EQ(calculate("(1.0000000001 1 -)").current, Number::fraction(1, 10'000'000'000));
}

TEST_F(FormulaTest, ANumberIsReadAsTheDecimalItIs) {
    // 9007199254740993 is 2^53 + 1, which no double holds, and the last number does not fit 64
    // bits, so its expected value is put together from two parts.
    const struct {
        const char* statement;
        Number value;
    } cases[] = {
        {"(0.1)", Number::fraction(1, 10)},
        {"(2.675)", Number::fraction(107, 40)},
        {"(999999999999999)", 999'999'999'999'999},
        {"(0.000000000000001)", Number::fraction(1, 1'000'000'000'000'000)},
        {"(12345678.9012345)", Number::fraction(123'456'789'012'345, 10'000'000)},
        {"(9007199254740993)", 9'007'199'254'740'993},
        {"(0.30000000000000004)", Number::fraction(30'000'000'000'000'004, 100'000'000'000'000'000)},
        {"(1234567890123456789012)", Number{1'234'567'890} * 1'000'000'000'000 + 123'456'789'012},
    };
    for (const auto& [statement, value] : cases) EXPECT_EQ(calculate(statement).current, value) << statement;
    EXPECT_NE(calculate("(0.1)").current, Number::ofDouble(0.1));
}

TEST_F(FormulaTest, BadValuesAskForAnotherDrawAndBadTextsGiveUp) {
    for (const char* statement : {"(2 0 /)", "(1iD)", "(1i!)", "(0 l)", "(0 r)", "(8i .5 ^)", "(5 0 m)", "(9 99 ^ !)",
                                  "(9 99 ^ f)", "(1 9 99 ^ d)", "(@1(\\v6,\\v8))", "((1 90 5000 i ^ + D>1)?1:0)"}) {
        EXPECT_EQ(calculate(statement).current, 0);
        EXPECT_EQ(engine.errorFlags, CalcDrawAgain) << statement;
    }
    // Two values left over give only a message, but eleven count as a bad text. The value is not
    // checked here, unlike in the loop above, where it must be 0.
    for (const char* statement : {"()", "(1 +)", "(\\v4)", "(\\v51)", "(1 #)", "(1 2 3 4 5 6 7 8 9 10 11)"}) {
        calculate(statement);
        EXPECT_EQ(engine.errorFlags, CalcBadText) << statement;
    }
}

// A statement of constants is computed once for every draw of a question: what it gives, fails or says is the same
// each time.
TEST_F(FormulaTest, AStatementOfConstantsGivesFailsAndSpeaksAlikeEachTime) {
    for (const char* statement : {"(2 D 2 D *)", "(1 3 / 4 Z)", "(2 y y y y j)", "(2 0 /)", "(1 +)", "(2 3)"}) {
        std::vector<std::tuple<Number, std::int16_t, std::uint16_t, std::uint64_t>> runs;
        for (int run = 0; run < 2; ++run) {
            // The message count keeps growing, so it is noted before the statement runs and only
            // the difference is compared.
            const std::uint64_t messages = calcMessageCount();
            const CalcValue& value = calculate(statement);
            runs.emplace_back(value.current, value.decimals, engine.errorFlags, calcMessageCount() - messages);
        }
        EXPECT_EQ(runs[0], runs[1]) << statement;
    }
}

TEST_F(FormulaTest, AnyTrueClauseRejectsAndComparesExactly) {
    generate(u"\\v1(2,2)");
    // One true clause is enough by default: 2 > 2 and 1 > 2 fail, but .1 + .2 = .3 and 2 <> 3 both
    // hold, so the middle clause rejects. With CalcClauses::All a single false clause prevents it.
    EXPECT_TRUE(testCalcConditions(*this, u"n(\\v1>2) N(.1 .2 +=.3&\\v1<>3) (1>2)", engine));
    EXPECT_FALSE(testCalcConditions(*this, u"n(\\v1>2) n(\\v1=2&\\v1<=1)", engine));
    EXPECT_FALSE(testCalcConditions(*this, u"n(1=1) n(1=2)", engine, CalcClauses::All));
    // A comparison that no interval decides rejects nothing: the draw fails as with a value that none decides.
    EXPECT_FALSE(testCalcConditions(*this, u"n(1 90 5000 i ^ + D>1)", engine));
    EXPECT_EQ(engine.errorFlags, CalcDrawAgain);
}

TEST_F(FormulaTest, AClauseOperatorHoldsForTheOutcomesItsUnitsName) {
    const struct {
        const char16_t* comparison;
        bool holds;
    } cases[] = {
        {u"1<2", true},   {u"2<2", false},  {u"2=<2", true},  {u"3<=2", false}, {u"1<>2", true},
        {u"2><2", false}, {u"3=>2", true},  {u"2>=3", false}, {u"2==2", true},  {u"1==2", false},
        {u"3>>2", true},  {u"2>>2", false}, {u"1<<2", true},  {u"2<<2", false},
    };
    // Each character names an outcome, less, equal or greater, and the comparison holds if the
    // actual outcome is among them. Order and repetition do not matter: =< acts as <=, and >> as a
    // plain >.
    for (const auto& [comparison, holds] : cases) {
        EXPECT_EQ(testCalcConditions(*this, MString{u"n("} + comparison + u")", engine), holds)
            << MString{comparison}.toUtf8();
    }
}

} // namespace
} // namespace quillet
