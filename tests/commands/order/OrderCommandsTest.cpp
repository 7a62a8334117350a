#include "commands/order/OrderCommands.h"
#include "model/question/MAnswer.h"
#include "support/Algorithmic.h"
#include "support/AppFixture.h"
#include "windows/test/VExamWin.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

/// A test of questions "q1", "q2" ... with three choices, open in the main window.
class OrderCommandsTest : public AppFixture {
protected:
    void openTest(int count = 6) {
        TestExam quiz{pathOf("Quiz.tst")};
        for (int number = 1; number <= count; ++number)
            quiz.add({.text = MString::concat("q", MString{number}), .answers = {"*yes", "no", "maybe"}});
        quiz.close();
        test = &dynamic_cast<VExamWin&>(open(pathOf("Quiz.tst")));
    }

    MRefPtr<MNode> root() const { return test->getProblemSet()->getTopNode(); }
    MRefPtr<MQuestion> question(int position) const { return root()->getChild(position)->getQuestion(); }
    void select(int position) { test->selectNodes(NodeList{root()->getChild(position)}); }

    /// Order, flags, choices and points of every question.
    std::string state() const {
        std::string all;
        for (const auto& node : root()->getChildren()) {
            const auto question = node->getQuestion();
            all += questionTexts(*node).front().toUtf8() + (node->isMovable() ? "" : " pinned") +
                   (question->isValuesLocked() ? " locked" : "") + " " + std::to_string(question->getPoints());
            for (const auto& answer : question->getAnswers())
                all += "|" + answer->getText()->getPlainText().toUtf8() + (answer->isCorrect() ? "*" : "") +
                       (answer->isPinned() ? "^" : "");
            all += "\n";
        }
        return all;
    }

    /// Done, the state differs; undone, it is as before; redone, as after.
    void expectExactUndoAndRedo(const std::function<void()>& command) {
        const std::string before = state();
        command();
        const std::string after = state();
        EXPECT_NE(after, before);
        ui.chooseMenu(Cmd::Undo);
        EXPECT_EQ(state(), before);
        ui.chooseMenu(Cmd::Redo);
        EXPECT_EQ(state(), after);
    }

    VExamWin* test = nullptr;
};

TEST_F(OrderCommandsTest, EachCommandFromItsMenuItemIsUndoneAndRedoneExactly) {
    openTest();
    select(2);
    expectExactUndoAndRedo([&] { ui.chooseMenu(Cmd::ToggleLock); });
    EXPECT_TRUE(question(2)->isValuesLocked());
    EXPECT_FALSE(root()->getChild(2)->isLocked());

    select(3);
    expectExactUndoAndRedo([&] { ui.chooseMenu(Cmd::TogglePinned); });
    EXPECT_FALSE(root()->getChild(3)->isMovable());

    select(4);
    ui.expectDialog("DPointsDialog", [&] {
        ui.type("7");
        ui.click("CPButOK");
    });
    expectExactUndoAndRedo([&] { ui.chooseMenu(Cmd::Points); });
    EXPECT_EQ(question(4)->getPoints(), 7);

    test->selectNodes(NodeList{question(1)->getAnswer(2)->getAnswerNode()});
    expectExactUndoAndRedo([&] { ui.chooseMenu(Cmd::MarkCorrect); });
    EXPECT_FALSE(question(1)->getAnswer(1)->isCorrect());
    EXPECT_TRUE(question(1)->getAnswer(2)->isCorrect());

    select(5);
    expectExactUndoAndRedo([&] { ui.chooseMenu(Cmd::AddAnswer); });
    EXPECT_EQ(question(5)->getAnswerCount(), 4);

    expectExactUndoAndRedo([&] { ui.chooseMenu(Cmd::ScrambleBoth); });
    EXPECT_EQ(questionTexts(*root()->getChild(3)).front(), "q3") << "the pinned question stays";
}

