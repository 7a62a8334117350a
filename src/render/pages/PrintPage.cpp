/*
 * Fills a page from the outside in: blocks across its top and bottom take their height first, and
 * the columns then share the free rectangle between them. The page number has to be set before the
 * gutter, whose side follows from it, and the gutter before the blocks, which are laid in the
 * narrowed area. The last bottom block can still be exchanged later, within the strip kept for it.
 */
#include "render/pages/PrintPage.h"

#include <algorithm>

namespace quillet {

namespace {

/// A column that is narrower or lower would take a document a sliver at a time.
constexpr int kLeastRoom = kRenderResolution / 2;

} // namespace

PrintPage::PrintPage(const gfx::Rect& area, int columnCount) : PrintColumn(area) {
    setColumnCount(columnCount);
}

MNode* PrintPage::getFirstNode() {
    const PrintElement* first = find([](const PrintElement& element) { return element.getNode() != nullptr; });
    return first ? first->getNode() : nullptr;
}

void PrintPage::setColumnCount(int count) {
    columnCount_ = std::max(count, 1);
}

void PrintPage::applyGutter(int amount) {
    gfx::Rect area = getRect();
    if (pageNumber_ % 2 != 0)
        area.left += amount;
    else
        area.right -= amount;
    setRect(area);
}

PrintElement& PrintPage::placeOnPage(ElementPtr element) {
    const int height = measure(*element);
    return put(std::move(element), height);
}

void PrintPage::addBottomBlock(ElementPtr block, int minHeight) {
    // A block of 40 with a `minHeight` of 60 and 50 free gets a strip of 50. A null block still
    // keeps its `minHeight`.
    const int height = std::min(std::max(block ? measure(*block) : 0, minHeight), getFreeHeight());
    bottomArea_ = getFreeRect();
    bottomArea_.top = bottomArea_.bottom - height;
    reserveAtBottom(height);
    bottomBlock_ = nullptr;
    if (block) standAtBottom(std::move(block));
}

void PrintPage::replaceBottomBlock(ElementPtr block) {
    if (bottomBlock_) removeChild(*bottomBlock_);
    standAtBottom(std::move(block));
}

void PrintPage::standAtBottom(ElementPtr block) {
    gfx::Rect rect = bottomArea_;
    // In a strip from 700 to 760, a block of 40 starts at 720, and one of 90 is held to 700.
    rect.top = std::max(rect.top, rect.bottom - measure(*block));
    block->setRect(rect);
    bottomBlock_ = &addChild(std::move(block));
}

int PrintPage::getColumnWidth() const {
    return (getWidth() - (columnCount_ - 1) * kColumnGap) / columnCount_;
}

bool PrintPage::hasRoom() const {
    return getFreeHeight() >= kLeastRoom && getColumnWidth() >= kLeastRoom;
}

PrintColumn* PrintPage::newColumn() {
    if (columnsMade_ == columnCount_ || !hasRoom()) return nullptr;
    gfx::Rect area = getFreeRect();
    // The count goes up after its use, so the first column starts at the left edge.
    area.left += columnsMade_++ * (getColumnWidth() + kColumnGap);
    area.right = area.left + getColumnWidth();
    currentColumn_ = &addChild(std::make_unique<PrintColumn>(area));
    return currentColumn_;
}

} // namespace quillet
