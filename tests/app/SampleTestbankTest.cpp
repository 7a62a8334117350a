/*
 * Builds the sample testbank on disk, opens it and checks its questions both as objects and as
 * printed text. The fixture does the building and opening, so each test starts from a newly
 * written bank. Two tests copy the questions to a quiz and search its pages, joined into one
 * string; the third walks the bank's own nodes.
 */
#include "app/sample/SampleTestbank.h"
#include "model/documents/MBookDocument.h"
#include "model/outline/MNode.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/sets/MBook.h"
#include "model/sets/MExam.h"
#include "render/pages/ExamLayout.h"
#include "render/pages/LayoutHost.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/PrintedPages.h"

#include <gmock/gmock.h>

#include <set>

namespace quillet {
namespace {

using testing::HasSubstr;
using testing::Not;

class SampleTestbankTest : public test::ModelFixture {
protected:
    SampleTestbankTest() {
        buildSampleTestbank(pathOf("Sample.BOK"));
        bank = makeRef<MBookDocument>(pathOf("Sample.BOK"));
        EXPECT_TRUE(bank->openStore(false));
    }

    MNode& everyQuestion() const { return *bank->findBook()->getTopNode(); }

    // The layout works on the host and the host on the exam, so both locals have to live until the
    // pages are joined. The returned string does not depend on them.
    std::string printed(MExam& exam) {
        LayoutHost host{exam};
        ExamLayout layout{host};
        return test::joined(test::printedPages(layout, pathOf("Quiz.pdf").toUtf8()));
    }

    MRefPtr<MBookDocument> bank;
};

TEST_F(SampleTestbankTest, HasEveryTypeDrawsDistinctChoicesAndPrintsWithAKey) {
    test::TestExam quiz{pathOf("Quiz.tst")};
    quiz.addAll(everyQuestion());

    NodeList nodes;
    quiz.node()->collectContentNodes(nodes);
    std::set<QuestionType> types;
    for (const auto& node : nodes) {
        const auto question = node->getQuestion();
        types.insert(question->getType());
        // Every draw must make the key plain at once: two choices that read alike would leave it to a redraw.
        const auto variables = question->getVariables();
        // A question without variables skips the loop. For the others, the new values must be put
        // into the fields before the choices are compared, or the check would look at the previous
        // draw.
        for (int draw = 0; draw < 40 && variables; ++draw) {
            ASSERT_TRUE(variables->regenerate()) << node->getIDLabel().toUtf8();
            question->refreshVariableFields(variables);
            EXPECT_FALSE(question->hasDuplicateAnswers()) << node->getIDLabel().toUtf8() << " draw " << draw;
        }
    }
    // The set holds a type once however many questions have it, so this compares the number of
    // different types, not the types themselves.
    EXPECT_EQ(types.size(), test::everyQuestionType().size());

    quiz.exam->setAnswerKeyOptions({.answerKeyOn = true});
    const std::string pages = printed(*quiz.exam);
    EXPECT_THAT(pages, HasSubstr("Answer Key"));
    EXPECT_THAT(pages, Not(HasSubstr("\\"))) << "markup was printed as text";
    EXPECT_THAT(pages, Not(HasSubstr("missing")));
}

TEST_F(SampleTestbankTest, EveryExplanationPrintsOnATestThatShowsExplanations) {
    test::TestExam quiz{pathOf("Quiz.tst")};
    quiz.addAll(everyQuestion());
    quiz.exam->setOptionLetters("E");
    const std::string pages = printed(*quiz.exam);
    // Of a choice, a statement, a choice with values, and a bimodal question beside its right choice.
    for (const char* explanation :
         {"27 = 3 × 9 and 33 = 3 × 11.", "2 is prime and even.", "Multiply before you add.", "C) c ="})
        EXPECT_THAT(pages, HasSubstr(explanation));
}

TEST_F(SampleTestbankTest, EachQuestionHasAMomentOfItsOwnSoThatNoneIsTakenForACopyOfAnother) {
    NodeList nodes;
    everyQuestion().collectContentNodes(nodes);
    std::set<MString> moments;
    for (const auto& node : nodes)
        EXPECT_TRUE(moments.insert(node->getQuestion()->getCreationDate()).second) << node->getIDLabel().toUtf8();
    // Without this, a bank with no content nodes would pass, as the loop would check nothing.
    EXPECT_GT(moments.size(), 20U);
}

} // namespace
} // namespace quillet
