/*
 * Opens the title page editor on a testbank and checks the default page, saving, discarding and
 * the limit of one page. The page is a resource of the testbank, so the tests compare the editor's
 * text with what the resource manager holds. A testbank has at most one open editor, and asking
 * again returns the same one.
 */
#include "editor/study/VTitleWin.h"

#include "model/resources/MResourceManager.h"
#include "model/text/ParagraphFormat.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

constexpr const char* kArea = "CRichTextNote";
constexpr const char* kSaveQuestion = "Do you want to save changes";

class TitlePageTest : public test::ModelFixture {
protected:
    TitlePageTest() { bank.chapter().section().add({.text = "2 + 2 = ?", .answers = {"*4", "5"}}); }
    ~TitlePageTest() override {
        for (VTitleWin* open : openWindows<VTitleWin>()) open->close();
        ui.settle();
    }

    VTitleWin& open() {
        VTitleWin& editor = editTitlePage(bank.book);
        ui.settle();
        ui.click(kArea);
        return editor;
    }
    // Counts the resources without calling findOrMakeTitlePage(), so that asking cannot itself add
    // the page whose absence is being checked.
    int titlePages() const {
        return bank.book->getResourceManager()->iterateByCategory(ResourceCategory::TitlePage).count();
    }
    MString storedTitle() const { return findOrMakeTitlePage(*bank.book)->getPlainText(); }

    test::TestBank bank{pathOf("Guide.BOK")};
    test::WindowDriver ui;
};

TEST_F(TitlePageTest, ATestbankWithoutOneGetsTheDefaultPageCentredAndKeepsItAfterReopening) {
    ASSERT_EQ(titlePages(), 0);
    // Opening the editor is enough to add the default page; nothing is typed or saved here.
    open().close();
    ui.settle();
    ASSERT_EQ(titlePages(), 1);
    const auto page = findOrMakeTitlePage(*bank.book);
    EXPECT_TRUE(page->getPlainText().startsWith(u"A Computerized Study Guide\r"));
    EXPECT_TRUE(page->getPlainText().contains(u"Study Guide written by"));
    EXPECT_EQ(page->getJustification(), Justification::Center);

    bank.close();
    bank.reopen();
    EXPECT_EQ(titlePages(), 1);
    EXPECT_TRUE(storedTitle().startsWith(u"A Computerized Study Guide"));
}

TEST_F(TitlePageTest, SaveStoresTheTextAndNoOnClosingLeavesItAsItWas) {
    VTitleWin& editor = open();
    // Selecting everything makes the typing replace the default text, so the stored title can be
    // compared as a whole after Yes.
    ui.press("Ctrl+A");
    ui.type("Algebra Review");
    ui.expectAlert(kSaveQuestion, "No");
    EXPECT_TRUE(editor.requestClose());
    ui.settle();
    EXPECT_TRUE(storedTitle().startsWith(u"A Computerized Study Guide"));

    VTitleWin& again = open();
    ui.press("Ctrl+A");
    ui.type("Algebra Review");
    ui.expectAlert(kSaveQuestion, "Yes");
    EXPECT_TRUE(again.requestClose());
    EXPECT_EQ(storedTitle(), u"Algebra Review");
}

TEST_F(TitlePageTest, EditingAgainBringsTheOpenEditorForwardWithItsEdits) {
    VTitleWin& editor = open();
    ui.type("Draft ");
    EXPECT_EQ(&editTitlePage(bank.book), &editor);
    ui.settle();
    EXPECT_EQ(openWindows<VTitleWin>().size(), 1u);
    EXPECT_TRUE(editor.richText(kArea).getText()->getPlainText().contains(u"Draft "));
}

TEST_F(TitlePageTest, TextBeyondTheEndOfThePageIsRefused) {
    VTitleWin& editor = open();
    // Forty new paragraphs are more than the page holds. The surplus is refused with a beep, and
    // the content may be no taller than the page plus the inset above and below.
    for (int line = 0; line < 40; ++line) ui.press("Return");
    EXPECT_GT(ui.beeps(), 0);
    EXPECT_LE(editor.richText(kArea).getContentHeight(), VTitleWin::kPageHeight + 2 * CRichText::kDefaultInset);
}

} // namespace
} // namespace quillet
