/*
 * Turns scroll requests of several kinds (amounts, codes, bar values, an offset to show) into
 * signed movements and carries them out through a `Scroller`. Its constructor notes the start in
 * `doc.previousScroll`, `moveBy` changes the position and usually the origin, `alignLines` may go
 * further, and `finish` must come last, because it repaints and brings the caret back. Amounts are
 * positive towards the start while positions grow towards the end, so an amount is subtracted from
 * a position. The extent and the maximum are worked out anew for each request, since they follow
 * the current layout and view.
 */
#include "richtext/drawing/Scroll.h"

#include "richtext/document/Areas.h"
#include "richtext/document/Document.h"
#include "richtext/drawing/Display.h"
#include "richtext/drawing/Lines.h"
#include "richtext/layout/query/RangeBounds.h"
#include "richtext/selection/Caret.h"
#include "richtext/selection/HitTest.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/SubrefStack.h"

#include <algorithm>
#include <cstdlib>

namespace quillet {
namespace {

constexpr std::int32_t kLargestBarValue = 16367;
/// The step when no line is near the edge.
constexpr std::int32_t kPlainStep = 16;

/// Positive towards the start of the document.
using Direction = int;

// Doubles until the extent fits: 40000 gives 20000 at scale 2, still too large, and 10000 at scale
// 4. The result is at least 1, even for an empty extent, so callers can divide by it.
std::int32_t barScale(std::int32_t extent) {
    std::int32_t scale = 1;
    while (extent / scale > kLargestBarValue) scale *= 2;
    return scale;
}

/// A mask of -1 allows every position; so does one that would allow none.
std::int32_t usableMask(std::int32_t mask) {
    return mask < 0 ? mask : -1;
}

/// Where `amount` takes a position: by whole grains, but never past the ends.
std::int32_t movedPosition(std::int32_t position, std::int64_t amount, std::int32_t mask, std::int32_t maximum) {
    // Rounds the size of the amount up to a whole grain, so that a small request still moves. With
    // a mask of -16, 20 becomes (20 + 15) & -16 = 32. The sign is put back afterwards, which makes
    // both directions round alike.
    const std::int64_t grains = (std::abs(amount) + ~usableMask(mask)) & usableMask(mask);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(position - (amount < 0 ? -grains : grains), 0, maximum));
}

/// The smallest positive distance that `measure` finds for a line piece near `edge`.
template <class Measure>
std::optional<std::int32_t> nearestAtEdge(RtDocument& doc, std::int32_t edge, Measure measure) {
    const RtTextScope root{doc};
    std::optional<std::int32_t> nearest;
    for (RtTextBlock& block : doc.textBlocks) {
        if (block.bounds.top > edge || block.bounds.bottom < edge) continue;
        for (const RtRow& row : rtBlockRows(doc, block)) {
            for (const RtLineRecord& piece : row.pieces) {
                // A measure rejects a piece by returning 0 or less. Until one is accepted,
                // `kRtUnbounded` stands in for the best distance.
                if (const std::int32_t distance = measure(piece.rect);
                    distance > 0 && distance < nearest.value_or(kRtUnbounded))
                    nearest = distance;
            }
        }
    }
    return nearest;
}

/// How far it is until the next line boundary reaches the edge of the view.
std::optional<std::int32_t> lineStep(RtDocument& doc, Direction direction) {
    const RtRect view = rtVisibleDocumentRect(doc);
    // Only lines that end (going back) or begin (going forward) no further than an eighth of the
    // view inside the edge count, so a tall picture or line does not cause a huge step.
    const std::int32_t near = view.height() / 8;
    if (direction > 0)
        return nearestAtEdge(doc, view.top, [&](const RtRect& line) {
            // With the view's top at 100 and `near` at 50, a line from 90 to 110 gives 10 and the
            // one above it, from 70 to 90, gives 30; the smaller wins.
            return line.bottom <= view.top + near ? view.top - line.top : 0;
        });
    return nearestAtEdge(doc, view.bottom, [&](const RtRect& line) {
        return line.top >= view.bottom - near ? line.bottom - view.bottom : 0;
    });
}

/// How much shows of a line that the edge cuts but that is mostly in view; a page scroll keeps it.
std::int32_t pageOverlap(RtDocument& doc, Direction direction) {
    const RtRect view = rtVisibleDocumentRect(doc);
    const std::int32_t edge = direction > 0 ? view.top : view.bottom;
    const auto partInView = [&](const RtRect& line) {
        const std::int32_t shown = direction > 0 ? line.bottom - edge : edge - line.top;
        return shown < line.height() && shown > line.height() / 2 && shown <= view.height() / 8 ? shown : 0;
    };
    return nearestAtEdge(doc, edge, partInView).value_or(0);
}

std::int32_t horizontalAmount(RtDocument& doc, RtScrollCode code) {
    const std::int32_t width = rtVisibleDocumentRect(doc).width();
    const std::int32_t unit = doc.scrollUnits.unitH != 0 ? doc.scrollUnits.unitH : std::max(width / 8, 1);
    switch (code) {
    case RtScrollCode::LineBack: return unit;
    case RtScrollCode::LineForward: return -unit;
    case RtScrollCode::PageBack: return width;
    case RtScrollCode::PageForward: return -width;
    case RtScrollCode::ToStart: return doc.scrollPosition.x;
    // More than is needed unless the position is 0; `moveBy` stops at the maximum.
    case RtScrollCode::ToEnd: return -rtGetMaxScroll(doc).x;
    case RtScrollCode::None: break;
    }
    return 0;
}

std::int32_t verticalAmount(RtDocument& doc, RtScrollCode code) {
    const std::int32_t maximum = rtGetMaxScroll(doc).y;
    // Holds for the line and page codes, whose sign is their direction. `ToStart` and `ToEnd` are
    // both positive and do not use it.
    const Direction direction = code > RtScrollCode::None ? 1 : -1;
    switch (code) {
    case RtScrollCode::LineBack:
    case RtScrollCode::LineForward:
        return direction *
               (doc.scrollUnits.unitV != 0 ? doc.scrollUnits.unitV : lineStep(doc, direction).value_or(kPlainStep));
    case RtScrollCode::PageBack:
    case RtScrollCode::PageForward:
        return direction * (rtVisibleDocumentRect(doc).height() - pageOverlap(doc, direction));
    case RtScrollCode::ToStart: return doc.scrollPosition.y;
    case RtScrollCode::ToEnd: return -maximum;
    case RtScrollCode::None: break;
    }
    return 0;
}

/// Puts the insertion point under `place`, or on the nearest line that shows whole.
void keepCaretAt(RtDocument& doc, RtPoint place) {
    constexpr int kAttempts = 3;
    constexpr std::int32_t kClearance = 2;
    const RtRect view = rtVisibleDocumentRect(doc);
    RtPoint wanted = rtPointToDocument(doc, place);
    // Moving the point can land it on another line that sticks out as well, so the test is
    // repeated, but a bounded number of times: a line taller than the view would never pass. The
    // last selection tried then stays.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const RtOffset offset = doc.procs->hitTest(doc, wanted, {}).offset;
        rtSetSelection(doc, offset, offset);
        // Brought into document coordinates to match `view`, and grown by the clearance above and
        // below. A line from 95 to 110 in a view that starts at 100 counts as 93 to 112, so the
        // point moves down by 8.
        const RtRect line = rtGetCaretRect(doc).translated(doc.origin).inset(0, -kClearance);
        if (line.top < view.top)
            wanted.y += view.top - line.top + 1;
        else if (line.bottom > view.bottom)
            wanted.y -= line.bottom - view.bottom + 1;
        else
            return;
    }
}

