/*
 * Opens a report window in the running application and takes it through printing, a failed save, a
 * refused close and a good save. Each chooser or alert is announced before the click that raises
 * it. The steps build on each other: the failed save must leave the report unsaved, or the first
 * close would not ask.
 */
#include "model/prefs/Preferences.h"
#include "platform/kit/Menu.h"
#include "platform/kit/Window.h"
#include "platform/os/FileSystem.h"
#include "render/ui/ReportWindow.h"
#include "support/AppFixture.h"
#include "support/PdfPrinter.h"
#include "support/PrintedPages.h"
#include "widgets/CommandIDs.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using testing::HasSubstr;

class PrintWindowsTest : public AppFixture {
protected:
    PdfPrinter printer{folder / "out.pdf"};
};

TEST_F(PrintWindowsTest, AReportOffersItsCommandsCanBePrintedAndAsksBeforeClosingUntilItIsSaved) {
    TestBank bank{pathOf("Algebra.BOK")};
    launch();
    // The report's line is made of fields parted by tabs, the second of them empty here.
    VReportWin& report = VReportWin::openReport("3\t\tError\tThis matching question is missing an answer.", *bank.book);
    EXPECT_THAT(ui.text("CMTEdPrompt"), HasSubstr("your questions"));
    const kit::Menu& menu = *report.window().menuBar();
    for (const Cmd command : {Cmd::Save, Cmd::PageSetup, Cmd::Print, Cmd::Close})
        EXPECT_TRUE(menu.isShown(command) && menu.isEnabled(command)) << static_cast<int>(command);

    ui.click("CPButPrint");
    EXPECT_THAT(joined(pdfPages(printer.path)), HasSubstr("missing an answer"));

    // The folder does not exist, so the file cannot be created and the report still counts as
    // unsaved.
    ui.expectChooser(folder / "no such folder/report.txt");
    ui.expectAlert("problem creating the file");
    ui.click("CPButSave");
    ui.expectAlert("without saving", "No");
    ui.click("CPButDone");
    // Answering No must leave the very same window open, hence the comparison of addresses.
    ASSERT_EQ(findWindow<VReportWin>(), &report);

    ui.expectChooser(folder / "report.txt");
    ui.click("CPButSave");
    // No alert is announced here: after a good save the window closes without asking.
    ui.click("CPButDone");
    EXPECT_EQ(findWindow<VReportWin>(), nullptr);
    const Bytes saved = os::readFile(folder / "report.txt");
    EXPECT_THAT(std::string(saved.begin(), saved.end()), HasSubstr("missing an answer"));
}

} // namespace
} // namespace quillet::test
