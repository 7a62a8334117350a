/*
 * Runs the shuffle command on a saved test of three questions and compares the answer texts before
 * and after. One test shuffles with an empty selection, the other makes the first disk write fail.
 */
#include "windows/ShuffleAnswers.h"

#include "shell/CommandTable.h"
#include "support/AppFixture.h"
#include "support/FailingDisk.h"
#include "windows/test/VExamWin.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

class ShuffleAnswersTest : public test::AppFixture {
protected:
    void TearDown() override {
        // A shuffled test counts as modified; marking it saved keeps quit() from asking about it.
        if (VExamWin* window = mainWindow().paneWindow<VExamWin>(VMainWin::Pane::Document)) window->markSaved();
        quit();
    }

    MString savedTest() {
        test::TestExam exam{pathOf("Quiz.tst")};
        // The asterisk marks the correct answer and the caret pins one to its place; neither is
        // part of the text, so "^e" reads back as "e".
        exam.add({.text = "First", .answers = {"*a", "b", "c", "d", "^e"}});
        exam.add({.text = "Second", .answers = {"*f", "g", "h", "i", "j"}});
        exam.add({.type = QuestionType::Essay, .text = "Third", .answers = {"k"}});
        exam.close();
        return exam.path;
    }
    static std::vector<MString> answers(const MNode& node) {
        std::vector<MString> texts;
        // Answers count from 1, so the last index is the count itself.
        const auto question = node.getQuestion();
        for (int index = 1; index <= question->getAnswerCount(); ++index)
            texts.push_back(question->getAnswer(index)->getText()->getPlainText());
        return texts;
    }
};

TEST_F(ShuffleAnswersTest, WithNothingSelectedEveryQuestionIsShuffledAndPinsStay) {
    auto& window = dynamic_cast<VExamWin&>(open(savedTest()));
    const auto first = answers(*window.getQuestionNodeAt(1));
    const auto second = answers(*window.getQuestionNodeAt(2));
    // An empty selection stands for the whole test.
    window.selectNodes({});
    ASSERT_TRUE(window.run<CShuffleAnswers>(window, CShuffleAnswers::Scope::Selection));

    // These need an order that differs, so a shuffle may not hand back the old one.
    EXPECT_NE(answers(*window.getQuestionNodeAt(1)), first);
    EXPECT_NE(answers(*window.getQuestionNodeAt(2)), second);
    EXPECT_EQ(answers(*window.getQuestionNodeAt(1)).back(), MString{"e"});
    EXPECT_EQ(answers(*window.getQuestionNodeAt(3)), std::vector<MString>{"k"});
}

TEST_F(ShuffleAnswersTest, AnOrderThatCannotBeWrittenLeavesTheTestModified) {
    test::FailingDisk disk;
    auto& window = dynamic_cast<VExamWin&>(open(savedTest()));
    window.selectQuestionAt(2);
    const auto first = answers(*window.getQuestionNodeAt(1));
    disk.arm(test::fillDiskAtWrite(1));
    ui.expectAlert("");
    EXPECT_FALSE(window.run<CShuffleAnswers>(window, CShuffleAnswers::Scope::Selection));
    EXPECT_TRUE(window.isModified());
    // Question 1 was not selected, so it has to keep its order whatever becomes of the write.
    EXPECT_EQ(answers(*window.getQuestionNodeAt(1)), first);
}

} // namespace
} // namespace quillet
