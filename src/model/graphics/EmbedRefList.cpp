/*
 * Reads and edits the entries placed over a text, which live in its `customData`. Names are Mac
 * Roman bytes in a 32-byte field, read up to the first zero, and positions are rectangles in 1/96
 * inch. Lookups by index pass through `entry`, whose null for an unloaded text or a bad index
 * makes the callers do nothing.
 */
#include "model/graphics/EmbedRefList.h"

#include "embed/TemplateCode.h"
#include "richtext/document/Document.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr std::size_t kNameSize = 32;
/// Far beyond any page, and safe to add to.
constexpr std::int32_t kFarthest = 1 << 20;

// Limits values before they are subtracted or scaled, so that extreme coordinates cannot overflow
// 32 bits.
std::int32_t bounded(std::int32_t value) {
    return std::clamp(value, -kFarthest, kFarthest);
}

} // namespace

MString placedEntryName(const RtCustomData& entry) {
    const std::string_view name = asText(entry.data);
    return MString::fromMacRoman(name.substr(0, name.find('\0')));
}

RtCustomData* EmbedRefList::entry(int index) const {
    return text_ && text_->customData.hasIndex(index) ? &text_->customData[index] : nullptr;
}

int EmbedRefList::count() const {
    return text_ ? text_->customData.count() : 0;
}

MString EmbedRefList::getName(int index) const {
    const RtCustomData* spot = entry(index);
    return spot ? placedEntryName(*spot) : MString();
}

void EmbedRefList::setName(int index, const MString& name) {
    RtCustomData* spot = entry(index);
    if (!spot) return;
    spot->data.clear();
    // One byte of the field stays free for the zero that ends the name.
    spot->data.append(asBytes(name.getCString().substr(0, kNameSize - 1)));
    spot->data.resize(kNameSize);
    text_.text()->markChanged();
}

gfx::Point EmbedRefList::getPosition(int index) const {
    const RtCustomData* spot = entry(index);
    return spot ? gfx::Point{unitsToPoints(spot->rect.left), unitsToPoints(spot->rect.top)} : gfx::Point{};
}

void EmbedRefList::setPosition(int index, gfx::Point position) {
    RtCustomData* spot = entry(index);
    if (!spot) return;
    const RtRect old = spot->rect;
    // Moves the entry and keeps its size: one 40 units wide, put at x = 100 points, gets left 133
    // and right 173.
    spot->rect = RtRect::at({pointsToUnits(bounded(position.x)), pointsToUnits(bounded(position.y))},
                            {bounded(old.right) - bounded(old.left), bounded(old.bottom) - bounded(old.top)});
    text_.text()->markChanged();
}

void EmbedRefList::remove(int index) {
    if (!entry(index)) return;
    text_->customData.removeAt(index, 1);
    text_.text()->markChanged();
}

void EmbedRefList::appendEntry(const MString& name, gfx::Size size) {
    if (!text_) return;
    // Plots are written as graphics too; the name tells them apart.
    text_->customData.push_back({.kind = static_cast<std::int16_t>(TemplateCode::Graphic),
                                 .rect = RtRect::at({}, {pointsToUnits(size.width), pointsToUnits(size.height)})});
    // The entry must be in the list before it can be named. `setName` also marks the text changed,
    // which covers the new entry.
    setName(count() - 1, name);
}

} // namespace quillet
