/*
 * Exercises the passes of EditorialCheckRun over the generation and calculation texts of
 * algorithmic questions. The fixture's check() builds a question from a stem and those two texts
 * and returns a run over it; one test builds its own questions to cover answers and feedback too.
 * In these texts \v2(...) defines a variable, and \v\o2\v in a stem uses it. Some passes name
 * variables with the backslash and others without, so an expected list must suit its pass.
 */
#include "model/base/Progress.h"
#include "model/checks/EditorialCheckRun.h"
#include "support/Algorithmic.h"
#include "support/ModelFixture.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class VariableChecksTest : public ModelFixture {
protected:
    // The question is kept in the member so that it outlives this call. The next call replaces it,
    // so finish with one run before asking for another.
    EditorialCheckRun check(const MString& text, const MString& generation, const MString& calculation = {}) {
        question = makeAlgorithmic(*bank.add({.text = text}), generation, calculation);
        return {*question, *question->getVariables()};
    }

    TestBank bank{pathOf("Algebra.BOK")};
    // Declared after the bank and therefore released before the bank is destroyed.
    MRefPtr<MQuestion> question;
};

TEST_F(VariableChecksTest, UsesAreFollowedThroughFormulasListsAndIndexes) {
    // The stem names \v9, whose formula reads \v1, and \v$1, whose list reads \v2, itself and the
    // undefined \v$7. The index \v4 is 2 or 3, so \v$2 and \v$3 count as used, and \v$3 reads \v3.
    // The condition n(...) reads \v5. That leaves \v6 and \v$4 unused.
    auto run = check(R"(\v\o9\v \v\o$1\v \v\o$\v\o4\v\v \v\o20\v)",
                     R"(\v1(1,999) \v2(1,9) \v3(1,9) \v4(2,3) \v5(1,9) \v6(1,9) \v$1({none\x}{\v2 \v$1\x}{\v$7\x}))"
                     R"(\v$2(b\x) \v$3(\v3\x) \v$4(d\x) n(\v\o5\v=1))",
                     R"(\v9(\v1 2*))");
    const MString before = question->getText()->getPlainText();
    for (const bool locked : {false, true}) {
        question->setValuesLocked(locked);
        const auto [undefined, unused] = run.findUndefinedAndUnused();
        EXPECT_THAT(undefined, testing::UnorderedElementsAre(uR"(\v20)", uR"(\v$7)"));
        EXPECT_THAT(unused, ElementsAre(uR"(\v6)", uR"(\v$4)"));
        EXPECT_EQ(question->getText()->getPlainText(), before);
    }
    // The formula of \v2 reads \v1, so \v1 counts as used although \v2 itself is not.
    EXPECT_THAT(check("No fields", R"(\v1(1,9))", R"(\v2(\v1 2*))").findUndefinedAndUnused().unused,
                ElementsAre(uR"(\v2)"));
}

TEST_F(VariableChecksTest, EveryVariableThatNothingUsesIsNamedGeneratedOrCalculated) {
    struct State {
        const char* name;
        QuestionSpec spec;
        const char* calculation;
        std::vector<std::u16string> unused;
    };
    // The calculation of each state reads \v1 in its first formula, so \v1 is missing from the
    // expected lists.
    constexpr const char* kTwo = R"(\v2(\v1 1 +) \v3(\v1 2 +))";
    // In the case of the statistic, @1(\v1,\v3) spans \v1 to \v3, so \v2 counts as used without
    // being named.
    const State states[] = {
        {"none used", {.text = "Which?", .answers = {"*1", "2"}}, kTwo, {uR"(\v2)", uR"(\v3)"}},
        {"one used", {.text = "Which?", .answers = {R"(*\v\o2\v)", "2"}}, kTwo, {uR"(\v3)"}},
        {"both used", {.text = "Which?", .answers = {R"(*\v\o2\v)", R"(\v\o3\v)"}}, kTwo, {}},
        {"two added",
         {.text = "Which?", .answers = {R"(*\v\o2\v)", R"(\v\o3\v)"}},
         R"(\v2(\v1 1 +) \v3(\v1 2 +) \v4(\v1 3 +) \v5(\v1 4 +))",
         {uR"(\v4)", uR"(\v5)"}},
        {"used only in the stem", {.text = R"(Add \v\o2\v and \v\o3\v.)", .answers = {"*1", "2"}}, kTwo, {}},
        {"used only in feedback",
         {.text = "Which?", .answers = {"*1", "2"}, .feedback = {R"(It is \v\o2\v.)", R"(Not \v\o3\v.)"}},
         kTwo,
         {}},
        {"used only by another variable",
         {.text = R"(What is \v\o3\v?)", .answers = {"*1", "2"}},
         R"(\v2(\v1 1 +) \v3(\v2 2 *))",
         {}},
        {"used only inside a statistic's range",
         {.text = R"(What is \v\o4\v?)", .answers = {"*1", "2"}},
         R"(\v2(\v1 1 +) \v3(\v1 2 +) \v4(@1(\v1,\v3)))",
         {}},
        // Named once; and a statement that builds on the variable's own first value is no use of it.
        {"defined twice",
         {.text = R"(What is \v\o3\v?)", .answers = {"*1", "2"}},
         R"(\v2(\v1 1 +) \v3(\v1 2 +) \v2(\v2 2 *))",
         {uR"(\v2)"}},
    };
    for (const State& state : states) {
        question = makeAlgorithmic(*bank.add(state.spec), R"(\v1(2,9))", MString{state.calculation});
        EditorialCheckRun run{*question, *question->getVariables()};
        const auto [undefined, unused] = run.findUndefinedAndUnused();
        EXPECT_THAT(unused, testing::ElementsAreArray(state.unused)) << state.name;
        EXPECT_THAT(undefined, IsEmpty()) << state.name;
    }
}

