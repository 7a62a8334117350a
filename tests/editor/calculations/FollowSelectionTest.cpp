/*
 * Checks that the editor windows of a question move along when another question is selected in a
 * testbank window. A test opens the windows on one question, leaves edits in them unstored, and
 * then changes the selection and lets the testbank window pass it on. The edits must end up in the
 * question they were made in, while the windows show the new question or, with none selected,
 * close. One test has two files open at once, with a question in each under the same label.
 */
#include "editor/answers/VEAnsEd.h"
#include "editor/calculations/VIVarWin.h"
#include "editor/variableinfo/VVarInfo.h"
#include "editor/variables/VVarWin.h"
#include "model/question/MAnswer.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "platform/kit/Window.h"
#include "support/Algorithmic.h"
#include "support/BankWindow.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

class FollowSelectionTest : public test::ModelFixture {
protected:
    // The two questions differ in what the windows can show: first has a drawn and a calculated
    // variable, second a drawn one alone.
    FollowSelectionTest() {
        bank.chapter().section();
        first = bank.add({.type = QuestionType::ShortAnswer, .text = R"(Twice \v\o1\v?)", .answers = {R"(*\v\o2\v)"}});
        test::makeAlgorithmic(*first, R"(\v1(4,4))", R"(\v2(\v1 2*))");
        second = bank.add({.type = QuestionType::ShortAnswer, .text = R"(Half of \v\o1\v?)", .answers = {"*2"}});
        test::makeAlgorithmic(*second, R"(\v1(4,4))");
    }
    // The windows are found by the class they share, whatever their kind. Marking them saved first
    // lets them close without asking about edits a test left behind.
    ~FollowSelectionTest() override {
        for (VEditWin* open : openWindows<VEditWin>()) {
            open->markSaved();
            open->close();
        }
        ui.settle();
    }
    // Sets the selection directly, so the windows learn of it when syncQuestionWindows is called
    // and not before.
    void select(const MRefPtr<MNode>& node) {
        bankWindow.selected = NodeList{node};
        bankWindow.syncQuestionWindows();
        ui.settle();
    }

    test::TestBank bank{pathOf("Follow.BOK")};
    // Must come after bank, since it is made with the bank's document and members are initialised
    // in the order of their declaration.
    test::BankWindow& bankWindow = makeWindow<test::BankWindow>(bank.document);
    MRefPtr<MNode> first, second;
    test::WindowDriver ui;
};

TEST_F(FollowSelectionTest, AllFourWindowsFollowTheSelectionWithoutLosingEdits) {
    select(first);
    auto& variables = openWindow<VVarWin>();
    variables.setQuestionNode(first);
    auto& calculations = openWindow<VIVarWin>();
    calculations.followSelection(bankWindow);
    editEvaluatedAnswer(first, true);
    viewVariableInfo(first, true);
    ui.settle();
    VEAnsEd& answers = *openWindows<VEAnsEd>().front();
    VVarInfo& info = *findWindow<VVarInfo>();

    // An edit in the calculation editor and one in the evaluated-answer editor, both not yet stored.
    calculations.richText("CRichTextCalc").edit([](MFormattedText& text) { text.appendPlainText(R"( \v3(\v1 1+))"); });
    // The edit goes straight to the text and not through the keyboard, so the window has to be
    // told that it has something to store.
    calculations.markModified();
    answers.show();
    ui.settle();
    answers.answerField(2).requestFocus();
    ui.settle();
    answers.answerField(2).edit([](MFormattedText& text) { text.setPlainText("8"); });
    answers.setFocusedKind(AnswerKind::Numeric);

    // One question about saving is expected although two editors hold edits, and both edits are
    // then looked for in the first question.
    ui.expectAlert("Do you want to save changes", "Yes");
    select(second);
    EXPECT_EQ(first->getQuestion()->getVariables()->getCalculationText(), MString{R"(\v2(\v1 2*) \v3(\v1 1+))"});
    EXPECT_EQ(first->getQuestion()->getAnswer(1)->getEvaluatedText(1)->getPlainText(), MString{"8"});

    EXPECT_EQ(variables.getQuestionNode(), second);
    EXPECT_EQ(calculations.getQuestionNode(), second);
    EXPECT_EQ(answers.getAnswerNode()->getParent(), second);
    EXPECT_EQ(info.getQuestion(), second);
    // The single row belongs to v1 of the second question. The first question has more variables,
    // so this count shows that the list was rebuilt.
    EXPECT_EQ(info.rows().size(), 1U);
}

