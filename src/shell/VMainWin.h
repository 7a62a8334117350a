#pragma once

#include "shell/VAppWindow.h"

namespace quillet {

/// The menus and toolbars, and two panes: the library, and beside it the start-up window, a test or a testbank.
///
/// A command goes to the pane that was worked in last, except that the library's own commands always reach the library
/// and those about a whole document always reach the document.
class VMainWin final : public VAppWindow {
public:
    enum class Pane { Library = 0, Document = 1 };

    VMainWin();

    /// Null when it is not open.
    static VMainWin* instance() { return findWindow<VMainWin>(); }

    /// Null for an empty pane.
    VAppWindow* paneWindow(Pane pane) const;
    template <class Window>
    Window* paneWindow(Pane pane) const {
        return dynamic_cast<Window*>(paneWindow(pane));
    }
    /// Closes the window that is there and docks `window`, from `makeWindow`, in its place. When the occupant refuses,
    /// `window` is closed instead and the answer is false.
    bool dockWindow(VAppWindow& window, Pane pane);
    /// Closes the test or testbank, which may ask about saving, and shows the start-up window. False when it refuses.
    bool showStartupWindow();
    void activatePane(Pane pane);

    bool isLibraryShown() const;
    void showLibrary(bool shown);

    bool doCommand(kit::Id command) override;
    void enableCommands() override;
    void pruneMenus() override {}
    /// Closes all other windows, stopping at the first that refuses.
    bool confirmClose() override;

private:
    void onRealized() override;
    void onClosed() override;
    /// Its place and whether it is maximised, for the next start.
    void rememberPlace() const;
    kit::Panel& panelOf(Pane pane) const;
    bool closePane(Pane pane);
    VAppWindow* activePaneWindow() const;
    VAppWindow* windowFor(Cmd command) const;
    void updateTitle();
};

/// Ends the program, unless a window refuses to close. The main window closes the windows beside it first, the class
/// records among them; without it every open window is asked.
bool quitApplication();
/// While Quit or the main window closes the other windows: a window that closes then brings no other back.
[[nodiscard]] bool isQuitting();

} // namespace quillet
