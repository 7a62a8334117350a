/*
 * Opens a test in the application, brings up the dialog for a question's answer rules, and checks
 * that the rule count stays within the 0 to 255 that a question can store.
 */
#include "model/question/MQuestion.h"
#include "support/AppFixture.h"
#include "support/Builders.h"
#include "windows/test/VExamWin.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

class AnswerRulesTest : public test::AppFixture {
protected:
    void TearDown() override {
        // Marked saved because the test changes the rule count, and quitting should not stop to
        // ask about it.
        if (auto* window = mainWindow().paneWindow<VExamWin>(VMainWin::Pane::Document)) window->markSaved();
        quit();
    }
};

TEST_F(AnswerRulesTest, ARuleCountBeyondWhatAQuestionStoresIsRefused) {
    test::TestExam exam{pathOf("Parts.tst")};
    exam.add({.type = QuestionType::MultiplePart, .text = "Answer each part.", .answers = {"*a"}});
    exam.close();
    auto& window = dynamic_cast<VExamWin&>(open(exam.path));
    window.selectQuestionAt(1);
    const auto question = window.getQuestionNodeAt(1)->getQuestion();

    // The script is handed over first and runs when the menu command below opens the dialog.
    ui.expectDialog("VRuleWin", [&] {
        // A count the question cannot hold never reaches the field, let alone the question.
        ui.expectAlert("Entries must be a number from 0 to 255.");
        ui.enter("CSTedRules", "256");
        // Of the keys 2, 5 and 6 the first two make 25, which is allowed. The 6 would make 256, so
        // it is refused and 25 stays.
        EXPECT_EQ(ui.get<kit::TextField>("CSTedRules").text(), u"25");
        ui.enter("CSTedRules", "255");
        ui.click("CPButOK");
    });
    ui.chooseMenu(Cmd::AnswerRules);
    EXPECT_EQ(question->getRuleCount(), 255);
}

} // namespace
} // namespace quillet
