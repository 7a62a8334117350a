#include "shell/VStartupWin.h"
#include "support/AppFixture.h"
#include "support/FailingDisk.h"
#include "windows/test/VExamWin.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

class TestWindowTest : public test::AppFixture {
protected:
    void TearDown() override { quit(); }

    MString savedTest() {
        test::TestExam exam{pathOf("Quiz.tst")};
        exam.add({.text = "Which of these numbers is prime?", .answers = {"21", "27", "*29", "33"}});
        exam.close();
        return exam.path;
    }
};

TEST_F(TestWindowTest, ClosingTheTestGivesThePaneBackToTheStartUpWindow) {
    const MString path = savedTest();
    open(path);
    ASSERT_NO_THROW(documentWindow<VExamWin>());
    ui.click("CPButCloseExam");
    ui.settle();
    EXPECT_TRUE(mainWindow().paneWindow<VStartupWin>(VMainWin::Pane::Document));
    EXPECT_FALSE(ui.isMenuItemEnabled(Cmd::Print));
}

TEST_F(TestWindowTest, ASaveThatFailsOnClosingKeepsTheWindowAndItsChange) {
    const MString path = savedTest();
    test::FailingDisk disk;
    auto& window = dynamic_cast<VExamWin&>(open(path));
    window.selectQuestionAt(1);
    ui.chooseMenu(Cmd::PageBreak);
    ASSERT_TRUE(window.isModified());
    EXPECT_TRUE(ui.isMenuItemEnabled(Cmd::Save));

    disk.arm(test::fillDiskAtWrite(1));
    ui.expectAlert("Do you want to save the test", "Yes");
    ui.expectAlert("");
    ui.click("CPButCloseExam");
    ui.settle();
    EXPECT_EQ(&documentWindow<VExamWin>(), &window);
    EXPECT_TRUE(window.isModified());

    disk.arm();
    ui.expectAlert("Do you want to save the test", "Yes");
    ui.click("CPButCloseExam");
    ui.settle();
    EXPECT_TRUE(mainWindow().paneWindow<VStartupWin>(VMainWin::Pane::Document));
}

} // namespace
} // namespace quillet
