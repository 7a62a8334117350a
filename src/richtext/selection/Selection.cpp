/*
 * Sets, moves and reports the selection, kept as pairs of points in `doc.selection`, of which
 * `doc.selectCount` pairs count as ranges. With a count of 0, `selection[0]` is the caret, so the
 * array has to keep a pair even then. rtSetSelection and rtMoveSelection build their points with
 * pointAt, which pulls them out of hidden text and clusters and marks them dirty, so that line and
 * position are computed later. Offsets belong to the text named by a point's `subref`, which may
 * differ from the current one.
 */
#include "richtext/selection/Selection.h"

#include "richtext/document/Document.h"
#include "richtext/format/InsertionStyle.h"
#include "richtext/format/Lookup.h"
#include "richtext/layout/CharClass.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/layout/query/TextUnits.h"
#include "richtext/selection/Caret.h"
#include "richtext/selection/Tracking.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/Subref.h"
#include "richtext/subdoc/SubrefStack.h"

#include <algorithm>

namespace quillet {
namespace {

RtRange styleRunAt(RtDocument& doc, RtOffset offset) {
    // Reads the entry after the run, so the list has to end with one beyond the last run.
    const std::int32_t run = rtFindRunIndex(doc.styleRuns, offset);
    return {doc.styleRuns[run].offset, std::min(doc.styleRuns[run + 1].offset, doc.textSize)};
}

/// Of several units, the one that counts for `rtSetSelection`.
RtModifiers leadingUnit(RtModifiers modifiers) {
    for (const RtModifiers unit :
         {RtSelect::Word, RtSelect::Paragraph, RtSelect::Line, RtSelect::Phrase, RtSelect::StyleRun}) {
        if (modifiers & unit) return unit;
    }
    return 0;
}

RtSelectPoint pointAt(RtDocument& doc, RtOffset offset, RtAdjustDirection direction) {
    RtSelectPoint point{
        .offset = rtClampOffset(doc, offset), .subref = doc.currentSubref, .pointFlags = RtPointFlag::Dirty};
    rtAdjustPointForStyle(doc, direction, point);
    return point;
}

void widenToUnit(RtDocument& doc, RtModifiers unit, RtSelectPoint* first, RtSelectPoint* second) {
    if (first) first->offset = rtGetUnitBounds(doc, unit, first->offset, true).begin;
    if (second) second->offset = rtGetUnitBounds(doc, unit, second->offset).end;
}

// Answers only the first overlap: 4 to 12 against ranges 2 to 6 and 10 to 20 gives 4 to 6.
std::optional<RtRange> selectedPart(const RtDocument& doc, RtRange range) {
    for (std::int32_t i = 0; i < doc.selectCount; ++i) {
        const RtRange selected = rtOrderRange(doc, i);
        const RtRange common{std::max(range.begin, selected.begin), std::min(range.end, selected.end)};
        if (!common.empty()) return common;
    }
    return std::nullopt;
}

/// The point that a key moves. With `Keyboard` it is the one away from the anchor, whichever way it goes.
std::int32_t movingPoint(const RtDocument& doc, std::int32_t distance, RtModifiers modifiers) {
    if (doc.selectCount == 0) return 0;
    if (modifiers & RtSelect::Keyboard) return doc.selectAnchor <= doc.selection[0].offset ? 1 : 0;
    return distance > 0 ? 2 * doc.selectCount - 1 : 0;
}

} // namespace

void rtSetSelection(RtDocument& doc, RtOffset begin, RtOffset end, RtModifiers modifiers, RtDrawMode drawMode) {
    RtSelectionRedraw redraw{doc, drawMode != RtDrawMode::None};
    RtSelectPoint first = pointAt(doc, begin, RtAdjustDirection::Nearest);
    RtSelectPoint second = begin == end ? first : pointAt(doc, end, RtAdjustDirection::Forward);

    if (const RtModifiers unit = leadingUnit(modifiers)) {
        const bool extending = (modifiers & RtSelect::Extend) != 0;
        RtSelectPoint* const widened[] = {extending && begin == kRtSelection ? nullptr : &first,
                                          extending && end == kRtSelection ? nullptr : &second};
        widenToUnit(doc, unit, widened[0], widened[1]);
        for (RtSelectPoint* point : widened) {
            if (point && unit == RtSelect::Word && first.offset != second.offset)
                rtSetFlag(point->pointFlags, RtPointFlag::Unit);
        }
    }

    const std::int32_t kept = modifiers & RtSelect::AddRange ? doc.selectCount : 0;
    doc.selection.setCount(2 * kept);
    doc.selection.insert(doc.selection.end(), {first, second});
    // An empty range isn't counted, but its pair stays stored and, with no other range kept,
    // becomes the caret at `selection[0]`.
    doc.selectCount = first.offset == second.offset ? kept : kept + 1;
    doc.caretMemo = {};
    rtSetFlag(doc.attributes, RtAttr::ViewTouched);
    if (doc.selectCount == 0) {
        doc.selectAnchor = first.offset;
        rtUpdateInsertionStyle(doc);
    }
    redraw.show();
}

// Spans all ranges with the gaps between them, so 2 to 6 and 10 to 20 give 2 to 20. With a count
// of 0 the loop doesn't run and the caret is answered.
RtRange rtGetSelection(const RtDocument& doc) {
    RtRange all{doc.selection[0].offset, doc.selection[0].offset};
    for (std::int32_t i = 1; i < 2 * doc.selectCount; ++i)
        all = {std::min(all.begin, doc.selection[i].offset), std::max(all.end, doc.selection[i].offset)};
    return all;
}

RtSelectionPlace rtGetSelectionEx(const RtDocument& doc) {
    return {rtGetSelection(doc), doc.selection[0].subref};
}

std::int32_t rtGetSelectCount(const RtDocument& doc) {
    return doc.selectCount;
}

void rtSetCaretOffset(RtDocument& doc, RtOffset offset) {
    RtSelectPoint& caret = doc.selection[0];
    offset = rtClampOffset(doc, offset);
    // An unchanged caret keeps its computed line, position and memo.
    if (caret.offset != offset || caret.subref != doc.currentSubref) {
        caret = {.offset = offset, .subref = doc.currentSubref, .pointFlags = RtPointFlag::Dirty};
        doc.caretMemo = {};
    }
    doc.selection[1] = caret;
    doc.selectCount = 0;
}

void rtSelectAll(RtDocument& doc, RtDrawMode drawMode) {
    RtSelectionRedraw redraw{doc, drawMode != RtDrawMode::None};
    rtLeaveAllSubrefs(doc);
    doc.activeSubref = nullptr;
    rtSetSelection(doc, 0, doc.textSize);
    redraw.show();
}

void rtMoveSelection(RtDocument& doc, std::int32_t distance, RtModifiers modifiers, bool byPoint) {
    if (doc.selectCount == 0) doc.selectAnchor = rtGetInsertionOffset(doc);
    const std::int32_t moving = movingPoint(doc, distance, modifiers);
    // The adjustment follows the direction of travel, because a step of 1 into a cluster could
    // otherwise fall back to where it began.
    const RtSelectPoint target = pointAt(doc, std::max(0, doc.selection[moving].offset + distance),
                                         distance < 0 ? RtAdjustDirection::Backward : RtAdjustDirection::Forward);
    if (byPoint) {
        rtExtendSelection(doc, target, modifiers | RtSelect::Extend, true, true, true);
        rtSettleSelection(doc);
        return;
    }
    // The end opposite the moving one stays. With 5 to 9 selected, a distance of 2 gives 5 to 11
    // and -2 gives 3 to 9. With `Keyboard` and the anchor at 5, -2 gives 5 to 7.
    const RtOffset fixed = doc.selection[doc.selectCount == 0 || moving != 0 ? 0 : 2 * doc.selectCount - 1].offset;
    rtSetSelection(doc, std::min(fixed, target.offset), std::max(fixed, target.offset), modifiers);
}

RtRange rtGetUnitBounds(RtDocument& doc, RtModifiers modifiers, RtOffset offset, bool backwards) {
    RtModifiers unit = modifiers & RtSelect::AnyUnit;
    // `StyleRun` yields to any other unit. Other combinations reach the default and give an empty
    // range, whereas rtSetSelection picks a single unit first.
    if (unit != RtSelect::StyleRun) rtClearFlag(unit, RtSelect::StyleRun);
    switch (unit) {
    case RtSelect::Word: return rtFindWord(doc, offset, backwards, !doc.has(RtAttr::WordWithoutBlanks));
    case RtSelect::Paragraph: return rtGetParagraphRange(doc, offset);
    case RtSelect::Line: return rtGetLineRange(doc, offset);
    case RtSelect::Phrase: return rtFindPhrase(doc, offset, backwards);
    case RtSelect::StyleRun: return styleRunAt(doc, offset);
    default: return {offset, offset};
    }
}

bool rtAdjustPointForStyle(RtDocument& doc, RtAdjustDirection direction, RtSelectPoint& point) {
    const RtOffset start = std::clamp(point.offset, 0, doc.textSize);
    RtOffset offset = start;

    bool forward = direction == RtAdjustDirection::Forward;
    if (direction == RtAdjustDirection::Nearest) {
        const std::int32_t group = rtGetStyleAtOffset(doc, offset).groupExtra + 1;
        // Picks the nearer side of a group, counted from the start of the style run. In a group of
        // 3, position 0 goes backward, and 1 and 2 go forward.
        forward = (offset - styleRunAt(doc, offset).begin) % group >= group / 2;
    }
    if (doc.has(RtAttr::HideHiddenText)) {
        // Hidden text is left forward, run by run, whatever the direction.
        while (offset < doc.textSize && rtGetStyleAtOffset(doc, offset).has(RtStyleItem::Hidden))
            offset = styleRunAt(doc, offset).end;
    }
    while (offset > 0 && offset < doc.textSize && rtGetCharInfo(doc, offset, RtCharClass::Continuation) != 0)
        offset += forward ? 1 : -1;

    // Compared with the unclamped offset, unlike the result: in a text of size 10, a point at 12
    // moves to 10 and turns dirty, yet the answer is false.
    if (offset != point.offset) rtSetFlag(point.pointFlags, RtPointFlag::Dirty);
    point.offset = offset;
    return offset != start;
}

void rtMarkSelectionDirty(RtDocument& doc, bool eraseCaret) {
    // Worked out before the loop below marks the points dirty, as the caret would then count as
    // unplaced and not be erased.
    const bool caretIsPlaced = doc.selectCount == 0 && (doc.selection[0].pointFlags & RtPointFlag::Dirty) == 0;
    if (eraseCaret && caretIsPlaced && doc.has(RtAttr::CaretShown)) rtEraseCaret(doc);
    for (RtSelectPoint& point : doc.selection) rtSetFlag(point.pointFlags, RtPointFlag::Dirty);
    rtSetFlag(doc.attributes, RtAttr::ViewTouched);
}

std::optional<RtRange> rtRangeInSelection(RtDocument& doc, RtRange range) {
    if (doc.selectCount == 0) return std::nullopt;
    const RtSubref* const selectedText = doc.selection[0].subref;
    if (selectedText == doc.currentSubref) return selectedPart(doc, range);

    // Climbs from the current text to the one embedded directly in the selected text. If its
    // anchor character is selected, everything inside is too, so the whole range is answered.
    for (const RtSubref* subref = doc.currentSubref; subref; subref = subref->parent) {
        if (subref->parent != selectedText) continue;
        const RtOffset anchor = rtFindEmbedOffset(doc, *subref);
        if (selectedPart(doc, {anchor, anchor + 1})) return range;
    }
    return std::nullopt;
}

bool rtRemoveEmptyRange(RtDocument& doc) {
    const auto points = doc.selectPoints();
    // Equal neighbours are either an empty range or two ranges that meet: 2 to 5 and 5 to 9 lose
    // both 5s and become 2 to 9. One pair goes per call, and the last pair stays stored as the
    // caret.
    const auto pair = std::ranges::adjacent_find(points, {}, &RtSelectPoint::offset);
    if (pair == points.end()) return false;
    if (--doc.selectCount > 0) doc.selection.removeAt(pair - points.begin(), 2);
    return true;
}

RtRange rtOrderRange(const RtDocument& doc, std::int32_t index) {
    const auto [begin, end] = std::minmax(doc.selection[2 * index].offset, doc.selection[2 * index + 1].offset);
    return {begin, end};
}

std::int32_t rtLastSelectPoint(const RtDocument& doc) {
    // The index of the last range's first point: 4 for three ranges, 0 for a caret.
    return 2 * std::max(doc.selectCount - 1, 0);
}

} // namespace quillet
