/*
 * Draws the caret by inverting it into the port, so that a second inversion of the same strokes
 * takes it off again. `RtAttr::CaretShown` and `drawnCaret` together record what stands in the
 * port, and showing and hiding both rely on them. `lastBlinkTime` holds the start of the current
 * interval for a document, while `oddBeat` is shared by all of them and decides whether blinking
 * text is tinted.
 */
#include "richtext/drawing/Blink.h"

#include "platform/gfx/Screen.h"
#include "platform/os/Clock.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/drawing/Display.h"
#include "richtext/drawing/Primitives.h"
#include "richtext/format/Lookup.h"
#include "richtext/layout/areas/PageAreas.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/selection/HitTest.h"

#include <algorithm>

namespace quillet {
namespace {

/// The upper and the lower half. They are one line, and the second is empty, unless writing directions meet.
using CaretShape = std::array<RtRect, 2>;

/// Every document blinks on the same beat.
bool oddBeat = false;

std::uint32_t now() {
    return static_cast<std::uint32_t>(os::ticks());
}

// Works on its own copy of the point. The layout must reach the offset first, because the line
// that the point names is read right after. The height comes from the style of the character
// before the caret, or of the first one at offset 0, cut to the line.
CaretShape caretShape(RtDocument& doc, RtSelectPoint point) {
    rtLayoutToOffset(doc, point.offset);
    rtComputeSelectPoint(doc, point);
    const RtLineRecord piece = rtFindTextBlock(doc, point.offset).lines[point.line];
    const RtStyleInfo& style = rtGetStyleAtOffset(doc, std::max(point.offset - 1, 0));
    const std::int32_t baseline = piece.rect.bottom - piece.descent;
    const std::int32_t top = std::max(baseline - style.ascent, piece.rect.top);
    const std::int32_t bottom = std::min(baseline + style.descent, piece.rect.bottom);

    const RtRect area = rtGetAreaRectangle(doc, piece.area);
    const auto stroke = [&](std::int32_t hpos, std::int32_t from, std::int32_t to) {
        // The stroke stands one unit left of its position and is kept inside the area. With both
        // the line and the area starting at 10, position 0 gives x = 9, which is raised to 10. The
        // width is set to 1 after scaling, so that the caret stays thin at any scale.
        std::int32_t x = piece.rect.left + hpos - 1;
        if (!doc.has(RtAttr::NoWidthLimit)) x = std::min(x, area.right - 1);
        const RtRect line = rtRectToWindow(doc, {std::max(x, area.left), from, x + 1, to});
        return RtRect::at(line.topLeft(), {1, line.height()});
    };
    if (point.hposWanted == point.hpos) return {stroke(point.hpos, top, bottom)};
    // The upper half marks `hpos` and the lower one `hposWanted`; a caret from 10 to 25 is split
    // at 17.
    const std::int32_t middle = top + (bottom - top) / 2;
    return {stroke(point.hpos, top, middle), stroke(point.hposWanted, middle, bottom)};
}

// Goes by `drawnCaret` and works out no new shape, since an inversion undoes the earlier one only
// on exactly the same strokes.
void invertCaret(RtDocument& doc) {
    gfx::Port& port = rtDevicePort(doc.device);
    if (port.isPaper() || doc.has(RtAttr::Printing)) return;
    port.setPen({.mode = gfx::Transfer::Invert});
    for (const RtRect& stroke : doc.drawnCaret) {
        if (!stroke.isEmpty()) port.drawLine(stroke.topLeft(), {stroke.left, stroke.bottom - 1});
    }
    port.resetPen();
}

void hideCaret(RtDocument& doc) {
    if (doc.has(RtAttr::CaretShown)) invertCaret(doc);
    rtClearFlag(doc.attributes, RtAttr::CaretShown);
}

void showCaret(RtDocument& doc, const RtSelectPoint& point) {
    const CaretShape shape = caretShape(doc, point);
    if (doc.has(RtAttr::CaretShown) && shape == doc.drawnCaret) return;
    // The old caret must go before `drawnCaret` is overwritten, or its strokes could no longer be
    // found. A caret that is already shown in this shape returns above and keeps its blink time.
    hideCaret(doc);
    doc.drawnCaret = shape;
    invertCaret(doc);
    rtSetFlag(doc.attributes, RtAttr::CaretShown);
    doc.lastBlinkTime = now();
}

} // namespace

void rtCaretProc(RtDocument& doc, RtSelectPoint& point, RtCaretVerb verb) {
    const bool shown = doc.has(RtAttr::CaretShown);
    const bool mayShow = !doc.has(RtAttr::ReadOnly) && point.subref == doc.currentSubref;
    switch (verb) {
    case RtCaretVerb::Idle: break;
    // Toggles: a shown caret goes, a hidden one comes if it may. A read-only document, or a point
    // in another sub-document, can thus only lose its caret.
    case RtCaretVerb::Blink: shown || !mayShow ? hideCaret(doc) : showCaret(doc, point); break;
    case RtCaretVerb::Show: mayShow ? showCaret(doc, point) : hideCaret(doc); break;
    case RtCaretVerb::Activate: shown&& mayShow ? showCaret(doc, point) : hideCaret(doc); break;
    case RtCaretVerb::Hide:
    case RtCaretVerb::ForceHide: hideCaret(doc); break;
    case RtCaretVerb::Deactivate:
        if (!shown) doc.lastBlinkTime = now();
        break;
    case RtCaretVerb::Restore:
        if (shown) invertCaret(doc);
        break;
    case RtCaretVerb::Scrolled:
        if (mayShow) {
            const auto [upper, lower] = caretShape(doc, point);
            doc.caretMemo = {std::max(upper.left, 1), upper.united(lower).center().y};
        }
        break;
    }
}

bool rtCaretTimer(RtDocument& doc, bool advance) {
    // The unsigned difference holds when the tick count wraps: from 0xFFFFFFF0 to 0x10 it is 32.
    // Without `advance` the beat and the time stay untouched, so that asking again gives the same
    // answer until the caret is shown anew.
    const bool due = now() - doc.lastBlinkTime >= static_cast<std::uint32_t>(gfx::caretBlinkTicks());
    if (due && advance) {
        oddBeat = !oddBeat;
        doc.lastBlinkTime = now();
    }
    return due;
}

void rtBlinkStyles(RtDocument& doc, RtCaretVerb verb) {
    if (verb != RtCaretVerb::Blink || (doc.has(RtAttr::Inactive) && !doc.has2(RtFlags2::BlinkWhileInactive))) return;
    // Stops before the sentinel, whose offset serves only as the end of the last run.
    for (std::int32_t run = 0; run + 1 < doc.styleRuns.count(); ++run) {
        if (rtGetStyleRecord(doc, doc.styleRuns[run].index).has(RtStyleItem::Blink))
            rtRedrawRange(doc, {doc.styleRuns[run].offset, doc.styleRuns[run + 1].offset}, RtDrawMode::Best);
    }
}

void rtBlinkInvert(RtDocument& doc, const RtRect& box) {
    if (oddBeat && !doc.has(RtAttr::Printing)) rtHighlightRect(doc.device, box);
}

} // namespace quillet
