/*
 * Takes the program through start-up and shut-down. The constructor checks the fonts and fills the
 * command table; open() then runs the start-up commands in a fixed order and shows the main
 * window. The destructor first detaches the system's handlers, then closes the windows and the
 * library. The function that opens the first main window is also handed to the shell, so it must
 * work when called again later.
 */
#include "app/Application.h"

#include "app/Features.h"
#include "commands/files/CrashLeftovers.h"
#include "commands/files/OpenCommands.h"
#include "commands/settings/Password.h"
#include "delivery/manager/VManagerWin.h"
#include "library/FindTestbanks.h"
#include "library/VLibraryWindow.h"
#include "library/install/Migration.h"
#include "library/install/UpdateCheck.h"
#include "library/install/WebHelpUpdate.h"
#include "model/documents/MLibraryDocument.h"
#include "model/library/Library.h"
#include "model/prefs/Preferences.h"
#include "model/text/MFont.h"
#include "platform/gfx/Font.h"
#include "platform/kit/EventLoop.h"
#include "platform/net/Http.h"
#include "platform/os/Folders.h"
#include "platform/os/Leftovers.h"
#include "render/devices/OutputDevice.h"
#include "shell/VDebugWin.h"
#include "shell/VMainWin.h"
#include "util/Errors.h"
#include "util/Random.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

namespace quillet {
namespace {

/// Without them, tests would break their lines and pages elsewhere than on other computers.
void checkFonts() {
    MString missing;
    // Each missing family adds a line break and its name, so a single alert lists them all.
    for (const char16_t* family : {kDefaultFontName, u"Quillet Regular", u"Times", u"Arial", u"Courier", u"Symbol"})
        if (gfx::findFontFamily(family) == gfx::kNoFontFamily) missing += MString::concat("\n", family);
    if (!missing.isEmpty())
        report_error_alert("These fonts are not installed, so questions may not look as they should:\n%s", missing);
}

// Looks for a window afresh after each close, since closing one may take others with it. The loop
// ends only if a closed window is no longer found.
void closeAllWindows() {
    while (VWindow* window = findWindow<VWindow>()) window->close();
    kit::handlePendingEvents();
}

/// The main window with the library in its pane and the start-up window beside it.
void openMainWindow() {
    auto& main = makeWindow<VMainWin>();
    main.show();
    runCommand<COpenLibrary>(&main);
    main.showStartupWindow();
    if (getPreference(Pref::UserMode) == kDeveloperMode) main.attachChildWindow(openWindow<VDebugWin>());
}

} // namespace

Application::Application() {
    checkFonts();
    registerFeatures();
}

// The handlers go first, so that no document is opened and no request to end is answered while the
// windows close. Separate error frames let the library close even if closing a window fails.
Application::~Application() {
    kit::setOpenDocumentHandler({});
    kit::setEndRequestHandler({});
    kit::runInErrorFrame(closeAllWindows);
    kit::runInErrorFrame(closeLibraryDocument);
    OutputDevice::releaseShared();
    // Last, since closing the windows runs the events that may still start a check.
    endUpdateCheck();
}

bool Application::open() {
    os::listTemporariesIn(toSystemPath(getPrefsFolderPath()));
    net::readProxyPreference();
    const MString programFolder = MString::fromUtf8(os::programFolder());
    runCommand<CUnzipWebHelp>(programFolder, getWorkingFolderPath());
    runCommand<CMigratePreferences>(MigrationPlaces{programFolder, getPrefsFolderPath(), getDocumentsFolderPath()});
    // A refusal ends the program before the library or a window is opened.
    if (!runCommand<CAskPassword>()) return false;
    runCommand<COpenLibrary>();
    removeCrashLeftovers();
    runCommand<CAddInstalledTestbanks>();
    if (libraryDocument() && countLibraryTestbanks() == 0) runCommand<CFindTestbanks>(CFindTestbanks::Ask::Yes);
    // What the last run found out may no longer hold.
    setPreference(Pref::UpdateCheckResult, 0);
    seedRandom();
    clipboard_.emplace();

    openMainWindow();
    setMainWindowOpener(openMainWindow);
    // Set last, so that a document the system asks for finds the main window in place.
    kit::setOpenDocumentHandler(openDocumentFromSystem);
    return true;
}

} // namespace quillet
