/*
 * Turns the phases of a mouse click into changes of the document's selection, or passes them to a
 * style or link that takes them. A press, its drags and its release each go through rtTrackClick,
 * and between the calls the state lives in the document: the two points of the last range, the
 * anchor and drag units and the Tracking flag. The point that was hit goes through selectUpTo to
 * rtExtendSelection, which starts a range or moves the end of the last one. During a drag a range
 * may run backwards or be empty; rtSettleSelection puts that right at the release.
 */
#include "richtext/selection/Tracking.h"

#include "richtext/document/Document.h"
#include "richtext/document/Geometry.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/InsertionStyle.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/layout/query/RangeBounds.h"
#include "richtext/selection/Caret.h"
#include "richtext/selection/ClickInfo.h"
#include "richtext/selection/HitTest.h"
#include "richtext/selection/Links.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/SubrefStack.h"

#include <algorithm>
#include <cstdlib>

namespace quillet {
namespace {

constexpr std::int32_t kAutoScrollMargin = 2;

/// The two points of the range that is being made; `moving` follows the mouse.
struct LastRange {
    // Stays put during a drag and may have the higher offset. Its flags and pieceStart also carry
    // a style's click from the press to the later phases.
    RtSelectPoint& fixed;
    RtSelectPoint& moving;
};

// The references point into doc.selection, so they must be fetched again after the list is
// resized; startRange calls this only after its insert.
LastRange lastRange(RtDocument& doc) {
    const std::int32_t index = rtLastSelectPoint(doc);
    return {doc.selection[index], doc.selection[index + 1]};
}

void moveTo(RtSelectPoint& point, RtOffset offset) {
    point.offset = offset;
    rtSetFlag(point.pointFlags, RtPointFlag::Dirty);
    rtClearFlag(point.pointFlags, RtPointFlag::AtLineEnd);
}

void startRange(RtDocument& doc, const RtSelectPoint& point, RtModifiers modifiers) {
    // Both points begin as copies of the hit. With AddRange and two ranges in place, the list is
    // cut to 4 records and the new pair becomes records 4 and 5. selectCount has to be raised
    // before lastRange can find that pair.
    const std::int32_t kept = modifiers & RtSelect::AddRange ? doc.selectCount : 0;
    doc.selection.setCount(2 * kept);
    doc.selection.insert(doc.selection.end(), 2, point);
    doc.selectCount = kept + 1;
    doc.selectAnchor = point.offset;
    doc.anchorUnit = doc.dragUnit = rtGetUnitBounds(doc, modifiers, point.offset);
    if (doc.anchorUnit.empty()) return;
    const auto [fixed, moving] = lastRange(doc);
    moveTo(fixed, doc.anchorUnit.begin);
    moveTo(moving, doc.anchorUnit.end);
}

/// Moves the end by whole units, never uncovering the unit that the selection began with.
void extendByUnit(RtDocument& doc, const RtSelectPoint& point, RtModifiers modifiers) {
    const auto [fixed, moving] = lastRange(doc);
    // A fixed end that is on neither edge of the anchor unit belongs to a range that did not start
    // with that unit, so the unit shrinks to the fixed point.
    if (fixed.offset != doc.anchorUnit.begin && fixed.offset != doc.anchorUnit.end)
        doc.anchorUnit = {fixed.offset, fixed.offset};
    const RtRange anchor = doc.anchorUnit;
    const bool backwards = point.offset < anchor.begin;
    const RtRange unit = doc.dragUnit = rtGetUnitBounds(doc, modifiers, point.offset, backwards);

    moving = point;
    moving.unitBegin = unit.begin;
    moving.unitEnd = unit.end;
    // With the anchor unit 10 to 15, a hit at 22 in the word 20 to 25 gives 10 to 25, and a hit at
    // 12 gives 10 to 15. A hit at 4 in the word 3 to 7 gives fixed 15 and moving 3, so the anchor
    // word stays covered.
    moveTo(fixed, backwards ? anchor.end : anchor.begin);
    moveTo(moving, backwards ? unit.begin : point.offset <= anchor.end && !anchor.empty() ? anchor.end : unit.end);
}

void extendRange(RtDocument& doc, const RtSelectPoint& point, RtModifiers modifiers) {
    const auto [fixed, moving] = lastRange(doc);
    if (doc.selectCount == 0) {
        // An insertion point is record 0 alone, so record 1 may hold an old place.
        moving = fixed;
    } else if ((modifiers & RtSelect::Extend) && !(modifiers & RtSelect::UnitInProgress)) {
        // The mouse moves the nearer end: for 10 to 20, a hit at 12 is 2 from one end and 8 from
        // the other, so the points are swapped and 20 stays fixed. The keyboard keeps the end
        // where the selection was anchored: for 5 to 9 with the anchor at 9, the swap makes 9 the
        // fixed end.
        const bool otherEnd = modifiers & RtSelect::Keyboard
                                  ? doc.selectAnchor > fixed.offset
                                  : std::abs(point.offset - fixed.offset) < std::abs(point.offset - moving.offset);
        if (otherEnd) std::swap(fixed, moving);
    }
    if (modifiers & RtSelect::AnyUnit)
        extendByUnit(doc, point, modifiers);
    else
        moving = point;
}

void markUnitPoints(LastRange range, RtModifiers modifiers) {
    const bool phrase = (modifiers & RtSelect::Phrase) != 0;
    // Has to follow the extension, because moveTo clears AtLineEnd.
    if (phrase && range.fixed.offset != range.moving.offset) {
        RtSelectPoint& later = range.fixed.offset > range.moving.offset ? range.fixed : range.moving;
        rtSetFlag(later.pointFlags, RtPointFlag::AtLineEnd);
    }
    if (!(modifiers & RtSelect::UnitInProgress)) return;
    for (RtSelectPoint* point : {&range.fixed, &range.moving})
        rtSetFlag(point->pointFlags,
                  RtPointFlag::Dirty | RtPointFlag::UnitDrag | (phrase ? RtPointFlag::PhraseDrag : 0));
}

/// A plain press gives up the selection, and may lead into another text.
void beginPress(RtDocument& doc, RtPoint windowPoint, RtModifiers modifiers) {
    rtSetFlag(doc.flags2, RtFlags2::Tracking);
    rtSetFlag(doc.attributes, RtAttr::ViewTouched);
    if (doc.selectCount == 0) doc.selectAnchor = rtGetInsertionOffset(doc);
    // Extending or adding needs the present ranges, so both return before these are dropped and
    // stay in the current text.
    if (modifiers & (RtSelect::Extend | RtSelect::AddRange)) return;

    RtSelectionRedraw redraw{doc, true};
    doc.selectCount = 0;
    redraw.show(false);
    {
        // Only a sub-document that has been laid out has a box to be hit.
        const RtTextScope root{doc};
        (void)rtFindLineAtPoint(doc, rtPointToDocument(doc, windowPoint));
    }
    // May change the current text, so rtTrackClick looks for the hit only after this.
    rtActivateSubrefAt(doc, windowPoint);
}

// For 0 to 100, values below 2 give 1, values from 98 give -1 and those between give 0.
int directionOutside(std::int32_t value, std::int32_t begin, std::int32_t end) {
    return value < begin + kAutoScrollMargin ? 1 : value >= end - kAutoScrollMargin ? -1 : 0;
}

void scrollTowards(RtDocument& doc, RtPoint& windowPoint) {
    RtRect visible = doc.visibleArea.bounds.translated(doc.device.offset);
    if (doc.has(RtAttr::ScaleVisibleArea)) visible = rtScaleRect(doc.scaling(), visible);
    const int h = doc.has2(RtFlags2::NoAutoScrollH) ? 0 : directionOutside(windowPoint.x, visible.left, visible.right);
    const int v = doc.has2(RtFlags2::NoAutoScrollV) ? 0 : directionOutside(windowPoint.y, visible.top, visible.bottom);
    if (h != 0 || v != 0) doc.procs->autoScroll(doc, h, v, windowPoint, doc.autoScrollMode);
}

/// A drag that began in a run which confines it stays inside that run.
RtPoint constrainDragPoint(RtDocument& doc, RtPoint point) {
    RtRange run;
    // The run is looked up at the fixed end, where the drag began, and not under the mouse.
    if (!(rtGetStyleFlagsAt(doc, lastRange(doc).fixed.offset, &run) & RtStyleFlag::ConfinesDrag)) return point;
    const RtRect inside = rtGetRangeBounds(doc, run).rect.inset(1, 1);
    // The maximum is taken last, so a run too small for the inset yields its left or top edge.
    return {std::max(inside.left, std::min(point.x, inside.right)),
            std::max(inside.top, std::min(point.y, inside.bottom))};
}

RtSelectPoint hitAt(RtDocument& doc, RtPoint windowPoint, RtTrackPhase phase, RtModifiers modifiers) {
    RtPoint point = rtPointToDocument(doc, windowPoint);
    if (phase == RtTrackPhase::Drag) point = constrainDragPoint(doc, point);
    doc.caretMemo = {};
    return doc.procs->hitTest(doc, point, {.character = (modifiers & (RtSelect::Phrase | RtSelect::Character)) != 0});
}

bool liesInLink(RtDocument& doc, RtOffset offset) {
    const auto covers = [&](const RtArray<RtLink>& links) {
        return links[rtFindLinkIndex(links, offset)].covers(offset);
    };
    return covers(doc.linkSources) || covers(doc.linkTargets);
}

/// A style that takes a press keeps the mouse until the release; the selection points remember which one it is.
std::int32_t offerToStyle(RtDocument& doc, RtClickInfo click) {
    RtStyleWalker walker = rtPrepareWalker(doc, std::min(click.pressed.pieceStart, doc.textSize));
    const auto proc = walker.style->procs.click;
    const std::int32_t answer = proc ? proc(doc, walker, click) : 0;
    // A nonzero answer sets the flag that sends later phases to the same style, found again by
    // pieceStart. A zero answer clears it, and the drag goes on as a text selection.
    const auto [fixed, moving] = lastRange(doc);
    for (RtSelectPoint* point : {&fixed, &moving}) {
        rtSetFlag(point->pointFlags, RtPointFlag::StyleClick, answer != 0);
        point->pieceStart = click.pressed.pieceStart;
    }
    return answer;
}

void selectUpTo(RtDocument& doc, RtSelectPoint hit, RtTrackPhase phase, RtModifiers modifiers) {
    if (hit.offset < doc.textSize && (rtGetStyleAtOffset(doc, hit.offset).styleFlags & RtStyleFlag::Unbreakable))
        modifiers |= RtSelect::StyleRun;
    // On a stored point this flag means that a style took the click. Left on, it would send the
    // next drag to the style.
    rtClearFlag(hit.pointFlags, RtPointFlag::StyleClick);
    const bool extend = phase != RtTrackPhase::Press || (modifiers & RtSelect::Extend) != 0;
    // Which end a shift-click moves is settled by the press.
    if (phase == RtTrackPhase::Drag) rtClearFlag(modifiers, RtSelect::Extend);
    rtExtendSelection(doc, hit, modifiers, extend, true, true);
}

std::int32_t offerToLinks(RtDocument& doc, RtTrackPhase phase, RtModifiers modifiers) {
    const RtLinkVerb verb = phase == RtTrackPhase::Release ? RtLinkVerb::Release
                            : modifiers & RtSelect::Word   ? RtLinkVerb::DoubleClick
                                                           : RtLinkVerb::Press;
    const std::int32_t answer = rtClickLink(doc, RtLinkList::Sources, verb, modifiers);
    return answer != 0 ? answer : rtClickLink(doc, RtLinkList::Targets, verb, modifiers);
}

} // namespace

std::int32_t rtTrackClick(RtDocument& doc, RtPoint windowPoint, RtTrackPhase phase, RtModifiers modifiers,
                          std::int32_t clickValue, bool autoScroll) {
    rtFlushKeys(doc);
    const bool press = phase == RtTrackPhase::Press;
    const bool hooks = (modifiers & RtSelect::NoHooks) == 0;
    if (press) beginPress(doc, windowPoint, modifiers);

    // On a press nothing has been hit yet, so the flag is read from the stored point only in later
    // phases.
    bool styleTracks = !press && hooks && (lastRange(doc).fixed.pointFlags & RtPointFlag::StyleClick) != 0;
    if (phase == RtTrackPhase::Drag && autoScroll && !styleTracks) scrollTowards(doc, windowPoint);
    const RtSelectPoint hit = hitAt(doc, windowPoint, phase, modifiers);
    if (press) {
        styleTracks = hooks && (hit.pointFlags & RtPointFlag::StyleClick) != 0 && !liesInLink(doc, hit.pieceStart);
        // beginPress emptied the selection but left record 0 at its old offset. If the style takes
        // the press, selectUpTo does not run, so the point is moved here.
        if (styleTracks && !(modifiers & (RtSelect::Extend | RtSelect::AddRange))) rtSetCaretOffset(doc, hit.offset);
    }

    const std::int32_t answer =
        styleTracks ? offerToStyle(doc, {phase, press ? hit : lastRange(doc).fixed, hit, modifiers, clickValue}) : 0;
    // The release does not extend: the range ends where the last drag or the press left it.
    if (phase == RtTrackPhase::Release) {
        rtSettleSelection(doc);
        rtClearFlag(doc.flags2, RtFlags2::Tracking);
    } else if (answer == 0) {
        selectUpTo(doc, hit, phase, modifiers);
    }

    doc.procs->clickTracked(doc, phase, modifiers, answer, lastRange(doc).fixed, lastRange(doc).moving);
    return answer == 0 && hooks && phase != RtTrackPhase::Drag ? offerToLinks(doc, phase, modifiers) : answer;
}

void rtExtendSelection(RtDocument& doc, RtSelectPoint point, RtModifiers modifiers, bool extend, bool showCaret,
                       bool draw) {
    rtSetFlag(point.pointFlags, RtPointFlag::Unit, (modifiers & RtSelect::AnyUnit) != 0);
    point.unitBegin = point.unitEnd = point.offset;
    point.subref = doc.currentSubref;

    // Made before the points change and shown after, so every change to the selection has to lie
    // between the two.
    RtSelectionRedraw redraw{doc, draw};
    if (extend)
        extendRange(doc, point, modifiers);
    else
        startRange(doc, point, modifiers);

    const LastRange range = lastRange(doc);
    markUnitPoints(range, modifiers);
    // A lone empty range becomes an insertion point. Among several, an empty last range stays
    // counted, so that a drag can still extend it.
    if (doc.selectCount <= 1) doc.selectCount = range.fixed.offset == range.moving.offset ? 0 : 1;
    redraw.show(showCaret);
}

void rtSettleSelection(RtDocument& doc) {
    // A range dragged backwards from 15 to 3 becomes 3 to 15. The order no longer tells which end
    // was fixed, so extendRange has to choose again.
    for (std::int32_t i = 0; i < 2 * doc.selectCount; i += 2) {
        if (doc.selection[i].offset > doc.selection[i + 1].offset) std::swap(doc.selection[i], doc.selection[i + 1]);
    }
    // Each call removes or joins only once, so it is repeated until nothing is left to do.
    while (rtRemoveEmptyRange(doc)) {
    }
    if (doc.selectCount != 0) return;
    doc.caretMemo = {};
    rtUpdateInsertionStyle(doc);
}

} // namespace quillet
