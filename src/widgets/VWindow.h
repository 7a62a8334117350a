#pragma once

#include "widgets/VPanel.h"
#include "widgets/VProcRegistry.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet {

enum class MenuItemState { Enable = 1, Disable = 2, Check = 5, Uncheck = 6 };

/// The window resource of that name, or null when there is none. An ill-formed one throws `kit::ResourceError`.
[[nodiscard]] std::unique_ptr<kit::Window> loadResourceObject(std::string_view name);

/// A window of the program: loads its resource, binds the handlers that it names and owns the kit window.
///
/// A modal window is a local variable. A modeless one is made by `openWindow` or `makeWindow` and deletes itself some
/// time after it has closed, once all running handlers have returned: so a handler may close its own window, and what
/// must be let go at once (a document, a place in a list) is let go in `onClosed`, not in the destructor.
/// A window that is destroyed without having been closed hears no more messages.
class VWindow : public VPanel {
public:
    enum class Status { Open = 1, Closing = 3 };

    static constexpr std::size_t kMaxNameLength = 32;

    /// Named as its resource.
    explicit VWindow(std::string_view resourceName) : VWindow(resourceName, resourceName) {}
    VWindow(std::string_view name, std::string_view resourceName);
    VWindow(std::string_view name, std::unique_ptr<kit::Window> window);
    ~VWindow() override;

    [[nodiscard]] const std::string& getName() const { return name_; }
    [[nodiscard]] kit::Window& window() const { return *window_; }
    [[nodiscard]] Status getStatus() const { return status_; }
    void setTitle(const kit::Text& title) { window_->setTitle(title); }

    /// Shows it and brings it to the front.
    void show() { window_->activate(); }
    /// Runs it, centred, with all other windows out of reach until `endModal`; answers that call's result.
    int runModal() { return window_->runModal(); }
    void endModal(int result = 0) { window_->endModal(result); }

    /// Closes it and the windows attached to it, without asking. Further calls do nothing.
    virtual void close();
    /// Does what its close box does; true when it has closed.
    bool requestClose();

    /// Keeps `child` above this window, and closes it with this one.
    void attachChildWindow(VWindow& child);
    /// The active one of the windows that are attached to it or docked in it; null for none.
    [[nodiscard]] VWindow* findActiveChildWindow() const;

    /// On its menu bar, or that of the window it is docked in. Nothing happens without one, or without the item.
    void setMenuItemState(kit::Id item, MenuItemState state);
    void enableMenuItem(kit::Id item, bool enabled = true);
    void checkMenuItem(kit::Id item, bool checked);
    void setMenuItemText(kit::Id item, const kit::Text& text);

    /// Runs a command from a menu, a toolbar or a button; false when it is not one of this window's.
    virtual bool doCommand(kit::Id /*command*/) { return false; }
    /// Brings the menu items up to date. Called when it becomes active, before a menu drops and after a command.
    virtual void updateMenus() {}

    void handleMessage(kit::Message& message) override;

protected:
    /// Called once, just before it is first shown or docked.
    virtual void onRealized() {}
    /// Asked when the user wants to close it.
    virtual bool confirmClose() { return true; }
    /// Called once, when it has closed. Its widgets are still there.
    virtual void onClosed() {}

private:
    template <class Window, class... Arguments>
    friend Window& makeWindow(Arguments&&... arguments);
    static void keepUntilClosed(std::unique_ptr<VWindow> window);

    void wrapChildWidgets();
    void finishClosing();

    std::string name_;
    std::unique_ptr<kit::Window> window_;
    std::vector<std::unique_ptr<VWidget>> wrappers_;
    VWindow* owner_ = nullptr;
    std::vector<VWindow*> attached_;
    Status status_ = Status::Open;
};

/// Makes a modeless window, hidden. It lives until it closes.
template <class Window, class... Arguments>
Window& makeWindow(Arguments&&... arguments) {
    auto made = std::make_unique<Window>(std::forward<Arguments>(arguments)...);
    Window& window = *made;
    VWindow::keepUntilClosed(std::move(made));
    return window;
}

/// Makes a modeless window and shows it.
template <class Window, class... Arguments>
Window& openWindow(Arguments&&... arguments) {
    Window& window = makeWindow<Window>(std::forward<Arguments>(arguments)...);
    window.show();
    return window;
}

/// The windows of a class that have not closed, hidden ones too; the one most recently active comes first.
template <class Window = VWindow>
[[nodiscard]] std::vector<Window*> openWindows() {
    std::vector<Window*> found;
    for (const kit::Window* each : kit::allWindows())
        if (auto* window = getWrapper<Window>(each)) found.push_back(window);
    return found;
}

/// The first of them, or null.
template <class Window>
[[nodiscard]] Window* findWindow() {
    const std::vector<Window*> found = openWindows<Window>();
    return found.empty() ? nullptr : found.front();
}

} // namespace quillet
