/*
 * Checks the commands that reorder, pin, lock, score, retype and regenerate questions, in a test
 * and partly in a testbank, through their menu items. A file is built and closed first, then
 * opened in the main window, where nodes are selected and a command is chosen. Dialogs and alerts
 * are queued before the command that brings them up. Most tests write the questions out as one
 * string before and after, so that Undo and Redo can be compared exactly. What that string lacks,
 * such as the sort settings, is checked separately.
 */
#include "commands/order/OrderCommands.h"
#include "model/prefs/Preferences.h"
#include "model/question/MAnswer.h"
#include "model/question/MCalcVariant.h"
#include "platform/kit/Menu.h"
#include "platform/kit/Window.h"
#include "support/Algorithmic.h"
#include "support/AppFixture.h"
#include "windows/book/VBookWin.h"
#include "windows/test/VExamWin.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

/// A test of questions "q1", "q2" ... with three choices, open in the main window.
class OrderCommandsTest : public AppFixture {
protected:
    // The first choice is the right one in each question; tests that move the right answer rely on
    // that. The questions are numbered from 1, like the positions used by question and select.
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
        // Exactly one Undo is given, so the command must end up as a single step. The command runs
        // once, and the test is left in the redone state, on which callers build.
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
    // Locking concerns the question's values; the node has a lock of its own, which must not be
    // set by this command.
    EXPECT_FALSE(root()->getChild(2)->isLocked());

    select(3);
    expectExactUndoAndRedo([&] { ui.chooseMenu(Cmd::TogglePinned); });
    EXPECT_FALSE(root()->getChild(3)->isMovable());

    select(4);
    // Queued once and outside the comparison: Redo must restore the points without opening the
    // dialog again.
    ui.expectDialog("DPointsDialog", [&] {
        ui.type("7");
        ui.click("CPButOK");
    });
    expectExactUndoAndRedo([&] { ui.chooseMenu(Cmd::Points); });
    EXPECT_EQ(question(4)->getPoints(), 7);

    // Selects an answer, not a question, because the command marks the selected choice. The mark
    // must leave the first answer at the same time.
    test->selectNodes(NodeList{question(1)->getAnswer(2)->getAnswerNode()});
    expectExactUndoAndRedo([&] { ui.chooseMenu(Cmd::MarkCorrect); });
    EXPECT_FALSE(question(1)->getAnswer(1)->isCorrect());
    EXPECT_TRUE(question(1)->getAnswer(2)->isCorrect());

    select(5);
    expectExactUndoAndRedo([&] { ui.chooseMenu(Cmd::AddAnswer); });
    EXPECT_EQ(question(5)->getAnswerCount(), 4);

    // The comparison needs a visible change. Five questions are free to move and choices are
    // shuffled too, so a scramble that alters nothing is very unlikely.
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
        // Pins d2 in third place. In order of difficulty it belongs second, so the sort cannot be
        // done without moving a pinned question.
        quiz.node(3)->setMovable(false);
        quiz.close();
    }
    test = &dynamic_cast<VExamWin&>(open(pathOf("Quiz.tst")));
    const auto sortByDifficulty = [&](const char* answer) {
        ui.expectDialog("DSortExam", [&] {
            ui.click("CRButByKeys");
            ui.click("CSTEdSortKeys");
            // Selects any keys already in the field, so that the typed one replaces them.
            ui.press("Ctrl+A");
            ui.type("d");
            ui.expectAlert("Remove pinning?", answer);
            ui.click("CPButOK");
        });
        ui.chooseMenu(Cmd::Sort);
    };
    const auto exam = [&] { return static_cast<MExam*>(test->getProblemSet().get()); };

    sortByDifficulty("No");
    // No must drop the whole sort, the settings included, and not merely keep the pinned question
    // in its place.
    EXPECT_EQ(exam()->getOrderMode(), OrderMode::UserDefined);

    expectExactUndoAndRedo([&] { sortByDifficulty("Yes"); });
    EXPECT_THAT(questionTexts(*root()), testing::ElementsAre("d1", "d2", "d3"));
    // d2 is now second and free to move.
    EXPECT_TRUE(root()->getChild(2)->isMovable());
    EXPECT_EQ(exam()->getOrderMode(), OrderMode::ByKeys);
    // The key typed in lower case is kept in upper case.
    EXPECT_EQ(exam()->getSortKeys(), "D");
    // The order mode is not part of the state string, so the pin and the mode are looked at after
    // one more Undo.
    ui.chooseMenu(Cmd::Undo);
    EXPECT_EQ(exam()->getOrderMode(), OrderMode::UserDefined);
    EXPECT_FALSE(root()->getChild(3)->isMovable());
}

TEST_F(OrderCommandsTest, ChangingTheTypeKeepsTheTextsAndPutsAVocabularyWordsRightAnswerFirst) {
    openTest(1);
    // Makes the second choice, "no", the right one, so the change of type has to move it to the
    // front.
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
    // The answer itself has moved up; marking the old first choice as correct would also pass the
    // checks above but fail this one.
    EXPECT_EQ(question(1)->getAnswer(1)->getText()->getPlainText(), "no");
}