TEST_F(OrderCommandsTest, SortingByAKeyUnpinsAfterAskingAndUndoBringsBackOrderPinsAndSettings) {
    {
        TestExam quiz{pathOf("Quiz.tst")};
        for (const int difficulty : {3, 1, 2})
            quiz.add({.text = MString::concat("d", MString{difficulty}),
                      .answers = {"*yes", "no"},
                      .difficulty = difficulty});
        quiz.node(3)->setMovable(false);
        quiz.close();
    }
    test = &dynamic_cast<VExamWin&>(open(pathOf("Quiz.tst")));
    const auto sortByDifficulty = [&](const char* answer) {
        ui.expectDialog("DSortExam", [&] {
            ui.click("CRButByKeys");
            ui.click("CSTEdSortKeys");
            ui.press("Ctrl+A");
            ui.type("d");
            ui.expectAlert("Remove pinning?", answer);
            ui.click("CPButOK");
        });
        ui.chooseMenu(Cmd::Sort);
    };
    const auto exam = [&] { return static_cast<MExam*>(test->getProblemSet().get()); };

    sortByDifficulty("No");
    EXPECT_EQ(exam()->getOrderMode(), OrderMode::UserDefined);

    expectExactUndoAndRedo([&] { sortByDifficulty("Yes"); });
    EXPECT_THAT(questionTexts(*root()), testing::ElementsAre("d1", "d2", "d3"));
    EXPECT_TRUE(root()->getChild(2)->isMovable());
    EXPECT_EQ(exam()->getOrderMode(), OrderMode::ByKeys);
    EXPECT_EQ(exam()->getSortKeys(), "D");
    ui.chooseMenu(Cmd::Undo);
    EXPECT_EQ(exam()->getOrderMode(), OrderMode::UserDefined);
    EXPECT_FALSE(root()->getChild(3)->isMovable());
}

TEST_F(OrderCommandsTest, ChangingTheTypeKeepsTheTextsAndPutsAVocabularyWordsRightAnswerFirst) {
    openTest(1);
    test->selectNodes(NodeList{question(1)->getAnswer(2)->getAnswerNode()});
    ui.chooseMenu(Cmd::MarkCorrect);
    select(1);
    ui.expectDialog("DChangeType", [&] {
        ui.click("CRButVocabulary");
        ui.click("CPButOK");
    });
    ui.chooseMenu(Cmd::ChangeType);

    EXPECT_EQ(question(1)->getType(), QuestionType::Vocabulary);
    EXPECT_EQ(questionTexts(*root()->getChild(1)).front(), "q1");
    EXPECT_EQ(question(1)->getAnswerCount(), 3);
    EXPECT_EQ(question(1)->countCorrectAnswers(), 1);
    EXPECT_TRUE(question(1)->getAnswer(1)->isCorrect());
    EXPECT_EQ(question(1)->getAnswer(1)->getText()->getPlainText(), "no");
}

TEST_F(OrderCommandsTest, GoToQuestionSelectsThatNumber) {
    openTest(60);
    ui.expectDialog("DExamJump", [&] {
        ui.type("45");
        ui.click("CPButOK");
    });
    ui.chooseMenu(Cmd::GoToQuestion);
    EXPECT_EQ(test->getSelectedQuestionIndex(), 45);
}

TEST_F(OrderCommandsTest, RegeneratingDrawsValuesUnlikeTheOtherCopyAndLeavesLockedValues) {
    {
        TestExam quiz{pathOf("Quiz.tst")};
        for (const char* label : {"ALG 1", "ALG 1", "ALG 2"}) {
            const auto node = quiz.add({.text = R"(double \v\o1\v)", .answers = {R"(*\v\o2\v)", "none"}});
            node->setIDLabel(label);
            makeAlgorithmic(*node, R"(\v1(1,3))", R"(\v2(\v1 2*))");
        }
        quiz.node(3)->getQuestion()->setValuesLocked(true);
        quiz.close();
    }
    test = &dynamic_cast<VExamWin&>(open(pathOf("Quiz.tst")));
    const auto shown = [&](int position) { return questionTexts(*root()->getChild(position)).front(); };
    const MString locked = shown(3);

    for (int draw = 0; draw < 10; ++draw) {
        test->selectNodes(NodeList{root()->getChild(1)});
        ui.chooseMenu(Cmd::Regenerate);
        EXPECT_NE(shown(1), shown(2));
        test->selectNodes(NodeList{root()->getChild(3)});
        ui.chooseMenu(Cmd::Regenerate);
        EXPECT_EQ(shown(3), locked);
    }
}

} // namespace
} // namespace quillet::test
