/*
 * Checks how findings, kept as question lists under check numbers, become a report listed by
 * question, and how they are sorted into chapter order. The fixture makes two questions in
 * separate chapters, and the cases list the later one first so that an unsorted result shows.
 * Descriptor messages take their wording from the names passed in.
 */
#include "tools/checks/CheckReport.h"
#include "model/base/Progress.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "tools/checks/CheckReportLayout.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using testing::ElementsAre;

class CheckReportTest : public ModelFixture {
protected:
    CheckReportTest() {
        bank.chapter("One").section("A");
        first = bank.add({.text = "First"});
        bank.chapter("Two").section("B");
        second = bank.add({.text = "Second"});
    }

    TestBank bank{pathOf("Report.BOK"), "REP"};
    MRefPtr<MNode> first, second;
    const DescriptorNames labels{"Unit", "Skill", "Goal", "Lesson", "Source"};
};

TEST_F(CheckReportTest, EachFailingQuestionIsListedOnceInChapterOrderWithItsProblemsInReportOrder) {
    // The lists run against chapter order, and second appears under three checks, yet it must come
    // out as one entry with three problems. The check with no questions adds nothing.
    const CheckFindings findings{{kCheckMissingGraphics, {second, first}},
                                 {kCheckBadCalculations, {second}},
                                 {kCheckFirstDescriptor, {second}},
                                 {7, {first}},
                                 {kCheckNoCorrectAnswer, {}}};
    const auto report = problemsByQuestion(findings, labels);
    ASSERT_EQ(report.size(), 2U);
    EXPECT_EQ(report[0].question, first);
    // Check number 7 is a descriptor check and takes the label at index 3, Lesson, while
    // kCheckFirstDescriptor takes the one at index 0, Unit.
    EXPECT_THAT(report[0].problems, ElementsAre("Missing Descriptor: Lesson", "Missing graphic reference"));
    EXPECT_EQ(report[1].question, second);
    EXPECT_THAT(report[1].problems,
                ElementsAre("Missing Descriptor: Unit", "Bad variable calculation", "Missing graphic reference"));
    EXPECT_TRUE(problemsByQuestion({}, labels).empty());
}

TEST_F(CheckReportTest, ResultsAreSavedInChapterOrderWithProgress) {
    struct Shown final : Progress {
        void setStatusText(const MString& text) override { texts.push_back(text.toUtf8()); }
        void step() override { ++steps; }
        std::vector<std::string> texts;
        int steps = 0;
    } shown;
    // The scope makes shown receive the progress of the sort below, so it has to be in place
    // before that call.
    const ProgressScope scope{shown};
    CheckFindings findings{{kCheckMissingGraphics, {second, first}}, {kCheckNoCorrectAnswer, {second}}};
    sortByChapter(findings);
    EXPECT_THAT(findings[kCheckMissingGraphics], ElementsAre(first, second));
    // One status text for each check.
    EXPECT_THAT(shown.texts, ElementsAre("Saving results...", "Saving results..."));
    // One step for each listed question, 2 + 1 = 3, so second counts twice because it stands under
    // two checks.
    EXPECT_EQ(shown.steps, 3);
}

TEST_F(CheckReportTest, ShortIdIsTheLabelsLastWord) {
    const MString label = first->getLabel();
    // Stops the test if the label has no space, since the comparison below needs a last word to
    // cut out.
    ASSERT_GE(label.findLast(u' '), 0) << label.toUtf8();
    EXPECT_EQ(shortQuestionId(*first), label.substring(label.findLast(u' ') + 1));
    EXPECT_EQ(problemMessage(kCheckMisplacedBooleans, labels), "Misplaced boolean");
}

} // namespace
} // namespace quillet::test
