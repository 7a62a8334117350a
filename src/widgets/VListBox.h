#pragma once

#include "platform/kit/ListBox.h"
#include "widgets/VWidget.h"

#include <any>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace quillet {

/// Draws the cells of one row in place of their texts.
using CellRenderer = std::function<void(gfx::Port& port, kit::Cell cell, const gfx::Rect& rect)>;

/// A list box whose rows stand for objects: counted references, numbers or any other value that can be compared.
/// A window keeps it as a member, `VListBox<MString> names_{listBox("CLBoxNames")};`, and reaches everything else
/// that the kit's list can do through `->`. Rows count from 1.
template <class Object>
class VListBox : public VWidget {
public:
    explicit VListBox(kit::ListBox& list) : VWidget(list), list_(list) {}

    [[nodiscard]] kit::ListBox& list() const { return list_; }
    kit::ListBox* operator->() const { return &list_; }

    [[nodiscard]] int getRowCount() const { return list_.rowCount(); }
    /// The cell cursor: the cell that the latest message was about.
    [[nodiscard]] int getCurrentRow() const { return list_.cursor().row; }
    [[nodiscard]] int getCurrentColumn() const { return list_.cursor().column; }
    void selectCell(kit::Cell cell) { list_.selectCell(cell); }

    /// Each answers the new row.
    int appendRow(Object object, const kit::Text& text = {}) {
        return insertRow(getRowCount() + 1, std::move(object), text);
    }
    int insertRow(int before, Object object, const kit::Text& text = {}) {
        const int row = list_.insertRows(before);
        setRowObject(row, std::move(object));
        list_.setCellText({row, 1}, text);
        return row;
    }
    void deleteRow(int row) { list_.deleteRows(row, 1 + list_.descendantCount(row)); }

    /// Null outside the list; good until the row changes.
    [[nodiscard]] const Object* findRowObject(int row) const {
        const Entry* entry = entryOf(row);
        return entry ? &entry->object : nullptr;
    }
    /// An empty object outside the list.
    [[nodiscard]] Object getRowObject(int row) const {
        const Object* object = findRowObject(row);
        return object ? *object : Object{};
    }
    void setRowObject(int row, Object object) { list_.setRowData(row, Entry{std::move(object), {}}); }
    /// The first row that stands for `object`, or 0.
    [[nodiscard]] int findRow(const Object& object) const {
        for (int row = 1; row <= getRowCount(); ++row)
            if (const Object* each = findRowObject(row); each && *each == object) return row;
        return 0;
    }

    [[nodiscard]] std::optional<Object> getSelectedObject() const {
        const Object* object = findRowObject(list_.selectedRow());
        return object ? std::optional{*object} : std::nullopt;
    }
    [[nodiscard]] std::vector<Object> getSelectedObjects() const {
        std::vector<Object> objects;
        for (const int row : list_.selectedRows())
            if (const Object* object = findRowObject(row)) objects.push_back(*object);
        return objects;
    }
    /// False, and no change, when no row stands for it.
    bool selectObject(const Object& object) {
        const int row = findRow(object);
        if (row > 0) list_.selectRow(row);
        return row > 0;
    }

    [[nodiscard]] CellRenderer getRowRenderer(int row) const {
        const Entry* entry = entryOf(row);
        return entry ? entry->renderer : nullptr;
    }
    void setRowRenderer(int row, CellRenderer renderer) {
        if (const Entry* entry = entryOf(row)) list_.setRowData(row, Entry{entry->object, std::move(renderer)});
    }

    void handleMessage(kit::Message& message) override {
        const CellRenderer renderer = message.id == kit::Msg::DrawCell ? getRowRenderer(message.cell.row) : nullptr;
        if (renderer)
            renderer(*message.port, message.cell, message.rect);
        else
            message.passOn();
    }

private:
    struct Entry {
        Object object;
        CellRenderer renderer;
    };

    [[nodiscard]] const Entry* entryOf(int row) const { return std::any_cast<Entry>(&list_.rowData(row)); }

    kit::ListBox& list_;
};

} // namespace quillet
