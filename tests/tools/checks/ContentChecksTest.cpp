/*
 * Runs the editorial checks on questions with known defects and compares what is reported with
 * what was planted. A case fills in a TestPlan, hands it with a list of question nodes to
 * runEditorialChecks, and gets back findings by check number, or no value when the run was
 * cancelled. Some cases call ContentChecks directly to test one rule at a time. Where a check may
 * redraw variables or load texts, the case also compares the state before and after the run.
 */
#include "tools/checks/ContentChecks.h"
#include "model/graphics/EmbedRefList.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/question/MQuestion.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MFunctionPlotResource.h"
#include "model/resources/MGraphicResource.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MBook.h"
#include "model/text/MFormattedText.h"
#include "model/text/MRichText.h"
#include "model/text/ParagraphFormat.h"
#include "support/Algorithmic.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

namespace quillet::test {
namespace {

using testing::ElementsAre;
using testing::Pair;

/// A section of sound questions with one planted defect each, named by its text.
class ContentChecksTest : public ModelFixture {
protected:
    // The order is relied on elsewhere: Sound must stay first, Too hard third and Short last,
    // because cases pick them by position. In the answers a leading * marks a correct choice and ^
    // a locked one.
    ContentChecksTest() {
        bank.chapter("Numbers").section("Sums");
        add({.text = "Sound"});
        add({.text = "No topic", .topic = ""});
        add({.text = "Too hard", .difficulty = 5});
        add({.text = "Empty choice", .answers = {"*4", ""}});
        add({.text = "No key", .answers = {"4", "5"}});
        add({.text = "Two keys", .answers = {"*4", "*5"}});
        add({.text = "Other instruction", .instruction = "Pick one."});
        // Capitals and the closing full stop differ from the plan's phrase, none of the above, and
        // the answer must be found all the same.
        add({.text = "Unlocked phrase", .answers = {"*4", "None of the ABOVE."}});
        add({.text = "Locked phrase", .answers = {"*4", "^none of the above"}});
        // Starts with the letters of none but does not hold the phrase, so it must not be
        // reported.
        add({.text = "Phrase inside a word", .answers = {"*4", "nonexistent of the above"}});
        bank.section("Products");
        // Both questions of this section share an instruction that differs from the one in Sums.
        // Neither is reported, so instructions are compared within a section and not across the
        // testbank.
        add({.text = "Own instruction", .instruction = "Multiply."});
        add({.type = QuestionType::ShortAnswer, .text = "Short", .answers = {"*4"}, .instruction = "Multiply."});
    }

    // Fills in what a spec leaves out with sound values, so that each question fails only where
    // its spec says so. The spec is taken by value, which keeps these changes out of the caller's
    // copy.
    void add(QuestionSpec spec) {
        if (spec.answers.empty() && spec.type == QuestionType::MultipleChoice) spec.answers = {"*4", "5"};
        if (spec.instruction.isEmpty()) spec.instruction = "Choose.";
        // 2 lies inside the plan's range of 1 to 4. A zero counts as not given here, so a question
        // cannot be added with difficulty 0.
        if (spec.difficulty == 0) spec.difficulty = 2;
        // An empty topic cannot be told from one left out, so the question that is meant to have
        // none is exempted by its text.
        if (spec.topic.isEmpty() && spec.text != "No topic") spec.topic = "Algebra";
        bank.add(spec);
    }

    std::vector<MRefPtr<MNode>> questions() const {
        NodeList list;
        bank.node()->collectContentNodes(list);
        std::vector<MRefPtr<MNode>> nodes;
        for (const auto& node : list) nodes.push_back(node);
        return nodes;
    }

    // Despite its name, this leaves out the checks of variables, duplicate answers and graphics;
    // the cases for those switch them on themselves. The empty trigger phrase is there to show
    // that it matches nothing.
    static TestPlan everyContentCheck() {
        TestPlan plan;
        plan.checkDescriptors = true;
        plan.descriptor(PlanDescriptor::Topic).on = true;
        plan.checkDifficultyRange = plan.checkBelow = plan.checkAbove = true;
        plan.lowerBound = 1;
        plan.upperBound = 4;
        plan.checkEmptyAnswers = plan.checkNoCorrectAnswer = plan.checkMoreThanOneCorrect = true;
        plan.checkEvaluatedAnswers = plan.checkOneInstruction = plan.checkMissingLock = true;
        plan.triggerPhrases = {"none of the above", ""};
        return asShown(plan);
    }

