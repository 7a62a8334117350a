#pragma once

#include "model/prefs/RecentFiles.h"
#include "shell/VAppWindow.h"

namespace quillet {

/// Fills the main window while no test or testbank is open: the ways to begin, and the files that were used last.
class VStartupWin final : public VAppWindow {
public:
    VStartupWin();

    /// Also shows what the preferences now allow.
    void enableCommands() override;
    void showRecentFiles();

private:
    kit::ListBox& listOf(RecentList list) const;
    void openSelectedFile();
};

} // namespace quillet
