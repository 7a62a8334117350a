/*
 * Runs the dialog that restyles the texts of a whole test and checks which texts change and which
 * stay as they were. The fixture writes a test of two questions and opens it in the application; a
 * test then scripts the dialog, opens it from the menu and compares short style descriptions from
 * before and after. The kinds of text chosen, the selection, and raised or lowered characters each
 * limit what may change.
 */
#include "editor/dialogs/CGlobalStyle.h"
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
        // The file is written and closed before the application opens it, so the window works on
        // what was stored and not on this object.
        TestExam quiz{pathOf("Quiz.tst")};
        for (const char* text : {"q1", "q2"}) quiz.add({.text = text, .answers = {"*yes", "no"}});
        quiz.close();
        test = &dynamic_cast<VExamWin&>(open(pathOf("Quiz.tst")));
    }

    MRefPtr<MQuestion> question(int position) const {
        return test->getProblemSet()->getTopNode()->getChild(position)->getQuestion();
    }
    /// Size, colour, bold and alignment of the text's first character.
    static std::string styleOf(MFormattedText& text) {
        return std::to_string(text.getFontSize()) + (text.getTextColor() == ColorCode::Red ? " red" : "") +
               ((text.getTextStyle() & TextStyle::Bold) != 0 ? " bold" : "") +
               (text.getJustification() == Justification::Center ? " centred" : "");
    }

    VExamWin* test = nullptr;
};

TEST_F(GlobalStyleTest, TheDialogRestylesTheChosenKindsOfTheSelectedQuestionsAndNewTexts) {
    const std::string styleBefore = styleOf(*question(1)->getText());
    const std::string answerBefore = styleOf(*question(2)->getAnswer(1)->getText());
    // If the texts had the wanted style from the start, the checks below could not show that the
    // dialog did anything.
    ASSERT_NE(styleBefore, "20 red bold centred");
    test->selectNodes(NodeList{test->getProblemSet()->getTopNode()->getChild(2)});
    ui.expectDialog("DGlobalStyle", [&] {
        // The choice of the selected questions is open because one was selected just before; the
        // last test has no selection and finds it disabled.
        EXPECT_TRUE(ui.isEnabled("CRButSelected"));
        ui.setChecked("CCButAnswers", false);
        ui.enter("CSTEdSize", "20");
        ui.setChecked("CCButBold", true);
        ui.pick("CCBoxColor", "Red");
        ui.click("CRButCenter");
        ui.click("CPButOK");
    });
    ui.chooseMenu(Cmd::GlobalStyle);

    // The chosen style is also kept as the one for new question texts. The style for new answers
    // must stay apart from it, since answers were unticked.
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

TEST_F(GlobalStyleTest, TheFacesChangeAndThePowersAndIndicesOfTheTextsStay) {
    MFormattedText& text = *question(1)->getText();
    text.setPlainText("x2 + H2O");
    // Reads one character's style by selecting it, so each call moves the text's selection.
    const auto styleAt = [&text](int at) {
        text.setSelection(at, at + 1);
        return text.getTextStyle();
    };
    constexpr std::uint32_t kRaisedOrLowered = TextStyle::Superscript | TextStyle::Subscript;
    // Counting from 0 in "x2 + H2O", the raised 2 is at 1 and the lowered 2 at 6.
    const std::pair<int, std::uint32_t> scripts[] = {{1, TextStyle::Superscript}, {6, TextStyle::Subscript}};
    for (const auto& [at, script] : scripts) {
        text.setSelection(at, at + 1);
        text.setTextStyle(script);
    }
    // Bold and the script positions share one set of style bits. Turning bold on and then off
    // again shows that the dialog changes its own bits and leaves the others, both when setting
    // and when clearing.
    for (const bool bold : {true, false}) {
        ui.expectDialog("DGlobalStyle", [&] {
            ui.enter("CSTEdSize", "20");
            ui.setChecked("CCButBold", bold);
            ui.click("CPButOK");
        });
        ui.chooseMenu(Cmd::GlobalStyle);
        for (const auto& [at, script] : scripts) EXPECT_EQ(styleAt(at) & kRaisedOrLowered, script) << at;
        EXPECT_EQ(styleAt(0) & kRaisedOrLowered, 0u);
        EXPECT_EQ(styleOf(text), bold ? "20 bold" : "20");
        for (const int at : {0, 1, 6}) EXPECT_EQ((styleAt(at) & TextStyle::Bold) != 0, bold) << at;
    }
}

TEST_F(GlobalStyleTest, NoKindOfTextIsRefused) {
    ui.expectDialog("DGlobalStyle", [&] {
        EXPECT_EQ(ui.focus(), "CCButQuestions") << "the dialog starts at its top";
        EXPECT_FALSE(ui.isEnabled("CRButSelected")) << "nothing is selected";
        ui.setChecked("CCButQuestions", false);
        ui.setChecked("CCButAnswers", false);
        ui.expectAlert("at least one kind");
        // The refusal leaves the dialog open with nothing applied, so the script still has to
        // cancel it.
        ui.click("CPButOK");
        ui.click("CPButCancel");
    });
    ui.chooseMenu(Cmd::GlobalStyle);
    EXPECT_FALSE(test->isModified());
}

} // namespace
} // namespace quillet::test
