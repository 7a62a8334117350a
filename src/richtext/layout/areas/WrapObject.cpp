/*
 * Lets framed embeds float on the page as exclusions that the text flows around. The exclusion's
 * value shares ownership of the object and its area part repeats the wrap rectangle, while an
 * object with `styleFlag` 0 also gets a style record that carries its embed. Insertion places the
 * object, takes hold of the embed and then adds the exclusion. Drawing and removal walk the
 * exclusions and go through each object's callback; the default one draws the embed or releases
 * it.
 */
#include "richtext/layout/areas/WrapObject.h"

#include "richtext/document/Document.h"
#include "richtext/document/Geometry.h"
#include "richtext/drawing/Display.h"
#include "richtext/drawing/Primitives.h"
#include "richtext/embeds/EmbedCall.h"
#include "richtext/format/Records.h"
#include "richtext/layout/Decoration.h"
#include "richtext/layout/areas/Exclusions.h"

#include <algorithm>

namespace quillet {

namespace {

/// An object's border may reach this far beyond it.
constexpr std::int32_t kBorderReach = 8;

template <class Visit>
void forEachWrapObject(RtDocument& doc, Visit visit) {
    // Exclusions are numbered from 1 but parts from 0, so exclusion 1 lies in `parts[0]`. The
    // local pointer shares ownership, which keeps the object alive during the visit.
    for (int number = 1; number <= rtCountExclusions(doc); ++number) {
        if (const auto object = rtGetExclusionValue(doc, number).wrapObject)
            visit(*object, doc.exclusionArea.parts[number - 1]);
    }
}

// Moves the object sideways only, and both rectangles by the same shift, so the gap between them
// stays. In a room from 50 to 550, a frame 100 wide gets left = 50 + (500 - 100) / 2 = 250 when
// centred and 450 at the right.
void place(const RtDocument& doc, RtWrapObject& object) {
    RtRect room = doc.pageArea.bounds;
    if (doc.format.has(RtFormatFlag::UseMargins)) {
        room.left += doc.format.pageMargins.left;
        room.right -= doc.format.pageMargins.right;
    }
    const std::uint32_t placement = object.flags & RtWrapFlag::Placement;
    const RtRect& frame = object.frameRect;
    std::int32_t left = frame.left;
    // Centred and Right count only as the sole placement bit, while Left wins in any mix that
    // holds it. With no bit set, or with Centred and Right together, the frame stays where it is.
    if (placement == RtWrapFlag::Centred)
        left = room.left + (room.width() - frame.width()) / 2;
    else if (placement == RtWrapFlag::Right)
        left = room.right - frame.width();
    else if (placement & RtWrapFlag::Left)
        left = room.left;
    const std::int32_t shift = left - frame.left;
    rtOffsetRect(object.frameRect, shift, 0);
    rtOffsetRect(object.wrapRect, shift, 0);
}

/// The style record through which the document holds, draws and saves the object's embed.
RtStyleInfo* embedStyle(RtDocument& doc, const RtWrapObject& object) {
    if (object.styleFlag != 0 || !object.embed) return nullptr;
    const auto found = std::find_if(doc.styles.begin(), doc.styles.end(), [&](const RtStyleInfo& style) {
        return !style.isFree() && style.embedRef == object.embed && (style.styleFlags & RtStyleFlag::EmbedFloats);
    });
    return found == doc.styles.end() ? nullptr : &*found;
}

// The flag and the embed set here are what `embedStyle` searches for later. The style and the
// embed each gain one use, which `releaseEmbed` gives back.
void holdEmbed(RtDocument& doc, const RtWrapObject& object, RtEmbedProc embedProc) {
    RtStyleInfo style = doc.globals.defaultStyle;
    style.styleFlags |= RtStyleFlag::EmbedFloats;
    style.embedProc = embedProc ? embedProc : rtDefaultEmbedProc;
    style.embedRef = object.embed;
    rtAdjustStyleUse(doc, rtAddStyle(doc, std::move(style)), 1);
    ++object.embed->useCount;
}

void releaseEmbed(RtDocument& doc, const RtWrapObject& object) {
    RtStyleInfo* style = embedStyle(doc, object);
    if (!style) return;
    // Dispose is sent through the style, so it has to go out before the record loses its callback
    // and its embed below.
    if (--object.embed->useCount <= 0) rtSendEmbedMessage(&doc, *style, RtEmbedMessage::Dispose);
    if (--style->useCount <= 0) {
        style->embedProc = nullptr;
        style->embedRef.reset();
        style->procs = doc.globals.styleProcs;
    }
}

void draw(RtDocument& doc, RtWrapObject& object) {
    // Cleared ahead of the early return, so an object out of view does not stay pending.
    rtClearFlag(object.flags, RtWrapFlag::DrawPending);
    const RtRect outer = rtRectToWindow(doc, object.wrapRect);
    RtStyleInfo* style = embedStyle(doc, object);
    if (!style || !rtVisibleRegion(doc).intersects(outer.inset(-kBorderReach, -kBorderReach))) return;

    // The margin sits in bits 16 to 23 and so ranges from 0 to 255: flags of 0x50000 give 5.
    const auto margin = static_cast<std::int32_t>((object.flags & RtWrapFlag::InsetMask) >> RtWrapFlag::InsetShift);
    const RtRect inner = rtRectToWindow(doc, object.wrapRect.inset(margin, margin)).intersected(outer);
    const std::uint32_t background = rtPackColor(doc.backColor);
    rtPaintShape(doc.device, outer, background);
    if (!(object.flags & RtWrapFlag::DefaultColor) && object.color != background)
        rtPaintShape(doc.device, inner, object.color);
    rtSendEmbedMessage(&doc, *style, RtEmbedMessage::Draw, RtEmbedCall::Drawing{rtRectToWindow(doc, object.frameRect)});
    rtDrawBorderRect(doc.device, object.border, 0, 0, inner, RtBorderFit::Inside);
}

} // namespace

void rtInsertWrapObject(RtDocument& doc, RtWrapObject object, RtEmbedProc embedProc, RtDrawMode drawMode) {
    if (object.wrapRect.isEmpty()) return;
    const auto inserted = std::make_shared<RtWrapObject>(std::move(object));
    // Must precede the insertion, which hands the wrap rectangle to the exclusion.
    place(doc, *inserted);
    if (!inserted->proc) inserted->proc = rtDefaultWrapProc;
    if (inserted->styleFlag == 0 && inserted->embed) holdEmbed(doc, *inserted, embedProc);

    doc.flags2 |= RtFlags2::WrapObjects;
    rtInsertExclusion(doc, inserted->wrapRect, 0, {.wrapObject = inserted}, RtDrawMode::None);
    // The new exclusion is number 1 by now. Both calls run without drawing, so the text is redrawn
    // once at most, at the end.
    if (inserted->flags & RtWrapFlag::Anchored)
        inserted->anchor = rtAnchorExclusion(doc, inserted->anchor, 1, RtDrawMode::None);
    if (drawMode != RtDrawMode::None) {
        doc.flags2 |= RtFlags2::ExclusionMoved;
        rtRedraw(doc, rtResolveDrawMode(drawMode));
    }
}

void rtCallWrapProc(RtDocument& doc, RtWrapObject& object, const RtRect& rect, RtWrapVerb verb) {
    (object.proc ? object.proc : rtDefaultWrapProc)(doc, object, rect, -doc.origin, verb);
}

void rtPlaceWrapObjects(RtDocument& doc) {
    forEachWrapObject(doc, [&](RtWrapObject& object, RtRect& part) {
        place(doc, object);
        part = object.wrapRect;
    });
    // The visits wrote to the parts directly, so the area's bounds have to be brought up to date.
    rtRecalcShapeBounds(doc.exclusionArea);
}

void rtDisposeWrapObjects(RtDocument& doc) {
    forEachWrapObject(
        doc, [&](RtWrapObject& object, const RtRect& part) { rtCallWrapProc(doc, object, part, RtWrapVerb::Removed); });
    // Dropped only after the callbacks have run, since the walk finds the objects through these
    // references.
    for (RtExclusionRef& value : doc.exclusionRefs) value.wrapObject.reset();
}

void rtDrawWrapObjects(RtDocument& doc, RtWrapVerb verb) {
    if (!doc.has2(RtFlags2::WrapObjects)) return;
    const RtDeviceScope drawing{doc};
    forEachWrapObject(doc, [&](RtWrapObject& object, const RtRect& part) { rtCallWrapProc(doc, object, part, verb); });
}

// After a drawing pass, only objects flagged Invalidate or DrawPending are drawn again; for the
// Draw verb the flags do not matter.
void rtDefaultWrapProc(RtDocument& doc, RtWrapObject& object, const RtRect&, RtPoint, RtWrapVerb verb) {
    if (verb == RtWrapVerb::Removed)
        releaseEmbed(doc, object);
    else if (verb == RtWrapVerb::Draw || (object.flags & (RtWrapFlag::Invalidate | RtWrapFlag::DrawPending)))
        draw(doc, object);
}

} // namespace quillet
