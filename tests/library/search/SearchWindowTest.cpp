/*
 * Drives the search window through the running program: it builds small testbanks on disk, enters
 * criteria, searches, and reads the results list back row by row. Expected choosers and alerts are
 * registered before the click that raises them. Tests that leave the search unsaved register a
 * last alert for the quit in `TearDown`. Saving, reopening, reverting, deleting and finding
 * related questions are checked both through the controls and through the files and documents
 * behind them.
 */
#include "library/search/SearchCommands.h"
#include "library/search/VSearchArchiveWin.h"
#include "model/documents/MBookDocument.h"
#include "model/documents/MSearchDocument.h"
#include "model/question/MQuestion.h"
#include "model/search/MPickingList.h"
#include "model/text/MFormattedText.h"
#include "platform/kit/ListBox.h"
#include "platform/os/FileSystem.h"
#include "support/AppFixture.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

namespace quillet {
namespace {

// The menu item number that asks for a saved search and opens it.
constexpr int kOpenSearch = 106;
/// Noon of a day long past, in seconds since 1970, so that a minute later is the same day everywhere.
constexpr std::int64_t kNoon = 1709640000;
constexpr std::int64_t kMinute = 60;

class SearchWindowTest : public test::AppFixture {
protected:
    void TearDown() override {
        // Runs after the test body, so an alert expected on a test's last line is the one this
        // quit raises.
        if (VMainWin::instance()) quit();
    }

    /// Leaves: questions 2 and 4 ask about photosynthesis, the others about leaves.
    MString makeTestbank(const MString& path) {
        // Questions are numbered from 1, so the even ones, 2 and 4, mention photosynthesis. The
        // bank is closed at the end so that the program finds a finished file.
        test::TestBank bank{path, "BIO"};
        bank.chapter("Plants").section("Leaves");
        for (int n = 1; n <= 4; ++n)
            bank.add({.type = QuestionType::Essay,
                      .text = n % 2 == 0 ? "Explain photosynthesis." : "Name a leaf.",
                      .difficulty = n});
        bank.close();
        return path;
    }

    /// A new search window, with one testbank file and a word query on the question texts.
    VSearchArchiveWin& newSearch(const MString& testbank, const char* words) {
        // The order matters: the file option is switched on before a file is added, and the
        // attributes page is chosen inside the second page of the outer tabs before its field is
        // filled.
        ui.chooseMenu(Cmd::NewSearch);
        ui.settle();
        auto* window = findWindow<VSearchArchiveWin>();
        EXPECT_NE(window, nullptr);
        ui.setChecked("CSrchArc.CCButFiles", true);
        ui.expectChooser(toSystemPath(testbank));
        ui.click("CSrchArc.CPButAddFile");
        ui.clickTab("CSrchArc.CNBookSearch", 1);
        ui.clickTab("CSrchArc.CNBookAttributes", 2);
        ui.enter("CSrchArc.CSTEdQuestion", words);
        return *window;
    }

    // Pass true for the first word search of a testbank, which has no index yet. Later searches
    // find the index kept and must not ask again.
    void search(bool asksToIndex = false) {
        if (asksToIndex) ui.expectAlert("One or more testbanks requires indexing. Continue?", "OK");
        ui.click("CSrchArc.CPButSearch");
        ui.settle();
    }

    /// The rows of the results list, as they read.
    std::vector<MString> resultRows(const VSearchArchiveWin& window) const {
        // The list is read by selecting one row at a time and asking the window which node that
        // is. Groups come back as "# " and their name, results as their ID label. List rows count
        // from 1 and the vector from 0, so row 2 is rows[1]. Nothing is selected afterwards, so a
        // caller has to click a row before acting on it.
        std::vector<MString> rows;
        auto& list = ui.get<kit::ListBox>("CSrchArc.OutlineList");
        for (int row = 1; row <= list.rowCount(); ++row) {
            const NodeList before = window.getSelectedNodes();
            list.deselectAll();
            list.setRowSelected(row);
            const auto node = window.getSelectedNodes().first();
            rows.push_back(node ? (node->holdsContent() ? node->getIDLabel() : u"# " + node->getName()) : MString{});
        }
        list.deselectAll();
        return rows;
    }

