#include "shell/ShellCommands.h"

#include "model/prefs/Preferences.h"
#include "model/prefs/Product.h"
#include "shell/CommandTable.h"
#include "shell/VHelpWin.h"
#include "shell/VMainWin.h"
#include "util/Errors.h"
#include "util/Launching.h"
#include "util/files/AppFolders.h"
#include "widgets/DModalDialog.h"

namespace quillet {
namespace {

/// The installation may name an address for a page; otherwise the one that ships with the program opens.
struct HelpPage {
    Cmd command;
    const char* file;
    std::optional<Pref> address;
};

constexpr HelpPage kHelpPages[] = {
    {Cmd::Help, "help/index.html", Pref::HelpUrl},
    {Cmd::UserGuide, "help/guide.html"},
    {Cmd::Tutorials, "help/first-test.html", Pref::TutorialsUrl},
    {Cmd::Support, "help/support.html", Pref::SupportUrl},
};

void openHelpPage(const HelpPage& page) {
    const MString address = page.address ? getPreferenceString(*page.address) : MString{};
    if (!address.isEmpty()) {
        if (!openUrl(address, UrlKind::Address)) report_error_alert("Sorry, the page %s could not be opened.", address);
        return;
    }
    // Without a web browser the pages that ship with the program show in a window of its own.
    const MString file = getResourceFilePath(page.file);
    if (!openUrl(file, UrlKind::FilePath) && !showHelpPage(file.toUtf8()))
        report_error_alert("Sorry, the page %s could not be opened.", file);
}

void showAbout() {
    DModalDialog dialog{"About"};
    showProductIn(dialog);
    dialog.run();
}

} // namespace

void registerShellCommands() {
    CommandTable::add(Cmd::Quit, [](VAppWindow&) { quitApplication(); });
    CommandTable::add(Cmd::About, [](VAppWindow&) { showAbout(); });
    for (const HelpPage& page : kHelpPages)
        CommandTable::add(page.command, [&page](VAppWindow&) { openHelpPage(page); });
}

void showProductIn(VPanel& panel) {
    panel.label("CTAreaProduct").setText(getProductTitle());
    panel.label("CTAreaVersion").setText("Version " + getVersionText());
}

} // namespace quillet
