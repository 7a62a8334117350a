/*
 * Paints and hides the caret through the document's `drawCaret` hook, and refreshes highlighted
 * text by redrawing its range. Showing depends on an empty selection and an active document, while
 * hiding depends on `CaretShown` alone, so a caret still comes off after either has changed. An
 * `RtSelectionRedraw` must be built before the selection changes and shown afterwards, because it
 * compares the two states.
 */
#include "richtext/selection/Caret.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/document/RecordProcs.h"
#include "richtext/drawing/Display.h"
#include "richtext/editing/Edit.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/selection/HitTest.h"
#include "richtext/selection/Selection.h"

#include <algorithm>

namespace quillet {
namespace {

// Takes the ends in either order and cuts them to the text: with a `textSize` of 10, 12 and 7
// redraw 7 to 10. Equal ends draw nothing.
void redrawBetween(RtDocument& doc, RtOffset a, RtOffset b) {
    const RtRange range{std::min({a, b, doc.textSize}), std::min(std::max(a, b), doc.textSize)};
    if (!range.empty()) rtRedrawRange(doc, range, RtDrawMode::Erase);
}

void applyActivation(RtDocument& doc, std::uint32_t inactiveBit, RtActivation state) {
    if (state != RtActivation::Unchanged) rtSetFlag(doc.attributes, inactiveBit, state == RtActivation::Inactive);
}

} // namespace

bool rtIsActive(const RtDocument& doc) {
    return !doc.has(RtAttr::Inactive);
}

void rtDrawCaret(RtDocument& doc, RtCaretVerb verb) {
    if (doc.selectCount != 0 || !rtIsActive(doc)) return;
    const RtDrawScope drawing{doc};
    doc.procs->drawCaret(doc, doc.selection[0], verb);
}

void rtEraseCaret(RtDocument& doc, bool bracket) {
    if (!doc.has(RtAttr::CaretShown)) return;
    std::optional<RtDrawScope> drawing;
    if (bracket) drawing.emplace(doc);
    doc.procs->drawCaret(doc, doc.selection[0], RtCaretVerb::Hide);
}

RtRect rtGetCaretRect(RtDocument& doc, RtOffset offset) {
    // Works on a copy, so the selection stays as it is. Its flags come along, which keeps a caret
    // at a wrapped line's end on that line.
    RtSelectPoint point = offset == kRtSelection ? doc.selection[0] : RtSelectPoint{};
    point.offset = rtClampOffset(doc, offset);
    rtLayoutToOffset(doc, point.offset);
    rtComputeSelectPoint(doc, point);

    const RtTextBlock& block = rtFindTextBlock(doc, point.offset);
    const RtRect& piece = block.lines[point.line].rect;
    const std::int32_t x = rtPointHPos(block, point);
    return RtRect{x, piece.top, x + 1, piece.bottom}.translated(-doc.origin);
}

bool rtIdleDocument(RtDocument& doc) {
    const RtDrawMode pendingBefore = doc.pendingKeys;
    const RtCaretVerb verb = rtCaretTimer(doc, true) ? RtCaretVerb::Blink : RtCaretVerb::Idle;
    doc.procs->blink(doc, verb);
    if (!doc.has(RtAttr::Inactive | RtAttr::ReadOnly)) {
        // Keys go in first, so that the caret is drawn where they leave it.
        rtFlushKeys(doc);
        rtDrawCaret(doc, verb);
    }
    return doc.pendingKeys != pendingBefore;
}

void rtActivateDocument(RtDocument& doc, RtActivation first, RtActivation second, bool draw) {
    const bool wasActive = rtIsActive(doc);
    if (draw && (first == RtActivation::Inactive || second == RtActivation::Inactive)) rtEraseCaret(doc);
    applyActivation(doc, RtAttr::Inactive1, first);
    applyActivation(doc, RtAttr::Inactive2, second);

    // Either bit alone makes the document inactive, so setting the second one changes nothing here
    // and sends no notification.
    if (rtIsActive(doc) != wasActive) {
        rtNotifyActivation(doc, {0, doc.textSize});
        const RtRange selected = rtGetSelection(doc);
        if (draw) redrawBetween(doc, selected.begin, selected.end);
        if (draw) rtDrawCaret(doc, RtCaretVerb::Show);
    } else if (draw) {
        rtDrawCaret(doc, RtCaretVerb::Activate);
    }
}

RtSelectionRedraw::RtSelectionRedraw(RtDocument& doc, bool draw)
    : doc_(doc), draw_(draw && rtIsActive(doc)), range_(rtGetSelection(doc)), count_(doc.selectCount),
      subref_(doc.selection[0].subref) {
    if (draw_) rtEraseCaret(doc);
}

void RtSelectionRedraw::show(bool showCaret) {
    if (!draw_) return;
    const auto [range, subref] = rtGetSelectionEx(doc_);
    // Old offsets count in another subref's text and can't be redrawn from here, so everything is.
    if (subref != subref_ && count_ != 0) {
        // Overlapping single ranges differ only at their ends: going from 5–12 to 5–20 redraws
        // just 12–20.
        rtRedraw(doc_, RtDrawMode::Erase);
    } else if (count_ == 1 && doc_.selectCount == 1 && range.begin < range_.end && range_.begin < range.end) {
        redrawBetween(doc_, range.begin, range_.begin);
        redrawBetween(doc_, range.end, range_.end);
    } else {
        redrawBetween(doc_, range_.begin, range_.end);
        redrawBetween(doc_, range.begin, range.end);
    }
    if (showCaret) rtDrawCaret(doc_, RtCaretVerb::Show);
}

} // namespace quillet