    MString previewedText(const VSearchArchiveWin& window) const {
        // Gives an empty text both when nothing is previewed and when the node, such as a group,
        // has no question.
        const auto node = window.getPreviewedNode();
        const auto question = node ? node->getQuestion() : nullptr;
        return question ? question->getText()->getPlainText() : MString{};
    }
};

TEST_F(SearchWindowTest, TheChoosersStartInTheTestbanksFolderAndTheFolderChooserOffersNoFileName) {
    launch();
    ui.chooseMenu(Cmd::NewSearch);
    ui.settle();
    ui.setChecked("CSrchArc.CCButFolders", true);
    ui.expectChooser("");
    ui.click("CSrchArc.CPButAddFolder");
    // `getFolderPath` takes the file name off, so the folder chooser starts in the bare folder.
    // The file chooser below starts with "Testbank.bok" proposed.
    EXPECT_EQ(ui.lastChooser().start, toSystemPath(getFolderPath(getTestbanksFolderPath("Testbank.bok"))));
    ui.setChecked("CSrchArc.CCButFiles", true);
    ui.expectChooser("");
    ui.click("CSrchArc.CPButAddFile");
    EXPECT_EQ(ui.lastChooser().start, toSystemPath(getTestbanksFolderPath("Testbank.bok")));
    ui.expectAlert("close without saving", "Yes");
}

TEST_F(SearchWindowTest, ASavedSearchComesBackWithItsCriteriaResultsAndPreviewAndAsksForAMovedTestbank) {
    const MString testbank = makeTestbank(pathOf("Bio.BOK"));
    launch();
    auto& window = newSearch(testbank, "photosynthesis");
    // There is no earlier search to go back to yet.
    EXPECT_FALSE(ui.isEnabled("CSrchArc.CPButRevert"));
    search(true);
    const std::vector<MString> found = resultRows(window);
    ASSERT_EQ(found.size(), 3u); // the section and its two questions
    EXPECT_EQ(found[0], u"# Leaves");
    // Row 1 is the group, so row 2 is the first hit, question 2.
    ui.clickCell("CSrchArc.OutlineList", {2});
    EXPECT_EQ(previewedText(window), u"Explain photosynthesis.");

    const MString saved = pathOf("Photosynthesis.src");
    ui.expectChooser(toSystemPath(saved));
    ui.click("CSrchArc.CPButSave");
    ui.settle();
    ASSERT_TRUE(fileExists(saved));
    EXPECT_FALSE(window.isModified());
    // Quitting makes sure that what comes back below was read from the saved file and not kept in
    // memory.
    quit();

    // The saved search still names the old place, so opening it has to ask where the testbank is
    // now.
    std::filesystem::create_directory(folder / "Moved");
    std::filesystem::rename(folder / "Bio.BOK", folder / "Moved/Bio.BOK");
    launch();
    ui.chooseMenu(Cmd::NewSearch);
    ui.settle();
    auto& reopened = *findWindow<VSearchArchiveWin>();
    // The choosers are answered in this order: first the saved search, then the moved testbank.
    ui.expectChooser(toSystemPath(saved));
    ui.expectChooser(toSystemPath(pathOf("Moved/Bio.BOK"))); // where is "Bio.BOK"?
    ui.chooseMenu(kOpenSearch);
    ui.settle();
    EXPECT_EQ(reopened.getPage(), VSearchArchiveWin::Page::Results);
    EXPECT_EQ(ui.text("CSrchArc.CSTEdQuestion"), "photosynthesis");
    EXPECT_EQ(resultRows(reopened), found);
    // The preview shows that the question can be read from the testbank's new place.
    ui.clickCell("CSrchArc.OutlineList", {3});
    EXPECT_EQ(previewedText(reopened), u"Explain photosynthesis.");
}

TEST_F(SearchWindowTest, SavingASearchWhoseFolderIsGoneAsksWhereToSaveIt) {
    const MString testbank = makeTestbank(pathOf("Bio.BOK"));
    launch();
    auto& window = newSearch(testbank, "photosynthesis");
    search(true);
    std::filesystem::create_directory(folder / "Searches");
    ui.expectChooser(toSystemPath(pathOf("Searches/Photosynthesis.src")));
    ui.click("CSrchArc.CPButSave");
    ui.settle();
    ASSERT_TRUE(fileExists(pathOf("Searches/Photosynthesis.src")));
    // The search stays open while the folder it was saved in disappears under it.
    std::filesystem::rename(folder / "Searches", folder / "Gone");

    // Deleting the group gives the window a change to save; without one it would not count as
    // modified.
    ui.clickCell("CSrchArc.OutlineList", {1});
    ui.press("Delete");
    ui.settle();
    ASSERT_TRUE(window.isModified());
    // The alert comes first and the chooser for the new place second; the save then goes to the
    // chosen path.
    ui.expectAlert("The directory for this search no longer exists. Choose a new directory for it.");
    ui.expectChooser(toSystemPath(pathOf("Photosynthesis.src")));
    ui.click("CSrchArc.CPButSave");
    ui.settle();
    EXPECT_TRUE(fileExists(pathOf("Photosynthesis.src")));
    EXPECT_FALSE(window.isModified());
}

TEST_F(SearchWindowTest, RevertBringsBackTheCriteriaAndResultsOfTheSearchBefore) {
    const MString testbank = makeTestbank(pathOf("Bio.BOK"));
    launch();
    auto& window = newSearch(testbank, "photosynthesis");
    search(true);
    const std::vector<MString> photosynthesis = resultRows(window);
    // The search has switched to the results, so the criteria page has to be brought back before
    // typing.
    ui.clickTab("CSrchArc.CNBookSearch", 1);
    ui.enter("CSrchArc.CSTEdQuestion", "leaf");
    // No indexing alert this time, because the first search left an index for Bio.BOK.
    search();
    ASSERT_NE(resultRows(window), photosynthesis);
    EXPECT_TRUE(ui.isEnabled("CSrchArc.CPButRevert"));

    ui.click("CSrchArc.CPButRevert");
    ui.settle();
    EXPECT_EQ(resultRows(window), photosynthesis);
    EXPECT_EQ(ui.text("CSrchArc.CSTEdQuestion"), "photosynthesis");
    // Only one step is kept: once reverted, the button is disabled again.
    EXPECT_FALSE(ui.isEnabled("CSrchArc.CPButRevert"));
    ui.expectAlert("close without saving", "Yes");
}

TEST_F(SearchWindowTest, DeletingResultsTakesEmptyGroupsAwayAndCheckedFirstListsAGroupTwice) {
    launch();
    // The query matches either word, so the four questions and their group make five rows.
    auto& window = newSearch(makeTestbank(pathOf("Bio.BOK")), "photosynthesis | leaf");
    search(true);
    ASSERT_EQ(resultRows(window).size(), 5u);

    ui.clickCell("CSrchArc.OutlineList", {2});
    ui.click("CSrchArc.CIButCheck");
    // The group is now listed once for its checked result and once for the unchecked ones: 2 + 4 =
    // 6 rows, with the second heading at rows[2].
    ui.pick("CSrchArc.CCBoxSortBy", "Checked first");
    const std::vector<MString> rows = resultRows(window);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], u"# Leaves");
    EXPECT_EQ(rows[2], u"# Leaves");