/// Moves the pixels that stay in view and draws the rest.
void showScroll(RtDocument& doc, RtPoint moved, bool pixelsAreCurrent, RtDrawMode drawMode) {
    const RtPoint shift{rtScaleLength(doc, moved.x), rtScaleLength(doc, moved.y)};
    // The whole visible region is redrawn unless the pixels can be moved below; then only what the
    // move uncovered is left to draw.
    gfx::Region exposed = rtVisibleRegion(doc);
    {
        const RtDeviceScope device{doc};
        rtSetDocumentClip(doc, RtClipMode::Visible);
        doc.procs->scrollNotify(doc, shift.x, shift.y, RtDrawPhase::Begin);
        // Scaled lines are rounded one by one, so they do not all move by the same amount.
        if (pixelsAreCurrent && doc.scale == 0 && !doc.has(RtAttr::KeepOrigin)) {
            exposed = rtDevicePort(doc.device).scroll(exposed.bounds(), shift);
            rtViewChanged(doc, true);
        }
        doc.procs->scrollNotify(doc, shift.x, shift.y, RtDrawPhase::End);
    }
    const RtFlagScope redrawing{doc.flags2, RtFlags2::ScrollRedraw};
    doc.procs->scrollUpdate(doc, RtDrawPhase::Begin);
    rtRedrawArea(doc, exposed, drawMode);
    doc.procs->scrollUpdate(doc, RtDrawPhase::End);
}

/// One scroll, in as many steps as it takes; `finish` shows the result.
class Scroller {
public:
    Scroller(RtDocument& doc, RtDrawMode drawMode)
        : doc_(doc), drawMode_(drawMode), maximum_(rtGetMaxScroll(doc)), pixelsAreCurrent_(!rtViewChanged(doc, false)) {
        doc.previousScroll = doc.scrollPosition;
        // With characters selected no place is remembered, so `finish` leaves the selection alone.
        if (doc.format.has(RtFormatFlag::KeepingCaret) && doc.selectCount == 0 && rtIsActive(doc)) {
            rtDrawCaret(doc, RtCaretVerb::Scrolled);
            caretPlace_ = doc.caretMemo;
        }
    }

