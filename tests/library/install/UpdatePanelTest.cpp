/*
 * Launches the whole program with a title file that points the update check at a loopback server,
 * then looks at the start-up window, the alerts and the preferences. The base path passed to
 * `launchCheckingAt` selects the server's behaviour: same version, newer version, a stall or a
 * 404. Waiting on the server's list of requests tells a test that the worker has really reached
 * it.
 */
#include "library/install/UpdateCheck.h"
#include "library/install/UpdateCheckCommands.h"
#include "model/prefs/Preferences.h"
#include "platform/kit/Controls.h"
#include "shell/VStartupWin.h"
#include "support/AppFixture.h"
#include "support/LoopbackHttpServer.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quillet {
namespace {

using Reply = test::LoopbackHttpServer::Reply;

class UpdatePanelTest : public test::AppFixture {
protected:
    void TearDown() override {
        // A test may have quit already, and then there is no main window left to close.
        if (VMainWin::instance()) quit();
    }

    void launchCheckingAt(const std::string& base) {
        // The title file has to be in place before the launch, because the check starts with the
        // program.
        useTitleFile("Quillet\ncheck url = \"" + server.url(base) + "\"\n");
        launch();
    }

    bool panelShown() const { return ui.get<kit::Panel>("CStartupWin.CPanelUpdate").isShown(); }

    /// The installed version's name as the server is asked for it.
    std::string installed() const {
        // Only the first line counts. It is compared with the request path as it stands, so the
        // name must hold no character that a URL escapes.
        std::ifstream file{toSystemPath(getResourceFilePath("versionname"))};
        std::string name;
        std::getline(file, name);
        return name;
    }

    test::LoopbackHttpServer server{[this](const std::string& target) -> Reply {
        if (target == "/same/" + installed()) return {.body = "0"};
        if (target == "/newer/" + installed()) return {.body = "1"};
        if (target == "/newer/versionname") return {.body = "99.0.0\n"};
        if (target.starts_with("/slow/")) return {.body = "0000", .stall = true};
        return {.status = 404};
    }};
};

TEST_F(UpdatePanelTest, TheStartupWindowShowsWhatTheServerSaid) {
    launchCheckingAt("/same/");
    ui.waitUntil([this] { return panelShown(); });
    EXPECT_EQ(ui.text("CStartupWin.CTAreaUpdate"), "Your version of Quillet is up to date.");
    EXPECT_FALSE(ui.get<kit::Button>("CStartupWin.CPButUpdate").isShown());
    // The expected alert is registered before the menu command that raises it.
    ui.expectAlert("Your version of Quillet is up to date.");
    ui.chooseMenu(Cmd::CheckForUpdates);
    ui.settle();
    // The program has to end before the next launch can take up another check address.
    quit();

    launchCheckingAt("/newer/");
    ui.waitUntil([this] { return panelShown(); });
    EXPECT_EQ(ui.text("CStartupWin.CTAreaUpdate"), "Your version of Quillet is out of date.");
    EXPECT_TRUE(ui.get<kit::Button>("CStartupWin.CPButUpdate").isShown());
    quit();

    launchCheckingAt("/gone/");
    ui.expectAlert("The update server could not be reached.");
    ui.chooseMenu(Cmd::CheckForUpdates);
    // The server has kept the requests of the two earlier launches, so the last one must be a
    // "/gone/" request before the idle worker means anything.
    ui.waitUntil([this] { return server.targets().back().starts_with("/gone/") && !isUpdateCheckRunning(); });
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(getPreference(Pref::UpdateCheckResult), 0);
}

TEST_F(UpdatePanelTest, TheProgramAnswersWhileTheServerStalls) {
    launchCheckingAt("/slow/");
    // One request received means that the worker is now held by the stall, which is the situation
    // under test.
    ui.waitUntil([this] { return server.targets().size() == 1; });
    ui.chooseMenu(Cmd::ToggleUpdateCheck); // switches the check off, which needs no answer from the server
    ui.settle();
    // Had the program waited for the server, the worker would have given up by now.
    EXPECT_TRUE(isUpdateCheckRunning());
    EXPECT_EQ(getPreference(Pref::CheckForUpdates), 0);
    EXPECT_FALSE(panelShown());
}

TEST_F(UpdatePanelTest, QuittingEndsACheckThatTheServerStalls) {
    launchCheckingAt("/slow/");
    // Quitting earlier could end the program before the worker had connected, and no hang-up would
    // then be counted.
    ui.waitUntil([this] { return server.targets().size() == 1; });
    quit();
    EXPECT_FALSE(isUpdateCheckRunning());
    // Had the worker outlived the program, or waited the server out, the server would never see it hang up.
    ui.waitUntil([this] { return server.hangUps() == 1; });
    // The flag file must not survive a check that was cut short.
    EXPECT_FALSE(fileExists(MString::fromUtf8(updateFiles().flagFile)));
}

} // namespace
} // namespace quillet