    // This takes the first heading and its one checked result: 6 - 2 = 4 rows. Deleting the new
    // first row then takes the other heading with its three results.
    ui.clickCell("CSrchArc.OutlineList", {1}); // a group takes its results with it
    ui.press("Delete");
    ui.settle();
    EXPECT_EQ(resultRows(window).size(), 4u);
    ui.clickCell("CSrchArc.OutlineList", {1});
    ui.press("Delete");
    ui.settle();
    EXPECT_TRUE(resultRows(window).empty());
    // The group has to leave the picking list itself, not just the view.
    EXPECT_TRUE(window.getPickingList()->getTopNode()->getChildren().isEmpty());
    ui.expectAlert("close without saving", "Yes");
}

TEST_F(SearchWindowTest, SaveAsKeepsOpenWorkingCopiesAndSaysWhenItFails) {
    const MString testbank = makeTestbank(pathOf("Bio.BOK"));
    launch();
    auto& window = newSearch(testbank, "photosynthesis");
    search(true);

    // Another document works on "Quiz.TMP": the search must not take that name.
    test::TestBank quiz{pathOf("Quiz.BOK")};
    // Closed first, so that the document below can open the file and make its own working copy.
    quiz.close();
    const auto open = makeRef<MBookDocument>(pathOf("Quiz.BOK"));
    ASSERT_TRUE(open->openWorkingCopy() && open->openStore(true));
    const MString working = open->getStorePath();
    ASSERT_TRUE(getFileName(working).equals(u"Quiz.TMP", Case::Ignore));
    const auto before = os::readFile(toSystemPath(working));
    // Saving as "Quiz.src" would need the working name "Quiz.TMP" that the open testbank holds.
    // The command must fail, leave those bytes alone and keep the search modified.
    ui.expectAlert("Sorry that file is busy or is on a locked volume and cannot be deleted.");
    EXPECT_FALSE(CCommand::execute(std::make_unique<CSearchSaveAs>(window, pathOf("Quiz.src"))));
    EXPECT_EQ(os::readFile(toSystemPath(working)), before);
    EXPECT_TRUE(window.isModified());

    // A place where no file can be written, whoever runs the test.
    ui.expectAlert("Sorry, unable to save new search.");
    // "Bio.BOK" is a file, so no path can lie beneath it, whatever rights the user has.
    EXPECT_FALSE(CCommand::execute(std::make_unique<CSearchSaveAs>(window, pathOf("Bio.BOK/Bio.src"))));
    EXPECT_TRUE(window.isModified());

    // Onto its own name, it saves what has changed since.
    const MString target = pathOf("Bio.src");
    ASSERT_TRUE(CCommand::execute(std::make_unique<CSearchSaveAs>(window, target)));
    EXPECT_FALSE(window.isModified());
    ui.clickCell("CSrchArc.OutlineList", {1});
    ui.press("Delete");
    ui.settle();
    ASSERT_TRUE(window.isModified());
    ASSERT_TRUE(CCommand::execute(std::make_unique<CSearchSaveAs>(window, target)));
    EXPECT_FALSE(window.isModified());
    // A second document reads the file afresh; no groups left means that the deletion was written
    // too, not only the first save.
    const auto reread = makeRef<MSearchDocument>(target);
    ASSERT_TRUE(reread->openWorkingCopy() && reread->openStore(false));
    EXPECT_EQ(reread->getPickingList()->getTopNode()->getChildCount(), 0);
}

