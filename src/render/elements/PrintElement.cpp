/*
 * Keeps the geometry, the chain of pieces and the selection state of elements. Moves go down the
 * tree, while the display context, the device and the enclosing node are looked up through the
 * parents. `splitAt` clones an element and `continueIn` links the copy in as the next piece;
 * selecting then walks that chain, so that the pieces change together. Links and piece pointers
 * own nothing, so the destructor has to clear or rejoin them.
 */
#include "render/elements/PrintElement.h"

#include "model/text/MFormattedText.h"
#include "render/context/ItemDisplayContext.h"
#include "render/devices/OutputDevice.h"
#include "render/elements/ElementRoot.h"

#include <cassert>

namespace quillet {

namespace {

constexpr int kNeverCut = 100;

int liveCount = 0;

} // namespace

ElementLink::ElementLink(PrintElement* element) {
    if (!element) return;
    if (!element->self_) element->self_ = std::make_shared<PrintElement*>(element);
    target_ = element->self_;
}

PrintElement::PrintElement() {
    ++liveCount;
}

// The cell shared with the links is left out: the end of the copy would null it while the original
// still lives.
PrintElement::PrintElement(const PrintElement& other)
    : rect_(other.rect_), hiddenAbove_(other.hiddenAbove_), hiddenBelow_(other.hiddenBelow_), kind_(other.kind_),
      selectable_(other.selectable_), editable_(other.editable_) {
    ++liveCount;
}

PrintElement::~PrintElement() {
    // The neighbours are joined to each other, so deleting a middle piece leaves the chain whole.
    if (previousPiece_) previousPiece_->nextPiece_ = nextPiece_;
    if (nextPiece_) nextPiece_->previousPiece_ = previousPiece_;
    if (self_) *self_ = nullptr;
    --liveCount;
}

int PrintElement::getLiveCount() {
    return liveCount;
}

void PrintElement::setRect(const gfx::Rect& rect) {
    // Moving comes first, since it takes its offset from the old corner; assigning `rect_` first
    // would leave the children behind.
    moveTo(rect.topLeft());
    rect_ = rect;
}

void PrintElement::moveBy(gfx::Point offset) {
    if (offset == gfx::Point{}) return;
    forEach([offset](PrintElement& element) { element.rect_ = element.rect_.translated(offset); });
}

ItemDisplayContext& PrintElement::getDisplayContext() const {
    assert(parent_);
    return parent_->getDisplayContext();
}

OutputDevice& PrintElement::getDevice() const {
    assert(parent_);
    return parent_->getDevice();
}

bool PrintElement::isInside(const PrintElement& ancestor) const {
    return this == &ancestor || (parent_ && parent_->isInside(ancestor));
}

PrintElement* PrintElement::elementAt(gfx::Point point) {
    const bool inside =
        point.x >= rect_.left && point.x <= rect_.right && point.y >= rect_.top && point.y <= rect_.bottom;
    // A root has no rectangle of its own.
    if (!inside && parent_) return nullptr;
    // On an edge that two children share, the earlier child is asked first.
    for (const ElementPtr& child : getChildren())
        if (PrintElement* found = child->elementAt(point)) return found;
    return inside && !rect_.isEmpty() ? this : nullptr;
}

MNode* PrintElement::getEnclosingNode() const {
    if (MNode* node = getNode()) return node;
    return parent_ ? parent_->getEnclosingNode() : nullptr;
}

PrintElement* PrintElement::findElementForNode(const MNode& node) {
    return find([&node](const PrintElement& element) { return element.getNode() == &node; });
}

MString PrintElement::textForNode(const MNode& node) const {
    for (const ElementPtr& child : getChildren())
        if (MString text = child->textForNode(node); !text.isEmpty()) return text;
    return {};
}

void PrintElement::listTextsForNodes(const NodeTexts& visit) const {
    for (const ElementPtr& child : getChildren()) child->listTextsForNodes(visit);
}

int PrintElement::keepTogetherPercent() const {
    return getDisplayContext().getKeepTogetherPercent();
}

bool PrintElement::isTooTallToKeep(int height, int pageHeight) const {
    const std::int64_t percent = keepTogetherPercent();
    // At 50 percent of a page 1000 high, 501 is too tall and 500 is not; at 0 percent any height
    // above 0 is.
    return percent != kNeverCut && percent * pageHeight / 100 < height;
}

ElementPtr PrintElement::splitAt(int height) {
    ElementPtr rest = clone();
    continueIn(*rest, height);
    return rest;
}

// A whole of 300 cut at 100 leaves this piece 100 high with 200 hidden below, and makes the rest
// 200 high with 100 hidden above.
void PrintElement::continueIn(PrintElement& rest, int height) {
    rest.parent_ = parent_;
    rest.selected_ = selected_;
    rest.rect_ = {rect_.left, rect_.top + height, rect_.right, rect_.bottom};
    rest.hiddenAbove_ = hiddenAbove_ + height;
    // Copied before this piece's own count grows, since the rest hides only what was already
    // hidden below.
    rest.hiddenBelow_ = hiddenBelow_;
    hiddenBelow_ += rest.getHeight();
    rect_.bottom = rest.rect_.top;

    rest.previousPiece_ = this;
    rest.nextPiece_ = std::exchange(nextPiece_, &rest);
    if (rest.nextPiece_) rest.nextPiece_->previousPiece_ = &rest;
}

PrintElement& PrintElement::getFirstPiece() {
    PrintElement* piece = this;
    while (piece->previousPiece_) piece = piece->previousPiece_;
    return *piece;
}

OutputDevice& PrintElement::wholeOf(OutputDevice& device) const {
    if (hiddenAbove_ == 0 && hiddenBelow_ == 0) return device;
    // A piece with 100 hidden above, drawn at top 500, gets a device whose top is 400, so the
    // whole's content lines up with this band.
    return device.createChild(
        {device.getLeft(), device.getTop() - hiddenAbove_, device.getRight(), device.getBottom() + hiddenBelow_});
}

void PrintElement::select() {
    if (!selectable_) return;
    for (PrintElement* piece = &getFirstPiece(); piece; piece = piece->nextPiece_) {
        for (const ElementPtr& child : piece->getChildren()) child->deselect();
        piece->showSelected(true);
    }
}

void PrintElement::deselect() {
    // Done before the test below, because something inside may be selected while this element is
    // not.
    for (const ElementPtr& child : getChildren()) child->deselect();
    if (!selected_) return;
    for (PrintElement* piece = &getFirstPiece(); piece; piece = piece->nextPiece_) piece->showSelected(false);
}

void PrintElement::showSelected(bool selected) {
    if (std::exchange(selected_, selected) == selected) return;
    // One more all round: the outlines of its neighbours open and close with it.
    if (ElementRoot* root = getRoot(); root && root->getView()) root->getView()->invalidateRect(rect_.inset(-1, -1));
}

bool PrintElement::beginEdit() {
    ElementRoot* root = getRoot();
    return root && root->beginEditOf(*this);
}

bool PrintElement::isEditing() {
    const ElementRoot* root = getRoot();
    // The edit is compared with the first piece, so every piece of a cut text gives the same
    // answer.
    return root && root->getEditedElement() == &getFirstPiece();
}

MRefPtr<MFormattedText> PrintElement::getTextToEdit() {
    return nullptr;
}

} // namespace quillet
