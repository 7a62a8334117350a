/*
 * Turns a node into a render item and uses that item to measure, cut and draw the element. Until
 * `buildElements` runs, drawing goes through an item, either the one kept by `measureHeight` or a
 * fresh one. Afterwards the children recorded by the builder device are drawn instead, and the
 * height stays as built.
 */
#include "render/elements/QuestionElements.h"

#include "render/elements/ElementBuilderDevice.h"
#include "render/items/BlockItems.h"

namespace quillet {

ItemElement::ItemElement(MNode& node, ItemFlags displayCode) : node_(&node), displayCode_(displayCode) {}

std::unique_ptr<AbstractItem> ItemElement::makeItem() const {
    return createQuestionItem(*node_, getDisplayContext(), displayCode_);
}

void ItemElement::buildElements(int width) {
    if (built_) return;
    const auto item = makeItem();
    contentHeight_ = item ? item->measureHeight(width, getDevice()) : 0;
    measuredWidth_ = width;
    setRect(gfx::Rect::at(getRect().topLeft(), {width, contentHeight_}));
    // Set before the height is tested, so an element with nothing to show also counts as built and
    // stays an empty group.
    built_ = true;
    item_.reset();
    if (contentHeight_ <= 0) return;
    ElementBuilderDevice builder{*this};
    item->draw(builder);
}

int ItemElement::measureHeight(int width) {
    if (isLaterPiece()) return getHeight();
    if (!built_ && width != measuredWidth_) {
        std::shared_ptr<AbstractItem> item = makeItem();
        contentHeight_ = item ? item->measureHeight(width, getDevice()) : 0;
        measuredWidth_ = width;
        if (keepsItem()) item_ = std::move(item);
    }
    return contentHeight_;
}

int ItemElement::splitHeight(int width, int available, bool mustSplit) {
    if ((displayCode_ & (ItemFlag::Question | ItemFlag::TextOutput)) == 0) return 0;
    const auto item = makeItem();
    if (!item) return 0;
    const int height = item->measureHeight(width, getDevice());
    // The area starts above 0 by what earlier pieces showed, so `findBreak` answers relative to
    // this piece's top.
    const auto area = getDevice().createDetached(gfx::Rect::at({0, -getHiddenAbove()}, {width, height}));
    const int position = item->findBreak(width, available, *area);
    // Unless a cut is forced, one that leaves less than `kRenderResolution` above it is refused
    // with 0.
    return position >= (mustSplit ? 0 : kRenderResolution) ? position : 0;
}

int ItemElement::measureLeastWidth() const {
    const auto item = makeItem();
    return item ? item->measureLeastWidth(getDevice()) : 0;
}

void ItemElement::draw(OutputDevice& device) {
    const DeviceClip clip{device};
    if (!clip) return;
    if (built_) return PrintGroup::draw(device);
    if (item_) return item_->draw(wholeOf(device));
    if (const auto item = makeItem()) item->draw(wholeOf(device));
}

QuestionElement::QuestionElement(MNode& node, ItemFlags displayCode) : ItemElement(node, displayCode) {
    setSelectable(true);
    setEditable(!node.isLocked());
}

std::unique_ptr<AbstractItem> InstructionElement::makeItem() const {
    if (!node().getQuestion()) return nullptr;
    return std::make_unique<QuestionHeaderItem>(node(), getDisplayContext(), getDisplayCode());
}

int OutlineQuestionBlock::measureHeight(int width) {
    // Asked before measuring, which may load the texts; afterwards it could not tell whether they
    // were open already.
    const bool wasUnloaded = node().hasUnloadedText();
    const int height = QuestionElement::measureHeight(width);
    if (wasUnloaded) node().closeTextDocuments();
    return height;
}

} // namespace quillet
