#include "shell/VStartupWin.h"
#include "support/AppFixture.h"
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

} // namespace
} // namespace quillet
