/*
 * Runs calculation and condition texts through the formula engine and checks two things: a text
 * that changes in place is read anew, and a text run a second time gives the same messages, flags
 * and remaining text as the first. The fixture keeps one engine across runs, so drawn values can
 * be kept while a text changes. The error tests build a new engine for each run, write its
 * messages to a log in a temporary folder and read that log once its scope has closed.
 */
#include "calc/formula/Formula.h"
#include "support/TempFolder.h"
#include "util/Errors.h"

#include <gmock/gmock.h>

#include <fstream>
#include <string>
#include <vector>

namespace quillet {
namespace {

using testing::ElementsAreArray;

/// Runs texts that stay where they are while their units change, as a text being typed or undone does.
class CalcReadingTest : public testing::Test {
protected:
    // The flags are cleared first because the runs of a test share one engine. The generation text
    // runs before the calculation, which reads the variables it draws. The calculation has to
    // define \v9, since the lookup is not checked.
    Number valueAfter(std::u16string_view generation, std::u16string_view calculation, CalcDraw draw) {
        CalcListener nobody;
        engine.errorFlags = 0;
        generateCalcValues(nobody, generation, engine, draw);
        calculateCalcValues(nobody, calculation, engine);
        return calcFindValue(engine, 9)->current;
    }

    const CalcQuietScope quiet;
    CalcEngine engine;
};

TEST_F(CalcReadingTest, ATextThatChangesWhereItIsKeptIsReadAgain) {
    // Each text keeps its storage: every text that follows has the same length.
    std::u16string generation = u"\\v1(2,2) \\v2({4}{4})";
    std::u16string calculation = u"\\v9(\\v1 \\v2 * 3 +):0";
    const char16_t* const kept = calculation.data();
    // With \v1 at 2 and \v2 at 4 this is 2 * 4 + 3 = 11. The edits below give 2 * 4 + 7 = 15, 2 +
    // 4 + 7 = 13 and 2 / 4 + 7 = 7.5.
    EXPECT_EQ(valueAfter(generation, calculation, CalcDraw::Afresh), 11);

    calculation = u"\\v9(\\v1 \\v2 * 7 +):0";
    EXPECT_EQ(valueAfter(generation, calculation, CalcDraw::KeepValues), 15);
    calculation = u"\\v9(\\v1 \\v2 + 7 +):0";
    EXPECT_EQ(valueAfter(generation, calculation, CalcDraw::KeepValues), 13);
    calculation = u"\\v9(\\v1 \\v2 / 7 +):1";
    EXPECT_EQ(valueAfter(generation, calculation, CalcDraw::KeepValues), Number::fraction(15, 2));

    generation = u"\\v1(5,5) \\v2({6}{6})";
    // 5 / 6 + 7 is 7.8333, which :1 rounds to 7.8. The earlier draw of 2 and 4 would still give
    // 7.5.
    EXPECT_EQ(valueAfter(generation, calculation, CalcDraw::Afresh), Number::fraction(78, 10));
    calculation = u"\\v9(\\v1 \\v2 * 3 +):0";
    EXPECT_EQ(valueAfter(generation, calculation, CalcDraw::KeepValues), 33);
    // Confirms the premise: had an assignment moved the string, the checks above would not have
    // tested a text that changes at one address.
    EXPECT_EQ(calculation.data(), kept);
}

/// What a calculation says and leaves behind, each time it is run.
struct Outcome {
    std::vector<std::string> messages;
    std::uint16_t errorFlags = 0;
    std::u16string rest; ///< What the calculation text answers, behind its statements.
    bool rejected = false;

