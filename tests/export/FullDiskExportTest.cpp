#include "export/exam/CExamExportCommand.h"
#include "export/learning/Bb6PackageWriter.h"
#include "export/learning/QtiPackageWriter.h"
#include "export/learning/ScriptItemWriter.h"
#include "export/learning/WebctTextWriter.h"
#include "export/markup/VrsMarkupWriter.h"
#include "model/prefs/Preferences.h"
#include "platform/os/FileSystem.h"
#include "support/Builders.h"
#include "support/ExportDialogs.h"
#include "support/FailingDisk.h"
#include "support/ModelFixture.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using testing::HasSubstr;
using testing::Not;

class FullDiskExportTest : public ModelFixture {
protected:
    FullDiskExportTest() {
        registerBlackboardWriters();
        registerWebctTextWriter();
        registerQtiPackageWriter();
        registerVrsMarkupWriter();
        registerScriptItemWriters();
        for (QuestionSpec spec : everyQuestionType()) quiz.add(spec);
    }

    /// Runs the test window's export of that format over `name`, answering what it asks; the last alert tells how it
    /// went.
    bool exportOver(const std::string& button, const std::string& name) {
        expectTestExportDialogs(ui, button);
        ui.expectChooser(folder / name);
        ui.expectAlert("");
        return runCommand<CExamExportCommand>(*quiz.exam, nullptr);
    }

    WindowDriver ui;
    TestExam quiz{pathOf("Quiz.tst")};
};

// Whichever write first finds the disk full, the export says that it failed, and the earlier file stays as it was
// with nothing beside it; once the disk has room, the same export is written and says so.
TEST_F(FullDiskExportTest, AnExportThatFillsTheDiskAtAnyWriteSaysSoAndLeavesTheEarlierFile) {
    ASSERT_TRUE(openPreferences());
    for (const char* button : {"CRButPlainText", "CRButFormated", "CRButFormated2", "CRButPDF", "CRButBB6",
                               "CRButWebCT", "CRButWebCT4", "CRButVISTA", "CRButTressal"}) {
        SCOPED_TRACE(button);
        const Bytes earlier{'o', 'l', 'd'};
        os::writeFile(folder / "earlier", earlier);
        const auto files = folder.names();
        for (int n = 1;; ++n) {
            SCOPED_TRACE(n);
            bool exported = false;
            bool failed = false;
            {
                const FailingDisk disk{fillDiskAtWrite(n)};
                exported = exportOver(button, "earlier");
                failed = disk.failed();
            }
            ASSERT_FALSE(ui.alerts().empty());
            if (!failed) {
                EXPECT_TRUE(exported);
                EXPECT_THAT(ui.alerts().back(), HasSubstr("was exported to"));
                EXPECT_NE(os::readFile(folder / "earlier"), earlier);
                break;
            }
            EXPECT_FALSE(exported);
            EXPECT_THAT(ui.alerts().back(), Not(HasSubstr("was exported")));
            ASSERT_EQ(os::readFile(folder / "earlier"), earlier);
            ASSERT_EQ(folder.names(), files);
        }
        os::removeFile(folder / "earlier");
    }
}

} // namespace
} // namespace quillet::test
