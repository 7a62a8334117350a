#include "editor/answers/VEAnsEd.h"
#include "editor/calculations/VIVarWin.h"
#include "editor/variableinfo/VVarInfo.h"
#include "editor/variables/VVarWin.h"
#include "model/question/MAnswer.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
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
    FollowSelectionTest() {
        bank.chapter().section();
        first = bank.add({.type = QuestionType::ShortAnswer, .text = R"(Twice \v\o1\v?)", .answers = {R"(*\v\o2\v)"}});
        test::makeAlgorithmic(*first, R"(\v1(4,4))", R"(\v2(\v1 2*))");
        second = bank.add({.type = QuestionType::ShortAnswer, .text = R"(Half of \v\o1\v?)", .answers = {"*2"}});
        test::makeAlgorithmic(*second, R"(\v1(4,4))");
    }
    ~FollowSelectionTest() override {
        for (VEditWin* open : openWindows<VEditWin>()) {
            open->markSaved();
            open->close();
        }
        ui.settle();
    }
    void select(const MRefPtr<MNode>& node) {
        bankWindow.selected = NodeList{node};
        bankWindow.syncQuestionWindows();
        ui.settle();
    }

    test::TestBank bank{pathOf("Follow.BOK")};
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
    calculations.markModified();
    answers.show();
    ui.settle();
    answers.answerField(2).requestFocus();
    ui.settle();
    answers.answerField(2).edit([](MFormattedText& text) { text.setPlainText("8"); });
    answers.setFocusedKind(AnswerKind::Numeric);

    ui.expectAlert("Do you want to save changes", "Yes");
    select(second);
    EXPECT_EQ(first->getQuestion()->getVariables()->getCalculationText(), MString{R"(\v2(\v1 2*) \v3(\v1 1+))"});
    EXPECT_EQ(first->getQuestion()->getAnswer(1)->getEvaluatedText(1)->getPlainText(), MString{"8"});

    EXPECT_EQ(variables.getQuestionNode(), second);
    EXPECT_EQ(calculations.getQuestionNode(), second);
    EXPECT_EQ(answers.getAnswerNode()->getParent(), second);
    EXPECT_EQ(info.getQuestion(), second);
    EXPECT_EQ(info.rows().size(), 1U);
}

TEST_F(FollowSelectionTest, WithNoQuestionSelectedTheWindowsKeepTheirEditsAndClose) {
    select(first);
    openWindow<VVarWin>().setQuestionNode(first);
    auto& calculations = openWindow<VIVarWin>();
    calculations.followSelection(bankWindow);
    editEvaluatedAnswer(first, true);
    ui.settle();
    calculations.richText("CRichTextCalc").edit([](MFormattedText& text) { text.appendPlainText(R"( \v3(\v1 1+))"); });
    calculations.markModified();

    select(nullptr);
    EXPECT_EQ(first->getQuestion()->getVariables()->getCalculationText(), MString{R"(\v2(\v1 2*) \v3(\v1 1+))"});
    EXPECT_EQ(findWindow<VIVarWin>(), nullptr);
    EXPECT_EQ(findWindow<VVarWin>(), nullptr);
    EXPECT_EQ(findWindow<VEAnsEd>(), nullptr);
}

} // namespace
} // namespace quillet