    void moveBy(std::int64_t dh, std::int64_t dv) {
        const RtPoint before = doc_.scrollPosition;
        const RtPoint after{movedPosition(before.x, dh, doc_.scrollMaskH, maximum_.x),
                            movedPosition(before.y, dv, doc_.scrollMaskV, maximum_.y)};
        if (after == before) return;
        if (drawMode_ != RtDrawMode::None && doc_.has(RtAttr::CaretShown)) {
            // Erased while the old position and origin still hold; `finish` shows it again.
            rtEraseCaret(doc_);
            caretWasShown_ = true;
        }
        doc_.scrollPosition = after;
        // With `KeepOrigin` only the position changes.
        if (!doc_.has(RtAttr::KeepOrigin)) doc_.origin += after - before;
        doc_.device.changeBits |= RtChange::Scrolled;
        rtSetFlag(doc_.attributes, RtAttr::ViewTouched);
    }

    /// Goes on in the direction taken, until no line is cut at the edge that comes into view.
    void alignLines() {
        const std::int32_t moved = doc_.previousScroll.y - doc_.scrollPosition.y;
        // At the maximum there is nothing further to align to. A step back from there would hide
        // the end of the document again.
        if (moved == 0 || doc_.scrollPosition.y == maximum_.y) return;
        const Direction direction = moved > 0 ? 1 : -1;
        moveBy(0, direction * lineStep(doc_, direction).value_or(0));
    }

    /// True when anything moved.
    bool finish() {
        const RtPoint moved = doc_.previousScroll - doc_.scrollPosition;
        if (moved != RtPoint{}) {
            if (drawMode_ != RtDrawMode::None) showScroll(doc_, moved, pixelsAreCurrent_, drawMode_);
            // Runs after the redraw, and also when nothing is drawn, since the selection has to
            // follow the scroll either way.
            if (caretPlace_) keepCaretAt(doc_, *caretPlace_);
        }
        if (caretWasShown_) rtDrawCaret(doc_, RtCaretVerb::Show);
        return moved != RtPoint{};
    }

private:
    RtDocument& doc_;
    RtDrawMode drawMode_;
    RtPoint maximum_;
    bool pixelsAreCurrent_;
    bool caretWasShown_ = false;
    std::optional<RtPoint> caretPlace_;
};

/// The movement that brings [begin, end) into [viewBegin, viewEnd), with `margin` to spare.
std::int32_t amountToShow(std::int32_t begin, std::int32_t end, std::int32_t viewBegin, std::int32_t viewEnd,
                          std::int32_t margin) {
    // The end is tested first, so it wins when the range sticks out on both sides. For 480 to 520
    // in a view from 100 to 500 with a margin of 10, the result is 500 - 520 - 10 = -30.
    if (end > viewEnd) return viewEnd - end - margin;
    return begin < viewBegin ? viewBegin - begin + margin : 0;
}

} // namespace

RtRect rtGetDocExtent(RtDocument& doc) {
    // Must come first, because the bottom of `doc.bounds` is read below.
    rtComputeTextBottom(doc, true);
    if (!doc.format.has(RtFormatFlag::ExtentCountsPages) || !doc.format.has(RtFormatFlag::FixedPages))
        return doc.bounds;
    RtRect extent = doc.pageArea.bounds;
    // The bottom is exclusive, hence the - 1: text that exactly fills its last page must not count
    // the next one. Empty text still gets the first page through the `max`.
    if (doc.format.has(RtFormatFlag::RepeatV))
        extent.bottom += rtPageIndexAtPoint(doc, {extent.left, std::max(doc.bounds.bottom - 1, extent.top)}).offset.y;
    return extent;
}

RtPoint rtGetMaxScroll(RtDocument& doc) {
    // Taking the origin off the view cancels the current scroll. With an extent of 1000 and a view
    // of 400, the result is 600 both at position 0 and at 200.
    const RtPoint beyondView =
        rtGetDocExtent(doc).bottomRight() - (rtVisibleDocumentRect(doc).bottomRight() - doc.origin);
    // Rounds down to a whole grain, so that clamping to the maximum keeps the position on the
    // grid: 605 with a mask of -16 gives 592.
    return {std::max(beyondView.x + doc.scrollUnits.extraH, 0) & usableMask(doc.scrollMaskH),
            std::max(beyondView.y + doc.scrollUnits.extraV, 0) & usableMask(doc.scrollMaskV)};
}

