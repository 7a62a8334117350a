/*
 * Stacks elements down a column and finds where the stack may be cut. `append` grows the block by
 * each element, and `splitHeight` reads the resulting rectangles to choose a height. `splitAt`
 * carries out the cut.
 */
#include "render/elements/FlowBlock.h"

#include <algorithm>

namespace quillet {

FlowBlock::FlowBlock(PrintElement& column) {
    setParent(&column);
    setRect(gfx::Rect::at({}, {column.getWidth(), 0}));
}

ElementPtr FlowBlock::clone() const {
    return ElementPtr{new FlowBlock(*this)};
}

void FlowBlock::append(ElementPtr element) {
    element->setParent(this);
    const gfx::Rect rect = getRect();
    const int bottom = rect.bottom + element->measureHeight(getWidth());
    element->setRect({rect.left, rect.bottom, rect.right, bottom});
    addChild(std::move(element));
    setRect({rect.left, rect.top, rect.right, bottom});
}

int FlowBlock::splitHeight(int width, int available, bool mustSplit) {
    for (const ElementPtr& child : getChildren()) {
        const int top = child->getRect().top - getRect().top;
        if (top + child->getHeight() <= available) continue;

        const bool leavesTooLittle = top == 0 || top < minSplitHeight_;
        const bool mustSplitChild = mustSplit && leavesTooLittle;
        if (mustSplitChild || child->isTooTallToKeep(child->getHeight(), getParent()->getHeight())) {
            const int inside = child->splitHeight(width, available - top, mustSplitChild);
            if (inside > 0) return top + inside;
        }
        // With 100 available and children at 0 to 60 and 60 to 150, an uncut second child gives
        // 60; with a minimum of 80 it gives 0, unless the block must split.
        return leavesTooLittle && !mustSplit ? 0 : top;
    }
    return getHeight();
}

ElementPtr FlowBlock::splitAt(int height) {
    ElementPtr rest = PrintGroup::splitAt(height);
    auto& block = static_cast<FlowBlock&>(*rest);
    // What stays behind counts towards the minimum: 80 with a cut at 50 leaves 30 for the rest.
    block.minSplitHeight_ = std::max(minSplitHeight_ - height, 0);
    // Stacked again, because the rest of a child may be taller than what was cut off it.
    block.setRect(gfx::Rect::at(block.getRect().topLeft(), {getWidth(), 0}));
    for (ElementPtr& child : block.takeChildren()) block.append(std::move(child));
    return rest;
}

} // namespace quillet