TEST_F(SearchWindowTest, FindRelatedListsTheCopiesOfTheQuestionWhoseIDIsTyped) {
    test::TestBank bio{pathOf("Bio.BOK"), "BIO"};
    bio.chapter("Plants").section("Leaves");
    const auto original = bio.add({.text = "Explain photosynthesis."});
    // Another question of the same day, a minute later.
    original->getQuestion()->stampCreationDate(kNoon);
    bio.add({.text = "Name a leaf."})->getQuestion()->stampCreationDate(kNoon + kMinute);
    test::TestBank chem{pathOf("Chem.BOK"), "CHEM"};
    chem.chapter("Energy").section("Light");
    chem.add({.text = "To be replaced."})->copyContentFrom(*original);
    // The label is taken while the bank is open, to be typed into the dialog later.
    const MString id = original->getLabel();
    bio.close();
    chem.close();

    launch();
    auto& window = newSearch(pathOf("Bio.BOK"), "");
    // Back to the page with the file list, to add the second testbank. The file option is still
    // on.
    ui.clickTab("CSrchArc.CNBookSearch", 0);
    ui.expectChooser(toSystemPath(pathOf("Chem.BOK")));
    ui.click("CSrchArc.CPButAddFile");
    // The function runs when the dialog appears, which is during the menu command below.
    ui.expectDialog("CBookJump", [&] {
        EXPECT_EQ(ui.text("CTArea1"), "Enter ID:");
        ui.enter("CSTEd1", id.toUtf8());
        ui.click("CPButOK");
    });
    ui.chooseMenu(Cmd::FindRelated);
    ui.settle();
    EXPECT_EQ(window.getPage(), VSearchArchiveWin::Page::Results);
    const std::vector<MString> rows = resultRows(window);
    // Two groups with one question each. "Name a leaf." stays out although it was created on the
    // same day.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], u"# Leaves");
    EXPECT_EQ(rows[2], u"# Light");
    ui.expectAlert("close without saving", "Yes");
}

} // namespace
} // namespace quillet
