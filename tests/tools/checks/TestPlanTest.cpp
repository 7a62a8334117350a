/*
 * Checks the text form of a test plan: writing it, parsing it, reading it from a file and
 * comparing two plans. The text has headings that start with a dot, name=value lines below them
 * and, under the locks heading, free trigger phrases. Question types are not part of the text, so
 * a saved plan has to go through asShown before it can be compared with the one read back.
 */
#include "tools/checks/TestPlan.h"
#include "platform/os/FileSystem.h"
#include "support/ModelFixture.h"
#include "util/files/FileChecks.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

const DescriptorNames kUsualNames{"Topic", "Skill", "Objective", "User1", "User2"};

// A failed parse is recorded with its text and an empty plan is returned, so the calling test goes
// on and reports its other expectations too.
TestPlan parsed(std::string_view text, const DescriptorNames& names = kUsualNames) {
    auto plan = parseTestPlan(text, names);
    EXPECT_TRUE(plan) << text;
    return plan.value_or(TestPlan{});
}

// The switches are set unevenly on purpose, such as calculated variables on and generated ones
// off, so that two values swapped on the way through the text would show.
TestPlan fullPlan() {
    TestPlan plan;
    plan.checkDescriptors = true;
    plan.descriptor(PlanDescriptor::Topic).on = true;
    plan.descriptor(PlanDescriptor::Explanation).on = true;
    plan.descriptor(PlanDescriptor::Instruction).on = true;
    plan.checkDifficultyRange = plan.checkBelow = plan.checkAbove = true;
    plan.lowerBound = 2;
    // Negative and below the lower bound of 2. Both numbers are written and read back as they are,
    // without being put in order.
    plan.upperBound = -4;
    plan.checkEmptyAnswers = plan.checkDuplicateAnswers = plan.checkOneInstruction = true;
    plan.duplicateRegenerations = 7;
    plan.checkCalculatedVariables = plan.checkNumberLine = plan.checkRegeneration = true;
    plan.numberLineMaxHeight = 10;
    plan.regenerationSets = 3;
    plan.regenerationTries = 250;
    plan.checkMissingLock = true;
    plan.triggerPhrases = {"all of the above", MString::fromUtf8("déjà vu")};
    return plan;
}

TEST(TestPlanTest, SavedPlanReadsBackAsTheWindowShowsIt) {
    const TestPlan plan = fullPlan();
    const std::string text = testPlanText(plan);
    EXPECT_THAT(text, testing::StartsWith(".GENERAL\nDescriptors=yes\nTopic=yes\nSkill=no\n"));
    EXPECT_THAT(text, HasSubstr("DifficultyLTRange=2\nDifficultyGTRangeCheck=yes\nDifficultyGTRange=-4\n\n"
                                ".QUESTION TYPE SPECIFIC\nEmptyAnswer=yes\n"));
    // The text is stored in Mac Roman, where each accented letter takes one byte: 8E for é and 88
    // for à.
    EXPECT_THAT(text, HasSubstr("NumberRegen=yes\nNumberMaxLine=10\nNumberSetsRegen=3\nNumberMaxRegen=250\n\n.LOCKS\n"
                                "MissingLock=yes\nall of the above\nd\x8Ej\x88 vu\n"));

    const TestPlan back = parsed(text);
    EXPECT_FALSE(asShown(plan).differsFrom(back));
    EXPECT_EQ(back.lowerBound, 2);
    EXPECT_TRUE(back.checkCalculatedVariables);
    EXPECT_FALSE(back.checkGeneratedVariables);
    // The line end after the last phrase and the end of the text add the two empty phrases.
    EXPECT_THAT(back.triggerPhrases, ElementsAre("all of the above", MString::fromUtf8("déjà vu"), "", ""));
    // The types are not kept: a checked descriptor comes back with every type of its panel.
    EXPECT_TRUE(back.descriptor(PlanDescriptor::Topic).types[QuestionTypeSet::Vocabulary]);
    // Skill was off, so no type is filled in for it.
    EXPECT_FALSE(back.descriptor(PlanDescriptor::Skill).types.anyOfPanel());
    const QuestionTypeSet& explanation = back.descriptor(PlanDescriptor::Explanation).types;
    // Filled in means the types this descriptor offers, not every type there is: choices are taken
    // as a whole, and matching is left out.
    EXPECT_TRUE(explanation[QuestionTypeSet::MultipleChoiceAll]);
    EXPECT_FALSE(explanation[QuestionTypeSet::MultipleChoiceCorrect]);
    EXPECT_FALSE(explanation[QuestionTypeSet::Matching]);
    EXPECT_TRUE(back.emptyAnswerTypes[QuestionTypeSet::Essay]);
}

