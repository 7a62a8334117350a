#pragma once

#include "platform/kit/Icon.h"
#include "platform/kit/Menu.h"
#include "platform/kit/Widget.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillet::kit {

/// A strip of icon buttons, reached by item ID, and of widgets such as combo boxes, which are its children.
/// Its buttons never take the focus. An ID that it does not have is ignored.
class Toolbar : public Widget {
public:
    struct Item {
        Id id;
        Icon icon = {};
        Text tip = {};
        Text text = {};                 ///< shown beside the icon
        std::optional<Id> command = {}; ///< sent to the window when it is pressed
        std::string menu = {};          ///< a menu resource that it drops; the choice is sent to the window
    };

    Toolbar();
    ~Toolbar() override;

    void addItem(const Item& item);
    void addSeparator();

    [[nodiscard]] bool contains(Id id) const;
    [[nodiscard]] std::vector<Id> itemIds() const;

    void setItemEnabled(Id id, bool enabled);
    [[nodiscard]] bool isItemEnabled(Id id) const;
    /// Pressing a button never changes whether it is down.
    void setItemDown(Id id, bool down);
    [[nodiscard]] bool isItemDown(Id id) const;
    void setItemShown(Id id, bool shown);
    [[nodiscard]] bool isItemShown(Id id) const;
    void setItemTip(Id id, const Text& tip);
    [[nodiscard]] std::u16string itemTip(Id id) const;
    void setItemIcon(Id id, const Icon& icon);
    /// Where the button is on the screen, for placing a palette below it.
    [[nodiscard]] gfx::Rect itemScreenRect(Id id) const;
    /// The menu that the item drops, or null. Set its marks before ToolPressed is passed on.
    [[nodiscard]] Menu* itemMenu(Id id) const;

protected:
    void handleByDefault(Message& message) override;

private:
    struct Entry;
    [[nodiscard]] Entry* entry(Id id) const;

    std::vector<std::unique_ptr<Entry>> entries_;
};

} // namespace quillet::kit
