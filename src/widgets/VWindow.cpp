/*
 * Runs a window from its resource to its deletion. The constructor takes over the kit window, then
 * binds and wraps its widgets; `handleMessage` turns kit messages into the virtual hooks. Modeless
 * windows are owned by one static list. The Destroyed message leads to `finishClosing`, which
 * schedules the deletion, closes the attached windows and calls `onClosed`.
 */
#include "widgets/VWindow.h"

#include "platform/kit/Resources.h"
#include "widgets/TypingFilters.h"

#include <algorithm>
#include <list>

namespace quillet {

namespace {

/// Never destroyed: a window that is still open at exit must not outlive the toolkit's own clean-up.
std::list<std::unique_ptr<VWindow>>& modelessWindows() {
    static auto& windows = *new std::list<std::unique_ptr<VWindow>>;
    return windows;
}

void deleteLaterIfModeless(const VWindow& window) {
    // A window that is not in the list, such as a modal one, belongs to someone else and is left
    // alone. The list iterator stays valid while other windows come and go, so the delayed call
    // can keep it.
    const auto place = std::ranges::find(modelessWindows(), &window, &std::unique_ptr<VWindow>::get);
    if (place == modelessWindows().end()) return;
    kit::whenAllHandlersReturn([place] {
        // Taken out first, so that the destructor runs after the entry has left the list.
        const std::unique_ptr<VWindow> closed = std::move(*place);
        modelessWindows().erase(place);
    });
}

} // namespace

std::unique_ptr<kit::Window> loadResourceObject(std::string_view name) {
    return kit::findResource(kit::ResourceKind::Window, name) ? kit::loadWindow(name) : nullptr;
}

VWindow::VWindow(std::string_view name, std::string_view resourceName) : VWindow(name, kit::loadWindow(resourceName)) {}

// The base is set up from `*window` before `window_` takes the pointer; the move leaves the kit
// window where it is, so the base's pointer stays right.
VWindow::VWindow(std::string_view name, std::unique_ptr<kit::Window> window)
    : VPanel(window ? *window : throw kit::ResourceError(name, "the window has no resource")),
      name_(name.substr(0, kMaxNameLength)), window_(std::move(window)) {
    wrapChildWidgets();
}

VWindow::~VWindow() {
    // The subclass is gone, and with it whatever its handlers would touch.
    window_->mute();
    if (owner_) std::erase(owner_->attached_, this);
    // Attached windows are released here, not closed. Without the reset, their destructors would
    // reach into this dead object.
    for (VWindow* child : attached_) {
        child->owner_ = nullptr;
        child->window().setOwner(nullptr);
    }
}

void VWindow::keepUntilClosed(std::unique_ptr<VWindow> window) {
    const VWindow& kept = *modelessWindows().emplace_back(std::move(window));
    // The window may have closed in its own constructor, before it was in the list; its deletion
    // could not be scheduled then, so it is now.
    if (kept.window().isClosed()) deleteLaterIfModeless(kept);
}

void VWindow::wrapChildWidgets() {
    window_->forEach([this](kit::Widget& each) {
        if (auto* entry = dynamic_cast<kit::TextField*>(&each)) installTypingFilter(*entry);
        VProcRegistry::bind(each);
        if (auto wrapper = makeWrapper(each)) wrappers_.push_back(std::move(wrapper));
    });
}

void VWindow::close() {
    if (status_ == Status::Closing) return;
    // Set before the kit window closes, so that a nested call returns at once.
    status_ = Status::Closing;
    window_->close();
}

void VWindow::finishClosing() {
    status_ = Status::Closing;
    deleteLaterIfModeless(*this);
    // Walks a copy, because handlers that run while a child closes may change `attached_`.
    for (VWindow* child : std::vector{attached_}) child->close();
    onClosed();
}

bool VWindow::requestClose() {
    window_->requestClose();
    return status_ == Status::Closing;
}

void VWindow::attachChildWindow(VWindow& child) {
    // Leaving the old owner first also keeps a window that is attached twice to the same owner
    // from being listed twice.
    if (child.owner_) std::erase(child.owner_->attached_, &child);
    child.owner_ = this;
    attached_.push_back(&child);
    child.window().setOwner(window_.get());
}

VWindow* VWindow::findActiveChildWindow() const {
    for (VWindow* each : openWindows()) {
        const bool isChild = each->owner_ == this || (each != this && &each->window().topWindow() == window_.get());
        if (isChild && each->window().isActive()) return each;
    }
    return nullptr;
}

void VWindow::setMenuItemState(kit::Id item, MenuItemState state) {
    if (state == MenuItemState::Enable || state == MenuItemState::Disable)
        enableMenuItem(item, state == MenuItemState::Enable);
    else
        checkMenuItem(item, state == MenuItemState::Check);
}

void VWindow::enableMenuItem(kit::Id item, bool enabled) {
    if (kit::Menu* bar = window_->menuBar()) bar->setEnabled(item, enabled);
}

void VWindow::checkMenuItem(kit::Id item, bool checked) {
    if (kit::Menu* bar = window_->menuBar()) bar->setChecked(item, checked);
}

void VWindow::setMenuItemText(kit::Id item, const kit::Text& text) {
    if (kit::Menu* bar = window_->menuBar()) bar->setLabel(item, text);
}

void VWindow::handleMessage(kit::Message& message) {
    switch (message.id) {
    case kit::Msg::Created:
        message.passOn();
        onRealized();
        break;
    case kit::Msg::Destroyed:
        message.passOn();
        finishClosing();
        break;
    case kit::Msg::CloseRequest:
        // A refusal ends here without `passOn`, so the default handling does not run.
        if (status_ == Status::Closing || !confirmClose()) break;
        window_->isRunningModal() ? endModal() : close();
        break;
    case kit::Msg::MenuChoice:
        if (!doCommand(message.item)) message.passOn();
        // The command may have closed the window, and then its menus are left alone.
        if (status_ == Status::Open) updateMenus();
        break;
    case kit::Msg::Activated:
    case kit::Msg::MenuOpening:
        message.passOn();
        updateMenus();
        break;
    default: message.passOn();
    }
}

} // namespace quillet
