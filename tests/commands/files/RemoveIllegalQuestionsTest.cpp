/*
 * Opens the same bank under two file extensions and checks which question types survive. As a .BOS
 * file it loses the types that a study guide may not hold, and the loss is followed through
 * quitting and saving to the stored file; as a .BOK file it keeps everything.
 */
#include "model/documents/MBookDocument.h"
#include "model/outline/MNode.h"
#include "model/prefs/Preferences.h"
#include "model/question/MQuestion.h"
#include "model/sets/MBook.h"
#include "support/AppFixture.h"
#include "windows/book/VBookWin.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using testing::ElementsAre;

// Gives the types in the order in which the node collects its leaves, so the expectations below
// check order as well as content.
std::vector<QuestionType> questionTypes(MNode& node) {
    NodeList nodes;
    node.collectContentNodes(nodes);
    std::vector<QuestionType> types;
    for (const auto& leaf : nodes) types.push_back(leaf->getQuestion()->getType());
    return types;
}

/// Every type of question in one section, and a section of essays alone.
class RemoveIllegalQuestionsTest : public AppFixture {
protected:
    RemoveIllegalQuestionsTest() { setPreference(Pref::TestbankEditingDisabled, 0); }

    MString writeBank(const char* name) {
        TestBank bank{pathOf(name)};
        bank.chapter("Numbers").section("Mixed").addAll(everyQuestionType());
        bank.section("Essays").add(everyQuestionType()[1]);
        bank.add({.type = QuestionType::Essay, .text = "Explain why 2 is prime."});
        bank.close();
        return bank.path;
    }
};

TEST_F(RemoveIllegalQuestionsTest, AStudyGuideLosesItsEssayMatchingAndRuledQuestionsForGoodAndSaysNothing) {
    auto& window = dynamic_cast<VBookWin&>(open(writeBank("Guide.BOS")));
    const auto chapter = window.getBook()->getTopNode()->getChild(1);

    using enum QuestionType;
    EXPECT_THAT(questionTypes(*chapter->getChild(1)),
                ElementsAre(MultipleChoice, ShortAnswer, TrueFalse, Bimodal, Vocabulary));
    // Both essays are gone, yet the section is not left bare: one question with empty text stands
    // in it. It is the last MultipleChoice in the saved list below.
    EXPECT_THAT(questionTexts(*chapter->getChild(2)), ElementsAre(""));
    EXPECT_FALSE(ui.isMenuItemEnabled(Cmd::Undo));

    // Quitting brings up this dialog first and then the question about saving, so both are
    // scripted before quit().
    ui.expectDialog("CBKLPCat", [this] { ui.click("CPButOK"); });
    ui.expectAlert("Do you want to save your changes to the testbank", "Yes");
    quit();
    const auto saved = openTestbankForReading(pathOf("Guide.BOS"));
    ASSERT_TRUE(saved);
    EXPECT_THAT(questionTypes(*saved->findBook()->getTopNode()),
                ElementsAre(MultipleChoice, ShortAnswer, TrueFalse, Bimodal, Vocabulary, MultipleChoice));
    saved->closeStore();
}

TEST_F(RemoveIllegalQuestionsTest, AnOrdinaryTestbankKeepsEveryQuestion) {
    auto& window = dynamic_cast<VBookWin&>(open(writeBank("Bank.BOK")));

    // Eight types in the mixed section and two essays make ten.
    EXPECT_EQ(window.getBook()->getTopNode()->questionCount(), 10);
    quit();
}

} // namespace
} // namespace quillet::test
