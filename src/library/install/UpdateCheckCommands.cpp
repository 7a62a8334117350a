#include "library/install/UpdateCheckCommands.h"

#include "model/prefs/Preferences.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/EventLoop.h"
#include "shell/CommandTable.h"
#include "shell/VBusyWin.h"
#include "shell/VStartupWin.h"
#include "util/Launching.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

#include <memory>

namespace quillet {
namespace {

/// The one poll that waits; each poll arms it again while the worker runs.
kit::Timer& pollTimer() {
    // Never destroyed, so that it outlives the toolkit's shutdown.
    static auto* timer = new kit::Timer;
    return *timer;
}

std::string updateAddress() {
    return getPreferenceString(Pref::UpdateCheckUrl).toUtf8();
}

bool checksEnabled() {
    return getPreference(Pref::CheckForUpdates) == 1;
}

auto storedState() {
    return static_cast<UpdateState>(getPreference(Pref::UpdateCheckResult));
}

void showStateEverywhere() {
    for (VStartupWin* window : openWindows<VStartupWin>()) window->showUpdateState();
}

void pollLater() {
    pollTimer().startOnce(CCheckUpdateState::kPollInterval, [] {
        if (runCommand<CCheckUpdateState>()) showStateEverywhere();
    });
}

void toggleChecks() {
    const bool enable = !checksEnabled();
    setPreference(Pref::CheckForUpdates, enable ? 1 : 0);
    if (!enable) {
        setPreference(Pref::UpdateCheckResult, 0);
        showStateEverywhere();
    } else if (storedState() == UpdateState::Unknown && runCommand<CCheckUpdateState>()) {
        showStateEverywhere();
    }
}

/// Asked for by the user, so it says what it found; the check runs in the background all the same, so that a server
/// that does not answer leaves the program usable and the Cancel button within reach.
void checkNow() {
    const std::string address = updateAddress();
    const UpdateFiles files = updateFiles();
    {
        VBusyWin busy{"Checking for a newer version...", VBusyWin::Cancel::Yes};
        busy.show();
        if (!runCommand<CAsyncUpdateCheck>()) return;
        while (isUpdateCheckRunning() && !busy.isCancelled()) {
            busy.tick();
            kit::handlePendingEvents();
        }
        if (busy.isCancelled()) return;
    }
    bool keepPolling = false;
    const UpdateState state = pollUpdateCheck(address, files, true, keepPolling);
    if (state != UpdateState::Unknown) {
        setPreference(Pref::UpdateCheckResult, static_cast<std::int32_t>(state));
        showStateEverywhere();
    }
    switch (state) {
    case UpdateState::UpToDate: kit::inform("Your version of Quillet is up to date."); break;
    case UpdateState::OutOfDate: kit::inform("Your version of Quillet is out of date."); break;
    case UpdateState::Unknown: kit::inform("The update server could not be reached. Please try again later."); break;
    }
}

} // namespace

UpdateFiles updateFiles() {
    return {toSystemPath(getResourceFilePath("versionname")), toSystemPath(getPrefsFolderPath("qlupdateflag.dat"))};
}

bool CAsyncUpdateCheck::doIt() {
    return startUpdateCheck(updateAddress(), updateFiles());
}

bool CCheckUpdateState::prepare() {
    return storedState() == UpdateState::Unknown || isUpdateCheckRunning();
}

bool CCheckUpdateState::doIt() {
    bool keepPolling = false;
    const std::string address = updateAddress();
    const UpdateFiles files = updateFiles();
    const UpdateState state = pollUpdateCheck(address, files, checksEnabled(), keepPolling);
    setPreference(Pref::UpdateCheckResult, static_cast<std::int32_t>(state));
    // A worker that ended before this poll could look has left its answer to be read at the next.
    if (keepPolling || (state == UpdateState::Unknown && fileExists(MString::fromUtf8(files.flagFile)))) pollLater();
    return state != UpdateState::Unknown;
}

void registerUpdateCommands() {
    VStartupWin::setUpdateChecker({.opened =
                                       [](VStartupWin& window) {
                                           if (checksEnabled() && runCommand<CCheckUpdateState>())
                                               window.showUpdateState();
                                       },
                                   .update =
                                       [] {
                                           const MString address = getPreferenceString(Pref::UpdateUrl);
                                           if (address.isEmpty() || !openUrl(address, UrlKind::Address))
                                               kit::inform("Please visit the publisher's web site for the new "
                                                           "version of Quillet.");
                                       }});
    // Without an address the check is off, as the installation wants.
    const auto hasAddress = [](VAppWindow&) { return !updateAddress().empty(); };
    CommandTable::add(
        Cmd::CheckForUpdates, [](VAppWindow&) { checkNow(); }, hasAddress);
    CommandTable::add(
        Cmd::ToggleUpdateCheck, [](VAppWindow&) { toggleChecks(); },
        [](VAppWindow& window) {
            // The item says what choosing it does, and so must be read again whenever the menus are.
            window.setMenuItemText(Cmd::ToggleUpdateCheck,
                                   checksEnabled() ? "Disable &Check for Updates" : "Enable &Check for Updates");
            return !updateAddress().empty();
        });
}

} // namespace quillet