TEST_F(VariableChecksTest, SoundTextsPassEveryCheckUnchanged) {
    // The list entry in \v$1 holds an opening parenthesis without a partner, which is mere text
    // and must not be reported.
    auto run = check(R"(\v\o3\v)", R"(\v1(1,999) \v$1({f(x\x}) n(\v1=5&\v1<>6))",
                     R"(\v2(\v1 3/):2 \v3((\v1>2)?\v1:\v2) n(\v2>=900))");
    // Copied before the passes run, so that the last comparison shows whether one of them,
    // checkRegeneration above all, left other values behind.
    const StoredValues values = question->getVariables()->getValues();
    EXPECT_THAT(run.findBadCalculations(), IsEmpty());
    EXPECT_THAT(run.findBadBooleans(), IsEmpty());
    EXPECT_THAT(run.findUnbalancedParentheses(), IsEmpty());
    EXPECT_THAT(run.findMisplacedBooleans(), IsEmpty());
    EXPECT_TRUE(run.checkRegeneration(10, 5));
    EXPECT_EQ(question->getVariables()->getValues(), values);
}

TEST_F(VariableChecksTest, AStatisticOfAVariableRangeIsASoundCalculation) {
    auto run = check(R"(What is the median of \v\o1\v, \v\o2\v, \v\o3\v, \v\o4\v and \v\o5\v? \v\o6\v)",
                     R"(\v1(11,15) \v2(16,20) \v3(1,5) \v4(6,10) \v5(21,30))", R"(\v6(@4(\v1,\v5)))");
    EXPECT_THAT(run.findBadCalculations(), IsEmpty());
    EXPECT_THAT(run.findUnbalancedParentheses(), IsEmpty());
    // A range needs both its ends: @4(\v1) is reported, while @4(\v1,\v5) above is not.
    EXPECT_THAT(check("", R"(\v1(1,9) \v2(1,9))", R"(\v3(@4(\v1)))").findBadCalculations(), ElementsAre(u"v3"));
}

TEST_F(VariableChecksTest, FaultyTextsAreNamed) {
    EXPECT_THAT(check("", R"(\v1(1,9))", R"(\v2(\v1 2*) \v3(\v1 2))").findBadCalculations(), ElementsAre(u"v3"));
    EXPECT_THAT(check("", R"(\v1(1,9) n(\v1 2=99))", R"(n(\v1))").findBadBooleans(),
                ElementsAre(u"In Gen Field!", u"In Calc Field!"));
    // The last parenthesis of each literal belongs to the raw string's delimiter, so the texts are
    // \v1(1,9 and \v2(\v1 2*, each one short.
    EXPECT_THAT(check("", R"(\v1(1,9)", R"(\v2(\v1 2*)").findUnbalancedParentheses(), ElementsAre(u"v1", u"v2"));
    EXPECT_THAT(check("", R"(\v1(1,9) n(\v1=2) \v2(1,9))", R"(\v3(1 0/) \v4(1) USERITEM)").findMisplacedBooleans(),
                ElementsAre(u"In Gen Field!"));

    EXPECT_TRUE(check("", R"(\v1(1,2))").checkRegeneration(3, 0));
    EXPECT_FALSE(check("", R"(\v1(1,100) n(\v1>10))").checkRegeneration(10, 1));
    // \v1>0 holds for the whole range 1 to 9, and the check fails even with 255, so a condition
    // that holds counts against the generated values.
    EXPECT_FALSE(check("", R"(\v1(1,9) n(\v1>0))").checkRegeneration(3, 255));
}

TEST_F(VariableChecksTest, EveryVariableDefinedASecondTimeIsNamedOnce) {
    struct Case {
        const char* generation;
        const char* calculation;
        std::vector<std::u16string> redefined;
    };
    // In the second case \v1 is defined three times and still named once. The third shows that
    // both texts are searched as one.
    const Case cases[] = {
        {R"(\v1(1,9) \v2(1,9))", R"(\v3(\v1 \v2 +))", {}},
        // Another question's definitions appended to the question's own.
        {R"(\v1(1,9) \v2(1,9) \v1(10,20) \v2(10,20) \v1(1,5))",
         R"(\v3(\v1 \v2 +) \v3(\v1 \v2 -))",
         {uR"(\v1)", uR"(\v2)", uR"(\v3)"}},
        {R"(\v1(1,9))", R"(\v2(\v1 2*) \v1(\v2 1+))", {uR"(\v1)"}},
        // A list defines each of its variables once; a string and a number of the same number are two variables.
        {R"(\v1,\v2({1,2}{3,4}) \v$1({a\x}) \v$1({b\x}))", "", {uR"(\v$1)"}},
    };
    for (const Case& each : cases)
        EXPECT_THAT(check("", each.generation, each.calculation).findRedefinedVariables(),
                    testing::ElementsAreArray(each.redefined))
            << each.generation << " / " << each.calculation;
}

TEST_F(VariableChecksTest, EachPassTellsTheProgressWindowWhatItChecks) {
    struct Shown final : Progress {
        void setStatusText(const MString& text) override { texts.push_back(text.toUtf8()); }
        std::vector<std::string> texts;
    } shown;
    // Must be in place before the passes run, since they take no progress window as an argument.
    const ProgressScope scope{shown};
    auto run = check("", R"(\v1(1,9))");
    run.findBadCalculations();
    run.findUnbalancedParentheses();
    EXPECT_THAT(shown.texts, ElementsAre("Checking bad calcs in vars...", "Checking Parens in vars..."));
}

} // namespace
} // namespace quillet::test
