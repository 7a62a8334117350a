/*
 * Runs the command that resets question values on a selection in a testbank window and reads the
 * values of the whole outline afterwards. The fixture makes four questions with equal values in
 * two chapters, so that a change shows exactly where it went. Values left out of the request must
 * stay as they are, and an empty selection must make the command fail.
 */
#include "commands/properties/CResetValues.h"
#include "model/prefs/Preferences.h"
#include "model/question/MQuestion.h"
#include "support/AppFixture.h"
#include "windows/book/VBookWin.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using testing::Each;
using testing::ElementsAre;

class ResetValuesTest : public AppFixture {
protected:
    ResetValuesTest() {
        {
            // The inner block ends the builder's life before the window opens the same file.
            TestBank bank{pathOf("Algebra.BOK")};
            bank.chapter("Numbers").section("Sums");
            for (const char* text : {"s1", "s2"})
                bank.add({.text = text, .answers = {"*yes", "no"}, .pageReference = "p. 4", .difficulty = 1});
            bank.section("Products");
            bank.add({.text = "p1", .answers = {"*yes", "no"}, .pageReference = "p. 4", .difficulty = 1});
            bank.chapter("Shapes").section("Circles");
            bank.add({.text = "c1", .answers = {"*yes", "no"}, .pageReference = "p. 4", .difficulty = 1});
            bank.close();
        }
        setPreference(Pref::TestbankEditingDisabled, 0);
        window = &dynamic_cast<VBookWin&>(open(pathOf("Algebra.BOK")));
    }

    MRefPtr<MNode> chapter(int position) const { return window->getProblemSet()->getTopNode()->getChild(position); }

    /// Difficulty, page reference and points of every question, in outline order.
    std::vector<std::string> values() const {
        // Leaves are gathered from the top node down, so the list covers questions outside the
        // selection too.
        NodeList leaves;
        window->getProblemSet()->getTopNode()->collectContentNodes(leaves);
        std::vector<std::string> all;
        for (const auto& leaf : leaves) {
            const auto question = leaf->getQuestion();
            all.push_back(std::to_string(question->getDifficulty()) + " " + question->getPageReference().toUtf8() +
                          " " + std::to_string(question->getPoints()));
        }
        return all;
    }

    VBookWin* window = nullptr;
};

TEST_F(ResetValuesTest, OnlyTheGivenValuesReachEveryQuestionBelowTheSelection) {
    window->selectNodes(NodeList{chapter(1)});
    // Difficulty and points are given and the page reference is not, so it must remain "p. 4".
    ASSERT_TRUE(window->run<CResetValues>(*window, QuestionValues{.difficulty = 5, .points = 3}));
    // Chapter 1 holds three questions in two sections, and all three change; the fourth, in
    // chapter 2, keeps difficulty 1 and 0 points.
    EXPECT_THAT(values(), ElementsAre("5 p. 4 3", "5 p. 4 3", "5 p. 4 3", "1 p. 4 0"));
    EXPECT_TRUE(window->isModified());

    // Chapter 2, its first section, the first question there: the selection may be a single
    // question as well.
    const auto circle = chapter(2)->getChild(1)->getChild(1);
    window->selectNodes(NodeList{circle});
    ASSERT_TRUE(window->run<CResetValues>(*window, QuestionValues{.type = QuestionType::Vocabulary}));
    EXPECT_EQ(circle->getQuestion()->getType(), QuestionType::Vocabulary);
    // A new type alone must not disturb the other values.
    EXPECT_THAT(values().back(), "1 p. 4 0");
}

TEST_F(ResetValuesTest, NothingSelectedChangesNothing) {
    window->selectNodes(NodeList{});
    EXPECT_FALSE(window->run<CResetValues>(*window, QuestionValues{.difficulty = 5}));
    EXPECT_THAT(values(), Each("1 p. 4 0"));
}

} // namespace
} // namespace quillet::test
