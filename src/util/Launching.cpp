#include "util/Launching.h"

#include "platform/os/Launch.h"
#include "util/Errors.h"
#include "util/files/FileChecks.h"

namespace quillet {

bool openUrl(const MString& text, UrlKind kind) {
    return kind == UrlKind::FilePath ? os::openDocument(toSystemPath(text)) : os::openAddress(text.toUtf8());
}

bool launchUpdater(const MString& path) {
    if (!fileExists(path)) {
        report_error_alert("Sorry, the updater application could not be found.");
        return false;
    }
    const bool launched = os::launchProgram(toSystemPath(path));
    if (!launched) report_error_alert("Sorry, the updater application could not be launched.");
    return launched;
}

} // namespace quillet
