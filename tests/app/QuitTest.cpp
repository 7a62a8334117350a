#include "model/prefs/WindowPositions.h"
#include "model/question/MQuestion.h"
#include "platform/kit/Window.h"
#include "platform/os/FileSystem.h"
#include "render/ui/ReportWindow.h"
#include "support/AppFixture.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

class QuitTest : public AppFixture {};

TEST_F(QuitTest, QuitAsksAboutAChangedTestAndCancelKeepsTheProgramWithItsWork) {
    {
        TestExam quiz{pathOf("Quiz.tst")};
        quiz.add({.text = "2 + 2 = ?", .answers = {"*4", "5"}});
        quiz.close();
    }
    const Bytes saved = os::readFile(folder / "Quiz.tst");
    VDocumentWindow& test = open(pathOf("Quiz.tst"));
    test.selectNodes(NodeList{test.getProblemSet()->getTopNode()->getChild(1)});
    ui.chooseMenu(Cmd::ToggleLock);

    ui.expectAlert("Do you want to save the test", "Cancel");
    ui.chooseMenu(Cmd::Quit);
    ASSERT_NE(VMainWin::instance(), nullptr);
    EXPECT_TRUE(test.getProblemSet()->getTopNode()->getChild(1)->getQuestion()->isValuesLocked());

    ui.expectAlert("Do you want to save the test", "No");
    quit();
    EXPECT_THAT(folder.names(), testing::ElementsAre("Quiz.tst"));
    EXPECT_EQ(os::readFile(folder / "Quiz.tst"), saved);
    EXPECT_THAT(os::listFolder(os::temporaryFolder()), testing::IsEmpty());
}

TEST_F(QuitTest, AnExportsIssueReportClosesWithoutAskingWhileAnotherUnsavedReportAsks) {
    TestBank bank{pathOf("Algebra.BOK")};
    launch();
    VReportWin::openReport("3\t\tError\tThis matching question is missing an answer.", *bank.book)
        .closeWithoutAskingOnQuit();
    VReportWin::openReport("4\t\tWarning\tThis question is long.", *bank.book);
    ui.expectAlert("without saving", "Yes");
    mainWindow().window().activate();
    ui.settle();
    quit();
    EXPECT_EQ(ui.alerts().size(), 1U);
    EXPECT_EQ(findWindow<VReportWin>(), nullptr);
}

TEST_F(QuitTest, TheMainWindowComesBackWhereItWasLeftAndAlwaysInsideTheScreen) {
    const gfx::Rect screen = kit::screenRect();
    const auto inside = [&screen](const gfx::Rect& place) { return screen.contains(place); };
    launch();
    kit::Window& first = mainWindow().window();
    EXPECT_TRUE(inside(first.rect())) << first.rect().top << " to " << first.rect().bottom;
    const gfx::Rect left = gfx::Rect::at(screen.topLeft() + gfx::Point{60, 90}, {690, 480});
    first.setRect(left);
    ui.settle();
    quit();

    // Without a window manager the desktop may shift a window by a pixel or two as it first shows it.
    const auto expectAt = [](const gfx::Rect& place, const gfx::Rect& wanted) {
        EXPECT_EQ(place.size(), wanted.size());
        EXPECT_NEAR(place.left, wanted.left, 3);
        EXPECT_NEAR(place.top, wanted.top, 3);
    };
    launch();
    const gfx::Rect reopened = mainWindow().window().rect();
    expectAt(reopened, left);
    // Each later opening puts it back where the last one left it, not a frame's width further on.
    for (int opening = 2; opening <= 3; ++opening) {
        quit();
        launch();
        EXPECT_EQ(mainWindow().window().rect(), reopened) << "opening " << opening;
    }
    mainWindow().window().setMaximized(true);
    ui.settle();
    quit();

    // Closed maximised, and opened so again, it keeps the place it comes back to.
    for (int opening = 1; opening <= 2; ++opening) {
        launch();
        EXPECT_TRUE(mainWindow().window().isMaximized());
        expectAt(mainWindow().window().normalRect(), left);
        quit();
    }
    launch();
    mainWindow().window().setMaximized(false);
    ui.settle();
    expectAt(mainWindow().window().rect(), reopened);
    quit();

    // A place from a larger screen is brought onto this one.
    setWindowPosition("VMainWin", {screen.left - 200, screen.top + 300, screen.width() + 400, screen.height()});
    setTaggedValue(R"(window[classname="VMainWin"].maximized)", 0);
    launch();
    EXPECT_TRUE(inside(mainWindow().window().rect()));
    quit();

    // And one left beyond the right and bottom of a larger screen.
    setWindowPosition("VMainWin", {screen.right + 400, screen.bottom + 300, 700, 500});
    launch();
    EXPECT_TRUE(inside(mainWindow().window().rect()));
    EXPECT_EQ(mainWindow().window().rect().size(), (gfx::Size{700, 500}));
    quit();

    // So is one too small for the window, in the screen's far corner, from which the window grows as its panes fill.
    setWindowPosition("VMainWin", {screen.right - 300, screen.bottom - 200, 300, 200});
    launch();
    const gfx::Rect grown = mainWindow().window().rect();
    EXPECT_GT(grown.width(), 300);
    EXPECT_LE(grown.right, screen.right + 3);
    EXPECT_LE(grown.bottom, screen.bottom + 3);
    quit();
}

} // namespace
} // namespace quillet::test
