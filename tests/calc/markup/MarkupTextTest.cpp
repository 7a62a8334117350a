/*
 * Runs calculator markup through three conversions and compares the results with fixed
 * expectations. Most tests go through `filledIn`, which draws values from a generation string into
 * a new engine and then lets a reader write the markup with references and computed parts
 * replaced. The last two tests need no engine: one rewrites references and fields into group form,
 * the other evaluates markup as a number.
 */
#include "calc/expression/PlotValue.h"
#include "calc/formula/Formula.h"
#include "calc/markup/CalcTextReader.h"
#include "calc/markup/LinearText.h"
#include "util/Format.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

struct Rewrite {
    MString markup;
    MString expected;
};

// The expectations count on \v1 being -4, \v2 6, \v3 12345.5 and \v4 2. \v9 is left out on purpose
// of the cases: a reference to it reads as 0.
constexpr const char* kValues = R"(\v1(-4,-4) \v2(6,6) \v3(12345.5,12345.5) \v4(2,2))";

// The values must be generated before the reader runs, since it takes them from the engine. The
// first two characters of `numbers` are the thousands separator and the decimal point: ",.10"
// shows 12,345.5 and ".,10" shows 12.345,5.
MString filledIn(const MString& markup, const MString& generation = kValues, const MString& numbers = ",.10") {
    CalcEngine engine;
    CalcListener nobody;
    generateCalcValues(nobody, generation, engine, CalcDraw::Afresh);
    MString text;
    CalcTextReader{markup, text, engine, numbers}.run();
    return text;
}

void expectFilledIn(std::initializer_list<Rewrite> cases, const MString& generation = kValues) {
    for (const auto& [markup, expected] : cases) EXPECT_EQ(filledIn(markup, generation), expected) << markup;
}

// A negative value merges with the sign before it, so "x + " and -4 give "x - 4". References also
// nest: \v4 is 2, so the inner one names \v2 and the result is 6.
TEST(CalcTextReaderTest, ReferencesBecomeFormattedValues) {
    expectFilledIn({
        {R"(x + \v1)", "x - 4"},
        {R"(5 - \v\o1\v0)", "5 + 40"},
        {R"(x+\v2 and \v1)", "x+6 and -4"},
        {R"(\v\o+ 1\v)", "- 4"},
        {R"(\v3 \v\o3:$:N\o \v1:P \v2:3|)", "12,345.5 $12345.5 (4)   6|"},
        {R"(\v2:\v4)", "6:2"},
        {R"(\v\o\v\o4\v\v \v9)", "6 0"},
        {R"(\~\o^\ox\x\v2\x\~\a\ogone\a\\)", R"(\~\o^\ox\x6\x\~\\)"},
    });
    EXPECT_EQ(filledIn(R"(\v3)", kValues, ".,10"), u"12.345,5");

    // Acts by being alive until the end of the test, so the cases that expect merged signs have to
    // stand above it.
    const ExportKeepsValueSign exporting;
    EXPECT_EQ(filledIn(R"(+ \v1)"), u"-4");
    EXPECT_EQ(filledIn(R"(5 - \v1)"), u"5 + 4") << "a minus kept before the minus of the value";
}

// 6/8 becomes 3/4 with R, stays with U, and 14/4 becomes 3 1/2 with m. A negative quotient moves
// its sign out in front, where it merges with an operator: x + -4/6 reads x - 2/3. A zero
// denominator leaves the fraction as written.
TEST(CalcTextReaderTest, ComputedFractionsAreSimplified) {
    expectFilledIn({
        {R"(\f\oR\o6\x8\x\f)", R"(\f\o3\x4\x\f)"},
        {R"(\f\oU\o6\x8\x\f)", R"(\f\o6\x8\x\f)"},
        {R"(\f\om\o14\x4\x\f)", R"(3\f\o1\x2\x\f)"},
        {R"(x + \f\oR\o\v1\x\v\o2\v\x\f.)", R"(x - \f\o2\x3\x\f.)"},
        {R"(\f\oR\o\v1\x-\v2\x\f)", R"(\f\o2\x3\x\f)"},
        {R"(\f\oR\o\v1\x\v4\x\f)", "-2"},
        {R"(\f\oR\o0\x-5\x\f)", "0"},
        {R"(\f\oR\o0.1\x0.3\x\f)", R"(\f\o1\x3\x\f)"},
        {R"(\f\oR\o0\x0\x\f)", R"(\f\o0\x0\x\f)"},
        {R"(\f\oR\o123456\x7\x\f \f\oR:$\o123456\x2\x\f)", R"(\f\o123456\x7\x\f $61,728)"},
        {R"(\f\om\x\v2\x\f \s\o3\o\v2\s)", R"(\f\om\x6\x\f \s\o3\o6\s)"},
        {R"(\f\o\f\oR\o2\x4\x\f\x\f\o1\x\v2\x\f\x\f!)", R"(\f\o\f\o1\x2\x\f\x\f\o1\x6\x\f\x\f!)"},
    });
}

