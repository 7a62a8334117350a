/*
 * Lists the recent tests and testbanks and opens the one that is picked. The constructor wires the
 * two lists so that a selection in one clears the other, and a double-click and the Open button
 * both end in openSelectedFile. A row's position is its index into getRecentFiles, so
 * showRecentFiles must run after a change to those lists.
 */
#include "shell/VStartupWin.h"

#include "model/prefs/Preferences.h"
#include "platform/kit/EventLoop.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/FileChecks.h"

namespace quillet {
namespace {

constexpr RecentList kLists[] = {RecentList::Tests, RecentList::Testbanks};

// Shared by all start-up windows and empty until setUpdateChecker runs, hence the test before each
// call.
VStartupWin::UpdateChecker updateChecker;

// Compared with the number kept under Pref::UpdateCheckResult, so the values must not be
// renumbered.
enum UpdateResult { Unknown = 0, UpToDate = 1, OutOfDate = 2 };

} // namespace

VStartupWin::VStartupWin() : VAppWindow("VStartupWin", "CStartupWin") {
    for (const RecentList list : kLists) {
        listOf(list).instead(kit::Msg::DoubleClick, [this] { openSelectedFile(); });
        listOf(list).after(kit::Msg::SelectionChanged, [this, list] {
            const bool selected = listOf(list).selectedRow() > 0;
            for (const RecentList other : kLists)
                if (selected && other != list) listOf(other).deselectAll();
            // Set last: if deselecting the other list reports a change of its own, that nested
            // call turns the button off.
            button("CPButOpenRecent").setEnabled(selected);
        });
    }
    button("CPButOpenRecent").onClick([this] { openSelectedFile(); });
    button("CPButUpdate").onClick([] {
        if (updateChecker.update) updateChecker.update();
    });
    showRecentFiles();
    showUpdateState();
}

void VStartupWin::setUpdateChecker(UpdateChecker checker) {
    updateChecker = std::move(checker);
}

void VStartupWin::onRealized() {
    VAppWindow::onRealized();
    if (updateChecker.opened) updateChecker.opened(*this);
}

void VStartupWin::showUpdateState() {
    const auto state = getPreference(Pref::UpdateCheckResult);
    showWidgets({"CPanelUpdate"}, state == UpToDate || state == OutOfDate);
    showWidgets({"CPButUpdate"}, state == OutOfDate);
    label("CTAreaUpdate")
        .setText(state == OutOfDate ? "Your version of Quillet is out of date."
                                    : "Your version of Quillet is up to date.");
}

kit::ListBox& VStartupWin::listOf(RecentList list) const {
    return listBox(list == RecentList::Tests ? "CLBoxRecentTests" : "CLBoxRecentTestbanks");
}

void VStartupWin::enableCommands() {
    VAppWindow::enableCommands();
    const bool editing = !isPreferenceOn(Pref::TestbankEditingDisabled);
    showWidgets({"CPanelTestbankButtons", "CPanelRecentTestbanks"}, editing);
    showWidgets({"CTAreaEditingOff"}, !editing);
}

void VStartupWin::showRecentFiles() {
    for (const RecentList list : kLists) {
        listOf(list).clear();
        for (const RecentFile& file : getRecentFiles(list))
            listOf(list).addRow(file.name.isEmpty() ? getFileName(file.path) : file.name);
    }
    button("CPButOpenRecent").setEnabled(false);
}

void VStartupWin::openSelectedFile() {
    for (const RecentList list : kLists) {
        const std::vector<RecentFile> files = getRecentFiles(list);
        // Rows count from 1. Row 3 becomes index 2, while 0, no selection, wraps to the largest
        // size_t and is skipped by the test below.
        const auto index = static_cast<std::size_t>(listOf(list).selectedRow() - 1);
        if (index >= files.size()) continue;

        // Refers to the local copy, so file.entry stays valid while the stored entry is removed.
        const RecentFile& file = files[index];
        if (fileExists(file.path)) return kit::openDocuments({file.path.toUtf8()});
        if (confirmAlert("The file \"%s\" could not be found.\n\nRemove it from this list?", file.path)) {
            list == RecentList::Tests ? removeRecentTest(file.entry) : removeRecentTestbank(file.entry);
            showRecentFiles();
        }
        return;
    }
}

} // namespace quillet
