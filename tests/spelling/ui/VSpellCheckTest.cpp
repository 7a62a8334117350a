/*
 * Runs the spelling dialog over a small testbank and follows what it shows: the word, its
 * sentence, the suggestions, the status and which buttons are enabled. The fixture writes two
 * questions with four misspellings between them, and check() reopens the bank, selects the second
 * question and plays a script while the dialog is up. A test that wants other text reopens the
 * bank, changes it and closes it again before calling check(). Words come up with the question
 * texts first, then the answers, then the comments, and the scripts depend on that order.
 */
#include "spelling/ui/VSpellCheck.h"

#include "embed/TemplateCode.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "platform/os/FileSystem.h"
#include "spelling/SpellDictionarySet.h"
#include "support/AppFixture.h"
#include "support/BankWindow.h"
#include "support/SpellingFixture.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using testing::ElementsAre;

class VSpellCheckTest : public AppFixture {
protected:
    // "cta" lies outside the selection and the other three misspellings inside it, so the first
    // word found tells which range is being checked. The bank is closed before the program starts.
    VSpellCheckTest() {
        bank.chapter("Pets").section("Home");
        bank.add({.text = "A cta sat."});
        bank.add({.text = "The freind ran far.", .answers = {"*bigg", "small"}, .comment = "Very wierd."});
        bank.close();
        launch();
    }

    /// Runs the window on the testbank with the second question selected; the lexicon is the program's own unless
    /// another is given.
    int check(std::function<void()> script, std::unique_ptr<spelling::SpellDictionarySet> dictionaries = {}) {
        bank.reopen();
        auto& window = makeWindow<BankWindow>(bank.document);
        // Selects the second question, the one with a misspelling in its text, an answer and its
        // comment.
        window.selected = NodeList{bank.node(1, 1, 2)};
        ChangeBatch changes;
        // The function passed here supplies the nodes for a check of the whole document. The
        // window and the change batch are declared earlier and so outlive the dialog that is given
        // them.
        VSpellCheck dialog{window, false, [&] { return NodeList{bank.node()->getChild(1)}; }, changes,
                           std::move(dictionaries)};
        // runModal() returns only when the dialog has closed, so the script must be in place
        // beforehand and has to end with a click on Done.
        ui.expectDialog("VSpellChk", std::move(script));
        dialog.runModal();
        window.close();
        return dialog.replacementCount();
    }

    TestBank bank{pathOf("Pets.BOK")};
};

TEST_F(VSpellCheckTest, TheSelectionIsCheckedWithSuggestionsAndTheWordInItsSentence) {
    const int replacements = check([&] {
        EXPECT_TRUE(ui.isChecked("CRButSelectOnly"));
        // Replace and Skip act on a found word, so they are disabled until the check has started.
        EXPECT_FALSE(ui.isEnabled("CPButReplace"));
        EXPECT_FALSE(ui.isEnabled("CPButSkip"));
        ui.click("CPButStart");
        EXPECT_EQ(ui.text("CTAreaWord"), "freind");
        EXPECT_EQ(ui.text("CTAreaStatusText"), "Checking questions...");
        EXPECT_EQ(ui.text("CPanelContext"), "The freind ran far.");
        // "freind" begins after the four characters of "The ", and there the selection starts.
        EXPECT_EQ(ui.get<kit::TextField>("CPanelContext").selection().start, 4);
        // Chapter 1, section 1, question 2.
        EXPECT_EQ(ui.text("CTAreaQuestID"), "(ALG 1.1-2)");
        const auto suggestions = ui.rows("CLBoxSuggestions");
        ASSERT_FALSE(suggestions.empty());
        EXPECT_LE(suggestions.size(), 10u);
        EXPECT_EQ(ui.text("CSTEdChangeWord"), suggestions.front());
        // The range and the options are settled while a check is under way.
        EXPECT_FALSE(ui.isEnabled("CPButStart"));
        EXPECT_FALSE(ui.isEnabled("CPButOptions"));

        // Typing narrows the list to words that begin with what has been typed so far.
        ui.enter("CSTEdChangeWord", "frie");
        for (const std::string& word : ui.rows("CLBoxSuggestions")) EXPECT_THAT(word, testing::StartsWith("frie"));
        // The click counts rows from 1 and rows() counts from 0, so both lines mean the second
        // suggestion.
        ui.clickCell("CLBoxSuggestions", {2, 1});
        EXPECT_EQ(ui.text("CSTEdChangeWord"), ui.rows("CLBoxSuggestions")[1]);

        // Enter passes the word by and changes nothing.
        ui.press("Return");
        EXPECT_EQ(ui.text("CTAreaWord"), "bigg");
        EXPECT_EQ(ui.text("CTAreaStatusText"), "Checking answers...");
        ui.click("CPButSkip");
        EXPECT_EQ(ui.text("CTAreaWord"), "wierd");
        ui.click("CPButSkip");
        EXPECT_EQ(ui.text("CTAreaStatusText"), "Done checking spelling.");
        // Once the check is done it can be started again, and there is no word left to act on.
        EXPECT_TRUE(ui.isEnabled("CPButStart"));
        EXPECT_FALSE(ui.isEnabled("CPButSkip"));

        // The whole document starts from its first question, which the selection had left out.
        ui.click("CRButEntirePS");
        ui.click("CPButStart");
        EXPECT_EQ(ui.text("CTAreaWord"), "cta");
        ui.click("CPButDone");
    });
    EXPECT_EQ(replacements, 0);
    EXPECT_THAT(questionTexts(*bank.node()), ElementsAre("A cta sat.", "The freind ran far."));
}