// Square factors leave the root: 72 is 36 · 2, which gives 6√2. Negative radicands give i under a
// square root and a minus under a cube root, while a fourth root of -16 and a root of index 0 stay
// as written.
TEST(CalcTextReaderTest, ComputedRootsAreSimplified) {
    expectFilledIn({
        {R"(\s\oR\o72\s)", R"(6\s\o2\s)"},
        {R"(\s\oR\o9\s \s\oR\o1\s \s\oR\o0\s)", "3 1 0"},
        {R"(\s\oR\o\v1\s \s\oR\o-1\s)", "2i i"},
        {R"(\s\oR\o3\o-54\s)", R"(-3\s\o3\o2\s)"},
        {R"(\s\oR\o\v\o4\v\o\v\o2\v\s)", R"(\s\o6\s)"},
        {R"(\s\oR\o4\o-16\s)", R"(\s\o4\o-16\s)"},
        {R"(\s\oR\o0\o8\s)", R"(\s\o0\o8\s)"},
        {R"(\s\oR\o4000000000000\s \s\oR\o12000000000000\s)", R"(2000000 2000000\s\o3\s)"},
    });
}

TEST(CalcTextReaderTest, StringsAreReadAsMarkupAndNeverWithoutEnd) {
    expectFilledIn(
        {
            {R"([\v$1:6:C][\v\o$1:4\v][\v$1:1])", "[  ab  ][  ab][a]"},
            {R"(\v$2 \v\o$\v\o1\v\v)", "2 of ab 2 of ab"},
            {R"(\v$3)", "V$3=UNDEFINED V$3=UNDEFINED"},
            {R"(\v$51)", "V$51=UNDEFINED"},
        },
        R"(\v1(2,2) \v$1(ab\x) \v$2(\v1 of \v$1\x) \v$3(\v$3 \v$3\x))");

    // Each string names the next one twice, so full expansion would double the text at every step.
    // The bound below holds only if expansion is cut off.
    MString doubling;
    for (int n = 1; n < kLastVariable; ++n) doubling += formatText(R"(\v$%d(\v$%d \v$%d\x))", n, n + 1, n + 1);
    EXPECT_LT(filledIn(R"(\v$1)", doubling).length(), 100'000);
}

TEST(MarkupTranslatorTest, ReferencesComeOutInGroupFormAndFieldsWithTheirValues) {
    // Answers 7 for any name, so a 7 in the output shows that the source was asked, even where the
    // field already held a 5.
    struct Seven final : VariableValueSource {
        MString getValueText(const MString&) override { return "7"; }
    } seven;
    const Rewrite cases[] = {
        {R"(x = \v12:$ + 1)", R"(x = \v\o12:$\v + 1)"},
        {R"(\v\o$3:2\v\v\o\v\o1\v\v)", R"(\v\o$3:2\v\v\o\v\o1\v\v)"},
        {R"(\v\o12 x)", R"(\v\o12\v x)"},
        {R"(\m\oa\x\m \m\oa\x5\x\m)", R"(\m\oa\x7\x\m \m\oa\x7\x\m)"},
    };
    for (const auto& [markup, expected] : cases) EXPECT_EQ(MarkupTranslator::translate(markup, &seven), expected);
    // Without a value source the field keeps the 5 it came with.
    EXPECT_EQ(MarkupTranslator::translate(uR"(\m\oa\x5\x\m)"), uR"(\m\oa\x5\x\m)");
}

TEST(LinearTextTest, EquationsEvaluateAsTheyLook) {
    // A plain fraction after a whole number is a mixed number: 5 - 2 3/4 is 2.25. With 1+1 as
    // numerator it is a factor instead: 3 · 2/4 is 1.5.
    const std::pair<MString, double> cases[] = {
        {R"(5-2\f\o3\x4\x\f)", 2.25},
        {R"(1/\f\o1\x4\x\f)", 4},
        {R"(3\f\o1+1\x4\x\f)", 1.5},
        {R"(2\r1+2\l+1)", 9},
        {R"(2\s\o9\s+\s\o3\o-8\s)", 4},
        {R"(\~\o^\o3\x2\x\~\h\o~multiply\h\d2\d)", 18},
        {R"(log\l2\r(8)+\~\ov\o log\x3\x\~ (9))", 5},
        {R"(cos(\h\o~pi_l\h)\m\o\v1\x4\x\m)", -4},
    };
    for (const auto& [markup, value] : cases)
        EXPECT_NEAR(evaluatePlotValue(markup).value, value, 1e-12) << convertMarkupToLinear(markup);
    EXPECT_EQ(evaluatePlotValue(R"(2\x+3)").status, PlotValue::Status::Undefined);
}

} // namespace
} // namespace quillet
