/*
 * Drives the export commands of an open testbank window the way a user does, from menu to finished
 * zip. The fixture writes a testbank to disk, starts the application and opens that file in a
 * window. The test compares the enabled menu items without and with a selection, then scripts the
 * chooser, dialogs and alerts ahead of the command that raises them, and last reads a question
 * back out of the zip.
 */
#include "export/QuestionWriter.h"
#include "model/prefs/Preferences.h"
#include "support/AppFixture.h"
#include "support/Programs.h"
#include "widgets/CommandIDs.h"
#include "windows/book/VBookWin.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using testing::HasSubstr;

class TestbankExportWindowTest : public AppFixture {
protected:
    void SetUp() override {
        TestBank bank{pathOf("Biology.BOK"), "BIO"};
        bank.chapter("Chapter 3 Cells").section("Parts").add({.text = "What holds the genes?"});
        bank.add({.text = "What makes the energy?"});
        // The builder is done with the file before the window opens the same path below.
        bank.close();
        launch();
        setPreference(Pref::TestbankEditingDisabled, 0);
        window = &dynamic_cast<VBookWin&>(open(pathOf("Biology.BOK")));
    }
    void TearDown() override { quit(); }

    VBookWin* window = nullptr;
};

TEST_F(TestbankExportWindowTest, TheExportsWaitForASelectionAndCustomExportRunsThroughItsDialogs) {
    window->selectNodes({});
    ui.settle();
    constexpr Cmd kExports[] = {Cmd::ExportTestbankQti, Cmd::ExportTestbankVrs, Cmd::ExportTestbankVrsml2,
                                Cmd::ExportTestbankQy, Cmd::ExportTestbankQuestions};
    for (const Cmd command : kExports) EXPECT_FALSE(ui.isMenuItemEnabled(command)) << static_cast<int>(command);

    ui.clickCell("OutlineList", {1});
    EXPECT_TRUE(ui.isMenuItemEnabled(Cmd::ExportTestbankQuestions));
    // The learning systems' formats wait for their writers too.
    EXPECT_EQ(ui.isMenuItemEnabled(Cmd::ExportTestbankQti), hasQuestionWriter(ExportFormat::WebCTVista));

    ui.expectChooser(folder / "Cells.ZIP");
    ui.expectDialog("CBookJump", [&] {
        EXPECT_EQ(ui.text("CTArea1"), "Exporting chapter 1.");
        ui.enter("CSTEd1", "150");
        ui.click("CPButOK");
    });
    ui.expectDialog("CExamExport2", [&] {
        ui.click("CRButNoTagsFormat");
        ui.click("CRButPlainText");
        ui.click("CPButOK");
    });
    ui.expectAlert("no cache directory specified", "Yes");
    // Both questions of the fixture's one chapter land in a single file. The check on the zip
    // looks for the second question, so a file that ended after the first would fail.
    ui.expectAlert("2 questions exported in 1 files");
    ui.chooseMenu(Cmd::ExportTestbankQuestions);
    ui.settle();
    EXPECT_THAT(outputOf("unzip", {"-p", folder / "Cells.ZIP", "bio00003.txt"}), HasSubstr("What makes the energy?"));
}

} // namespace
} // namespace quillet::test
