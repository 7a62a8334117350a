#pragma once

#include "model/prefs/RecentFiles.h"
#include "shell/VAppWindow.h"

#include <functional>

namespace quillet {

/// Fills the main window while no test or testbank is open: the ways to begin, and the files that were used last.
class VStartupWin final : public VAppWindow {
public:
    VStartupWin();

    /// Also shows what the preferences now allow.
    void enableCommands() override;
    void showRecentFiles();
    /// Shows the stored result of the last update check: a line and the Update button when there is a newer
    /// version, a line when there is none, nothing while it is unknown.
    void showUpdateState();

    /// What keeps the update state current, which the shell does not know: told of each start-up window that opens,
    /// and run by the Update button.
    struct UpdateChecker {
        std::function<void(VStartupWin&)> opened;
        std::function<void()> update;
    };
    static void setUpdateChecker(UpdateChecker checker);

private:
    void onRealized() override;

    kit::ListBox& listOf(RecentList list) const;
    void openSelectedFile();
};

} // namespace quillet
