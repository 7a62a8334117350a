/*
 * Answers the engine when it asks for the size of an embedded object or wants a graphic or plot
 * drawn. Both paths turn the record into a `GraphicRef` by its name and take the size from
 * `shownSize`, so the room kept in the line and the picture drawn there agree. Other templates are
 * handed to the template layout.
 */
#include "model/graphics/EmbedDisplay.h"

#include "embed/EmbedTree.h"
#include "embed/equations/TemplateLayout.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/graphics/GraphicRef.h"
#include "richtext/drawing/Device.h"
#include "richtext/subdoc/Subref.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr gfx::Size kMissingSize{96, 96};
constexpr std::int32_t kLargestSide = 8000;

/// Nothing for an object that has not been given a name yet.
std::optional<GraphicRef> referenceOf(const RtEmbedRecord& record, MFormattedText* owner) {
    const MString name =
        record.subref ? getEmbedItemText(*record.document, *record.subref, 0) : MString::fromMacRoman(record.name);
    // A reference opens with a three-character prefix such as "GR:", so two characters or fewer
    // cannot name a resource.
    if (name.length() <= 2) return std::nullopt;
    return GraphicRef(resourceManagerOf(owner), name);
}

gfx::Size shownSize(const GraphicRef& graphic) {
    const gfx::Size size = graphic.getSize();
    // Each side is cut on its own: 10000 by 200 becomes 8000 by 200, and 0 by 50 becomes 96 by 96.
    // The limit also lets the height fit the 16-bit ascent.
    if (size.width <= 0 || size.height <= 0) return kMissingSize;
    return {std::min(size.width, kLargestSide), std::min(size.height, kLargestSide)};
}

void measureResource(const RtEmbedRecord& record, MFormattedText* owner) {
    const std::optional<GraphicRef> graphic = referenceOf(record, owner);
    if (!graphic) return;
    const gfx::Size size = shownSize(*graphic);
    RtSubrefItem& item = record.subref->item();
    item.setting = RtSubrefSetting{.hidesText = true};
    item.width = size.width;
    item.box = RtRect::at(item.box.topLeft(), size);
    item.ascent = static_cast<std::int16_t>(size.height);
    item.descent = 0;
}

} // namespace

bool measureEmbed(RtEmbedRecord& record, MFormattedText* owner) {
    if (!record.subref) return false;
    const TemplateCode code = getEmbedType(record.subref);
    // Still true, because the record does name an object; there is just nothing to size.
    if (!record.measured || code >= TemplateCode::None) return true;
    if (isResourceCode(code))
        measureResource(record, owner);
    else
        layOutTemplate(*record.document);
    return true;
}

void drawResourceEmbed(const RtEmbedRecord& record, MFormattedText* owner) {
    const std::optional<GraphicRef> graphic = referenceOf(record, owner);
    if (!graphic || !record.port) return;
    const RtDocument& doc = *record.document;
    const gfx::Size size = shownSize(*graphic);
    // A placed entry has no object, so its corner comes from the record's own rectangle.
    const RtPoint corner =
        record.subref ? rtRectToWindow(doc, record.subref->item().box).topLeft() : record.drawRect.topLeft();
    graphic->drawPicture(*record.port,
                         RtRect::at(corner, {rtScaleLength(doc, size.width), rtScaleLength(doc, size.height)}));
}

} // namespace quillet