TEST(TestPlanTest, RenamedDescriptorsKeepTheirSettings) {
    const DescriptorNames renamed{"Unit", "Standard", "Goal", "Lesson", "Source"};
    const std::string text = testPlanText(fullPlan());
    // The text was written with the usual names, and must still be understood when the reader uses
    // other ones.
    EXPECT_EQ(parsed(text, renamed), parsed(text));

    // Both kinds of name work in one text: Unit and Lesson are the new names of Topic and User1,
    // while User2 is the usual name of the one now called Source.
    const TestPlan byName = parsed(".GENERAL\nUnit=yes\nLesson=true\nUser2=no\n", renamed);
    EXPECT_TRUE(byName.descriptor(PlanDescriptor::Topic).on);
    EXPECT_TRUE(byName.descriptor(PlanDescriptor::User1).on);
    EXPECT_FALSE(byName.descriptor(PlanDescriptor::User2).on);
}

struct LineCase {
    const char* text;
    std::function<bool(const TestPlan&)> holds;
};

TEST(TestPlanTest, LinesAreReadAsTheyWereMeant) {
    // Each text tests one reading rule. Unknown lines are skipped, headings ignore case, and a
    // setting before the first heading has no effect. yes and true switch a check on, but 1 does
    // not. Names must match whole, or DifficultyRange would also set Difficulty.
    const std::vector<LineCase> cases{
        {"x\n.math\n", [](const TestPlan& p) { return p == asShown(TestPlan{}) && p.duplicateRegenerations == 10; }},
        {".GENERAL\nDifficultyRange=yes\n",
         [](const TestPlan& p) { return p.checkDifficultyRange && !p.descriptor(PlanDescriptor::Difficulty).on; }},
        {".GENERAL\nDifficulty=yes\n",
         [](const TestPlan& p) { return !p.checkDifficultyRange && p.descriptor(PlanDescriptor::Difficulty).on; }},
        {".GENERAL\nInstruction=True\n",
         [](const TestPlan& p) { return p.descriptor(PlanDescriptor::Instruction).on; }},
        {".GENERAL\nInstruction=1\n", [](const TestPlan& p) { return !p.descriptor(PlanDescriptor::Instruction).on; }},
        {"Instruction=yes\n.MATH\n", [](const TestPlan& p) { return !p.descriptor(PlanDescriptor::Instruction).on; }},
        {".MATH\nNumberMaxLine=40000\nNumberSetsRegen = 12 \nNumberMaxRegen=x\n",
         [](const TestPlan& p) {
             // 40000 is past the largest signed 16-bit number, 32767, and reads as 0, as does the
             // letter x. Spaces around 12 are ignored.
             return p.numberLineMaxHeight == 0 && p.regenerationSets == 12 && p.regenerationTries == 0;
         }},
        {".question type specific\r\nNumberAnsRegens=-3\r\n",
         [](const TestPlan& p) { return p.duplicateRegenerations == -3; }},
        {".LOCKS\r\nMissingLock=no\r\nnone of the above\r\n",
         [](const TestPlan& p) {
             // A carriage return and a line feed each end a line, so every pair leaves an empty
             // phrase behind: one after the heading, one after MissingLock=no. Three follow the
             // last phrase, against two in a text with line feeds alone.
             return !p.checkMissingLock &&
                    p.triggerPhrases == std::vector<MString>{"", "", "none of the above", "", "", ""};
         }},
        // Accented letters stay in a phrase, and a byte 255 ends nothing.
        {".LOCKS\nna\xEFve\n\xFF\nlast\n",
         [](const TestPlan& p) {
             return p.triggerPhrases == std::vector<MString>{MString::fromMacRoman("na\xEFve"),
                                                             MString::fromMacRoman("\xFF"), "last", "", ""};
         }},
    };
    for (const LineCase& line : cases) EXPECT_TRUE(line.holds(parsed(line.text))) << line.text;
}