// A test's copy of a question has the testbank's label: the window must neither keep the question it showed while
// another is selected nor leave the teacher unsure which of the two it edits.
TEST_F(FollowSelectionTest, TheCalculationsWindowFollowsAQuestionOfAnotherFileAndItsTitleNamesBoth) {
    test::TestBank other{pathOf("Copies.BOK")};
    other.chapter().section();
    const auto copy = other.add({.type = QuestionType::ShortAnswer, .text = R"(Twice \v\o1\v?)", .answers = {"*8"}});
    // With equal labels, a window that told questions apart by label would take the copy for the
    // question it already shows.
    copy->setIDLabel(first->getIDLabel());
    test::makeAlgorithmic(*copy, R"(\v1(5,5))");
    auto& otherWindow = makeWindow<test::BankWindow>(other.document);
    const auto title = [](VIVarWin& window) { return MString{window.window().title()}.toUtf8(); };

    select(first);
    auto& calculations = openWindow<VIVarWin>();
    calculations.followSelection(bankWindow);
    ui.settle();
    const std::string label = first->getLabel().toUtf8();
    EXPECT_EQ(title(calculations), "Calculations: " + label + " in Follow.BOK");
    calculations.richText("CRichTextCalc").edit([](MFormattedText& text) { text.appendPlainText(R"( \v3(\v1 1+))"); });
    calculations.markModified();

    // The window was set to follow the first file's testbank window, yet a selection made in the
    // other file takes it along.
    otherWindow.selected = NodeList{copy};
    otherWindow.syncQuestionWindows();
    ui.settle();
    EXPECT_EQ(calculations.getQuestionNode(), copy);
    EXPECT_EQ(title(calculations), "Calculations: " + label + " in Copies.BOK");
    // The copy draws v1 from 5 to 5 and the original from 4 to 4, so the value tells which of the
    // two is shown. The pending edit belongs to the original and must be stored there.
    EXPECT_EQ(calculations.valueLines()[0], MString{"v1 = 5"});
    EXPECT_EQ(first->getQuestion()->getVariables()->getCalculationText(), MString{R"(\v2(\v1 2*) \v3(\v1 1+))"});

    // A window that follows the other file already leaves that file's questions to itself.
    auto& own = openWindow<VIVarWin>();
    own.followSelection(bankWindow);
    ui.settle();
    ASSERT_EQ(own.getQuestionNode(), first);
    // The selection changes in the first file, so the window that follows that file moves and the
    // one showing the copy stays.
    select(second);
    EXPECT_EQ(own.getQuestionNode(), second);
    EXPECT_EQ(calculations.getQuestionNode(), copy);
}

// The edit must be stored before the window closes, because afterwards the question is the one
// place where the text can be found. The alert names that question by its label.
TEST_F(FollowSelectionTest, WithNoQuestionSelectedTheWindowsKeepTheirEditsAndClose) {
    select(first);
    openWindow<VVarWin>().setQuestionNode(first);
    auto& calculations = openWindow<VIVarWin>();
    calculations.followSelection(bankWindow);
    editEvaluatedAnswer(first, true);
    ui.settle();
    calculations.richText("CRichTextCalc").edit([](MFormattedText& text) { text.appendPlainText(R"( \v3(\v1 1+))"); });
    calculations.markModified();

    // The Calculations window says why it has gone, and where its texts are.
    ui.expectAlert("The Calculations window has closed, since no question of Follow.BOK is selected. What it showed "
                   "is kept in " +
                   first->getLabel().toUtf8() + ".");
    select(nullptr);
    EXPECT_EQ(first->getQuestion()->getVariables()->getCalculationText(), MString{R"(\v2(\v1 2*) \v3(\v1 1+))"});
    EXPECT_EQ(findWindow<VIVarWin>(), nullptr);
    EXPECT_EQ(findWindow<VVarWin>(), nullptr);
    EXPECT_EQ(findWindow<VEAnsEd>(), nullptr);
}

} // namespace
} // namespace quillet
