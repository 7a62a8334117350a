/*
 * Checks the dialogs and tools for paragraphs, tables, special characters and fields, mostly
 * inside the editor for headers and footers. A test types into that editor, opens a dialog by its
 * menu command with a script prepared for it, and then reads the text, its paragraph formats or
 * its table structure. Some tests go on to store the text in the exam and look for it on printed
 * pages. The editor works on the exam, so it is opened after the exam and closed before it.
 */
#include "editor/VHeaders.h"
#include "editor/dialogs/DParagraphDialog.h"
#include "model/prefs/Preferences.h"
#include "model/sets/MAdornment.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"
#include "render/pages/ExamLayout.h"
#include "render/pages/LayoutHost.h"
#include "richtext/table/Tables.h"
#include "support/AppFixture.h"
#include "support/FailingDisk.h"
#include "support/PrintedPages.h"

#include <gtest/gtest.h>

#include <regex>

namespace quillet {
namespace {

/// The header editor stands for any window that edits rich text.
class TextDialogsTest : public test::AppFixture {
protected:
    // The last click puts the focus in the first page's header, which is where the menu commands
    // and the typing then go.
    void openEditor() {
        launch();
        exam_.emplace(pathOf("Quiz.tst"));
        editor_ = &openWindow<VHeaders>(exam_->exam, VHeaders::Mode::Test);
        ui.click("CRichTextPg1Header");
    }
    void TearDown() override {
        if (auto* editor = findWindow<VHeaders>()) editor->close();
        exam_.reset();
    }

    // The script must be waiting before the command is chosen, because the dialog runs while the
    // menu command is being carried out.
    void choose(Cmd command, const char* dialog, std::function<void()> script) {
        ui.expectDialog(dialog, std::move(script));
        ui.chooseMenu(command);
    }
    CRichText& area() const { return editor_->richText("CRichTextPg1Header"); }
    MRefPtr<MFormattedText> text() const { return area().getText(); }
    // Moves the selection to the offset to read the format there, so a selection a test still
    // needs has to be set again.
    ParagraphFormat formatAt(int offset) const {
        text()->setSelection(offset, offset);
        return text()->getParagraphFormat();
    }

