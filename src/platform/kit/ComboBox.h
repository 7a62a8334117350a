#pragma once

#include "platform/kit/Icon.h"
#include "platform/kit/TextField.h"
#include "platform/kit/Widget.h"

#include <optional>
#include <string>

namespace quillet::kit {

/// One choice from a drop-down list. Items count from 0; each has an ID, by default its position when it was added.
/// Adding and removing items sends nothing and selects nothing; every `select...` that finds its item sends
/// ItemSelected (with `byUser` false). `onChange` hears only the user.
class ComboBox : public Widget {
public:
    explicit ComboBox(bool editable = false);

    [[nodiscard]] int count() const;
    void addItem(const Text& text, std::optional<Id> id = {}, const Icon& icon = {});
    void insertItem(int index, const Text& text, std::optional<Id> id = {}, const Icon& icon = {});
    void removeItem(int index);
    void clear();
    /// Replaces all items by a range of texts.
    template <class Texts>
    void setItems(const Texts& texts) {
        clear();
        for (const auto& text : texts) addItem(text);
    }

    [[nodiscard]] std::u16string itemText(int index) const;
    void setItemText(int index, const Text& text);
    [[nodiscard]] Id itemId(int index) const;
    void setItemIcon(int index, const Icon& icon);
    void setItemEnabled(int index, bool enabled);
    [[nodiscard]] bool isItemEnabled(int index) const;
    /// The first such item, or -1.
    [[nodiscard]] int findId(Id id) const;
    [[nodiscard]] int findText(const Text& text, bool ignoreCase = false) const;

    /// -1 for none.
    [[nodiscard]] int selectedIndex() const;
    [[nodiscard]] bool hasSelection() const { return selectedIndex() >= 0; }
    [[nodiscard]] std::optional<Id> selectedId() const;
    /// Each answers whether there is such an item; the selection stays when there is not.
    bool select(int index);
    bool selectId(Id id) { return select(findId(id)); }
    bool selectText(const Text& text) { return select(findText(text)); }
    void clearSelection();

    /// What the box shows: the selected item, or the typed text.
    [[nodiscard]] std::u16string text() const;
    /// For an editable box. Sends EditTextChanged.
    void setEditText(const Text& text);
    /// Null unless editable.
    [[nodiscard]] TextField* editField() const { return editField_; }

    /// Its entries are then measured and drawn by MeasureItem and DrawItem.
    void setOwnerDrawn();
    void openList();
    void closeList();

protected:
    void handleByDefault(Message& message) override;

private:
    void makeEditable();
    void announceSelection(bool byUser);
    void commitTypedText();

    TextField* editField_ = nullptr;
    int announcedIndex_ = -1;
};

} // namespace quillet::kit
