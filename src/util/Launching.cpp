#include "util/Launching.h"

#include "platform/kit/EventLoop.h"
#include "platform/os/Launch.h"
#include "util/Errors.h"
#include "util/files/FileChecks.h"

namespace quillet {
namespace {

constexpr std::chrono::seconds kReapInterval{2};

/// Collects the programs started here as they end, so that none lingers half gone.
void reapAsTheyEnd() {
    // Never destroyed: a timer must not outlive the event loop at exit.
    static kit::Timer& reaper = *new kit::Timer;
    if (reaper.isRunning() || os::reapEndedPrograms() == 0) return;
    reaper.startRepeating(kReapInterval, [] {
        if (os::reapEndedPrograms() == 0) reaper.stop();
    });
}

} // namespace

bool openUrl(const MString& text, UrlKind kind) {
    const bool opened =
        kind == UrlKind::FilePath ? os::openDocument(toSystemPath(text)) : os::openAddress(text.toUtf8());
    reapAsTheyEnd();
    return opened;
}

bool launchUpdater(const MString& path) {
    if (!fileExists(path)) {
        report_error_alert("Sorry, the updater application could not be found.");
        return false;
    }
    const bool launched = os::launchProgram(toSystemPath(path));
    reapAsTheyEnd();
    if (!launched) report_error_alert("Sorry, the updater application could not be launched.");
    return launched;
}

} // namespace quillet
