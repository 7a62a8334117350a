/*
 * Drives the library pane of the running program: adding and deleting resources, carrying
 * questions into tests and testbanks, searching, printing, and the test wizard. Most tests first
 * put a testbank into the saved library, then launch, then work on the outline list by row number,
 * where rows count from 1 and only expanded rows are counted. Dialogs and alerts are scripted
 * before the action that opens them. A test that leaves a changed document behind ends by queueing
 * the answer to the save question, which comes when TearDown quits the program.
 */
#include "commands/structure/CCopy.h"
#include "library/VLibraryWindow.h"
#include "model/library/Library.h"
#include "model/library/MRemoteNode.h"
#include "model/outline/MNode.h"
#include "model/prefs/DefaultExam.h"
#include "model/prefs/Preferences.h"
#include "model/sets/MBook.h"
#include "model/sets/MExam.h"
#include "platform/kit/qt/Native.h"
#include "platform/os/FileSystem.h"
#include "shell/toolbar/EditToolbar.h"
#include "support/AppFixture.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"
#include "windows/book/VBookWin.h"
#include "windows/test/VExamWin.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

namespace quillet {
namespace {

class LibraryWindowTest : public test::AppFixture {
protected:
    // The library file outlives a run, so it is removed here to let each test start from an empty
    // list. Fixed row numbers depend on that.
    LibraryWindowTest() { os::removeFile(toSystemPath(getPrefsFolderPath("library.qll"))); }
    void TearDown() override { quit(); }

    /// Listed in the library before the program starts.
    MString listedTestbank() {
        // Fully expanded in the library list, this testbank takes six rows: the testbank in row 1,
        // the chapter in 2, the section in 3, and the questions about 7, 9 and 11 in rows 4 to 6.
        test::TestBank bank{pathOf("Algebra.BOK")};
        bank.chapter("Numbers").section("Primes");
        bank.add({.text = "Is 7 prime?", .answers = {"*Yes", "No"}});
        bank.add({.text = "Is 9 prime?", .answers = {"Yes", "*No"}});
        bank.add({.text = "Is 11 prime?", .answers = {"*Yes", "No"}});
        bank.close();
        // The library document has to be open while an entry is added. It is closed again before
        // the caller launches the program.
        openLibraryDocument();
        EXPECT_TRUE(addTestbankToLibrary(bank.path));
        closeLibraryDocument();
        return bank.path;
    }

