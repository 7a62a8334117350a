/*
 * Draws and cuts groups of elements, and fills columns with them. A group owns its children, gives
 * each a device placed by its rectangle, and shares them out between two groups when it is cut. A
 * column fills from the top down: `place` measures an element, asks it for a cut if it is too
 * tall, and has `put` use up the free height. It answers what did not go in: null, the rest, or
 * the element itself.
 */
#include "render/elements/PrintGroup.h"

#include "render/context/ItemDisplayContext.h"
#include "render/devices/OutputDevice.h"

#include <algorithm>

namespace quillet {

PrintGroup::PrintGroup(const PrintGroup& other) : PrintElement(other) {
    children_.reserve(other.children_.size());
    for (const ElementPtr& child : other.children_) insertChild(children_.size(), child->clone());
}

PrintGroup::~PrintGroup() = default;

ElementPtr PrintGroup::clone() const {
    return ElementPtr{new PrintGroup(*this)};
}

std::size_t PrintGroup::indexAfter(int top) const {
    std::size_t index = children_.size();
    while (index > 0 && children_[index - 1]->getRect().top > top) --index;
    // With tops 0, 50, 50 and 90, a `top` of 50 gives 3, the place behind its equals.
    return index;
}

PrintElement& PrintGroup::insertChild(std::size_t index, ElementPtr element) {
    element->setParent(this);
    return **children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(element));
}

ElementPtr PrintGroup::removeChild(const PrintElement& element) {
    const auto found = std::ranges::find(children_, &element, &ElementPtr::get);
    if (found == children_.end()) return nullptr;
    ElementPtr child = std::move(*found);
    children_.erase(found);
    child->setParent(nullptr);
    return child;
}

ElementPtr PrintGroup::splitAt(int height) {
    const int cut = getRect().top + height;
    // Taken out before the clone, which would otherwise copy every child into the rest as well.
    std::vector<ElementPtr> children = takeChildren();
    ElementPtr rest = PrintElement::splitAt(height);
    auto& below = static_cast<PrintGroup&>(*rest);
    for (ElementPtr& child : children) {
        const gfx::Rect rect = child->getRect();
        // With the cut at 100, a child from 60 to 150 is split at 40; one that ends at exactly 100
        // stays whole above.
        if (rect.top < cut && cut < rect.bottom) below.addChild(child->splitAt(cut - rect.top));
        (rect.top < cut ? *this : below).addChild(std::move(child));
    }
    return rest;
}

void PrintGroup::draw(OutputDevice& device) {
    if (device.isClippedOut()) return;
    // From the tree's coordinates to the device's: a group at 500 drawn at 20 shifts its children
    // by -480.
    const gfx::Point offset = device.getArea().topLeft() - getRect().topLeft();
    for (std::size_t index = 0; index < children_.size(); ++index)
        drawChild(index, device.createChild(children_[index]->getRect().translated(offset)));
}

void PrintGroup::drawChild(std::size_t index, OutputDevice& area) {
    if (!area.isVisible() || area.isClippedOut()) return;
    PrintElement& child = *children_[index];
    child.draw(area);
    if (!child.isSelected()) return;
    const int above = index > 0 ? joinWith(index, index - 1) : 0;
    const int below = index + 1 < children_.size() ? joinWith(index, index + 1) : 0;
    area.drawHighlight(true, getDisplayContext().isActiveWindow(), above, below);
}

/// How far along their common edge two selected children make one shape.
int PrintGroup::joinWith(std::size_t index, std::size_t neighbour) const {
    const PrintElement& upper = *children_[std::min(index, neighbour)];
    const PrintElement& lower = *children_[std::max(index, neighbour)];
    // The edges must meet exactly; widths of 300 and 200 then join along 200.
    const bool joined = upper.isSelected() && lower.isSelected() && upper.getRect().bottom == lower.getRect().top;
    return joined ? std::min(upper.getWidth(), lower.getWidth()) : 0;
}

PrintColumn::PrintColumn(const gfx::Rect& area) {
    setRect(area);
}

ElementPtr PrintColumn::clone() const {
    return ElementPtr{new PrintColumn(*this)};
}

gfx::Rect PrintColumn::getFreeRect() const {
    const gfx::Rect& area = getRect();
    return {area.left, area.top + used_, area.right, area.bottom - reserved_};
}

int PrintColumn::measure(PrintElement& element) {
    element.setParent(this);
    return std::max(element.measureHeight(getWidth()), 0);
}

PrintElement& PrintColumn::put(ElementPtr element, int height) {
    // The inner `max` keeps the upper bound from falling below 0, which `std::clamp` does not
    // allow.
    height = std::clamp(height, 0, std::max(getFreeHeight(), 0));
    element->setRect(gfx::Rect::at(getFreeRect().topLeft(), {getWidth(), height}));
    used_ += height;
    return addChild(std::move(element));
}

ElementPtr PrintColumn::place(ElementPtr element) {
    const int needed = measure(*element);
    const int free = getFreeHeight();
    int height = needed;
    if (needed > free) {
        if (free <= 0) return element;
        const int pageHeight = getParent() ? getParent()->getHeight() : getHeight();
        const bool cuttable = isEmpty() || element->isTooTallToKeep(needed, pageHeight);
        height = cuttable ? element->splitHeight(getWidth(), free, isEmpty()) : 0;
        if (height <= 0 && !isEmpty()) return element;
        // An empty column cuts at the free height even when the element finds no place for it;
        // turned away, it could meet the same refusal in the next column.
        if (height <= 0) height = free;
    }

    // A cut may lie beyond the free height, when only the gap below a question is lost by that.
    ElementPtr rest;
    if (height < needed) {
        // Given its full height first, because the cut takes the rest's height from this
        // rectangle.
        element->setRect(gfx::Rect::at(getFreeRect().topLeft(), {getWidth(), needed}));
        rest = element->splitAt(height);
    }
    // With 100 free and a cut at 120, the piece is put 100 high while the rest starts at 120.
    put(std::move(element), height);
    return rest;
}

} // namespace quillet
