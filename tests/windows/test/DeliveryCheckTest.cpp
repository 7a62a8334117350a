/*
 * Checks the report that DeliveryCheck makes of a test meant for paper or for the web. Each test
 * fills an exam, runs checkTest and then reads getReport, looking for an issue's wording or for
 * its absence.
 */
#include "windows/test/DeliveryCheck.h"

#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using testing::HasSubstr;
using testing::Not;

class DeliveryCheckTest : public ModelFixture {
protected:
    void addMatching(const MString& premise, const MString& instruction) {
        // The one answer is the premise itself, starred as right: "Noun" gives "*Noun".
        quiz.add(
            {.type = QuestionType::Matching, .text = premise, .answers = {"*" + premise}, .instruction = instruction});
    }

    /// Gives the question at `position` a copy of its instruction under a name of its own.
    void giveOwnCopyOfInstruction(int position) {
        const auto resources = quiz.exam->getResourceManager();
        const auto question = quiz.node(position)->getQuestion();
        const auto shared = resources->getInstruction(question->getInstructionName());
        // The copy reads the same but has another unique name, so comparing names alone would now
        // split this question from its neighbour.
        question->setInstructionName(resources->importResource(*shared)->getUniqueName());
    }

    MString reportOnPaper() {
        // A new check for each call, so that a report shows the quiz as it stands now.
        DeliveryCheck check{*quiz.exam, TestType::Paper, 0};
        check.checkTest();
        return check.getReport();
    }

    TestExam quiz{pathOf("Quiz.tst")};
};

TEST_F(DeliveryCheckTest, AMatchingGroupIsTooSmallOnlyWhenItPrintsAsOneQuestion) {
    constexpr const char* kTooSmall = "More matching questions should be selected";
    addMatching("Noun", "Match each term.");
    addMatching("Verb", "Match each term.");
    addMatching("Cow", "Match each animal with its sound.");
    addMatching("Sheep", "Match each animal with its sound.");
    EXPECT_THAT(reportOnPaper().toUtf8(), Not(HasSubstr(kTooSmall)));

    // A sort can bring together runs that each got their own copy of the instruction: they still print as one group.
    giveOwnCopyOfInstruction(1);
    EXPECT_THAT(reportOnPaper().toUtf8(), Not(HasSubstr(kTooSmall)));

    // The fifth question is alone with its instruction, so its report line starts with 5, then a
    // tab, the severity, a tab and the message.
    addMatching("Red", "Match each colour.");
    EXPECT_THAT(reportOnPaper().toUtf8(), HasSubstr("5\tError\t" + std::string{kTooSmall}));
}

TEST_F(DeliveryCheckTest, ThePracticePageIsRefusedNothingThatItShowsAndScores) {
    for (const QuestionSpec& spec : everyQuestionType()) {
        // A single matching question would be reported as too small a group; three that share an
        // instruction are added below instead.
        if (spec.type != QuestionType::Matching) quiz.add(spec);
    }
    for (const char* premise : {"Dog", "Cat", "Cow"}) addMatching(premise, "Match each animal.");
    quiz.add({.text = "Which are odd?", .answers = {"*1", "2", "*3", "*5"}});

    DeliveryCheck practice{*quiz.exam, TestType::Web, WebPracticeTest};
    practice.checkTest();
    EXPECT_EQ(practice.getReport(), "");

    // The same quiz checked for the plug-in does raise issues, which shows that the practice page
    // was given questions that another delivery refuses.
    DeliveryCheck plugIn{*quiz.exam, TestType::Web, WebPlugIn};
    plugIn.checkTest();
    const std::string report = plugIn.getReport().toUtf8();
    EXPECT_THAT(report, HasSubstr("could not be formatted for online display"));
    EXPECT_THAT(report, HasSubstr("Multiple correct answers are not supported"));
}

} // namespace
} // namespace quillet::test
