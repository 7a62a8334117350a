#include "model/question/MQuestion.h"
#include "platform/os/FileSystem.h"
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

} // namespace
} // namespace quillet::test
