// A test exported as a QTI / Vista package and imported back: the printed test's questions and keys, and no question
// that is not one.

#include "import/packages/WebCTPackage.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "support/EveryTypeExam.h"
#include "support/LearningPackages.h"
#include "support/ModelFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>

namespace quillet::test {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// A missing text counts as an empty string, so questions and answers can be compared without a
// null check at each use.
std::string plain(const MRefPtr<MFormattedText>& text) {
    return text ? text->getPlainText().trimmed().toUtf8() : std::string{};
}

class VistaRoundTripTest : public ModelFixture {
protected:
    EveryTypeExam test{pathOf("Every.tst")};
    TestExam back{pathOf("Back.tst")};
};

TEST_F(VistaRoundTripTest, ThePackageComesBackAsThePrintedTestWithItsKeysAndWithoutItsPlaceholders) {
    exportLearningPackage(*test.exam.exam, ExportFormat::WebCTVista, 3, pathOf("Vista.zip"));
    const PackageImport imported = WebCTPackage{pathOf("Vista.zip")}.importInto(*back.exam);
    ASSERT_TRUE(imported.imported) << imported.message.toUtf8();

    // Fatal, because the loop fetches one node for each printed question and relies on both lists
    // having the same length.
    ASSERT_EQ(back.node()->getChildCount(), static_cast<int>(test.printed.size())) << imported.message.toUtf8();
    std::map<std::string, std::string> pairs;
    for (std::size_t index = 0; index < test.printed.size(); ++index) {
        const PrintedQuestion& printed = test.printed[index];
        // Nodes count from 1 and the printed list from 0, so printed[0] is compared with node 1.
        const auto question = back.node(static_cast<int>(index) + 1)->getQuestion();
        SCOPED_TRACE("question " + std::to_string(index + 1));
        EXPECT_THAT(plain(question->getText()), StartsWith(printed.text));
        std::vector<std::string> key;
        for (const auto& answer : question->getAnswers())
            if (answer->isCorrect()) key.push_back(plain(answer->getText()));
        // A true/false question has its key in the question itself, so it is turned into the word
        // that the printed key uses.
        if (question->getType() == QuestionType::TrueFalse) key = {question->getTrueFalseAnswer() ? "True" : "False"};
        // Matching questions are only gathered here, as text and right answer, and compared
        // together after the loop. One without a key enters as an empty string and so fails that
        // comparison.
        if (question->getType() == QuestionType::Matching)
            pairs[plain(question->getText())] = key.empty() ? "" : key.front();
        else if (!printed.essay) {
            // Both keys are sorted, so the order of the answers does not matter.
            std::ranges::sort(key);
            std::vector<std::string> expected = printed.key;
            std::ranges::sort(expected);
            EXPECT_EQ(key, expected);
        }
    }
    // kFirstPair counts questions from 1, hence the minus 1. That printed question holds the pairs
    // of the whole matching run.
    EXPECT_EQ(pairs, test.printed[EveryTypeExam::kFirstPair - 1].pairs);
    // A matching run is one item of the package, so there is no placeholder for the import to leave out.
    EXPECT_THAT(imported.message.toUtf8(), Not(HasSubstr("only stands in the place of a question")));
}

} // namespace
} // namespace quillet::test
