/*
 * Draws rich text into an off-screen image, either a whole document laid out to a given size or
 * one range at its natural size. Both ways end in `draw`, which renders at the given scale with
 * the printing flag raised while it works. A range is first copied into a scratch document, so
 * that measuring and formatting act on the copy and not on the caller's text.
 */
#include "translate/pictures/TextImages.h"

#include "model/graphics/GraphicRef.h"
#include "platform/gfx/ImagePort.h"
#include "richtext/document/Document.h"
#include "richtext/document/Errors.h"
#include "richtext/drawing/Display.h"
#include "richtext/editing/CopyPaste.h"
#include "richtext/format/ParFormats.h"
#include "richtext/layout/query/RangeBounds.h"
#include "translate/OwnerText.h"

namespace quillet {
namespace {

/// Draws what `part` of the laid-out text holds; with a `pageArea`, lays the text out in that first.
gfx::Image draw(RtDocument& doc, const gfx::Rect& part, int scale, const RtShape* pageArea) {
    if (part.isEmpty()) return {};
    gfx::ImagePort port{part.size(), static_cast<double>(scale)};
    RtDevice device{.port = &port, .drawingPort = &port, .state = {}};
    const RtShape visible = rtNewRectShape(gfx::Rect::at({}, part.size()));
    const HighResolutionOutput highResolution;
    // As on paper: without the selection, the caret and the marks of invisible characters.
    const RtFlagScope printing{doc.attributes, RtAttr::Printing};
    // The offset brings the part's top left corner to the image's origin: a part that starts at
    // (5, 12) is drawn shifted by (-5, -12).
    rtDisplay(doc,
              {.device = &device, .visibleArea = &visible, .pageArea = pageArea, .offset = {-part.left, -part.top}},
              RtDrawMode::Or);
    return port.image();
}

} // namespace

gfx::Image renderTextToOffscreen(RtDocument& doc, gfx::Size size) {
    const gfx::Rect area = gfx::Rect::at({}, size);
    const RtShape page = rtNewRectShape(area);
    return draw(doc, area, 1, &page);
}

gfx::Image renderRange(RtDocument& doc, RtRange range, int scale, int margin) {
    return renderRangeOnBaseline(doc, range, scale, margin).image;
}

RenderedRange renderRangeOnBaseline(RtDocument& doc, RtRange range, int scale, int margin) {
    if (range.empty()) return {};
    const RtDocumentPtr copy = rtCopyRange(doc, range);
    const FormattedTextAccess scratch{newScratchTextFor(doc)};
    if (!copy || !scratch || !scratch.text()->insertDocument(*copy)) rtFailure(RtError::OutOfMemory);

    const RtRange all{0, scratch->textSize};
    // This has to come before the measuring, since the paragraph format bears on the bounds.
    if (all.length() <= 2) rtSetParInfo(*scratch, all, scratch->globals.defaultParagraph, RtParMask::all());
    const RtRangeBounds found = rtGetRangeBounds(*scratch, all);
    gfx::Rect bounds = found.rect;
    // An empty rectangle gets no margin; widening it could give it an area, and so an image of
    // nothing but background.
    if (!bounds.isEmpty()) bounds.right += margin;
    return {draw(*scratch, bounds, scale, nullptr), found.descent};
}

} // namespace quillet