    std::optional<test::TestExam> exam_;
    VHeaders* editor_ = nullptr;
};

TEST_F(TextDialogsTest, ParagraphLengthsTakeUnitsAndUntouchedFieldsKeepTheirValues) {
    ui.expectDialog("VParaEd", [&] {
        // Both entries are refused and the dialog stays open, so the same script can go on to
        // valid ones.
        for (const auto& [typed, complaint] : {std::pair{"2 cm", "Invalid units entered for the left indent."},
                                               {"-1", "Invalid number entered for the left indent."}}) {
            ui.enter("CSTedLtIndent", typed);
            ui.expectAlert(complaint);
            ui.click("CPButOK");
        }
        ui.enter("CSTedLtIndent", "1in");
        ui.pick("CCBoxSpecial", "Hanging");
        ui.enter("CSTedSpecial", "0.25");
        ui.enter("CSTedSpaceAfter", "13 mm");
        ui.enter("CSTedLineSpace", "2 lines");
        ui.click("CPButOK");
    });
    DParagraphDialog dialog;
    dialog.load({.rightIndent = 5});
    ASSERT_TRUE(dialog.run());
    // Lengths are in points. The hanging 0.25 in is 18, so the first line goes back by 18 and the
    // left indent is 72 + 18 = 90, which keeps the first line at the 1 in entered. 13 mm is 36.85,
    // stored as 36. Two lines are 200 per cent. The right indent of 5 was not touched and must
    // come through unrounded.
    const ParagraphFormat expected{
        .leftIndent = 90, .rightIndent = 5, .firstIndent = -18, .lineSpacing = 200, .spaceAfter = 36};
    EXPECT_EQ(dialog.store(), expected);

    dialog.load(expected);
    // The way back takes the hanging part off again: 90 - 18 = 72 points, or 1 in.
    EXPECT_EQ(dialog.field("CSTedLtIndent").text(), u"1 in");
    EXPECT_EQ(dialog.store(), expected);
}

TEST_F(TextDialogsTest, CancelGivesEachParagraphItsOwnFormatBack) {
    openEditor();
    ui.type("one");
    ui.press("Return");
    ui.type("two");
    text()->setParagraphFormat({.leftIndent = 30});
    ui.press("Ctrl+A");
    // Apply leaves the dialog open, so these scripts and the cancelling one follow one another in
    // a single dialog. Cancel has to return to the formats from before the first Apply, not to the
    // state between the two.
    for (const char* amount : {"0.5", "1"})
        ui.expectDialog("VParaEd", [&, amount] {
            ui.pick("CCBoxSpecial", "Hanging");
            ui.enter("CSTedSpecial", amount);
            ui.click("CPButApply");
        });
    choose(Cmd::Paragraph, "VParaEd", [&] {
        EXPECT_EQ(text()->getParagraphFormat().firstIndent, -72);
        ui.click("CPButCancel");
    });
    // In "one", a break and "two", offset 1 is in the first paragraph and offset 5 in the second.
    // Their left indents were 0 and 30, so one common format put back for both would fail here.
    EXPECT_EQ(formatAt(1).leftIndent, 0);
    EXPECT_EQ(formatAt(1).firstIndent, 0);
    EXPECT_EQ(formatAt(5).leftIndent, 30);
}

TEST_F(TextDialogsTest, ATableIsInsertedFilledResizedAndSaved) {
    openEditor();
    EXPECT_FALSE(ui.isMenuItemEnabled(Cmd::ModifyTable));
    choose(Cmd::InsertTable, "VEditTbl", [&] {
        ui.enter("CSTEdNumOfRow", "3");
        ui.enter("CSTEdNumOfCol", "33");
        ui.expectAlert("Columns out of range. Must be from 1 to 32.");
        ui.click("CPButOK");
        ui.enter("CSTEdNumOfCol", "4");
        ui.click("CPButOK");
    });
    for (const char* cell : {"a", "b", "c", "d"}) {
        ui.type(cell);
        ui.press("Right");
    }
    const RtOffset start = text()->getPlainText().find(u'a');
    text()->setSelection(start, start);
    // What was applied stays when the dialog is then cancelled: the yellow fill and the border
    // weight are found in the stored table below.
    ui.expectDialog("VEditTbl", [&] {
        ui.pick("CCBoxCellFillColor", "Yellow");
        ui.pick("CCBoxTableWeight", "3 pt");
        ui.click("CPButApply");
    });
    choose(Cmd::ModifyTable, "VEditTbl", [&] { ui.click("CPButCancel"); });
    choose(Cmd::InsertCells, "DInsCell", [&] {
        ui.click("CRButInsRow");
        ui.click("CRButRowBelow");
        ui.click("CPButOK");
    });
    // From start the text runs a, tab, b, tab, c, tab, d. Offsets 2 to 5 reach the cells b and c,
    // and the dialog, confirmed as it opens, removes their columns.
    text()->setSelection(start + 2, start + 5);
    choose(Cmd::DeleteCells, "DDelCell", [&] { ui.click("CPButOK"); });
    // This OK belongs to the header editor and stores the text in the exam, from where it is read
    // next.
    ui.click("CPButOK");

    const FormattedTextAccess saved{exam_->exam->getAdornment(AdornmentPlace::FirstPageHeader)->getText()};
    EXPECT_EQ(saved.text()->getPlainText().substring(start, 3), "a\td");
    // Three rows were made and one was inserted below, which gives four. Deleting columns does not
    // change that.
    EXPECT_EQ(rtGetTableRowCount(*saved, start), 4);
    const RtParInfo& row = *rtGetTableParInfo(*saved, start);
    EXPECT_EQ(row.table.columnCount, 2);
    EXPECT_EQ(row.table.tableBorder, 0x83838383);
    EXPECT_EQ(row.tab(0).cellFill(), 0x00FFFFU);
    EXPECT_EQ(row.tab(1).cellFill(), 0xFFFFFFU);

    exam_->add({.text = "Stem.", .answers = {"*1", "2"}});
    LayoutHost host{*exam_->exam};
    ExamLayout layout{host};
    const auto pages = test::printedPages(layout, pathOf("table.pdf").toUtf8());
    ASSERT_FALSE(pages.empty());
    // Two columns are left of four, and the first row holds what was typed in the columns that stay.
    EXPECT_TRUE(std::regex_search(pages[0], std::regex{R"(^\s*a\s+d\s*\n)"})) << pages[0];
}

// The insert button stays disabled until a character is picked. The picked one goes in at the
// caret, after "Ma", although another window has the focus by then.
TEST_F(TextDialogsTest, TheCharacterToolTypesIntoTheEditorAndRemembersItsPage) {
    constexpr int kGerman = 2, kSharpS = 3;
    openEditor();
    ui.type("Ma");
    ui.chooseMenu(Cmd::InternationalCharacters);
    EXPECT_FALSE(ui.isEnabled("CPButInsert"));
    ui.clickTab("CNBookChars", kGerman);
    ui.clickPaletteCell("CPaletteGerman", kSharpS);
    EXPECT_EQ(ui.text("CTAreaShortCut"), "Shortcut Key: Compose s s");
    ui.click("CPButInsert");
    ui.click("CPButClose");
    EXPECT_EQ(text()->getPlainText(), u"Maß");
    EXPECT_EQ(getPreference(Pref::CharacterWindowPage), kGerman);
}

TEST_F(TextDialogsTest, OnATurnedPageAFooterSetRightStaysWithinItsArea) {
    launch();
    exam_.emplace(pathOf("Quiz.tst"));
    // The page is turned before the editor opens, so openEditor cannot be used here: it would open
    // the editor on the upright page.
    PageSettings page = exam_->exam->getPageSettings();
    page.pageFlag = false; // landscape: the printed line is wider than the editor opens
    exam_->exam->setPageSettings(page);
    const int printed = LayoutHost{*exam_->exam}.printableWidth();
    editor_ = &openWindow<VHeaders>(exam_->exam, VHeaders::Mode::Test);
    ui.settle();

    CRichText& footer = editor_->richText("CRichTextPg2Footer");
    ui.click("CRichTextPg2Footer");
    ui.chooseMenu(Cmd::AlignRight);
    ui.type("Turn over");
    ui.settle();
    ASSERT_EQ(footer.getAreaRects().front().width(), printed);
    // The area may be wider than the window first shows, but the canvas must reach its right edge,
    // or the end of a right-aligned line could not be scrolled into view.
    EXPECT_GE(footer.canvas().size().width, footer.getAreaRects().front().right) << "the line ends out of sight";
}

TEST_F(TextDialogsTest, TheFieldsOfTheLaterPagesFooterPrintEachPagesOwnNumberAndTheDate) {
    openEditor();
    for (int number = 1; number <= 3; ++number) {
        const auto node = exam_->add({.text = "Stem" + MString{number} + ".", .answers = {"*1", "2"}});
        // The breaks put one question on each page, so the number in "Stem2." also tells the page
        // it must be on.
        if (number > 1) node->setPageBreak(true);
    }
    ui.click("CRichTextPg2Footer");
    ui.type("Page ");
    ui.chooseMenu(Cmd::InsertPageNumber);
    ui.type(" of the test, ");
    ui.chooseMenu(Cmd::InsertDate);
    ui.click("CPButOK");
    ASSERT_FALSE(findWindow<VHeaders>());

    LayoutHost host{*exam_->exam};
    ExamLayout layout{host};
    const auto pages = test::printedPages(layout, pathOf("footer.pdf").toUtf8());
    ASSERT_EQ(pages.size(), 3U);
    // The text was typed into the footer of the later pages, so the first page must print without
    // it.
    EXPECT_EQ(test::countOf(pages[0], "of the test"), 0) << pages[0];
    for (int page = 2; page <= 3; ++page) {
        const std::regex footer{"Page " + std::to_string(page) + R"( of the test, \d{1,2}/\d{1,2}/\d{4})"};
        EXPECT_TRUE(std::regex_search(pages[page - 1], footer)) << pages[page - 1];
        EXPECT_EQ(test::countOf(pages[page - 1], "Stem" + std::to_string(page) + "."), 1);
    }
}

} // namespace
} // namespace quillet

