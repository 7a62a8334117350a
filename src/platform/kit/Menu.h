#pragma once

#include "platform/kit/Icon.h"
#include "platform/kit/Widget.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::kit {

/// A menu bar or a pop-up menu. Items and submenus are reached by ID at any depth; an ID that the menu does not have
/// is ignored, so that one set of rules can serve windows with different menus. A submenu with nothing in it is hidden.
class Menu {
public:
    struct Item {
        Id id;
        Text label;                ///< "&" marks the mnemonic
        std::string shortcut = {}; ///< "Ctrl+Shift+S"
        Icon icon = {};
    };

    /// An empty pop-up menu.
    Menu();
    /// A pop-up menu from the resource `NAME.menu.json`.
    explicit Menu(std::string_view resourceName);
    /// The bar of `window`, to which it sends MenuOpening and MenuChoice.
    Menu(std::string_view resourceName, Window& window);
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    /// Each adds at the end of the submenu `parent`, or of the menu itself.
    void addItem(const Item& item, std::optional<Id> parent = {});
    void addSubmenu(Id id, const Text& label, std::optional<Id> parent = {});
    void addSeparator(std::optional<Id> parent = {});
    void remove(Id id);
    /// Empties a submenu.
    void clear(Id submenu);

    [[nodiscard]] bool contains(Id id) const;
    /// Every item that is not a submenu, in order.
    [[nodiscard]] std::vector<Id> itemIds() const;

    void setEnabled(Id id, bool enabled);
    /// Disables every item; submenus still open.
    void disableAll();
    /// Whether the user can choose it: it and the submenus above it are shown and enabled.
    [[nodiscard]] bool isEnabled(Id id) const;
    /// Choosing an item never changes its mark.
    void setChecked(Id id, bool checked);
    [[nodiscard]] bool isChecked(Id id) const;
    void setShown(Id id, bool shown);
    [[nodiscard]] bool isShown(Id id) const;
    void setLabel(Id id, const Text& label);
    [[nodiscard]] std::u16string label(Id id) const;
    void setIcon(Id id, const Icon& icon);

    /// Opens a pop-up menu at a point of the screen and answers the choice.
    [[nodiscard]] std::optional<Id> popUp(gfx::Point onScreen);

    struct Native;
    [[nodiscard]] Native& native() const { return *native_; }

private:
    std::unique_ptr<Native> native_;
};

} // namespace quillet::kit
