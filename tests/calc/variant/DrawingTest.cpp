#include "calc/variant/Drawing.h"

#include "util/Random.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillet {
namespace {

/// A draw as the question keeps it and what its run left in the engine.
struct Drawn {
    bool succeeded = false;
    int rejectedCount = 0;
    StoredValues values, definitions;
    std::vector<Number> drawn;
    bool spoke = false;
    std::uint16_t errorFlags = 0;
    std::vector<Number> current; ///< Of every variable, drawn or calculated.
    double nextDraw = 0;         ///< Where the random sequence stands behind the draw.

    bool operator==(const Drawn&) const = default;
};

Drawn keep(const DrawOutcome& outcome, const CalcEngine& engine) {
    Drawn kept{outcome.succeeded, outcome.rejectedCount, outcome.values,   outcome.definitions,
               outcome.drawn,     outcome.spoke,         engine.errorFlags};
    for (const CalcValue& variable : engine.table) kept.current.push_back(variable.current);
    kept.nextDraw = randomUnit();
    return kept;
}

/// Drawing as the rules state it, judging every draw in full.
DrawOutcome drawEveryTime(const CalcTexts& texts, CalcEngine& engine, const StoredValues& earlier) {
    const CalcQuietScope quiet;
    CalcListener nobody;
    DrawOutcome outcome;
    const auto rejected = [&] {
        generateCalcValues(nobody, texts.generation, engine, CalcDraw::Afresh);
        outcome.values = valuesOf(engine);
        outcome.definitions = definitionsOf(engine);
        outcome.drawn = drawnNumbersOf(engine);
        loadStoredValues(engine, outcome.values, outcome.definitions, outcome.drawn);
        const std::uint64_t messages = calcMessageCount();
        const auto clauses = generateCalcValues(nobody, texts.generation, engine, CalcDraw::KeepValues);
        const bool out = testCalcConditions(nobody, clauses, engine) ||
                         testCalcConditions(nobody, calculateCalcValues(nobody, texts.calculation, engine), engine);
        outcome.spoke = calcMessageCount() != messages;
        return out;
    };
    for (int attempt = 0; attempt < kMostDraws; ++attempt) {
        outcome = {};
        while (outcome.rejectedCount < kMostDraws && rejected() && !engine.errorFlags) ++outcome.rejectedCount;
        if (outcome.rejectedCount == kMostDraws || engine.errorFlags == CalcBadText) break;
        outcome.succeeded = engine.errorFlags == 0;
        if (outcome.succeeded && (earlier.empty() || valuesOf(engine) != earlier)) break;
    }
    return outcome;
}

struct Case {
    const char16_t* generation;
    const char16_t* calculation;
    bool succeeds;
    /// Whether every draw is judged alike, so that the texts are run in full only for the first and the last draw,
    /// or judged each time.
    bool judgedOnce;
    /// Of the values that a draw must not give again.
    const char16_t* earlier = nullptr;
};

// A chain of functions of a constant whose value passes every exponent is the slow case: each draw computed it again.
const std::u16string kBeyondEveryExponent = [] {
    std::u16string chain = u"\\v2(1000";
    for (int link = 0; link < 40; ++link) chain += u" y";
    return chain + u")";
}();

const Case kCases[] = {
    // Nothing that the failing step reads is drawn.
    {u"\\v1(1,100)", u"\\v2(2 0 /)", false, true},
    {u"\\v1(1,100) \\v$3,\\v4({a\\x,5}{b\\x,6})", u"\\v5(3 2 *) \\v2(1iD)", false, true},
    {u"\\v1(1,100):2", kBeyondEveryExponent.c_str(), false, true},
    {u"\\v1(1,9)", u"\\v2(3) n(\\v2=3)", false, true},
    {u"\\v1(1,9)", u"\\v2(2 0 /) \\v4(\\v1 2 *) \\v5(\\v9)", false, true},
    {u"\\v1(1,9) \\v2(1,9)", u"\\v2(2 0 /)", false, true},
    {u"\\v1(1,9)", u"\\v4(\\v722222222222 2 *) \\v2(2 0 /)", false, true},
    {u"\\v1(1,9) n(2>1)", u"", false, true},
    {u"\\v1(1,9)", u"\\v2(2 0 / :2 3)", false, true},
    // Every draw gives the same values.
    {u"\\v1(4,4) \\v2(24,28):p \\v3({7})", u"\\v5(1 \\v1 \\v2 \\v3 + + 40 - /)", false, true},
    {u"\\v1(4,4)", u"\\v2(1 \\v1 4 - /)", false, true},
    {u"\\v1(1,1) \\v2(1,1) n(\\v1=\\v2)", u"", false, true},
    {u"\\v1(4,4)", u"\\v2(\\v1 2 *)", true, true, u"\\v1(4,4)"},
    // A later draw may pass, or the failing step reads what is drawn.
    {u"\\v1(1,3)", u"\\v2(1 \\v1 2 - /)", true, false},
    {u"\\v1(1,3) n(\\v1<3)", u"\\v2(\\v1 1 +)", true, false},
    {u"\\v1(1,2) \\v2(1,2)", u"\\v3(1 @1(\\v1,\\v2) 3 - /)", true, false},
    {u"\\v1(1,3)", u"\\v2(5):\\v1 \\v3(1 \\v2 5 - /)", false, false},
    {u"\\v1(1,100)", u"\\v4((\\v1>98)?\\v9:1) \\v2(2 0 /)", false, false},
    {u"\\v1(1,9)", u"\\v4(\\v1 2 *) \\v2(2 0 /)", false, false},
    {u"\\v1(1,9)", u"\\v1(\\v1 0 *) \\v2(2 \\v1 /)", false, false},
    {u"\\v1(1,100) n(\\v1<99)", u"\\v2(2 0 /)", false, false},
    {u"\\v1(1,9)", u"\\v2(2 0 /)", false, true, u"\\v1(4,4)"},
    {u"\\v1(1,2)", u"\\v2(7 \\v1 -) \\v3(1 \\v2 \\v2 * 25 - /)", true, false},
    {u"\\v1(1,2)", u"\\v2(1 \\v1 \\v1 - /)", false, false},
};

TEST(DrawingTest, ADrawThatNoOtherDrawCanChangeIsJudgedOnceWithTheOutcomeOfEveryRetry) {
    for (const Case& test : kCases) {
        const CalcTexts texts{test.generation, test.calculation};
        StoredValues earlier;
        if (test.earlier) {
            CalcEngine engine;
            CalcListener nobody;
            generateCalcValues(nobody, test.earlier, engine, CalcDraw::Afresh);
            earlier = valuesOf(engine);
        }
        for (const std::uint64_t seed : {1, 2, 3}) {
            seedRandom(seed);
            CalcEngine everyTime;
            const Drawn expected = keep(drawEveryTime(texts, everyTime, earlier), everyTime);

            seedRandom(seed);
            CalcEngine engine;
            const std::uint64_t messages = calcMessageCount();
            const DrawOutcome outcome = drawValues(texts, engine, earlier);
            const std::uint64_t given = calcMessageCount() - messages;
            const Drawn drawn = keep(outcome, engine);

            SCOPED_TRACE(testing::Message() << "case " << (&test - kCases) << ", seed " << seed);
            EXPECT_EQ(drawn, expected);
            EXPECT_EQ(outcome.succeeded, test.succeeds);
            // A failing draw speaks each time it is judged.
            if (expected.spoke && !test.succeeds) {
                EXPECT_EQ(given <= 2, test.judgedOnce) << given;
            }
        }
    }
}

// A calculation that fails for every draw of a short range was judged again at each of the 255 attempts, each
// draw one of the same two: a value that the engine must climb to its most bits to find undecided cost seconds.
TEST(DrawingTest, EachDrawOfAShortRangeIsJudgedOnce) {
    const CalcTexts texts{u"\\v1(1,2)", u"\\v2(1 \\v1 \\v1 - /)"};
    CalcEngine engine;
    const std::uint64_t messages = calcMessageCount();
    EXPECT_FALSE(drawValues(texts, engine).succeeded);
    // Once for each of the two draws, and once more to leave the last one in the engine.
    EXPECT_LE(calcMessageCount() - messages, 3U);
}

} // namespace
} // namespace quillet
