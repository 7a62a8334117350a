/*
 * Drives the global style dialog from the menu and compares the styles of texts before and after.
 * The fixture saves a test of two questions and opens it in a window. One test restyles the
 * selected question and checks that its neighbour and the answers stay as they were; the other
 * checks that the dialog turns down a choice of no text at all.
 */
#include "commands/properties/CGlobalStyle.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "support/AppFixture.h"
#include "windows/test/VExamWin.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

class GlobalStyleTest : public AppFixture {
protected:
    GlobalStyleTest() {
        TestExam quiz{pathOf("Quiz.tst")};
        for (const char* text : {"q1", "q2"}) quiz.add({.text = text, .answers = {"*yes", "no"}});
        // The file is written and closed here before the application opens it below.
        quiz.close();
        test = &dynamic_cast<VExamWin&>(open(pathOf("Quiz.tst")));
    }

    MRefPtr<MQuestion> question(int position) const {
        return test->getProblemSet()->getTopNode()->getChild(position)->getQuestion();
    }
    /// Size, colour, bold and alignment of the text's first character.
    static std::string styleOf(MFormattedText& text) {
        // Only red, bold and centred are spelled out; any other colour or alignment leaves no
        // trace in the result. A full match reads "20 red bold centred".
        return std::to_string(text.getFontSize()) + (text.getTextColor() == ColorCode::Red ? " red" : "") +
               ((text.getTextStyle() & TextStyle::Bold) != 0 ? " bold" : "") +
               (text.getJustification() == Justification::Center ? " centred" : "");
    }

    VExamWin* test = nullptr;
};

TEST_F(GlobalStyleTest, TheDialogRestylesTheChosenKindsOfTheSelectedQuestionsAndNewTexts) {
    const std::string styleBefore = styleOf(*question(1)->getText());
    const std::string answerBefore = styleOf(*question(2)->getAnswer(1)->getText());
    // Had the text this style from the start, the later checks would prove nothing.
    ASSERT_NE(styleBefore, "20 red bold centred");
    test->selectNodes(NodeList{test->getProblemSet()->getTopNode()->getChild(2)});
    // The steps are handed over before the menu is chosen, as they run while the dialog is open.
    ui.expectDialog("DGlobalStyle", [&] {
        EXPECT_TRUE(ui.isEnabled("CRButSelected"));
        ui.setChecked("CCButAnswers", false);
        ui.enter("CSTEdSize", "20");
        ui.setChecked("CCButBold", true);
        ui.pick("CCBoxColor", "Red");
        ui.click("CRButCenter");
        ui.click("CPButOK");
    });
    ui.chooseMenu(Cmd::GlobalStyle);

    // The style for texts still to be written is kept apart from the questions' own, so it is
    // checked separately.
    const MFont wanted = test->getProblemSet()->getQuestionEditStyle();
    EXPECT_EQ(wanted.getSize(), 20);
    EXPECT_EQ(wanted.getColor(), ColorCode::Red);
    EXPECT_NE(wanted.getStyle() & TextStyle::Bold, 0u);
    EXPECT_EQ(styleOf(*question(2)->getText()), "20 red bold centred");
    EXPECT_EQ(styleOf(*question(1)->getText()), styleBefore) << "only the selected question";
    EXPECT_EQ(styleOf(*question(2)->getAnswer(1)->getText()), answerBefore) << "answers were left out";
    EXPECT_NE(test->getProblemSet()->getAnswerEditStyle(), wanted);
    EXPECT_TRUE(test->isModified());
}

TEST_F(GlobalStyleTest, NoKindOfTextIsRefused) {
    ui.expectDialog("DGlobalStyle", [&] {
        EXPECT_EQ(ui.focus(), "CCButQuestions") << "the dialog starts at its top";
        EXPECT_FALSE(ui.isEnabled("CRButSelected")) << "nothing is selected";
        ui.setChecked("CCButQuestions", false);
        ui.setChecked("CCButAnswers", false);
        ui.expectAlert("at least one kind");
        ui.click("CPButOK");
        // The refused OK leaves the dialog open, so it has to be cancelled before the menu command
        // can return.
        ui.click("CPButCancel");
    });
    ui.chooseMenu(Cmd::GlobalStyle);
    EXPECT_FALSE(test->isModified());
}

} // namespace
} // namespace quillet::test