TEST_F(VSpellCheckTest, FormulasAndUnitsAreNotTakenForMisspellings) {
    bank.reopen();
    // Adds one real misspelling, "watr", among formulas, numbers and units, none of which may stop
    // the check.
    addQuestion(*bank.node(1, 1), {.text = "Dissolve 5.85 g of NaCl and 1 g of CaCO3 in 25 mL of watr at 101 kPa.",
                                   .answers = {"*Fe2O3", "FeO"}});
    bank.close();
    check([&] {
        ui.click("CRButEntirePS");
        ui.click("CPButStart");
        // The questions' texts come first, then their choices.
        for (const char* word : {"cta", "freind", "watr", "bigg", "wierd"}) {
            ASSERT_EQ(ui.text("CTAreaWord"), word);
            // The word is a plain character pointer; comparing it as a view compares the letters
            // and not the addresses.
            if (word == std::string_view{"watr"}) {
                // The text is one sentence, so the context shows all of it. The points in "5.85"
                // and before "kPa" numbers do not cut it short.
                EXPECT_EQ(ui.text("CPanelContext"), questionTexts(*bank.node()).back().toUtf8());
                ui.enter("CSTEdChangeWord", "water");
                // Replacing moves on to the next misspelling by itself, just as skipping does.
                ui.click("CPButReplace");
            } else {
                ui.click("CPButSkip");
            }
        }
        EXPECT_EQ(ui.text("CTAreaStatusText"), "Done checking spelling.");
        ui.click("CPButDone");
    });
    EXPECT_EQ(questionTexts(*bank.node()).back(),
              "Dissolve 5.85 g of NaCl and 1 g of CaCO3 in 25 mL of water at 101 kPa.");
}