namespace quillet {
namespace {

// After each refused count the dialog stays open, so one script tries too many rows, then too many
// columns, and goes back to rows for the count that is accepted.
TEST_F(TextDialogsTest, CellCommandsKeepToTheTableAndRefuseCountsBeyondItsLimits) {
    openEditor();
    ui.type("Above");
    ui.press("Return");
    choose(Cmd::InsertTable, "VEditTbl", [&] {
        ui.enter("CSTEdNumOfRow", "2");
        ui.enter("CSTEdNumOfCol", "2");
        ui.click("CPButOK");
    });
    ui.type("x");
    const RtOffset cell = text()->getPlainText().find(u'x');

    text()->setSelection(1, 1);
    for (const Cmd command : {Cmd::ModifyTable, Cmd::InsertCells, Cmd::DeleteCells})
        EXPECT_FALSE(ui.isMenuItemEnabled(command)) << static_cast<int>(command);

    // A selection that begins above the table works on the cells it reaches.
    text()->setSelection(1, cell);
    choose(Cmd::InsertCells, "DInsCell", [&] {
        ui.click("CRButInsRow");
        ui.click("CRButRowBelow");
        ui.enter("CSTEdNum", "100");
        ui.expectAlert("Rows out of range. Must be from 1 to 99.");
        ui.click("CPButOK");
        ui.click("CRButInsCol");
        ui.enter("CSTEdNum", "33");
        ui.expectAlert("Columns out of range. Must be from 1 to 32.");
        ui.click("CPButOK");
        ui.click("CRButInsRow");
        ui.enter("CSTEdNum", "2");
        ui.click("CPButOK");
    });
    const FormattedTextAccess edited{text()};
    // The two rows made at first and the two inserted give four. The refused 33 columns left no
    // trace, so there are still two.
    EXPECT_EQ(rtGetTableRowCount(*edited, cell), 4);
    EXPECT_EQ(rtGetTableParInfo(*edited, cell)->table.columnCount, 2);
    EXPECT_EQ(text()->getPlainText().substring(0, 5), "Above");
}

} // namespace
} // namespace quillet

namespace quillet {
namespace {

// A failed save must keep the modified mark, since that mark is what tells the editor there is
// still something to store. The second save succeeds with no further typing, which shows that the
// text was kept too.
TEST_F(TextDialogsTest, HeadersThatCannotBeWrittenStayModifiedUntilASaveWorks) {
    launch();
    test::FailingDisk disk; // before the test opens, so that its store can be made to fail
    exam_.emplace(pathOf("Quiz.tst"));
    editor_ = &openWindow<VHeaders>(exam_->exam, VHeaders::Mode::Test);
    ui.click("CRichTextPg1Header");
    ui.type("Unit 4");
    ASSERT_TRUE(editor_->isModified());

    disk.arm(test::fillDiskAtWrite(1));
    ui.expectAlert("The headers and footers could not be saved.");
    EXPECT_FALSE(editor_->save());
    EXPECT_TRUE(editor_->isModified());

    // Arming without a fault lets the writes through again.
    disk.arm();
    EXPECT_TRUE(editor_->save());
    EXPECT_FALSE(editor_->isModified());
}

} // namespace
} // namespace quillet
