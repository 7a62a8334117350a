/*
 * Checks that testbank exports stop early and report false. One half cancels the options dialogs
 * of two commands, with no file chooser scripted to follow; the other runs a command on an empty
 * selection.
 */
#include "export/testbank/CTestbankExport.h"

#include "model/sets/MBook.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

class TestbankPrepareTest : public ModelFixture {
protected:
    TestbankPrepareTest() { bank.chapter("Cells").section("Parts").add({.text = "Nucleus"}); }

    TestBank bank{pathOf("Biology.BOK"), "BIO"};
    WindowDriver ui;
};

TEST_F(TestbankPrepareTest, CancellingAVrsDialogAsksForNoFileAndNothingSelectedAsksNothing) {
    for (const char* dialog : {"CDVMLExport", "CVRSMLExport"}) {
        ui.expectDialog(dialog, [&] { ui.click("CPButCancel"); });
        const NodeList selection{bank.node(1)};
        // The command is a template argument and cannot be a loop variable, so the dialog's name
        // picks it. Both get the same one-chapter selection, which takes them as far as their
        // dialogs.
        EXPECT_FALSE(std::string{dialog} == "CDVMLExport" ? runCommand<CExportVrs>(*bank.book, nullptr, selection)
                                                          : runCommand<CExportVrsml2>(*bank.book, nullptr, selection));
    }
    // Without a selection there is nothing to export: no dialog and no chooser.
    EXPECT_FALSE(runCommand<CExportQy>(*bank.book, nullptr, NodeList{}));
}

} // namespace
} // namespace quillet::test
