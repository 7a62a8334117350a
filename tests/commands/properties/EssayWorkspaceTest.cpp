/*
 * Checks that changing a question's type to essay gives it lines to write on, first in the model
 * and then on the printed page. The first test compares the stored workspace with what each case
 * expects. The second prints an essay followed by a choice question and measures the gap between
 * them from the places of words in the PDF.
 */
#include "commands/properties/CResetValues.h"
#include "model/prefs/DefaultExam.h"
#include "model/question/MQuestion.h"
#include "model/sets/MExam.h"
#include "render/pages/ExamLayout.h"
#include "render/pages/LayoutHost.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/PrintedPages.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace quillet::test {
namespace {

class EssayWorkspaceTest : public ModelFixture {
protected:
    TestExam quiz{pathOf("Quiz.tst")};
};

TEST_F(EssayWorkspaceTest, AQuestionMadeAnEssayGetsWorkspaceUnlessItHasSomeOrBecomesAnotherType) {
    struct Case {
        QuestionType type;
        int workspace, expected;
    };
    // An essay without workspace gets the default, one with 3 lines keeps its 3, and a short
    // answer stays at 0.
    for (const Case& c : {Case{QuestionType::Essay, 0, kEssayWorkspaceLines}, Case{QuestionType::Essay, 3, 3},
                          Case{QuestionType::ShortAnswer, 0, 0}}) {
        const auto question = quiz.add({.text = "Explain.", .answers = {"*a", "b"}, .workspace = c.workspace});
        changeQuestionType(*question->getQuestion(), c.type, *quiz.exam);
        EXPECT_EQ(question->getQuestion()->getWorkspace(), c.expected) << static_cast<int>(c.type) << c.workspace;
    }
}

// The essay heading promises "the space provided": the essay's room stands between its text and the next section.
TEST_F(EssayWorkspaceTest, AQuestionMadeAnEssayPrintsWithRoomToWriteBeforeTheNextSection) {
    applyTestPreferences(*quiz.exam); // As a new test has them, with its headings.
    const auto essay = quiz.add({.text = "Explain why salt dissolves in water.", .answers = {"*It is ionic."}});
    // Gives the page a second section, whose heading marks where the essay's room ends.
    quiz.add({.text = "Which is a metal?", .answers = {"*Iron", "Neon"}});
    changeQuestionType(*essay->getQuestion(), QuestionType::Essay, *quiz.exam);

    LayoutHost host{*quiz.exam};
    ExamLayout layout{host};
    const std::string pdf = folder / "essay.pdf";
    printedPages(layout, pdf);
    const std::vector<PrintedWord> words = pdfWords(pdf);
    // Finds the first word equal to the text. A missing word is reported and yields an empty one,
    // so the end of the list is not read.
    const auto word = [&](const std::string& text) {
        const auto found = std::ranges::find(words, text, &PrintedWord::text);
        EXPECT_NE(found, words.end()) << text;
        return found == words.end() ? PrintedWord{} : *found;
    };
    word("provided"); // The essay's heading.
    const PrintedWord dissolves = word("dissolves"), next = word("MULTIPLE");
    // Tops can be compared only within one page.
    ASSERT_EQ(next.page, dissolves.page);
    const double room = next.top - (dissolves.top + dissolves.height);
    // The height of a printed word serves as the measure of a line. One line less than the default
    // is asked for, which leaves some slack: 12-point words and 5 lines would need more than 48
    // points.
    EXPECT_GT(room, (kEssayWorkspaceLines - 1) * dissolves.height) << "the room of the lines of workspace";
}

} // namespace
} // namespace quillet::test
