/*
 * Starts the application with a password set and answers the dialogs that appear, checking whether
 * the main window exists before, during and after. The handlers are registered before open() is
 * called, because the dialogs come up inside that call and the test body regains control only when
 * it returns.
 */
#include "app/Application.h"
#include "commands/settings/Password.h"
#include "model/prefs/Preferences.h"
#include "shell/VMainWin.h"
#include "support/ModelFixture.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

class StartupPasswordTest : public ModelFixture {
protected:
    StartupPasswordTest() {
        setPassword("open sesame");
        setPreferenceString(Pref::PasswordHint, "a door");
    }

    WindowDriver ui;
};

TEST_F(StartupPasswordTest, StartUpAsksUntilThePasswordIsRightBeforeAnyWindowShows) {
    ui.expectDialog("CAskPassword", [&] {
        EXPECT_EQ(VMainWin::instance(), nullptr);
        EXPECT_EQ(ui.text("CTAreaHint"), "Hint: a door");
        ui.type("open says me");
        // Registered before the click that raises it. The refusal also empties the field, so the
        // second attempt is not appended to the first.
        ui.expectAlert("not correct");
        ui.click("CPButOK");
        EXPECT_EQ(ui.text("CSTEdPassword"), "");
        ui.type("open sesame");
        ui.click("CPButOK");
    });
    ui.expectDialog("DFindTestbanks", [&] { ui.click("CPButCancel"); });
    Application application;
    EXPECT_TRUE(application.open());
    EXPECT_NE(VMainWin::instance(), nullptr);
}

TEST_F(StartupPasswordTest, CancelEndsTheProgramWithoutAWindow) {
    ui.expectDialog("CAskPassword", [&] { ui.click("CPButCancel"); });
    Application application;
    EXPECT_FALSE(application.open());
    EXPECT_EQ(VMainWin::instance(), nullptr);
}

} // namespace
} // namespace quillet::test
