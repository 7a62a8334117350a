/*
 * Runs the find dialog as a user would, on a testbank with "cat" in the text of one question and
 * in an answer of another. The helper opens the dialog modally and plays a script of clicks inside
 * it. Afterwards the tests look at the model to see which texts changed.
 */
#include "tools/find/VFind.h"

#include "embed/TemplateCode.h"
#include "model/question/MQuestion.h"
#include "model/sets/MProblemSet.h"
#include "support/AppFixture.h"
#include "support/BankWindow.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using testing::ElementsAre;

class VFindTest : public AppFixture {
protected:
    VFindTest() {
        bank.chapter("Pets").section("Home");
        bank.add({.text = "A cat."});
        bank.add({.text = "A dog.", .answers = {"*cat", "dog"}});
        launch();
    }

    // The script is handed over before runModal, which does not return until the dialog closes, so
    // each script has to end with the click on CPButDone. The search covers the first chapter,
    // which the dialog asks for through the callback.
    void find(std::function<void()> script) {
        auto& window = makeWindow<BankWindow>(bank.document);
        VFind dialog{window, false, [&] { return NodeList{bank.node()->getChild(1)}; }};
        ui.expectDialog("VFind", std::move(script));
        dialog.runModal();
        window.close();
    }
    std::vector<MString> shown() const { return questionTexts(*bank.node()); }

    TestBank bank{pathOf("Pets.BOK")};
};

TEST_F(VFindTest, MatchesAreShownOneByOneAndReplaceAllChangesTheRest) {
    find([&] {
        EXPECT_FALSE(ui.isEnabled("CPButReplace"));
        ui.click("CRButEntirePS");
        ui.enter("CSTEdFindWord", "CAT");
        ui.enter("CSTEdReplaceWord", "cats");
        ui.click("CPButFind");
        EXPECT_EQ(ui.text("CTAreaStatusText"), "Checking questions...");
        EXPECT_EQ(ui.text("CPanelContext"), "A [cat].");
        // While a match is shown the search can be skipped or replaced, but not started again.
        EXPECT_FALSE(ui.isEnabled("CPButFind"));

        ui.click("CPButSkip");
        EXPECT_EQ(ui.text("CTAreaStatusText"), "Checking answers...");
        ui.expectAlert("replace all", "Yes");
        // Replacing starts at the match now shown. The skipped "A cat." stays as it was, and the
        // answer becomes "cats".
        ui.click("CPButReplaceAll");
        EXPECT_EQ(ui.text("CTAreaStatusText"), "Done searching.");
        EXPECT_TRUE(ui.isEnabled("CPButFind"));

        ui.enter("CSTEdFindWord", "dog");
        ui.click("CPButFind");
        EXPECT_TRUE(ui.isEnabled("CPButSkip"));
        // Editing the word drops the current match: Skip goes off and Find comes back, so no
        // replacement can be made for a word that is no longer asked for.
        ui.enter("CSTEdFindWord", "do");
        EXPECT_FALSE(ui.isEnabled("CPButSkip"));
        EXPECT_TRUE(ui.isEnabled("CPButFind"));
        ui.click("CPButDone");
    });
    EXPECT_THAT(shown(), ElementsAre("A cat.", "A dog."));
    EXPECT_EQ(bank.node(1, 1, 2)->getQuestion()->getAnswers().first()->getText()->getPlainText(), "cats");
}

TEST_F(VFindTest, AMatchAfterAnEquationIsBracketedInTheContext) {
    const auto text = bank.node(1, 1, 1)->getQuestion()->getText();
    text->setPlainText("Simplify ");
    // "Simplify " is 9 characters long, so this puts the caret at its end and the equation between
    // the two pieces of text. The brackets must still enclose the word that follows it.
    text->setSelection(9, 9);
    ASSERT_TRUE(text->insertEquationTemplate(TemplateCode::Fraction));
    text->appendPlainText(", said the cat.");
    find([&] {
        ui.enter("CSTEdFindWord", "cat");
        ui.click("CPButFind");
        EXPECT_THAT(ui.text("CPanelContext"), testing::EndsWith(", said the [cat]."));
        ui.click("CPButDone");
    });
}

TEST_F(VFindTest, TheOptionsChooseThePartsAndOfferNoDictionaries) {
    find([&] {
        // Expected before the click on CPButOptions, since that dialog opens inside this one and
        // runs its own script.
        ui.expectDialog("VSpellOpt", [&] {
            EXPECT_FALSE(ui.isEnabled("CCButAmerican"));
            EXPECT_FALSE(ui.isEnabled("CCButVars"));
            // Clears the box for question texts, so "A cat." is passed over and the first match is
            // the answer.
            ui.click("CCButQuestion");
            ui.click("CPButOK");
        });
        ui.click("CPButOptions");
        ui.click("CRButEntirePS");
        ui.enter("CSTEdFindWord", "cat");
        ui.click("CPButFind");
        EXPECT_EQ(ui.text("CTAreaStatusText"), "Checking answers...");
        ui.click("CPButDone");
    });
}

} // namespace
} // namespace quillet::test
