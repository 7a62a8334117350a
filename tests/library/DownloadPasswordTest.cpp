/*
 * Answers the download password dialog by script and checks that OK returns the typed text
 * unchanged, symbols and space included, while Cancel returns no value.
 */
#include "library/downloads/DownloadPassword.h"

#include "support/AppFixture.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

class DownloadPasswordTest : public test::AppFixture {};

TEST_F(DownloadPasswordTest, TheDialogGivesTheTypedPasswordOrNothingForCancel) {
    launch();
    ui.expectDialog("CDLPassWrd", [&] {
        ui.enter("CSTEdPassword", "open&sesame #1");
        ui.click("CPButOK");
    });
    EXPECT_EQ(askDownloadPassword(), std::optional<MString>{u"open&sesame #1"});
    // Nothing is typed this time.
    ui.expectDialog("CDLPassWrd", [&] { ui.click("CPButCancel"); });
    EXPECT_EQ(askDownloadPassword(), std::nullopt);
}

} // namespace
} // namespace quillet