    bool operator==(const Outcome&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
        out << "flags " << outcome.errorFlags << ", rest \"" << MString{outcome.rest}.toUtf8() << "\", "
            << (outcome.rejected ? "rejected" : "kept") << ", messages:";
        for (const std::string& message : outcome.messages) out << " \"" << message << "\"";
        return out;
    }
};

/// The messages of an error log, without the ends of their lines.
std::vector<std::string> linesOf(const std::string& log) {
    std::vector<std::string> lines;
    std::ifstream file{log};
    for (std::string line; std::getline(file, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// Draws \v1 as 2 and \v2 as 4, calculates, then tests the clauses in the text that the calculation
// returned. The flags are taken last, so they include what the conditions raise. The inner block
// ends the log scope before the log is read.
Outcome outcomeOf(std::u16string_view calculation) {
    const test::TempFolder folder;
    const std::string log = folder / "messages.log";
    Outcome outcome;
    {
        const ErrorLogScope logged{MString::fromUtf8(log)};
        const CalcQuietScope aloud{false};
        CalcListener nobody;
        CalcEngine engine;
        generateCalcValues(nobody, u"\\v1(2,2) \\v2(4,4)", engine, CalcDraw::Afresh);
        outcome.rest = calculateCalcValues(nobody, calculation, engine);
        outcome.rejected = testCalcConditions(nobody, outcome.rest, engine);
        outcome.errorFlags = engine.errorFlags;
    }
    outcome.messages = linesOf(log);
    return outcome;
}

TEST(CalcReadingErrorsTest, AreReportedAndPassedOverAsTheTextReadsWhetherItIsReadAfreshOrNot) {
    // Two values left on the stack give a message but no flag, and the last one counts: \v9(1 2)
    // makes \v9 2, so \v8 is 3 and the clause rejects. Once a flag is set, even the true clause
    // n(1=1) does not reject. Of a choice only the branch taken is computed: 2 < 3 takes the root
    // of 4, and the root of -2 goes unreported.
    const struct {
        const char16_t* calculation;
        Outcome outcome;
    } cases[] = {
        {u"\\v9(\\v1 \\v2 3 * +) \\v8(\\v9 2 /):1 n(\\v8>3)", {{}, 0, u"n(\\v8>3)", true}},
        {u"\\v9(1 2) \\v8(\\v9 1 +) n(\\v8=3)", {{"Stack error."}, 0, u"n(\\v8=3)", true}},
        {u"\\v9(\\v7 1 +) \\v8(1)",
         {{"Calculation uses undefined variable: v7.", "Calculation terminated!"}, CalcBadText, u"\\v8(1)", false}},
        {u"\\v9(\\v60 1 +)",
         {{"Calculation variable index out of range: 60.", "Calculation terminated!"}, CalcBadText, u"", false}},
        {u"\\v9(1 #) n(1=1)", {{"Unknown operator."}, CalcBadText, u"n(1=1)", false}},
        {u"\\v9(+) n(1=1)", {{"Stack underflow."}, CalcBadText, u"n(1=1)", false}},
        {u"\\v9() n(1=1)", {{}, CalcBadText, u"n(1=1)", false}},
        // Passing over what follows an error reads the brackets of a statistic as tokens and stops at its end.
        {u"\\v9(\\v1 0 / @1(\\v1,\\v2) +) n(1=1)", {{"Attempt to divide by 0."}, CalcDrawAgain, u"+) n(1=1)", false}},
        {u"\\v9(@1(\\v1,\\v2) 0 / \\v1 +) n(1=1)", {{"Attempt to divide by 0."}, CalcDrawAgain, u"n(1=1)", false}},
        {u"\\v9(\\v1 @1(\\v1,\\v2) + 0 /):2 n(1=1)", {{"Attempt to divide by 0."}, CalcDrawAgain, u"n(1=1)", false}},
        {u"\\v9((\\v1 0 / @1(\\v1,\\v2) + > 1)?1:2) n(1=1)",
         {{"Attempt to divide by 0.", "Stack underflow."}, CalcDrawAgain | CalcBadText, u"n(1=1)", false}},
        {u"\\v9((\\v1<3)?\\v2 D:\\v1 i D) \\v8(\\v9 \\v9 *) n(\\v8=4)", {{}, 0, u"n(\\v8=4)", true}},
        {u"\\v9((\\v1>2)?\\v2 D:\\v1 i D) n(\\v8=4)",
         {{"Attempt to take squareroot of a negative."}, CalcDrawAgain, u"n(\\v8=4)", false}},
    };
    for (const auto& [calculation, outcome] : cases) {
        EXPECT_EQ(outcomeOf(calculation), outcome) << MString{calculation}.toUtf8();
        EXPECT_EQ(outcomeOf(calculation), outcome) << MString{calculation}.toUtf8() << ", read before";
    }
}

TEST(CalcReadingErrorsTest, AClauseThatFailsBeforeAStatisticReadsOnFromItsEnd) {
    const test::TempFolder folder;
    const std::string log = folder / "messages.log";
    // The second pass expects two lines, not four, so the log has to start empty for each scope.
    // Reading resumes behind the statistic, where the + finds too few values and reports the
    // underflow.
    for (int run = 0; run < 2; ++run) {
        {
            const ErrorLogScope logged{MString::fromUtf8(log)};
            const CalcQuietScope aloud{false};
            CalcListener nobody;
            CalcEngine engine;
            generateCalcValues(nobody, u"\\v1(2,2) \\v2(4,4)", engine, CalcDraw::Afresh);
            EXPECT_FALSE(testCalcConditions(nobody, u"n(\\v1 0 / @1(\\v1,\\v2) + > 1)", engine));
        }
        EXPECT_THAT(linesOf(log), ElementsAreArray({"Attempt to divide by 0.", "Stack underflow."})) << run;
    }
}

} // namespace
} // namespace quillet