    /// The texts of the questions each check reports.
    static std::map<int, std::vector<std::string>> reported(const CheckFindings& findings) {
        std::map<int, std::vector<std::string>> texts;
        for (const auto& [check, nodes] : findings) {
            for (const auto& node : nodes)
                texts[check].push_back(node->getQuestion()->getText()->getPlainText().toUtf8());
        }
        return texts;
    }

    TestBank bank{pathOf("Math.BOK"), "MTH"};
};

TEST_F(ContentChecksTest, EachPlantedDefectIsReportedOnceAndNothingElse) {
    auto nodes = questions();
    nodes.push_back(nodes[2]); // selected twice, reported once
    // Taken before the run and compared after it, since checking must not alter any question.
    const auto before = questionTexts(*bank.node());

    EXPECT_THAT(reported(runEditorialChecks(everyContentCheck(), nodes).value()),
                ElementsAre(Pair(kCheckFirstDescriptor, ElementsAre("No topic")),
                            Pair(kCheckDifficultyRange, ElementsAre("Too hard")),
                            Pair(kCheckEmptyAnswers, ElementsAre("Empty choice")),
                            Pair(kCheckNoCorrectAnswer, ElementsAre("No key")),
                            Pair(kCheckMoreThanOneCorrect, ElementsAre("Two keys")),
                            Pair(kCheckOneInstruction, ElementsAre("Other instruction")),
                            Pair(kCheckTriggerPhrases, ElementsAre("Unlocked phrase"))));
    EXPECT_EQ(questionTexts(*bank.node()), before);
}

/// Sets the ceiling of loaded texts while it lives.
class TextCeilingScope {
public:
    // The ceiling is a static setting shared by all texts. The usual value has already been stored
    // when this body runs, because members are initialised before it.
    explicit TextCeilingScope(std::size_t bytes) { MRichText::setMemoryCeiling(bytes); }
    // Puts the usual ceiling back even if the test leaves early, so that a ceiling of 0 does not
    // carry over into other tests.
    ~TextCeilingScope() { MRichText::setMemoryCeiling(usual_); }
    // A copy would restore the ceiling when it was destroyed, while the first object was still
    // meant to hold it.
    TextCeilingScope(const TextCeilingScope&) = delete;
    TextCeilingScope& operator=(const TextCeilingScope&) = delete;

private:
    // The initialiser reads the current ceiling. Setting this in the constructor body after
    // setMemoryCeiling would store the new value and lose the usual one.
    std::size_t usual_ = MRichText::getMemoryCeiling();
};

// The first run, with the texts as the fixture built them, gives the expected result. The testbank
// is then reopened for each ceiling, and the findings must be the same whether the texts stay in
// memory or are let go.
TEST_F(ContentChecksTest, AnUnreadTestbankFindsTheSameAndKeepsItsTextsOnlyWhileThereIsRoom) {
    add({.text = "Explained", .answers = {"*4", "5"}, .feedback = {"Because.", "Not so."}});
    add({.type = QuestionType::TrueFalse, .text = "Explained as a whole", .explanation = "It is true."});
    TestPlan plan = everyContentCheck();
    DescriptorCheck& explanation = plan.descriptor(PlanDescriptor::Explanation);
    // The plan has already been through asShown, so the question types of a descriptor switched on
    // afterwards are set by hand.
    explanation.on = true;
    explanation.types.flags[QuestionTypeSet::MultipleChoiceAll] = true;
    explanation.types.flags[QuestionTypeSet::TrueFalse] = true;
    plan.checkGraphicFiles = true;
    const auto whileLoaded = reported(runEditorialChecks(plan, questions()).value());
    // A descriptor's check number is the first descriptor number plus its position in
    // PlanDescriptor.
    const auto unexplained = whileLoaded.at(kCheckFirstDescriptor + static_cast<int>(PlanDescriptor::Explanation));
    // These three guard the comparison below: Sound really lacks an explanation, while feedback on
    // the choices or one explanation for the whole question both count as having it.
    ASSERT_THAT(unexplained, testing::Contains("Sound"));
    ASSERT_THAT(unexplained, testing::Not(testing::Contains("Explained")));
    ASSERT_THAT(unexplained, testing::Not(testing::Contains("Explained as a whole")));

    const struct {
        std::size_t ceiling;
        bool kept;
    } cases[] = {{MRichText::getMemoryCeiling(), true}, {0, false}};
    for (const auto& c : cases) {
        bank.reopen();
        const TextCeilingScope ceiling{c.ceiling};
        // Fetched again after each reopening, so that the run works on the nodes of the testbank
        // just opened and not on those of the earlier one.
        const auto nodes = questions();
        const auto findings = runEditorialChecks(plan, nodes).value();
        for (const auto& node : nodes) {
            const auto question = node->getQuestion();
            // A question counts as let go only when all of its texts are unloaded. One that still
            // holds a single text counts as kept.
            const bool letGo = question->getUnloadedTexts().count() == question->getAllTexts().count();
            EXPECT_EQ(letGo, !c.kept) << c.ceiling << ": " << question->getText()->getPlainText().toUtf8();
        }
        // Comes after the loop on purpose, because collecting the texts reads them and would
        // change the loaded state that the loop tests.
        EXPECT_EQ(reported(findings), whileLoaded) << c.ceiling;
    }
}

TEST_F(ContentChecksTest, FaultyVariablesAreReportedUnderTheirChecks) {
    bank.section("Variables");
    const auto sound = bank.add({.text = R"(\v\o2\v)"});
    // Calculations put the operator last, so variable 2 is variable 1 times 2: a draw of 4 shows
    // 8.
    makeAlgorithmic(*sound, R"(\v1(1,9))", R"(\v2(\v1 2*))");
    const auto faulty = bank.add({.text = R"(\v\o2\v \v\o3\v \v\o7\v)"});
    // Four faults at once: variable 4 is used nowhere, the text shows a variable 7 that nothing
    // defines, variable 2 has two operands and no operator, and variable 3 lacks its closing
    // parenthesis.
    makeAlgorithmic(*faulty, R"(\v1(1,9) \v4(1,9))", R"(\v2(\v1 2) \v3(\v1 2*)");
    const auto values = faulty->getQuestion()->getVariables()->getValues();

    TestPlan plan;
    plan.checkGeneratedVariables = true;
    plan.checkRegeneration = true;
    plan.regenerationSets = 5;
    plan.regenerationTries = 5;
    const auto findings = runEditorialChecks(plan, {sound, faulty}).value();
    std::vector<int> checks;
    for (const auto& [check, nodes] : findings) {
        // The sound question must not turn up under any check, so every list holds the faulty one
        // alone.
        EXPECT_THAT(nodes, ElementsAre(faulty)) << check;
        checks.push_back(check);
    }
    EXPECT_THAT(checks, ElementsAre(kCheckUnusedVariables, kCheckUndefinedVariables, kCheckBadCalculations,
                                    kCheckUnbalancedParentheses));
    // Regeneration draws new values while it tests them, and the question must end with the ones
    // it had.
    EXPECT_EQ(faulty->getQuestion()->getVariables()->getValues(), values);
}

// Its second definition changes the stem and the key without a word, so the run may not call it sound.
TEST_F(ContentChecksTest, AVariableDefinedTwiceIsReportedAsABadCalculation) {
    bank.section("Appended");
    const auto twice = bank.add({.text = R"(After \v\o2\v years)", .answers = {R"(*\v\o2\v)", "1"}});
    // Variable 2 is three times variable 1, so the key lies between 6 and 27 by the first
    // definition and between 30 and 60 by the second.
    makeAlgorithmic(*twice, R"(\v1(2,9) \v1(10,20))", R"(\v2(\v1 3 *))");

    TestPlan plan;
    plan.checkCalculatedVariables = true;
    const auto findings = runEditorialChecks(plan, {twice}).value();
    // Stops here if the check found nothing, as at() would throw on a missing key.
    ASSERT_TRUE(findings.contains(kCheckBadCalculations));
    EXPECT_THAT(findings.at(kCheckBadCalculations), ElementsAre(twice));
}

TEST_F(ContentChecksTest, ACalculatedVariableThatNoTextShowsIsReportedUnused) {
    bank.section("Forgotten answers");
    const auto used = bank.add({.text = "Which?", .answers = {R"(*\v\o2\v)", R"(\v\o3\v)"}});
    // No text shows variable 1, yet this question must not be reported, because the two shown
    // variables are calculated from it.
    makeAlgorithmic(*used, R"(\v1(2,9))", R"(\v2(\v1 1 +) \v3(\v1 2 +))");
    const auto forgotten = bank.add({.text = "Which?", .answers = {R"(*\v\o2\v)", R"(\v\o3\v)"}});
    // Differs from the question above only by variable 4, which is calculated but appears in no
    // text and in no other calculation.
    makeAlgorithmic(*forgotten, R"(\v1(2,9))", R"(\v2(\v1 1 +) \v3(\v1 2 +) \v4(\v1 3 +))");

    TestPlan plan;
    plan.checkCalculatedVariables = true;
    const auto findings = runEditorialChecks(plan, {used, forgotten}).value();
    EXPECT_THAT(findings.at(kCheckUnusedVariables), ElementsAre(forgotten));
}

TEST_F(ContentChecksTest, ChoicesThatADrawMakesEqualAreReportedAndTheDrawTakenBack) {
    bank.section("Draws");
    const auto distinct = bank.add({.text = "Distinct", .answers = {R"(*\v\o1\v)", R"(\v\o2\v)"}});
    // The second choice is the first plus 1, so no draw can make them equal.
    makeAlgorithmic(*distinct, R"(\v1(1,9))", R"(\v2(\v1 1+))");
    const auto clashing = bank.add({.text = "Clashing", .answers = {R"(*\v\o1\v)", R"(\v\o2\v)"}});
    // Both choices come from 1 and 2. Of the four possible pairs, 1-1 and 2-2 clash, so a single
    // draw may well miss it and the plan asks for ten.
    makeAlgorithmic(*clashing, R"(\v1(1,2) \v2(1,2))");
    const auto before = questionTexts(*bank.node());
    const auto values = clashing->getQuestion()->getVariables()->getValues();

    TestPlan plan;
    plan.checkDuplicateAnswers = true;
    plan.duplicateRegenerations = 10;
    const auto findings = runEditorialChecks(plan, {distinct, clashing}).value();
    EXPECT_THAT(findings.at(kCheckDuplicateAnswers), ElementsAre(clashing));
    EXPECT_EQ(questionTexts(*bank.node()), before);
    // Equal texts alone could hide changed values, so the stored values are compared as well.
    EXPECT_EQ(clashing->getQuestion()->getVariables()->getValues(), values);
}

TEST_F(ContentChecksTest, InstructionsThatAreNotBoldAreReported) {
    const auto nodes = questions();
    const MQuestion& question = *nodes.front()->getQuestion();
    const auto text = bank.book->getResourceManager()->getInstruction(question.getInstructionName())->getText();
    for (const bool bold : {false, true}) {
        // The style goes to the selected text, so everything has to be selected first.
        text->selectAll();
        text->setTextStyle(bold ? TextStyle::Bold : TextStyle::Plain, false, true);
        // Made inside the loop and after the style is set, so that each pass judges the style just
        // given.
        const ContentChecks checks{*bank.book}; // one run
        EXPECT_EQ(checks.hasInstructionNotBold(question), !bold);
        EXPECT_FALSE(checks.hasInstructionNotBold(*nodes.back()->getQuestion())) << "another instruction, in bold";
    }
}

TEST_F(ContentChecksTest, ChecksThatAreOffOrOnlyUnderAMasterSwitchFindNothing) {
    TestPlan plan = everyContentCheck();
    // Only the leading switches go off. Topic, both bounds, the evaluated answers and the trigger
    // phrases stay set and must have no effect by themselves.
    plan.checkDescriptors = plan.checkDifficultyRange = plan.checkEmptyAnswers = false;
    plan.checkNoCorrectAnswer = plan.checkMoreThanOneCorrect = plan.checkOneInstruction = plan.checkMissingLock = false;
    // A value with no findings means that the run went to its end; a cancelled run would have no
    // value.
    EXPECT_TRUE(runEditorialChecks(plan, questions()).value().empty());
}

TEST_F(ContentChecksTest, SelectionsGiveTheirQuestionsAndEmptyOnesAreRefused) {
    const auto nodes = questions();
    const MRefPtr<MNode> chapter = bank.node(1);
    // Chapter 1 is the only chapter, so selecting it gives every question in the order of the
    // tree.
    EXPECT_EQ(questionsToCheck(NodeList{chapter}), nodes);
    EXPECT_THAT(questionsToCheck(NodeList{nodes[1]}), ElementsAre(nodes[1]));

    const TestPlan plan = everyContentCheck();
    EXPECT_STREQ(whyNoRun(plan, {}), kNoQuestions);
    TestPlan underSwitch;
    underSwitch.descriptor(PlanDescriptor::Topic).on = true;
    // Topic is on but checkDescriptors is not, so nothing would run although questions are there.
    EXPECT_STREQ(whyNoRun(underSwitch, nodes), kNoChecks);
    // A null pointer means that the run may start; otherwise the result is the reason to show.
    EXPECT_EQ(whyNoRun(plan, nodes), nullptr);
}

class CancellingProgress : public Progress {
public:
    void step() override { ++steps; }
    // Turns true at the third step and stays true, so the exact count of 3 expected later shows
    // that the run asks after each step and does not go on through the twelve questions.
    bool isCancelled() override { return steps >= 3; }
    int steps = 0;
};

TEST_F(ContentChecksTest, ARunStopsWhenCancelled) {
    CancellingProgress progress;
    const ProgressScope scope{progress};
    EXPECT_FALSE(runEditorialChecks(everyContentCheck(), questions()));
    EXPECT_EQ(progress.steps, 3);
}

TEST_F(ContentChecksTest, DescriptorsAreLookedForOnlyInTheChosenTypes) {
    const auto nodes = questions();
    const MQuestion& shortAnswer = *nodes.back()->getQuestion();
    const MQuestion& choice = *nodes.front()->getQuestion();
    const ContentChecks checks{*nodes.front()->getProblemSet()};
    QuestionTypeSet onlyShort;
    onlyShort.flags[QuestionTypeSet::ShortAnswer] = true;
    // Both questions lack a page reference, but only the short answer is of a chosen type, so the
    // multiple choice question is not reported as lacking it.
    EXPECT_TRUE(checks.lacksDescriptor(shortAnswer, PlanDescriptor::PageRef, onlyShort));
    EXPECT_FALSE(checks.lacksDescriptor(choice, PlanDescriptor::PageRef, onlyShort));
    // The fixture gives this question difficulty 2 and the instruction Multiply., so neither is
    // missing, while its explanation is.
    EXPECT_FALSE(checks.lacksDescriptor(shortAnswer, PlanDescriptor::Difficulty, onlyShort));
    EXPECT_TRUE(checks.lacksDescriptor(shortAnswer, PlanDescriptor::Explanation, onlyShort));
    EXPECT_FALSE(checks.lacksDescriptor(shortAnswer, PlanDescriptor::Instruction, onlyShort));
}

TEST_F(ContentChecksTest, BoundsAreInRangeAndEitherMayBeLeftOut) {
    // The third question has difficulty 5. It is inside 2 to 5 and inside a range that starts at
    // 5, so both bounds belong to the range, and an absent bound limits nothing.
    const MQuestion& hard = *questions()[2]->getQuestion();
    EXPECT_TRUE(ContentChecks::isOutsideRange(hard, 2, 4));
    EXPECT_FALSE(ContentChecks::isOutsideRange(hard, 2, 5));
    EXPECT_FALSE(ContentChecks::isOutsideRange(hard, 5, std::nullopt));
    EXPECT_TRUE(ContentChecks::isOutsideRange(hard, 6, std::nullopt));
    EXPECT_FALSE(ContentChecks::isOutsideRange(hard, std::nullopt, std::nullopt));
}

TEST_F(ContentChecksTest, ThePlotHeightLimitIsTruncatedNotRounded) {
    const struct {
        int limit, lowest;
    } cases[] = {{10, 8}, {9, 6}, {13, 9}, {40, 30}, {41, 30}, {43, 33}, {1, 0}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(ContentChecks::lowestPlotHeight(c.limit), c.lowest) << c.limit;

    const auto resources = bank.book->getResourceManager();
    const auto plot = resources->newFunctionPlotResource();
    plot->setDefinitionData(Bytes(16, 1), 1, {96, 40}); // 30 points high
    bank.section("Plots");
    const auto node = bank.add({.text = "Plot"});
    insertInlineReference(*FormattedTextAccess{node->getQuestion()->getText()}, plot->getUniqueName());
    const ContentChecks checks{*bank.book};
    // A plot exactly as high as the lowest height passes. Under 43 the lowest is 33, and the same
    // 30 points fall short.
    EXPECT_FALSE(checks.hasLowPlot(*node->getQuestion(), 41)) << "41 allows 30 points, where rounding asked for 31";
    EXPECT_TRUE(checks.hasLowPlot(*node->getQuestion(), 43));
}

TEST_F(ContentChecksTest, GraphicsThatAreMissingPlacedOverTheTextOrTooLowAreReported) {
    // Builds one question for each situation and runs them together, so each finding also shows
    // that the other questions were left out of it.
    const auto resources = bank.book->getResourceManager();
    const auto picture = resources->newGraphicResource(GraphicKind::Image);
    picture->setFromKitImage(gfx::Image{{20, 10}}, {96, 96});
    const auto plotOf = [&](int height) {
        const auto plot = resources->newFunctionPlotResource();
        // Heights are given at 96 to the inch, so 20 comes to 15 points and 96 to 72.
        plot->setDefinitionData(Bytes(16, 1), 1, {96, height});
        return plot->getUniqueName();
    };
    const MString low = plotOf(20);
    const MString high = plotOf(96);
    bank.section("Graphics");
    const auto showing = [&](const char* text, const MString& name) {
        const auto node = bank.add({.text = text});
        insertInlineReference(*FormattedTextAccess{node->getQuestion()->getText()}, name);
        return node;
    };
    // Unlike an inline reference, this adds the picture to the text's list of placed graphics and
    // then moves entry 0, the one just appended, to the wanted point.
    const auto placing = [&](const char* text, gfx::Point where) {
        const auto node = bank.add({.text = text});
        EmbedRefList placed{*node->getQuestion()->getText()};
        placed.appendEntry(picture->getUniqueName(), {20, 10});
        placed.setPosition(0, where);
        return node;
    };
    const auto sound = showing("Shown", picture->getUniqueName());
    // No resource has this name, which is what makes the graphic missing.
    const auto missing = showing("Missing", "GRgone");
    const auto lowPlot = showing("Low plot", low);
    const auto highPlot = showing("High plot", high);
    const auto inside = placing("Placed inside", {0, 0});
    const auto outside = placing("Placed outside", {4000, 4000});
    const auto algorithmic = bank.add({.text = "Named by its variables"});
    // The graphics are named in the variable definitions and not in the text. The first name is
    // written in lower case and must still lead to the picture; the second names nothing.
    makeAlgorithmic(*algorithmic,
                    MString::concat(R"(\v1(1,9) \g(a)", picture->getUniqueName().lowered(), R"(\ \g(bGRnone)"));

    TestPlan plan;
    plan.checkGraphicFiles = plan.checkTransparentImages = plan.checkNumberLine = true;
    // Although the field is called a maximum, plots below this height are the ones reported: 15
    // points is under 30, 72 is not.
    plan.numberLineMaxHeight = 40; // 30 points
    const auto findings =
        runEditorialChecks(plan, {sound, missing, lowPlot, highPlot, inside, outside, algorithmic}).value();
    // The question placed outside is listed twice, once for having a placed image and once for its
    // position, while the one placed inside is listed only for having one.
    EXPECT_THAT(findings, ElementsAre(Pair(kCheckMissingGraphics, ElementsAre(missing, algorithmic)),
                                      Pair(kCheckPlacedImages, ElementsAre(inside, outside)),
                                      Pair(kCheckPlacedImagePositions, ElementsAre(outside)),
                                      Pair(kCheckPlotHeight, ElementsAre(lowPlot))));
    const ContentChecks checks{*bank.book};
    // The letter before each name, a or b, is dropped, and the lower-case name comes back in the
    // resource's own spelling.
    EXPECT_THAT(checks.graphicNamesOf(*algorithmic->getQuestion()), ElementsAre(picture->getUniqueName(), "GRnone"));
}

TEST_F(ContentChecksTest, TheDumpNamesEachCheckAndEachQuestionItVisits) {
    TestPlan plan;
    plan.checkNoCorrectAnswer = true;
    const auto nodes = questions();
    const std::string path = folder / "CHKDEBUG.TXT";
    {
        // The dump lives in its own block so that it is closed, and its text written out, before
        // the file is read below.
        CheckDebugDump dump{MString::fromUtf8(path)};
        ASSERT_TRUE(dump.isOpen());
        (void)runEditorialChecks(plan, {nodes[0], nodes[1]}, &dump);
    }
    std::stringstream written;
    written << std::ifstream(path).rdbuf();
    EXPECT_EQ(written.str(), MString::concat("Checking for missing correct answers\n", nodes[0]->getLabel(), "\n",
                                             nodes[1]->getLabel(), "\n")
                                 .toUtf8());
    // The folder does not exist, so the dump cannot open. Writing to it must then return false and
    // not fail the run.
    EXPECT_FALSE(CheckDebugDump{pathOf("none/CHKDEBUG.TXT")}.writeLine("lost"));
}

} // namespace
} // namespace quillet::test
