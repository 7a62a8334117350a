#pragma once

#include "render/elements/ElementRoot.h"
#include "render/items/AbstractItem.h"

namespace quillet {

/// The rows of an outline list as elements, so that they are selected and edited like the questions on a page. Rows
/// count from 1, as the list's do; a number outside them does nothing.
///
/// A row knows its node, and can be selected, from the moment it is inserted. It is measured only by `setRow`, so a
/// window can leave that until the row comes into view.
class OutlineRowGroup final : public ElementRoot {
public:
    /// The band of the list's expand controls.
    static constexpr int kLeftBand = 20;

    /// `width` is the list's, with the band.
    OutlineRowGroup(ItemDisplayContext& context, int width);

    /// Another width leaves no row set.
    void setListWidth(int width);

    int getRowCount() const { return static_cast<int>(getChildren().size()); }
    PrintElement* getRow(int row) const;
    /// The row that the element is, or lies in; 0 for none.
    int rowOf(const PrintElement& element) const;

    /// Before the row of that number, or after the last.
    void insertRow(int row, MNode& node);
    void removeRow(int row);
    void removeAllRows();

    /// Renders the row's node anew, where the row is, and answers its height. The selection and an open edit carry
    /// over.
    int setRow(int row, ItemFlags displayCode);
    bool rowIsSet(int row) const;
    /// The row is out of date; it shows what it did until it is set again.
    void clearRowState(int row);
    /// Lets go of what was rendered for a row that is out of view, and of its texts. It is then no longer set. Nothing
    /// happens while something inside it is selected or edited.
    void releaseRow(int row);
    /// Moves the row to where the list has it.
    void placeRow(int row, int top);
    /// `device` is in the list's coordinates and takes in the row.
    void drawRow(int row, OutputDevice& device);

    /// Rows go with `removeRow`; this marks the one that shows the node as out of date.
    void removeForNode(const MNode& node) override;

private:
    bool holdsEdit(const PrintElement& row) const;
    /// The selection carries over.
    void replaceRow(int row, ElementPtr element);

    int width_;
    std::vector<bool> rowStates_;
};

} // namespace quillet
