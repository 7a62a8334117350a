/*
 * Drives the spelling check through the whole program, from the Tools menu or the F7 key to the
 * changed document. Each test first writes and closes its files, then opens them in the program
 * and hands the dialog a script of clicks. The script has to be registered before the command is
 * given, because it runs while the command is still busy with the dialog. The two replacement
 * tests share one script, so a testbank and a test must behave alike.
 */
#include "model/library/Library.h"
#include "model/prefs/Preferences.h"
#include "model/sets/MBook.h"
#include "model/sets/MExam.h"
#include "support/AppFixture.h"
#include "support/Builders.h"
#include "windows/book/VBookWin.h"
#include "windows/test/VExamWin.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using testing::ElementsAre;

class SpellCommandsTest : public AppFixture {
protected:
    // A replacement leaves the window modified, so it is marked as saved before quitting. The
    // pointer is still null if a test failed before it opened its document.
    void TearDown() override {
        if (window) window->markSaved();
        quit();
    }

    /// Replaces every "freind" by "friend" through the Tools menu, and answers whether the window took the change.
    void replaceThroughout() {
        ASSERT_TRUE(ui.isMenuItemEnabled(Cmd::Spelling));
        ui.expectDialog("VSpellChk", [&] {
            // Nothing is selected in the window, so only the whole document can be checked.
            EXPECT_FALSE(ui.isEnabled("CRButSelectOnly"));
            EXPECT_TRUE(ui.isChecked("CRButEntirePS"));
            ui.click("CPButStart");
            EXPECT_EQ(ui.text("CTAreaWord"), "freind");
            ui.enter("CSTEdChangeWord", "friend");
            // The question comes up during the click that follows, so its answer has to be
            // arranged first.
            ui.expectAlert("replace all", "Yes");
            ui.click("CPButReplaceAll");
            EXPECT_EQ(ui.text("CTAreaStatusText"), "Done checking spelling.");
            ui.click("CPButDone");
        });
        ui.chooseMenu(Cmd::Spelling);
        // The replacements stay in the open window as an unsaved change after the dialog has
        // closed.
        EXPECT_TRUE(window->isModified());
    }

    VDocumentWindow* window = nullptr;
};

TEST_F(SpellCommandsTest, ATestbankIsCheckedFromTheToolsMenuAndItsReplacementsAreOneChange) {
    {
        // The bank lives in a block of its own and is closed there, before the program opens the
        // same file.
        TestBank bank{pathOf("Bank.BOK")};
        bank.chapter("People").section("Friends");
        // The misspelling stands in two texts, an answer and a comment. A single Replace All must
        // deal with all four for the status to reach "Done".
        bank.add({.text = "My freind came.", .answers = {"*A freind", "Nobody"}});
        bank.add({.text = "Your freind left.", .comment = "The freind is late."});
        bank.close();
    }
    launch();
    // Set before the book is opened, since the Spelling command must be enabled for it.
    setPreference(Pref::TestbankEditingDisabled, 0);
    window = &open(pathOf("Bank.BOK"));
    replaceThroughout();
    const auto book = dynamic_cast<VBookWin&>(*window).getBook();
    EXPECT_THAT(questionTexts(*book->getTopNode()), ElementsAre("My friend came.", "Your friend left."));
}

TEST_F(SpellCommandsTest, ATestIsCheckedTheSameWay) {
    {
        TestExam exam{pathOf("Quiz.tst")};
        exam.add({.type = QuestionType::TrueFalse, .text = "A freind in need.", .isTrue = true});
        exam.close();
    }
    window = &open(pathOf("Quiz.tst"));
    replaceThroughout();
    // A failed cast to a reference throws, so a window of the wrong kind ends the test here.
    auto& examWindow = dynamic_cast<VExamWin&>(*window);
    EXPECT_EQ(examWindow.getQuestionNodeAt(1)->getQuestion()->getText()->getPlainText(), "A friend in need.");
}

TEST_F(SpellCommandsTest, F7WhileTheLibraryHasTheFocusChecksTheTestBesideIt) {
    {
        TestExam exam{pathOf("Quiz.tst")};
        exam.add({.type = QuestionType::TrueFalse, .text = "A freind in need.", .isTrue = true});
        exam.close();
        TestBank bank{pathOf("Bank.BOK")};
        // The testbank in the library has no misspelling. Stopping at "freind" can therefore only
        // mean that the test was checked.
        bank.add({.text = "Spelt right."});
        bank.close();
        openLibraryDocument();
        EXPECT_TRUE(addTestbankToLibrary(bank.path));
        closeLibraryDocument();
    }
    launch(false);
    window = &open(pathOf("Quiz.tst"));
    // Clicking a row of the library gives it the focus, with the test's window open beside it.
    ui.clickCell("CLibraryWin.OutlineList", {1});
    ui.expectDialog("VSpellChk", [&] {
        ui.click("CPButStart");
        EXPECT_EQ(ui.text("CTAreaWord"), "freind");
        ui.click("CPButDone");
    });
    ui.press("F7");
}

} // namespace
} // namespace quillet::test
