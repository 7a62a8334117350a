#pragma once

#include "widgets/OutlineNotices.h"
#include "widgets/VListBox.h"

#include <functional>
#include <utility>
#include <vector>

namespace quillet {

/// An outline over a tree of objects. A row's children are fetched when it is expanded and dropped when it is
/// contracted. The list draws the expand controls, and its cells are drawn to the right of them.
template <class Object>
class VHierListBox : public VListBox<Object> {
public:
    /// How the outline reads the tree.
    struct Mapping {
        std::function<int(const Object&)> childCount;
        std::function<Object(const Object&, int index)> child; ///< counted from 1
        std::function<kit::Text(const Object&)> text = {};     ///< none for rows that the program draws
    };
    using RowFilter = std::function<bool(const Object&)>;

    VHierListBox(kit::ListBox& list, Mapping mapping) : VListBox<Object>(list), mapping_(std::move(mapping)) {}

    /// Objects that it refuses get no row from now on.
    void setRowFilter(RowFilter filter) { filter_ = std::move(filter); }
    [[nodiscard]] bool passesFilter(const Object& object) const { return !filter_ || filter_(object); }

    /// Each adds a contracted row and answers it, or 0 when the filter refuses the object.
    int appendRow(Object object) { return insertRow(this->getRowCount() + 1, std::move(object), 0); }
    int insertRow(int before, Object object, int level) {
        if (!passesFilter(object)) return 0;
        const int row = this->list().insertRows(before, 1, level);
        fillRow(row, std::move(object));
        return row;
    }
    /// Replaces all rows by those of `top`'s children.
    void showChildrenOf(const Object& top) {
        this->list().clear();
        insertChildren(top, 1, 0);
    }

    [[nodiscard]] int getRowLevel(int row) const { return this->list().rowLevel(row); }
    [[nodiscard]] bool isRowExpanded(int row) const { return this->list().rowBranch(row) == Branch::Expanded; }
    /// False for a row without children.
    [[nodiscard]] bool isRowContracted(int row) const { return this->list().rowBranch(row) == Branch::Contracted; }

    /// Nothing happens to a row that is so already. Neither sends a notice.
    void expandRow(int row) {
        if (!this->findRowObject(row) || isRowExpanded(row)) return;
        const Object parent = *this->findRowObject(row);
        const bool hasChildren = insertChildren(parent, row + 1, getRowLevel(row) + 1);
        this->list().setRowBranch(row, hasChildren ? Branch::Expanded : Branch::Leaf);
    }
    void contractRow(int row) {
        if (!isRowExpanded(row)) return;
        this->list().deleteRows(row + 1, this->list().descendantCount(row));
        this->list().setRowBranch(row, branchOf(*this->findRowObject(row)));
    }
    /// Does what a click on the row's expand control does.
    void toggleRow(int row) {
        const bool wasExpanded = isRowExpanded(row);
        if (!wasExpanded && !isRowContracted(row)) return;
        this->list().selectRow(row);
        wasExpanded ? contractRow(row) : expandRow(row);
        this->list().send(wasExpanded ? kRowContracted : kRowExpanded, row);
    }
    /// Reads the row's text and whether it has children again; an expanded row keeps its rows.
    void refreshRow(int row) {
        const Object* object = this->findRowObject(row);
        if (!object) return;
        if (mapping_.text) this->list().setCellText({row, 1}, mapping_.text(*object));
        if (!isRowExpanded(row)) this->list().setRowBranch(row, branchOf(*object));
    }

    void handleMessage(kit::Message& message) override {
        if (message.id == kit::Msg::ExpandRequest || message.id == kit::Msg::ContractRequest)
            toggleRow(message.cell.row);
        else
            VListBox<Object>::handleMessage(message);
    }

private:
    using Branch = kit::ListBox::Branch;

    [[nodiscard]] Branch branchOf(const Object& object) const {
        return mapping_.childCount(object) > 0 ? Branch::Contracted : Branch::Leaf;
    }
    void fillRow(int row, Object object) {
        this->setRowObject(row, std::move(object));
        refreshRow(row);
    }
    /// Answers whether `parent` has any children, shown or filtered out.
    bool insertChildren(const Object& parent, int before, int level) {
        const int count = mapping_.childCount(parent);
        std::vector<Object> children;
        for (int index = 1; index <= count; ++index)
            if (Object child = mapping_.child(parent, index); passesFilter(child)) children.push_back(std::move(child));
        int row = this->list().insertRows(before, static_cast<int>(children.size()), level);
        for (Object& child : children) fillRow(row++, std::move(child));
        return count > 0;
    }

    Mapping mapping_;
    RowFilter filter_;
};

} // namespace quillet