RtPoint rtGetScrollPosition(const RtDocument& doc) {
    return doc.scrollPosition;
}

RtScrollRange rtGetScrollRange(RtDocument& doc) {
    const RtRect extent = rtGetDocExtent(doc);
    const RtPoint maximum = rtGetMaxScroll(doc);
    const RtPoint scale{barScale(extent.right), barScale(extent.bottom)};
    return {maximum, scale, {maximum.x / scale.x, maximum.y / scale.y}};
}

RtScrollBarValues rtGetScrollBarValues(RtDocument& doc) {
    const RtScrollRange range = rtGetScrollRange(doc);
    const RtPoint value{doc.scrollPosition.x / range.scale.x, doc.scrollPosition.y / range.scale.y};
    const bool changed = value != doc.barValue || range.barMaximum != doc.barMaximum;
    // Stored for the next call's comparison, so asking twice in a row reports a change only once.
    doc.barValue = value;
    doc.barMaximum = range.barMaximum;
    return {value, range.barMaximum, changed};
}

void rtSetScrollBarValues(RtDocument& doc, RtPoint value, bool alignLines, RtDrawMode drawMode) {
    const RtScrollRange range = rtGetScrollRange(doc);
    const auto amountFor = [&](std::int32_t RtPoint::*axis) -> std::int64_t {
        const std::int32_t position = doc.scrollPosition.*axis;
        // The last bar step means the true end. A maximum of 39602 at scale 4 has 9900 as its last
        // step, and 9900 * 4 would stop 2 short.
        if (value.*axis >= range.barMaximum.*axis) return position - range.maximum.*axis;
        // A bar that has not moved must not round its position off.
        return value.*axis == position / range.scale.*axis ? 0
                                                           : position - std::int64_t{value.*axis} * range.scale.*axis;
    };
    Scroller scroller{doc, drawMode};
    scroller.moveBy(amountFor(&RtPoint::x), amountFor(&RtPoint::y));
    if (alignLines) scroller.alignLines();
    scroller.finish();
}

void rtScrollBy(RtDocument& doc, std::int32_t dh, std::int32_t dv, RtDrawMode drawMode) {
    Scroller scroller{doc, drawMode};
    scroller.moveBy(dh, dv);
    scroller.finish();
}

void rtScrollByCodes(RtDocument& doc, RtScrollCode horizontal, RtScrollCode vertical, RtDrawMode drawMode) {
    rtScrollBy(doc, horizontalAmount(doc, horizontal), verticalAmount(doc, vertical), drawMode);
}

bool rtScrollToShowOffset(RtDocument& doc, RtOffset offset, RtPoint margin, bool alignLines, RtDrawMode drawMode) {
    const RtRect view = rtVisibleDocumentRect(doc);
    RtRect caret = rtGetCaretRect(doc, offset).translated(doc.origin).inset(-1, 0);
    const bool tall = caret.height() > view.height() / 4;
    // A caret taller than the view cannot be shown whole, so only its middle is brought into view.
    // `tall` was decided from the full height before this.
    if (caret.height() > view.height()) caret.top = caret.bottom = caret.center().y;
    // Too large a vertical margin is dropped altogether, while the horizontal one is only limited
    // to half the width.
    if (tall || margin.y > view.height() / 3) margin.y = 0;
    margin.x = std::min(margin.x, view.width() / 2);

    Scroller scroller{doc, drawMode};
    scroller.moveBy(
        doc.has2(RtFlags2::NoAutoScrollH) ? 0 : amountToShow(caret.left, caret.right, view.left, view.right, margin.x),
        doc.has2(RtFlags2::NoAutoScrollV) ? 0 : amountToShow(caret.top, caret.bottom, view.top, view.bottom, margin.y));
    if (alignLines && !tall) scroller.alignLines();
    return scroller.finish();
}

bool rtClampScroll(RtDocument& doc, RtDrawMode drawMode) {
    Scroller scroller{doc, drawMode};
    // Moving by nothing still clamps: a position of 500 with a new maximum of 300 becomes 300.
    scroller.moveBy(0, 0);
    return scroller.finish();
}

void rtDefaultScrollProc(RtDocument& doc, int directionH, int directionV, RtPoint& point, RtDrawMode drawMode) {
    // The values -1, 0 and 1 are `LineForward`, `None` and `LineBack`; without the clamp, a
    // direction of 3 would become `ToStart`.
    const auto line = [](int direction) { return static_cast<RtScrollCode>(std::clamp(direction, -1, 1)); };
    rtScrollByCodes(doc, line(directionH), line(directionV), drawMode);
    // `previousScroll` was set during the call above, so the difference is what this step really
    // moved, after grains and limits.
    if (doc.has(RtAttr::KeepOrigin)) point += doc.scrollPosition - doc.previousScroll;
}

} // namespace quillet