TEST(TestPlanTest, TextWithoutASectionIsNoPlan) {
    // GENERAL lacks its leading dot and so is no heading, which leaves the settings without a
    // section.
    EXPECT_FALSE(parseTestPlan("Descriptors=yes\nGENERAL\n", kUsualNames));
    EXPECT_FALSE(parseTestPlan("", kUsualNames));
}

TEST(TestPlanTest, OnlyChecksThatWouldRunCountAsSelected) {
    EXPECT_FALSE(asShown(TestPlan{}).anyCheckSelected());
    TestPlan plan;
    plan.checkDescriptors = true;
    // The master switch is on, but no descriptor under it is chosen, so nothing would run.
    EXPECT_FALSE(plan.anyCheckSelected());
    plan.checkDescriptors = false;
    plan.descriptor(PlanDescriptor::Skill).on = true;
    plan.checkBelow = true;
    plan.checkEmptyAnswers = true;
    EXPECT_FALSE(plan.anyCheckSelected()) << "every check lies under a master switch that is off";
    plan.checkDescriptors = true;
    // Only the master switch has changed since the check above; Skill was already chosen and now
    // counts.
    EXPECT_TRUE(plan.anyCheckSelected());

    TestPlan locks;
    locks.checkMissingLock = true;
    EXPECT_TRUE(locks.anyCheckSelected());
}

TEST(TestPlanTest, EditedTriggerPhrasesMakeACustomPlan) {
    const TestPlan stored = parsed(".LOCKS\nall of the above\n");
    TestPlan shown = stored;
    shown.triggerPhrases = triggerPhrasesOf("all of the above\n\n");
    // The two plans hold different numbers of empty phrases, which differsFrom must pass over.
    EXPECT_FALSE(stored.differsFrom(shown)) << "empty phrases are line ends";
    shown.triggerPhrases = triggerPhrasesOf("all of the above\nnone of the above\n");
    EXPECT_TRUE(stored.differsFrom(shown));
    // Starts again from the stored plan, so that the changed number alone makes the difference.
    shown = stored;
    shown.regenerationSets = 1;
    EXPECT_TRUE(stored.differsFrom(shown));
}

TEST(TestPlanTest, PhraseFieldIsCutAtControlCharactersOnly) {
    // The tab and the line feed cut the field, and the line feed at the end leaves one empty
    // phrase. Braces, the tilde and the accented capital are ordinary letters of a phrase.
    EXPECT_THAT(triggerPhrasesOf(MString::fromUtf8("Ünter {all}\tnone~\n")),
                ElementsAre(MString::fromUtf8("Ünter {all}"), "none~", ""));
}

// Needs the fixture for its folder, where the files are written.
class TestPlanFileTest : public ModelFixture {};

TEST_F(TestPlanFileTest, FilesAreReadOrRefusedWithTheirReason) {
    EXPECT_EQ(readTestPlanFile("", kUsualNames).result, PlanReadResult::NoPath);
    EXPECT_EQ(readTestPlanFile(pathOf("NONE.TXT"), kUsualNames).result, PlanReadResult::Missing);
    const MString other = pathOf("NOTES.TXT");
    os::writeFile(toSystemPath(other), asBytes("Descriptors=yes\n"));
    // The file exists and can be read, but has no heading, so it is told apart from a missing one.
    EXPECT_EQ(readTestPlanFile(other, kUsualNames).result, PlanReadResult::NotAPlan);

    const MString path = pathOf("TSTPLAN.TXT");
    writeTestPlanFile(path, fullPlan());
    const PlanFileRead read = readTestPlanFile(path, kUsualNames);
    EXPECT_EQ(read.result, PlanReadResult::Read);
    // Reading through a file must give the same plan as parsing the text directly, so nothing is
    // lost in writing or decoding.
    EXPECT_EQ(read.plan, parsed(testPlanText(fullPlan())));
}

TEST_F(TestPlanFileTest, StarterPlanAsksForLocksOnTheUsualPhrases) {
    const PlanFileRead read = readDefaultTestPlan(kUsualNames);
    ASSERT_EQ(read.result, PlanReadResult::Read);
    EXPECT_TRUE(read.plan.checkMissingLock);
    // More phrases may be there, empty ones included; only these two are required.
    EXPECT_THAT(read.plan.triggerPhrases,
                testing::IsSupersetOf({MString("all of the above"), MString("none of the above")}));
    EXPECT_TRUE(read.plan.anyCheckSelected());
}

} // namespace
} // namespace quillet::test
