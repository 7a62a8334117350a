/*
 * Keeps the rows of a list as child elements, with a flag for each in rowStates_ that tells
 * whether its rendering is current. A row enters as a bare block of no height; setRow gives it
 * contents, and releaseRow swaps it for a bare block again. Both go through replaceRow, which
 * finds the selected parts again by their nodes. Children and flags share their indexes, so they
 * must be inserted and removed together. An open edit is stored before its row is rebuilt or
 * removed, and followed afterwards.
 */
#include "render/pages/OutlineRowGroup.h"

#include "model/outline/MNode.h"
#include "render/elements/QuestionElements.h"

#include <algorithm>

namespace quillet {

namespace {

std::size_t indexOf(int row) {
    // Row 1 is index 0. Callers check the row first, since 0 would wrap round to a huge index.
    return static_cast<std::size_t>(row - 1);
}

/// The element of `row` that stands for the same node as `element`.
PrintElement* counterpart(const PrintElement* element, PrintElement& row) {
    return element && element->getNode() ? row.findElementForNode(*element->getNode()) : nullptr;
}

} // namespace

OutlineRowGroup::OutlineRowGroup(ItemDisplayContext& context, int width) : ElementRoot(&context), width_(width) {}

void OutlineRowGroup::setListWidth(int width) {
    // The blocks stay as they were built for the old width; the cleared flags ask for a new
    // setRow.
    if (std::exchange(width_, width) != width) rowStates_.assign(rowStates_.size(), false);
}

PrintElement* OutlineRowGroup::getRow(int row) const {
    return row >= 1 && row <= getRowCount() ? getChildren()[indexOf(row)].get() : nullptr;
}

int OutlineRowGroup::rowOf(const PrintElement& element) const {
    // Climbs to the direct child of this group. An element from elsewhere runs out of parents and
    // gives 0.
    const PrintElement* row = &element;
    while (row && row->getParent() != this) row = row->getParent();
    const auto rows = getChildren();
    return row ? static_cast<int>(std::ranges::find(rows, row, &ElementPtr::get) - rows.begin()) + 1 : 0;
}

bool OutlineRowGroup::holdsEdit(const PrintElement& row) const {
    return getEditedElement() && getEditedElement()->isInside(row);
}

void OutlineRowGroup::insertRow(int row, MNode& node) {
    // With three rows, 0 becomes 1 and 9 becomes 4, so both insertions below stay in range.
    row = std::clamp(row, 1, getRowCount() + 1);
    const int top = row > 1 ? getRow(row - 1)->getRect().bottom : 0;
    // Top and bottom are equal, so the row has no height yet. The rows below it are not moved
    // here; that is left to placeRow.
    insertChild(indexOf(row), std::make_unique<OutlineQuestionBlock>(node, DisplayCode::Plain))
        .setRect({kLeftBand, top, width_, top});
    rowStates_.insert(rowStates_.begin() + (row - 1), false);
}

void OutlineRowGroup::removeRow(int row) {
    const PrintElement* element = getRow(row);
    if (!element) return;
    // Asked while the row is still in the tree, and kept, because the element is gone when
    // followEdit is due.
    const bool wasEdited = holdsEdit(*element);
    if (wasEdited) storeEdit();
    removeChild(*element);
    rowStates_.erase(rowStates_.begin() + (row - 1));
    if (wasEdited) followEdit();
}

void OutlineRowGroup::removeAllRows() {
    storeEdit();
    takeChildren();
    rowStates_.clear();
    followEdit();
}

int OutlineRowGroup::setRow(int row, ItemFlags displayCode) {
    const PrintElement* shown = getRow(row);
    if (!shown) return 0;
    const bool wasEdited = holdsEdit(*shown);
    if (wasEdited) storeEdit();

    // The new block is built while the old one is still in place, since its node and position are
    // read from there.
    auto element = std::make_unique<OutlineQuestionBlock>(*shown->getNode(), displayCode);
    element->setParent(this);
    element->moveTo(shown->getRect().topLeft());
    element->buildElements(width_ - kLeftBand);
    const int height = element->getHeight();
    replaceRow(row, std::move(element));
    rowStates_[indexOf(row)] = true;
    if (wasEdited) followEdit();
    return height;
}

void OutlineRowGroup::replaceRow(int row, ElementPtr element) {
    // Held until the end of the method: the selection, the anchor and the current element are all
    // looked up in the old block after it has left the tree.
    const ElementPtr old = removeChild(*getRow(row));
    PrintElement& fresh = insertChild(indexOf(row), std::move(element));
    old->forEach([&fresh](const PrintElement& part) {
        // A part whose node has no element in the new block drops out of the selection.
        if (PrintElement* same = part.isSelected() ? counterpart(&part, fresh) : nullptr) same->select();
    });
    if (getAnchor() && getAnchor()->isInside(*old)) setAnchor(counterpart(getAnchor(), fresh));
    if (getCurrent() && getCurrent()->isInside(*old)) setCurrent(counterpart(getCurrent(), fresh));
}

bool OutlineRowGroup::rowIsSet(int row) const {
    return getRow(row) && rowStates_[indexOf(row)];
}

void OutlineRowGroup::clearRowState(int row) {
    if (getRow(row)) rowStates_[indexOf(row)] = false;
}

void OutlineRowGroup::releaseRow(int row) {
    PrintElement* shown = getRow(row);
    // A row without children is bare already.
    if (!shown || shown->getChildren().empty() || holdsEdit(*shown)) return;
    // Selection of the row itself does not count, as replaceRow can carry that over to a bare
    // block; a selected part would have no counterpart there.
    if (shown->find([shown](const PrintElement& part) { return &part != shown && part.isSelected(); })) return;

    // The node is held here because replaceRow destroys the block that it was read from.
    const MRefPtr<MNode> node = shown->getNode();
    auto element = std::make_unique<OutlineQuestionBlock>(*node, DisplayCode::Plain);
    // The old rectangle is kept, so the list does not shift when a row is released.
    element->setRect(shown->getRect());
    replaceRow(row, std::move(element));
    rowStates_[indexOf(row)] = false;
    node->closeTextDocuments();
    node->releaseContent();
}

void OutlineRowGroup::placeRow(int row, int top) {
    PrintElement* element = getRow(row);
    if (!element || element->getRect().top == top) return;
    element->moveTo({kLeftBand, top});
    if (holdsEdit(*element)) followEdit();
}

void OutlineRowGroup::drawRow(int row, OutputDevice& device) {
    if (const PrintElement* element = getRow(row)) drawChild(indexOf(row), device.createChild(element->getRect()));
}

void OutlineRowGroup::removeForNode(const MNode& node) {
    PrintElement* element = findElementForNode(node);
    if (!element) return;
    element->deselect();
    // The element found may lie deep inside a row, so the row is looked up from it. The row itself
    // stays in the list.
    clearRowState(rowOf(*element));
}

} // namespace quillet
