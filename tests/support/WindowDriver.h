#pragma once

#include "platform/kit/Kit.h"
#include "support/ScriptedUser.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::test {

inline constexpr kit::Modifiers kShift{.shift = true};
inline constexpr kit::Modifiers kCommand{.command = true};

/// Works the program's real windows with real mouse and key events, on an invisible screen. Make it before the windows;
/// at its end it closes those that are still open.
///
/// A widget is named by its name or dotted path. It is looked for in the modal window that is being scripted or else in
/// the windows on screen, front to back; "WindowResource.Widget" says which. Working something that is missing, hidden
/// or disabled fails the test. Every action returns when all that it caused has been handled and painted.
class WindowDriver : public ScriptedUser {
public:
    WindowDriver();
    ~WindowDriver() override;

    /// The next modal window is the resource `name`; `script` works it and must end it. Expect what the script causes
    /// inside the script. A dialog that is run again, as for Apply, is expected again.
    void expectDialog(std::string name, std::function<void()> script);
    /// The next pop-up menu is answered with `item`, or dismissed.
    void expectPopupMenu(std::optional<kit::Id> item);

    // Looking

    /// Throws when there is none.
    [[nodiscard]] kit::Widget& widget(std::string_view name) const;
    template <class Kind>
    [[nodiscard]] Kind& get(std::string_view name) const {
        return widget(name).as<Kind>();
    }
    /// The window on screen that was made from that resource, or null.
    [[nodiscard]] kit::Window* findWindow(std::string_view resourceName) const;
    /// Where keys and menu choices go.
    [[nodiscard]] kit::Window& frontWindow() const;
    /// Of a label, button, text field or combo box, in UTF-8.
    [[nodiscard]] std::string text(std::string_view name) const;
    /// Of a check box or radio button.
    [[nodiscard]] bool isChecked(std::string_view name) const;
    [[nodiscard]] bool isEnabled(std::string_view name) const { return widget(name).isEnabled(); }
    /// The name of the widget that has the focus.
    [[nodiscard]] std::string focus() const;
    /// As the user would find it on opening the menu.
    [[nodiscard]] bool isMenuItemEnabled(kit::Id item);
    /// The texts of one column of a list.
    [[nodiscard]] std::vector<std::string> rows(std::string_view list, int column = 1) const;
    /// Of the front window.
    void screenshot(const std::string& path);

    // The mouse. Points are in the widget's own coordinates, and are scrolled into view first.

    void click(std::string_view name);
    void clickAt(std::string_view name, gfx::Point point, kit::Modifiers held = {});
    void doubleClickAt(std::string_view name, gfx::Point point);
    void rightClickAt(std::string_view name, gfx::Point point);
    void clickCell(std::string_view list, kit::Cell cell, kit::Modifiers held = {});
    void doubleClickCell(std::string_view list, kit::Cell cell);
    void clickExpandControl(std::string_view outline, int row);
    void clickPaletteCell(std::string_view palette, int index);
    void clickTool(std::string_view toolbar, kit::Id item);
    void clickTab(std::string_view notebook, int page);
    /// Clicks it unless it is so already.
    void setChecked(std::string_view checkBox, bool checked);
    /// Opens a combo box's list and picks an item by its text.
    void pick(std::string_view comboBox, const kit::Text& item);
    void chooseMenu(kit::Id item);
    /// Clicks the front window's close box.
    void closeWindow();

    void drag(std::string_view from, gfx::Point start, std::string_view to, gfx::Point end);
    /// The same in steps. `moveMouse` and `releaseMouse` take their points as they are, in view or not.
    void pressMouse(std::string_view name, gfx::Point point, kit::Modifiers held = {});
    void moveMouse(std::string_view name, gfx::Point point);
    void releaseMouse();
    /// Drops what comes from another program.
    void dropFiles(std::string_view name, gfx::Point point, const std::vector<std::string>& paths);
    void dropText(std::string_view name, gfx::Point point, const kit::Text& text);

    // The keyboard

    /// Presses keys named as in menus, one after the other: "Tab", "Ctrl+A", "Alt+P Down Return".
    void press(std::string_view keys);
    /// Types into whatever has the focus.
    void type(const kit::Text& text);
    /// Chooses a menu item and types at once, before the program has caught up, as a quick typist does.
    void chooseMenuThenType(kit::Id item, const kit::Text& text);
    /// Clicks into a field or editable combo box, selects all and types over it.
    void enter(std::string_view name, const kit::Text& text);
    /// Puts the text on the clipboard and presses Ctrl+V.
    void paste(const kit::Text& text);
    /// Delivers the text as an input method or a dead key does.
    void compose(const kit::Text& text);

    // Time

    /// Handles whatever is waiting, such as the deletion of closed windows.
    void settle();
    /// Handles events and timers until `condition` holds; the test fails when that takes many seconds.
    void waitUntil(const std::function<bool()>& condition);

    bool operate(kit::Window& modalWindow) override;
    bool pick(kit::Menu& menu, std::optional<kit::Id>& chosen) override;

private:
    struct Mouse;

    [[nodiscard]] std::vector<kit::Window*> reachableWindows() const;
    /// Null, and a failure, when the user could not work it.
    kit::Widget* reach(std::string_view name);

    std::unique_ptr<Mouse> mouse_;
    std::vector<kit::Window*> scripted_; ///< the modal windows being worked, innermost last
};

} // namespace quillet::test