TEST_F(VSpellCheckTest, ChangeToOffersTheSameLettersFirstAndLeavesANameAsTyped) {
    bank.reopen();
    addQuestion(*bank.node(1, 1), {.text = "Metre by metre, Anders ran."});
    bank.close();
    check([&] {
        ui.click("CRButEntirePS");
        ui.click("CPButStart");
        for (const char* word : {"cta", "freind"}) {
            ASSERT_EQ(ui.text("CTAreaWord"), word);
            ui.click("CPButSkip");
        }
        // A British spelling is offered the American one before a word that drops a letter; at the start of a
        // sentence a capital says nothing of a name.
        ASSERT_EQ(ui.text("CTAreaWord"), "Metre");
        const auto suggestions = ui.rows("CLBoxSuggestions");
        ASSERT_FALSE(suggestions.empty());
        // The suggestion takes over the capital of "Metre".
        EXPECT_EQ(suggestions.front(), "Meter");
        EXPECT_THAT(suggestions, testing::Contains("Mere"));
        EXPECT_EQ(ui.text("CSTEdChangeWord"), "Meter");
        // Skipping "Metre" covers "metre" as well: the next stop is the name.
        ui.click("CPButSkip");
        // A name inside a sentence is offered names, but "Change to" keeps it until one is chosen.
        ASSERT_EQ(ui.text("CTAreaWord"), "Anders");
        EXPECT_THAT(ui.rows("CLBoxSuggestions"), testing::Contains("Andes"));
        EXPECT_EQ(ui.text("CSTEdChangeWord"), "Anders");
        // Closing with Done leaves the name and the British spelling as they were typed.
        ui.click("CPButDone");
    });
    EXPECT_EQ(questionTexts(*bank.node()).back(), "Metre by metre, Anders ran.");
}

TEST_F(VSpellCheckTest, TheOptionsLeavePartsOutAndRefuseToLoseEveryDictionary) {
    check([&] {
        // The inner script is only registered here and runs when the Options button is clicked
        // further down.
        ui.expectDialog("VSpellOpt", [&] {
            EXPECT_FALSE(ui.isEnabled("CCButScience"));
            EXPECT_FALSE(ui.isEnabled("CCButVars"));
            ui.setChecked("CCButAnswers", false);
            ui.setChecked("CCButAmerican", false);
            // With its one selected dictionary switched off, the options window refuses OK and
            // stays open, so the choice can be put back and confirmed.
            ui.expectAlert("at least one dictionary", "OK");
            ui.click("CPButOK");
            ui.setChecked("CCButAmerican", true);
            ui.click("CPButOK");
        });
        ui.click("CPButOptions");
        ui.click("CPButStart");
        EXPECT_EQ(ui.text("CTAreaWord"), "freind");
        ui.click("CPButSkip");
        // "bigg" stands in an answer and answers are switched off, so the check goes from the text
        // straight to the comment.
        EXPECT_EQ(ui.text("CTAreaWord"), "wierd");
        EXPECT_EQ(ui.text("CTAreaStatusText"), "Checking comments...");
        ui.click("CPButDone");
    });
}

TEST_F(VSpellCheckTest, LearnedWordsStayAndSkippedOnesEndWithTheWindow) {
    check([&] {
        ui.click("CRButEntirePS");
        ui.click("CPButStart");
        EXPECT_EQ(ui.text("CTAreaWord"), "cta");
        // Learning puts the word in the user dictionary and goes on to the next misspelling.
        ui.click("CPButLearn");
        EXPECT_EQ(ui.text("CTAreaWord"), "freind");
        ui.click("CPButSkip");
        ui.click("CPButDone");
    });
    // A second dialog over the same bank: "cta" is now known, while "freind", merely skipped
    // before, is reported again.
    check([&] {
        ui.click("CRButEntirePS");
        ui.click("CPButStart");
        EXPECT_EQ(ui.text("CTAreaWord"), "freind");
        ui.click("CPButDone");
    });
}

TEST_F(VSpellCheckTest, ReplaceAllReplacesEveryLaterOccurrenceWithoutStopping) {
    bank.reopen();
    // Two occurrences in one text show that the replacing goes on within a question as well as
    // from one question to the next.
    bank.add({.text = "freind and freind"});
    bank.close();
    const int replacements = check([&] {
        ui.click("CRButEntirePS");
        ui.click("CPButStart");
        // Passes "cta" by, so that Replace All applies to "freind".
        ui.click("CPButSkip");
        EXPECT_EQ(ui.text("CTAreaWord"), "freind");
        ui.enter("CSTEdChangeWord", "friend");
        ui.expectAlert("replace all", "Yes");
        ui.click("CPButReplaceAll");
        // The two later occurrences were replaced without a stop, and the check is already among
        // the answers. Together with the first one that makes the count of 3.
        EXPECT_EQ(ui.text("CTAreaWord"), "bigg");
        ui.click("CPButDone");
    });
    EXPECT_EQ(replacements, 3);
    EXPECT_THAT(questionTexts(*bank.node()), ElementsAre("A cta sat.", "The friend ran far.", "friend and friend"));
}