TEST_F(OrderCommandsTest, ChangingTheTypeInTheTestMarksATestbanksQuestionEdited) {
    openTest(1);
    // The label is what makes this a testbank's question; the plus sign at its end then marks it
    // as edited.
    root()->getChild(1)->setIDLabel("ALG 12");
    select(1);
    ui.expectDialog("DChangeType", [&] {
        ui.click("CRButTrueFalse");
        ui.click("CPButOK");
    });
    ui.chooseMenu(Cmd::ChangeType);
    EXPECT_EQ(root()->getChild(1)->getIDLabel(), "ALG 12+");
    EXPECT_TRUE(test->isModified());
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
        // Two questions share the label ALG 1 and so count as copies of one another; the third has
        // its own.
        for (const char* label : {"ALG 1", "ALG 1", "ALG 2"}) {
            const auto node = quiz.add({.text = R"(double \v\o1\v)", .answers = {R"(*\v\o2\v)", "none"}});
            node->setIDLabel(label);
            // The second variable is written with the operator last and gives twice the first. The
            // range of the first is narrow, so values drawn without regard to the other copy would
            // soon coincide.
            makeAlgorithmic(*node, R"(\v1(1,3))", R"(\v2(\v1 2*))");
        }
        quiz.node(3)->getQuestion()->setValuesLocked(true);
        quiz.add({.text = "static", .answers = {"*yes", "no"}});
        quiz.close();
    }
    test = &dynamic_cast<VExamWin&>(open(pathOf("Quiz.tst")));
    const auto shown = [&](int position) { return questionTexts(*root()->getChild(position)).front(); };

    // Only a question with variables has values to draw.
    test->selectNodes(NodeList{root()->getChild(4)});
    EXPECT_FALSE(ui.isMenuItemEnabled(Cmd::Regenerate));
    NodeList mixed{root()->getChild(4)};
    // One question with variables is enough to enable the command for the whole selection.
    mixed.add(root()->getChild(1));
    test->selectNodes(mixed);
    EXPECT_TRUE(ui.isMenuItemEnabled(Cmd::Regenerate));
    // Taken before the first draw as the text that must never change.
    const MString locked = shown(3);

    // Locked values are none to draw: alone, they leave nothing to do; with others, they stay.
    test->selectNodes(NodeList{root()->getChild(3)});
    EXPECT_FALSE(ui.isMenuItemEnabled(Cmd::Regenerate));
    NodeList lockedAndCopy{root()->getChild(3)};
    lockedAndCopy.add(root()->getChild(2));
    // Chance could keep the copies apart in a single draw, so each copy is drawn ten times, the
    // second together with the locked question.
    for (int draw = 0; draw < 10; ++draw) {
        test->selectNodes(NodeList{root()->getChild(1)});
        ui.chooseMenu(Cmd::Regenerate);
        EXPECT_NE(shown(1), shown(2));
        test->selectNodes(lockedAndCopy);
        ui.chooseMenu(Cmd::Regenerate);
        EXPECT_NE(shown(1), shown(2));
        EXPECT_EQ(shown(3), locked);
    }
}

// Form A's numbers may be handed out already: a draw too many must not lose them.
TEST_F(OrderCommandsTest, RegeneratedValuesAreUndoneToThoseShownBeforeAndKeptSoOnReopening) {
    {
        TestExam quiz{pathOf("Quiz.tst")};
        const auto node = quiz.add({.text = R"(double \v\o1\v)", .answers = {R"(*\v\o2\v)", "none"}});
        // The wide range makes it likely that the first draw already shows other numbers.
        makeAlgorithmic(*node, R"(\v1(1,999))", R"(\v2(\v1 2*))");
        quiz.close();
    }
    test = &dynamic_cast<VExamWin&>(open(pathOf("Quiz.tst")));
    const std::string before = state();
    // A copy of the values themselves, to be compared after reopening; the text on show could
    // match while the stored values differ.
    const StoredValues values = question(1)->getVariables()->getValues();
    select(1);
    // A draw may give the same number again.
    for (int draw = 0; draw < 10 && state() == before; ++draw) ui.chooseMenu(Cmd::Regenerate);
    const std::string drawn = state();
    // Without a visible change the Undo below would prove nothing.
    ASSERT_NE(drawn, before);

    ASSERT_TRUE(ui.isMenuItemEnabled(Cmd::Undo));
    EXPECT_EQ(ui.frontWindow().menuBar()->label(Cmd::Undo), u"&Undo Regenerate Values");
    ui.chooseMenu(Cmd::Undo);
    EXPECT_EQ(state(), before);
    ui.chooseMenu(Cmd::Redo);
    EXPECT_EQ(state(), drawn);
    // Goes back once more before saving, so the file must receive the restored values and not the
    // drawn ones.
    ui.chooseMenu(Cmd::Undo);
    ui.chooseMenu(Cmd::Save);
    ui.click("CPButCloseExam");
    ui.settle();

    test = &dynamic_cast<VExamWin&>(open(pathOf("Quiz.tst")));
    EXPECT_EQ(state(), before);
    EXPECT_EQ(question(1)->getVariables()->getValues(), values);
}

