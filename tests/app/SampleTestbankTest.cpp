#include "app/sample/SampleTestbank.h"
#include "calc/variant/MCalcVariant.h"
#include "model/documents/MBookDocument.h"
#include "model/outline/MNode.h"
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

using SampleTestbankTest = test::ModelFixture;

TEST_F(SampleTestbankTest, HasEveryTypeDrawsDistinctChoicesAndPrintsWithAKey) {
    buildSampleTestbank(pathOf("Sample.BOK"));
    const auto bank = makeRef<MBookDocument>(pathOf("Sample.BOK"));
    ASSERT_TRUE(bank->openStore(false));
    test::TestExam quiz{pathOf("Quiz.tst")};
    quiz.addAll(*bank->findBook()->getTopNode());

    NodeList nodes;
    quiz.node()->collectContentNodes(nodes);
    std::set<QuestionType> types;
    for (const auto& node : nodes) {
        const auto question = node->getQuestion();
        types.insert(question->getType());
        // Every draw must make the key plain at once: two choices that read alike would leave it to a redraw.
        const auto variables = question->getVariables();
        for (int draw = 0; draw < 40 && variables; ++draw) {
            ASSERT_TRUE(variables->regenerate()) << node->getIDLabel().toUtf8();
            question->refreshVariableFields(variables);
            EXPECT_FALSE(question->hasDuplicateAnswers()) << node->getIDLabel().toUtf8() << " draw " << draw;
        }
    }
    EXPECT_EQ(types.size(), test::everyQuestionType().size());

    quiz.exam->setAnswerKeyOptions({.answerKeyOn = true});
    LayoutHost host{*quiz.exam};
    ExamLayout layout{host};
    const std::string printed = test::joined(test::printedPages(layout, pathOf("Quiz.pdf").toUtf8()));
    EXPECT_THAT(printed, HasSubstr("Answer Key"));
    EXPECT_THAT(printed, Not(HasSubstr("\\"))) << "markup was printed as text";
    EXPECT_THAT(printed, Not(HasSubstr("missing")));
}

TEST_F(SampleTestbankTest, EachQuestionHasAMomentOfItsOwnSoThatNoneIsTakenForACopyOfAnother) {
    buildSampleTestbank(pathOf("Sample.BOK"));
    const auto bank = makeRef<MBookDocument>(pathOf("Sample.BOK"));
    ASSERT_TRUE(bank->openStore(false));
    NodeList nodes;
    bank->findBook()->getTopNode()->collectContentNodes(nodes);
    std::set<MString> moments;
    for (const auto& node : nodes)
        EXPECT_TRUE(moments.insert(node->getQuestion()->getCreationDate()).second) << node->getIDLabel().toUtf8();
    EXPECT_GT(moments.size(), 20U);
}

} // namespace
} // namespace quillet
