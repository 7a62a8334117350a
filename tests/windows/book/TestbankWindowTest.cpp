#include "model/prefs/Preferences.h"
#include "model/sets/MBook.h"
#include "shell/VStartupWin.h"
#include "support/AppFixture.h"
#include "support/FailingDisk.h"
#include "windows/book/VBookWin.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

class TestbankWindowTest : public test::AppFixture {
protected:
    void SetUp() override {
        launch();
        setPreference(Pref::TestbankEditingDisabled, 0);
    }
    void TearDown() override { quit(); }

    MString savedTestbank() {
        test::TestBank bank{pathOf("Algebra.BOK")};
        bank.chapter("Numbers").section("Primes");
        bank.add({.text = "Which of these numbers is prime?", .answers = {"21", "27", "*29", "33"}});
        bank.close();
        return bank.path;
    }

    VBookWin& bookWindow() { return documentWindow<VBookWin>(); }
};

TEST_F(TestbankWindowTest, ASaveThatFailsOnClosingKeepsTheWindowAndItsChange) {
    const MString path = savedTestbank();
    test::FailingDisk disk;
    auto& window = dynamic_cast<VBookWin&>(open(path));
    ui.clickCell("OutlineList", {1});
    ui.chooseMenu(Cmd::AddQuestion);
    ASSERT_EQ(window.getBook()->questionCount(), 2);

    disk.arm(test::fillDiskAtWrite(1));
    ui.expectAlert("Do you want to save your changes to the testbank Algebra.BOK?", "Yes");
    ui.expectAlert("");
    ui.click("CPButCloseTestbank");
    ui.settle();
    ASSERT_EQ(&bookWindow(), &window);
    EXPECT_TRUE(window.isModified());

    disk.arm();
    ui.expectAlert("Do you want to save your changes to the testbank Algebra.BOK?", "Yes");
    ui.click("CPButCloseTestbank");
    ui.settle();
    EXPECT_TRUE(mainWindow().paneWindow<VStartupWin>(VMainWin::Pane::Document));
    EXPECT_EQ(dynamic_cast<VBookWin&>(open(path)).getBook()->questionCount(), 2);
}

TEST_F(TestbankWindowTest, EditedInPlaceAStoreThatCannotBeWrittenKeepsTheWindowUnlessTheUserLetsItGo) {
    useTitleFile("Quillet\nbook auto-save = true\n");
    launch();
    setPreference(Pref::TestbankEditingDisabled, 0);
    const MString path = savedTestbank();
    test::FailingDisk disk;
    auto& window = dynamic_cast<VBookWin&>(open(path));
    ui.clickCell("OutlineList", {1});
    ui.chooseMenu(Cmd::AddQuestion);

    disk.arm(test::fillDiskAtWrite(1));
    ui.expectAlert("");
    ui.expectAlert("could not be saved. Do you want to close it and lose them?", "No");
    ui.click("CPButCloseTestbank");
    ui.settle();
    ASSERT_EQ(&bookWindow(), &window);
    EXPECT_TRUE(window.isModified());

    disk.arm();
    ui.click("CPButCloseTestbank");
    ui.settle();
    EXPECT_TRUE(mainWindow().paneWindow<VStartupWin>(VMainWin::Pane::Document));
    EXPECT_EQ(dynamic_cast<VBookWin&>(open(path)).getBook()->questionCount(), 2);
}

} // namespace
} // namespace quillet
