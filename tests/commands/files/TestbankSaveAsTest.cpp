/*
 * Checks what saving an open testbank under another name does to the files on disk, the window's
 * document and the list of recent testbanks. The fixture builds Algebra.BOK, keeps its bytes and
 * opens it. Each test queues the chooser's answer before it gives the command, because the command
 * asks while it runs. Afterwards the tests compare disk, document path and recent list with what
 * they were.
 */
#include "model/prefs/Preferences.h"
#include "model/prefs/RecentFiles.h"
#include "platform/os/FileSystem.h"
#include "support/AppFixture.h"
#include "support/FailingDisk.h"
#include "windows/book/VBookWin.h"
#include "windows/options/DQuestTypeHeader.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

/// A testbank open for editing in the main window.
class TestbankSaveAsTest : public AppFixture {
protected:
    TestbankSaveAsTest() {
        TestBank bank{pathOf("Algebra.BOK")};
        bank.chapter("Numbers").section("Sums").add({.text = "1 + 1 = ?", .answers = {"1", "*2"}});
        bank.close();
        // Read after the bank is closed and before the window opens, so later comparisons show
        // whether saving the copy touched the source file.
        original = os::readFile(folder / "Algebra.BOK");
        setPreference(Pref::TestbankEditingDisabled, 0);
        window = &dynamic_cast<VBookWin&>(open(pathOf("Algebra.BOK")));
    }

    std::vector<MString> recentPaths() const {
        std::vector<MString> paths;
        for (const RecentFile& file : getRecentFiles(RecentList::Testbanks)) paths.push_back(file.path);
        return paths;
    }

    Bytes original;
    VBookWin* window = nullptr;
};

TEST_F(TestbankSaveAsTest, ANameThatDiffersOnlyInCaseIsAnotherFileAndGetsTheCopy) {
    ui.expectChooser(folder / "ALGEBRA.BOK");
    ui.chooseMenu(Cmd::SaveTestbankAs);

    // Two names that differ only in case must give two files, so this needs a file system that
    // tells case apart.
    EXPECT_TRUE(os::isFile(folder / "ALGEBRA.BOK"));
    EXPECT_EQ(os::readFile(folder / "Algebra.BOK"), original);
    EXPECT_EQ(window->getDocument()->getUserPath(), pathOf("ALGEBRA.BOK"));
    EXPECT_EQ(recentPaths().front(), pathOf("ALGEBRA.BOK"));
    EXPECT_FALSE(window->isModified());
}

TEST_F(TestbankSaveAsTest, AFailedWriteLeavesNoCopyNoRecentEntryAndTheTestbankAsItWas) {
    FailingDisk disk{fillDiskAtWrite(1)};
    window->markModified();
    ui.expectChooser(folder / "Copy.BOK");
    ui.expectAlert("unable to save new testbank");
    ui.chooseMenu(Cmd::SaveTestbankAs);
    disk.arm();

    EXPECT_FALSE(os::isFile(folder / "Copy.BOK"));
    EXPECT_EQ(os::readFile(folder / "Algebra.BOK"), original);
    EXPECT_EQ(window->getDocument()->getUserPath(), pathOf("Algebra.BOK"));
    EXPECT_THAT(recentPaths(), testing::Not(testing::Contains(pathOf("Copy.BOK"))));
    EXPECT_TRUE(window->isModified());
}

TEST_F(TestbankSaveAsTest, AnotherWindowOfTheTestbankThatWillNotCloseStopsItWithNothingChanged) {
    // Typing into the headers window leaves an unsaved change there, which makes it ask before
    // closing; the answer Cancel must stop the whole save.
    window->doCommand(Cmd::QuestionTypeHeaders);
    ui.clickAt("CRichText2", {5, 5});
    ui.type("Unsaved heading");
    ui.expectChooser(folder / "Copy.BOK");
    ui.expectAlert("Do you want to save changes before you close the editor?", "Cancel");
    window->doCommand(Cmd::SaveTestbankAs);

    EXPECT_FALSE(os::isFile(folder / "Copy.BOK"));
    EXPECT_EQ(window->getDocument()->getUserPath(), pathOf("Algebra.BOK"));
    EXPECT_THAT(recentPaths(), testing::Not(testing::Contains(pathOf("Copy.BOK"))));
    auto* headers = findWindow<DQuestTypeHeader>();
    ASSERT_TRUE(headers);
    EXPECT_TRUE(headers->isModified());
    // Clears the change the test typed, so that closing this window later has nothing to ask
    // about.
    headers->markSaved();
}

} // namespace
} // namespace quillet::test
