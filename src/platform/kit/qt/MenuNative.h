/*
 * Holds the Qt side of a menu: one root widget with the tree of actions below it, and an index
 * from item IDs into that tree.
 */
#pragma once

#include "platform/kit/Menu.h"

#include <QAction>
#include <QPointer>
#include <QWidget>

#include <map>

class QJsonArray;
class QMenu;

namespace quillet::kit {

class Description;

struct Menu::Native {
    ~Native() { delete root; }

    [[nodiscard]] QAction* find(Id id) const;
    /// The submenu with that ID, or the menu itself.
    [[nodiscard]] QWidget* holder(std::optional<Id> parent) const;
    void addItem(QWidget& into, const Item& item);
    QMenu& addSubmenu(QWidget& into, std::optional<Id> id, const Text& label);
    void addDescribed(QWidget& into, const Description& file, const QJsonArray& items);
    void discard(QAction* action);
    void hideEmptySubmenus(const QWidget& within);
    void load(std::string_view resourceName);

    QPointer<QWidget> root; ///< a QMenuBar or a QMenu
    // Null for a pop-up menu, whose choice popUp returns.
    Window* window = nullptr;
    // By ID; separators and submenus without an ID are absent.
    std::map<int, QPointer<QAction>> actions;
};

} // namespace quillet::kit