    MString emptyTest() {
        // Only the file is wanted, so the test is closed at once and its path returned.
        test::TestExam exam{pathOf("Quiz.tst")};
        exam.close();
        return exam.path;
    }
};

TEST_F(LibraryWindowTest, ABlankTextFieldAddedToTheLibraryIsAnnouncedSelectedAndTakenAwayByDelete) {
    launch();
    auto& library = *mainWindow().paneWindow<VLibraryWindow>(VMainWin::Pane::Library);
    ui.expectAlert("was added to My Resources");
    ui.chooseMenu(Cmd::AddTextFieldToLibrary);
    ui.settle();
    ASSERT_EQ(library.getPage(), VLibraryWindow::Page::Resources);
    const NodeList added = library.getSelectedNodes();
    ASSERT_EQ(added.count(), 1);
    const auto group = added.first()->getParent();
    // Counted after the field was added, so deleting it has to give one less.
    const int before = group->getChildCount();

    // The teacher clicks the selected row, and so into the library, and deletes it.
    const int row = ui.get<kit::ListBox>("CLibraryWin.OutlineListRes").selectedRow();
    ASSERT_GT(row, 0);
    ui.clickCell("CLibraryWin.OutlineListRes", {row});
    ui.expectAlert("Are you sure you want to delete the selected items?", "OK");
    ui.chooseMenu(Cmd::Delete);
    ui.settle();
    EXPECT_EQ(group->getChildCount(), before - 1);
}

TEST_F(LibraryWindowTest, AMissingTestbankIsListedAsBrokenAndTakenOffTheList) {
    // The testbank is listed first and its file removed afterwards, which leaves an entry that
    // points to nothing when the program starts.
    os::removeFile(toSystemPath(listedTestbank()));
    ui.expectDialog("BrokenLinks", [this] {
        EXPECT_EQ(ui.text("CMTEdTBList"), "Algebra (Algebra.BOK)\n");
        ui.press("Return");
    });
    launch(false);
    openLibraryDocument();
    EXPECT_EQ(countLibraryTestbanks(), 0);
}

TEST_F(LibraryWindowTest, QuestionsGoIntoTheTestByDraggingAndByMultipleItems) {
    listedTestbank();
    launch(false);
    // The cast to a reference throws if another kind of window opens, so the test cannot go on
    // with the wrong one.
    auto& test = dynamic_cast<VExamWin&>(open(emptyTest()));
    // The order matters: each expansion uncovers the row that the next one opens.
    for (const int row : {1, 2, 3}) ui.clickExpandControl("CLibraryWin.OutlineList", row);
    const auto texts = [&] { return test::questionTexts(*test.getProblemSet()->getTopNode()); };

    // Row 5 is the second question, "Is 9 prime?".
    ui.drag("CLibraryWin.OutlineList", ui.get<kit::ListBox>("CLibraryWin.OutlineList").contentRect({5}).center(),
            "CExam.SPanl1", {200, 100});
    EXPECT_EQ(texts(), (std::vector<MString>{"Is 9 prime?"}));

    // Row 3 is the section with all three questions. One of them is already in the test, so asking
    // for two can only give three different texts if the questions about 7 and 11 are taken.
    ui.clickCell("CLibraryWin.OutlineList", {3});
    ui.expectDialog("CAddMultiple", [this] {
        ui.enter("CSTEdNumToTransfer", "2");
        ui.press("Return");
    });
    ui.click("CPButMultipleItems");
    const auto all = texts();
    ASSERT_EQ(all.size(), 3U);
    EXPECT_EQ(std::set(all.begin(), all.end()).size(), 3U) << "a question that the test has is not taken again";
    EXPECT_TRUE(test.isModified());
    // Answers the question that quitting raises for the changed test.
    ui.expectAlert("Do you want to save the test", "No");
}

TEST_F(LibraryWindowTest, AChapterTakenWithItsOwnSectionSelectedTooBringsEachQuestionOnce) {
    listedTestbank();
    launch(false);
    auto& test = dynamic_cast<VExamWin&>(open(emptyTest()));
    auto& library = *mainWindow().paneWindow<VLibraryWindow>(VMainWin::Pane::Library);
    for (const int row : {1, 2}) ui.clickExpandControl("CLibraryWin.OutlineList", row);
    const auto selectChapterAndSection = [&] {
        ui.clickCell("CLibraryWin.OutlineList", {2});
        // The shift click extends the selection from the chapter in row 2 to its section in row 3.
        // The questions are now covered twice, once through each node.
        ui.clickCell("CLibraryWin.OutlineList", {3}, test::kShift);
        ASSERT_EQ(library.getSelectedNodes().count(), 2);
    };
    const auto texts = [&] { return test::questionTexts(*test.getProblemSet()->getTopNode()); };
    const std::vector<MString> once{"Is 7 prime?", "Is 9 prime?", "Is 11 prime?"};

    selectChapterAndSection();
    ui.drag("CLibraryWin.OutlineList", ui.get<kit::ListBox>("CLibraryWin.OutlineList").contentRect({3}).center(),
            "CExam.SPanl1", {200, 100});
    EXPECT_EQ(texts(), once);

    selectChapterAndSection();
    ui.chooseMenu(Cmd::Copy);
    // With nothing selected in the test, the pasted questions are expected after those already
    // there.
    test.selectNodes({});
    ASSERT_TRUE(test.run<CPasteCommand>(test));
    // The paste brings a second set, since these questions are in the test already, but each one
    // only once within that set.
    std::vector<MString> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(texts(), twice);
    ui.expectAlert("Do you want to save the test", "No");
}

TEST_F(LibraryWindowTest, AChapterGoesIntoAnotherTestbankOnlyWhereItKeepsTheOutlinesDepth) {
    listedTestbank();
    test::TestBank mine{pathOf("Mine.BOK")};
    mine.chapter("Halves");
    // Added straight below the chapter, so this outline is one level shallower than that of the
    // library's testbank.
    test::addQuestion(*mine.node(1), {.text = "What is half of 8?"});
    mine.close();
    launch(false);
    // The testbank window has to accept changes, so the preference that disables editing is
    // switched off before it opens.
    setPreference(Pref::TestbankEditingDisabled, 0);
    for (const int row : {1, 2}) ui.clickExpandControl("CLibraryWin.OutlineList", row);
    auto& window = dynamic_cast<VBookWin&>(open(mine.path));
    const auto& library = ui.get<kit::ListBox>("CLibraryWin.OutlineList");
    // Measured once, before any drop. "Halves" stays in row 1, because the accepted section lands
    // behind it.
    const gfx::Rect halves = ui.get<kit::ListBox>("CBook.OutlineList").contentRect({1});
    const auto dropOnHalves = [&](int row) {
        ui.clickCell("CLibraryWin.OutlineList", {row});
        // The drop point lies two pixels above the lower edge of the row for "Halves".
        ui.drag("CLibraryWin.OutlineList", library.contentRect({row}).center(), "CBook.OutlineList",
                {halves.left + 60, halves.bottom - 2});
        ui.settle();
    };
    const auto top = window.getBook()->getTopNode();

    // The chapter holds a section of questions, where this testbank's chapters hold questions.
    dropOnHalves(2);
    EXPECT_EQ(top->getChildCount(), 1);

    // Row 3 is the section "Primes". It holds questions directly, as "Halves" does, so it fits in
    // as a second chapter.
    dropOnHalves(3);
    ASSERT_EQ(top->getChildCount(), 2);
    EXPECT_EQ(top->getChild(2)->getName(), "Primes");
    EXPECT_EQ(top->getChild(2)->getLevelsBelow(), 1);

    // Nor does a copy of it come in by the clipboard.
    ui.clickCell("CLibraryWin.OutlineList", {2});
    ui.chooseMenu(Cmd::Copy);
    window.selectNodes(NodeList{top->getChild(1)});
    ui.expectAlert("have more or fewer levels than those of this testbank, and were left out:\nNumbers");
    // The paste reports false because the copied chapter was the only thing on the clipboard and
    // it was left out.
    EXPECT_FALSE(window.run<CPasteCommand>(window));
    EXPECT_EQ(top->getChildCount(), 2);
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(LibraryWindowTest, SearchingTheSelectedTestbankListsOnlyTheQuestionsFoundUntilItIsReverted) {
    listedTestbank();
    launch(false);
    const auto& list = ui.get<kit::ListBox>("CLibraryWin.OutlineList");
    for (const int row : {1, 2, 3}) ui.clickExpandControl("CLibraryWin.OutlineList", row);
    // The testbank, its chapter, its section and three questions.
    ASSERT_EQ(list.rowCount(), 6);

    // The search works on the selected testbank, so its row has to be selected before the menu
    // item is checked.
    ui.clickCell("CLibraryWin.OutlineList", {1});
    ASSERT_TRUE(ui.isMenuItemEnabled(Cmd::SearchTestbank));
    ui.expectDialog("DSearch", [this] {
        ui.enter("CSTEdQuestionWords", "9");
        // Queued inside the dialog's script, since the result is announced while the search dialog
        // is still being answered.
        ui.expectAlert("1 question(s) found in the search.");
        ui.click("CPButOK");
    });
    ui.chooseMenu(Cmd::SearchTestbank);
    EXPECT_EQ(list.rowCount(), 4) << "the testbank, its chapter and section, and the one question found";

    ASSERT_TRUE(ui.isMenuItemEnabled(Cmd::RevertSearch));
    ui.chooseMenu(Cmd::RevertSearch);
    EXPECT_EQ(list.rowCount(), 6) << "every question shows again";
    EXPECT_FALSE(ui.isMenuItemEnabled(Cmd::RevertSearch));
}

TEST_F(LibraryWindowTest, TestbankInformationTellsApartTwoTestbanksOfTheSameName) {
    const MString first = listedTestbank();
    std::filesystem::create_directories(folder / "copy");
    // The same file name in another folder, so only the path can tell the two entries apart.
    std::filesystem::copy_file(toSystemPath(first), folder / "copy/Algebra.BOK");
    const MString second = pathOf("copy/Algebra.BOK");
    openLibraryDocument();
    ASSERT_TRUE(addTestbankToLibrary(second));
    closeLibraryDocument();
    launch(false);
    open(emptyTest());

    // Nothing is expanded here, so the testbanks stand in rows 1 and 2 in the order in which they
    // were added.
    for (const auto& [row, path] : {std::pair{1, first}, std::pair{2, second}}) {
        ui.clickCell("CLibraryWin.OutlineList", {row});
        ASSERT_TRUE(ui.isMenuItemEnabled(Cmd::DocumentInfo));
        ui.expectDialog("CDocInfo", [&] {
            EXPECT_EQ(ui.text("CTAreaDocPath"), path.toUtf8());
            // Both copies hold the same three questions, so this number is equal for the two rows.
            EXPECT_EQ(ui.text("CTAreaQuests"), "3");
            ui.press("Return");
        });
        ui.chooseMenu(Cmd::DocumentInfo);
    }
}

TEST_F(LibraryWindowTest, PrintWhileTheLibraryHasTheFocusPrintsTheTestBesideIt) {
    listedTestbank();
    launch(false);
    open(emptyTest());
    // The click moves the focus from the test to the library, so the print tool is used with a
    // testbank selected.
    ui.clickCell("CLibraryWin.OutlineList", {1});
    // The dialog is the one for printing a test, and its appearance is what is checked. Escape
    // leaves it without printing.
    ui.expectDialog("CExamPrint", [this] { ui.press("Escape"); });
    ui.clickTool(kCommandToolbar, Tool::Print);
}

TEST_F(LibraryWindowTest, TheWizardTakesTheQuestionsOfATestbankOpenInItsWindowAsTheyStandThere) {
    const MString path = listedTestbank();
    launch(false);
    setPreference(Pref::TestbankEditingDisabled, 0);
    auto& testbank = dynamic_cast<VBookWin&>(open(path));
    for (const int row : {1, 2}) ui.clickExpandControl("OutlineList", row);
    // This window's list has no row for the testbank itself: the chapter is row 1, the section 2
    // and the questions 3 to 5. The new question is thus added with the last one selected.
    ui.clickCell("OutlineList", {5});
    ui.chooseMenu(Cmd::AddQuestion);
    ASSERT_EQ(testbank.getBook()->questionCount(), 4);

    // The test takes the testbank's place only once it holds the questions, so the teacher may still keep the testbank.
    const auto askTheWizardForEveryQuestion = [this](const char* answerAboutTheTestbank) {
        ui.clickCell("CLibraryWin.OutlineList", {1});
        ui.expectAlert("OK to use the testbank", "Yes");
        ui.expectDialog("CTestWiz", [this] {
            ui.enter("CSTEdTestName", u"Primes");
            ui.click("CPButNext");
            ui.click("CPButNext");
            ui.click("CRButSelBySpecific");
            ui.click("CPButNext");
            // The shift click extends the selection to row 4, which takes in all four questions,
            // the unsaved blank one included.
            ui.clickCell("CLBoxSelSpecific", {4, 1}, test::kShift);
            ui.click("CPButNext");
            ui.click("CPButFinish");
        });
        // Queued after the wizard's dialog, because this question comes once the wizard has
        // finished.
        ui.expectAlert("Do you want to save your changes to the testbank Algebra.BOK?", answerAboutTheTestbank);
        ui.chooseMenu(Cmd::TestWizard);
    };
    // Cancel must leave the same window open with its change still unsaved.
    askTheWizardForEveryQuestion("Cancel");
    ASSERT_EQ(&documentWindow<VBookWin>(), &testbank);
    EXPECT_TRUE(testbank.isModified());

    // No gives up the change in the testbank, yet the blank question still reaches the test, as
    // the empty text expected below shows.
    askTheWizardForEveryQuestion("No");
    auto& test = documentWindow<VExamWin>();
    auto texts = test::questionTexts(*test.getProblemSet()->getTopNode());
    // Sorted so that the order chosen by the wizard does not matter. The empty text comes first,
    // and "Is 11" stands before "Is 7" because the comparison goes by characters.
    std::ranges::sort(texts);
    EXPECT_EQ(texts, (std::vector<MString>{"", "Is 11 prime?", "Is 7 prime?", "Is 9 prime?"}));
    EXPECT_TRUE(getExamText(*test.getExam(), Pref::FirstPageHeader)->getPlainText().startsWith("Primes\r"))
        << "the page heading is the test's name";
    // A testbank left locked after the wizard could not be used freely from the library, so the
    // entry must be unlocked again.
    EXPECT_FALSE(isTestbankLocked(*findLibraryEntry(path)));
    ui.expectAlert("Do you want to save the test", "No");
}

TEST_F(LibraryWindowTest, DecliningTheSelectedTestbankLetsTheTeacherBuildTheTestFromAnother) {
    listedTestbank();
    test::TestBank other{pathOf("Chemistry.BOK")};
    // Two chapters, so the wizard's chapter list can be told from that of Algebra, which has only
    // one.
    other.chapter("Atoms").section("Moles");
    other.add({.text = "How many moles?", .answers = {"*One", "Two"}});
    other.chapter("Bonds").section("Ions");
    other.add({.text = "Which is an ion?", .answers = {"*Na+", "Ne"}});
    other.close();
    openLibraryDocument();
    ASSERT_TRUE(addTestbankToLibrary(other.path));
    closeLibraryDocument();
    launch(false);

    ui.clickCell("CLibraryWin.OutlineList", {1});
    // Refusing the selected testbank is what leads to the dialog with the list of testbanks.
    ui.expectAlert("OK to use the testbank \"Algebra", "No");
    ui.expectDialog("WizardTestbank", [this] {
        EXPECT_EQ(ui.rows("LBoxTestbanks", 2), (std::vector<std::string>{"Algebra.BOK", "Chemistry.BOK"}));
        EXPECT_EQ(ui.get<kit::ListBox>("LBoxTestbanks").selectedRow(), 2) << "the declined one is not offered first";
        ui.click("CPButOK");
    });
    ui.expectDialog("CTestWiz", [this] {
        ui.enter("CSTEdTestName", u"Moles");
        ui.click("CPButNext");
        EXPECT_EQ(ui.rows("CLBoxChapters"), (std::vector<std::string>{"Chapter 1  Atoms", "Chapter 2  Bonds"}));
        // Extends the selection from the first chapter to the second, which the next page sums up
        // as "1-2".
        ui.clickCell("CLBoxChapters", {2}, test::kShift);
        ui.click("CPButNext");
        EXPECT_EQ(ui.text("CTAreaSelChaps"), "Chapter(s): 1-2");
        // The wizard is cancelled, so no test is made and nothing asks to be saved.
        ui.click("CPButCancel");
    });
    ui.chooseMenu(Cmd::TestWizard);

    // A testbank not yet in the library is added there and then; cancelling the choice ends the wizard unstarted.
    test::TestBank third{pathOf("Physics.BOK")};
    third.chapter("Forces").section("Newton");
    third.add({.text = "What is a newton?", .answers = {"*kg m/s2", "m/s"}});
    third.close();
    ui.clickCell("CLibraryWin.OutlineList", {1});
    ui.expectAlert("OK to use the testbank \"Algebra", "No");
    ui.expectDialog("WizardTestbank", [&] {
        // The chooser opens from within the dialog, so its answer is queued just before the click
        // on the button.
        ui.expectChooser(third.path.toUtf8());
        ui.click("PButAddTestbank");
        EXPECT_EQ(ui.rows("LBoxTestbanks", 2),
                  (std::vector<std::string>{"Algebra.BOK", "Chemistry.BOK", "Physics.BOK"}));
        // The testbank just added becomes the selected row, in place of the one that would
        // otherwise be offered.
        EXPECT_EQ(ui.get<kit::ListBox>("LBoxTestbanks").selectedRow(), 3);
        ui.press("Escape");
    });
    ui.chooseMenu(Cmd::TestWizard);
    // Escape ends the wizard but does not take back the addition to the library.
    EXPECT_TRUE(isTestbankInLibrary(third.path));
}

TEST_F(LibraryWindowTest, AGreyedRowStaysReadableOnWhiteAndWhenSelected) {
    test::TestBank bank{pathOf("Geometry.BOK")};
    bank.chapter("Shapes").section("Circles");
    bank.add({.text = "Is a circle round?", .answers = {"*Yes", "No"}});
    // A chapter without questions, which is the row expected to be greyed.
    bank.chapter("Empty chapter");
    bank.close();
    openLibraryDocument();
    ASSERT_TRUE(addTestbankToLibrary(bank.path));
    closeLibraryDocument();
    launch(false);
    constexpr const char* kList = "CLibraryWin.OutlineList";
    // Opening only the testbank gives three rows: the testbank, "Shapes" and "Empty chapter". The
    // inks below are in that order.
    ui.clickExpandControl(kList, 1);
    const auto& list = ui.get<kit::ListBox>(kList);
    ASSERT_EQ(list.rowCount(), 3);
    // The darkest ink of each line of text, from the top.
    const auto lineInks = [&] {
        // Reads the colours from a picture of the list as it is really drawn, not from a colour
        // setting.
        const QImage image = ui.widget(kList).native().outer->grab().toImage();
        std::vector<int> inks;
        bool inLine = false;
        // Two pixels are left out on each side, so that the frame is not taken for text.
        for (int y = 2; y < image.height() - 2; ++y) {
            int darkest = 255;
            for (int x = 2; x < image.width() - 2; ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
            // A pixel row counts as text if its darkest pixel is below 200 on the scale from 0 for
            // black to 255 for white. Pixel rows of 255, 120, 40 and 255 make one line of text
            // with the ink 40.
            const bool ink = darkest < 200;
            if (ink && !inLine) inks.push_back(darkest);
            if (ink) inks.back() = std::min(inks.back(), darkest);
            inLine = ink;
        }
        return inks;
    };
    // The unselected state has to come first, since the click in the second pass selects the empty
    // chapter.
    for (const bool selected : {false, true}) {
        if (selected) ui.clickCell(kList, {3});
        const std::vector<int> inks = lineInks();
        ASSERT_EQ(inks.size(), 3U);
        EXPECT_LT(inks[1], 60) << "a chapter with questions";
        // If "Shapes" is drawn at 30, for example, the empty chapter has to lie between 71 and
        // 149: clearly lighter, but still readable.
        EXPECT_GT(inks[2], inks[1] + 40) << "the empty chapter is greyed";
        EXPECT_LT(inks[2], 150) << "and yet dark enough to read; selected: " << selected;
    }
}

} // namespace
} // namespace quillet