TEST_F(VSpellCheckTest, AWordAfterAnEquationAndAPictureIsShownInItsOwnSentence) {
    bank.reopen();
    const auto text = bank.node(1, 1, 2)->getQuestion()->getText();
    text->setPlainText("Simplify ");
    // "Simplify " is nine characters long, so this puts the caret at its end, where the equation
    // goes in.
    text->setSelection(9, 9);
    ASSERT_TRUE(text->insertEquationTemplate(TemplateCode::Fraction));
    addInlinePicture(*bank.book, *text);
    // Ends the first sentence and starts a second one, so the misspelling comes after the equation
    // and the picture but shares no sentence with them.
    text->appendPlainText(" at once. The freind ran far.");
    bank.close();
    check([&] {
        ui.click("CPButStart");
        EXPECT_EQ(ui.text("CTAreaWord"), "freind");
        const auto& context = ui.get<kit::TextField>("CPanelContext");
        const auto shown = context.selection();
        EXPECT_EQ(context.text(), u"The freind ran far.");
        // The selection must be counted within the sentence shown. Positions counted from the
        // start of the question would mark other letters or run past the end.
        EXPECT_EQ(context.text().substr(shown.start, shown.end - shown.start), u"freind");
        ui.click("CPButDone");
    });
}

TEST_F(VSpellCheckTest, ADamagedLexiconIsReportedAndNothingIsChecked) {
    // The file is not a lexicon at all, so the trouble shows on opening and the check cannot even
    // be started.
    os::writeFile(folder / "usadict", asBytes("not a lexicon"));
    check(
        [&] {
            EXPECT_FALSE(ui.isEnabled("CPButStart"));
            ui.click("CPButDone");
        },
        [&] {
            // This function is called at once, while the arguments for check() are being worked
            // out. The alert is therefore expected before the dictionaries are opened.
            ui.expectAlert("problems opening the usa dictionary", "OK");
            return std::make_unique<spelling::SpellDictionarySet>(folder / "usadict", folder / "userdict");
        }());
}

TEST_F(VSpellCheckTest, AnUnreadableLexiconStopsTheCheckWithOneMessage) {
    // The testbank's first word stands in the first block, which is damaged.
    std::vector<std::string> words = manyWords(3000);
    words.emplace_back("a");
    const spelling::lexicon::LexiconWriter writer{words};
    Bytes bytes = writer.bytes();
    // The blocks of 2048 bytes stand at the end of the file, so counting them back from the end
    // finds the first one, whatever comes before it.
    const auto firstBlock = static_cast<std::ptrdiff_t>(bytes.size() - 2048 * writer.blockCount());
    // Only bytes 1 to 199 of the first block are overwritten. What precedes the blocks stays
    // whole, so the lexicon still opens, Start is enabled and the damage shows only when a word is
    // looked up.
    std::fill(bytes.begin() + firstBlock + 1, bytes.begin() + firstBlock + 200, std::uint8_t{0x11});
    os::writeFile(folder / "usadict", bytes);
    check(
        [&] {
            ui.click("CRButEntirePS");
            ui.expectAlert("problems opening the usa dictionary", "OK");
            ui.click("CPButStart");
            EXPECT_EQ(ui.text("CTAreaWord"), "");
            EXPECT_EQ(ui.text("CTAreaStatusText"), "Spelling check stopped.");
            // A second start stops again, but without a second message: only one alert is expected
            // above.
            ui.click("CPButStart");
            EXPECT_EQ(ui.text("CTAreaStatusText"), "Spelling check stopped.");
            ui.click("CPButDone");
        },
        std::make_unique<spelling::SpellDictionarySet>(folder / "usadict", folder / "userdict"));
}

} // namespace
} // namespace quillet::test