// Every draw makes the two choices equal, so each is reported; the values of the last attempt stay on the page.
TEST_F(OrderCommandsTest, ValuesThatCouldNotBeMadeDistinctAreUndoneToThoseShownBefore) {
    {
        TestExam quiz{pathOf("Quiz.tst")};
        const auto node = quiz.add({.text = "pick", .answers = {R"(*\v\o1\v)", R"(\v\o2\v)"}});
        // The second value is the first times one, so both choices show the same number whatever
        // is drawn.
        makeAlgorithmic(*node, R"(\v1(1,999))", R"(\v2(\v1 1*))");
        quiz.close();
    }
    test = &dynamic_cast<VExamWin&>(open(pathOf("Quiz.tst")));
    select(1);
    expectExactUndoAndRedo([&] {
        // A draw may give the same number again.
        const std::string shown = state();
        for (int draw = 0; draw < 10 && state() == shown; ++draw) {
            // Queued anew for each draw, as each one ends in this alert. The loop stops at the
            // first visible change, so the single Undo leads back to the state before.
            ui.expectAlert("could not be given new values");
            ui.chooseMenu(Cmd::Regenerate);
        }
    });
}

TEST_F(OrderCommandsTest, AnAnswerChoiceIsAddedToTheQuestionOfTheSelectedAnswer) {
    openTest(2);
    // An answer is selected, and the command must find the question it belongs to; the count of
    // the first question shows that no other got the choice.
    test->selectNodes(NodeList{question(2)->getAnswer(2)->getAnswerNode()});
    ASSERT_TRUE(ui.isMenuItemEnabled(Cmd::AddAnswer));
    ui.chooseMenu(Cmd::AddAnswer);
    EXPECT_EQ(question(2)->getAnswerCount(), 4);
    EXPECT_EQ(question(1)->getAnswerCount(), 3);

    // Answers of two questions name no one question to add to.
    NodeList twoQuestions{question(1)->getAnswer(1)->getAnswerNode()};
    twoQuestions.add(question(2)->getAnswer(1)->getAnswerNode());
    test->selectNodes(twoQuestions);
    EXPECT_FALSE(ui.isMenuItemEnabled(Cmd::AddAnswer));
}

TEST_F(OrderCommandsTest, SortingATestbankOrdersEachSectionByTheKeysAndUndoPutsEveryOneBack) {
    {
        TestBank bank{pathOf("Algebra.BOK")};
        // Difficulty and page are the two sort keys used below; the page is left empty where it
        // does not decide the order.
        const auto add = [&](const char* text, int difficulty, const char* page = "") {
            bank.add({.text = text, .answers = {"*yes", "no"}, .pageReference = page, .difficulty = difficulty});
        };
        bank.chapter("Numbers").section("Sums");
        add("s3", 3);
        add("s1", 1);
        // The two questions of difficulty 2 are added with the later page first. Sorting by page
        // as well swaps them, sorting by difficulty alone must not.
        add("s2b", 2, "12-15");
        add("s2a", 2, "12-14");
        bank.section("Products");
        add("p2", 2);
        add("p1", 1);
        bank.chapter("Shapes").section("Circles");
        add("c2", 2);
        add("c1", 1);
        bank.close();
    }
    // Sorting changes the testbank, so editing has to be allowed before it is opened.
    setPreference(Pref::TestbankEditingDisabled, 0);
    auto& bank = dynamic_cast<VBookWin&>(open(pathOf("Algebra.BOK")));
    const auto top = bank.getProblemSet()->getTopNode();
    const auto all = [&] { return questionTexts(*top); };
    const auto sort = [&](const char* keys, const char* scope) {
        ui.expectDialog("DSortTestbank", [&] {
            ui.type(keys);
            ui.click(scope);
            ui.click("CPButOK");
        });
        ui.chooseMenu(Cmd::Sort);
    };
    const auto original = all();

    // Selects the first section of the first chapter, so only Sums is sorted; Products and Circles
    // keep the order in which they were added.
    bank.selectNodes(NodeList{top->getChild(1)->getChild(1)});
    sort("dp", "CRButSelection");
    EXPECT_THAT(all(), testing::ElementsAre("s1", "s2a", "s2b", "s3", "p2", "p1", "c2", "c1"));
    EXPECT_EQ(bank.getProblemSet()->getSortKeys(), "DP");
    ui.chooseMenu(Cmd::Undo);
    EXPECT_EQ(all(), original);

    // Now every section is sorted, but each for itself: no question leaves its section, although
    // s3 is harder than p1.
    sort("d", "CRButWholeTestbank");
    const auto sorted = testing::ElementsAre("s1", "s2b", "s2a", "s3", "p1", "p2", "c1", "c2");
    EXPECT_THAT(all(), sorted) << "equal questions keep their order";
    // One Undo must put back all three sections together.
    ui.chooseMenu(Cmd::Undo);
    EXPECT_EQ(all(), original);
    ui.chooseMenu(Cmd::Redo);
    EXPECT_THAT(all(), sorted);
    EXPECT_TRUE(bank.isModified());
}

} // namespace
} // namespace quillet::test
