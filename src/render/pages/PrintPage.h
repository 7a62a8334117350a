#pragma once

#include "render/elements/PrintGroup.h"

namespace quillet {

/// The part of a page inside its margins: blocks across its top and bottom, and columns between them.
class PrintPage final : public PrintColumn {
public:
    static constexpr int kColumnGap = kRenderResolution / 4;

    PrintPage(const gfx::Rect& area, int columnCount);

    int getPageNumber() const override { return pageNumber_; }
    void setPageNumber(int number) { pageNumber_ = number; }
    /// The first node on it; null while it shows none.
    MNode* getFirstNode();

    // Before the first column is made

    void setColumnCount(int count);
    /// Keeps a strip free for the binding: on the left of an odd page, on the right of an even one.
    void applyGutter(int amount);
    /// Across the page, below what is there; what finds no room is not shown.
    PrintElement& placeOnPage(ElementPtr element);
    /// Stands the block, which may be null, at the bottom of what is free, and keeps at least `minHeight` for it.
    void addBottomBlock(ElementPtr block, int minHeight = 0);

    /// Takes the place of the last bottom block.
    void replaceBottomBlock(ElementPtr block);

    /// Whether the blocks and margins leave enough for columns.
    bool hasRoom() const;
    /// To the right of the last; null when the page has them all, or no room.
    PrintColumn* newColumn();
    /// The last one made; null before the first.
    PrintColumn* getCurrentColumn() const { return currentColumn_; }

private:
    using PrintColumn::place;

    int getColumnWidth() const;
    void standAtBottom(ElementPtr block);

    int pageNumber_ = 0;
    int columnCount_ = 1;
    int columnsMade_ = 0;
    PrintColumn* currentColumn_ = nullptr;
    PrintElement* bottomBlock_ = nullptr;
    gfx::Rect bottomArea_;
};

} // namespace quillet
