/*
 * Keeps the rectangles that the root text flows around and works out what they leave of a line. An
 * exclusion's rectangle, value and anchor sit in three lists of the document, tied together by its
 * number, so insertion and removal have to adjust them all. Edits of rectangles or anchors end in
 * finishChange with the first text offset they can affect; it restores the area's bounds,
 * invalidates from there and redraws. For line building, rtCutLineAroundExclusions turns the
 * rectangles into gaps, while rtMoveAnchoredExclusions shifts those tied to a paragraph and only
 * leaves flags behind.
 */
#include "richtext/layout/areas/Exclusions.h"

#include "richtext/document/Geometry.h"
#include "richtext/drawing/Display.h"
#include "richtext/layout/Invalidate.h"
#include "richtext/layout/areas/WrapObject.h"
#include "richtext/layout/query/TextUnits.h"
#include "richtext/subdoc/SubrefStack.h"

#include <algorithm>

namespace quillet {

namespace {

/// Text this close to an exclusion is laid out again when it changes.
constexpr std::int32_t kReach = 16;

bool exists(const RtDocument& doc, int number) {
    return number >= 1 && number <= rtCountExclusions(doc);
}

// The number is not checked here, so callers test it with exists first.
RtRect& partOf(RtDocument& doc, int number) {
    return doc.exclusionArea.parts[number - 1];
}

/// A stream may hold more or fewer values than there are exclusions.
RtArray<RtExclusionRef>& values(RtDocument& doc) {
    // Relies on the current number of parts, so rtInsertExclusion calls this before it touches
    // them.
    doc.exclusionRefs.setCount(rtCountExclusions(doc));
    return doc.exclusionRefs;
}

/// From where on an exclusion at `rect` can change the root text's lines.
RtOffset firstAffectedOffset(RtDocument& doc, const RtRect& rect) {
    const RtArray<RtTextBlock>& blocks = rtTextOf(doc, nullptr).textBlocks;
    // An outdated block counts as affected wherever it lies, as its bounds may no longer hold.
    const auto affected = std::ranges::find_if(blocks, [&](const RtTextBlock& block) {
        return block.has(RtBlockFlag::Outdated) || block.bounds.bottom + kReach > rect.top;
    });
    if (affected == blocks.end()) return blocks.back().end;
    // Starts one block early. With blocks ending at 100, 200 and 300 and a rectangle at 210, the
    // second is the first affected (200 + 16 > 210), and the answer is where the first begins.
    return affected == blocks.begin() ? 0 : std::prev(affected)->begin;
}

// Also reaches back to the anchor, whose paragraph may stand above the rectangle. It reads both
// the rectangle and the anchor, so it has to run before either is changed.
RtOffset firstAffectedOffset(RtDocument& doc, int number) {
    const auto anchor = std::ranges::find(doc.exclusionAnchors, number, &RtRun::index);
    const RtOffset offset = firstAffectedOffset(doc, partOf(doc, number));
    return anchor == doc.exclusionAnchors.end() ? offset : std::min(offset, anchor->offset);
}

// `from` must cover the old and the new state, since nothing before it is invalidated.
void finishChange(RtDocument& doc, RtOffset from, RtDrawMode drawMode) {
    rtRecalcShapeBounds(doc.exclusionArea);
    doc.device.changeBits |= RtChange::ExclusionArea;
    ++doc.changeCount;
    {
        // `from` counts in the root text, so the scope is held for the invalidation and ends
        // before the redraw.
        const RtTextScope root{doc};
        rtInvalidateText(doc, from, doc.textSize);
    }
    rtRedraw(doc, rtResolveDrawMode(drawMode));
}

// An exclusion without an anchor counts as anchored at 0 and so is in place from the first line
// on.
bool isPlaced(const RtDocument& doc, int number, RtOffset offset) {
    return rtGetExclusionAnchor(doc, number).value_or(0) <= offset;
}

/// Gaps with too little room between them count as one.
void addGap(std::vector<RtRect>& gaps, const RtRect& gap, std::int32_t minimumWidth) {
    const auto near = std::ranges::find_if(gaps, [&](const RtRect& other) {
        return other.left - gap.right < minimumWidth && gap.left - other.right < minimumWidth;
    });
    if (near == gaps.end()) {
        gaps.push_back(gap);
        return;
    }
    // The joined gap may now be close to another one, so it is added afresh. With a minimum of 20,
    // adding 60–85 to 0–50 and 100–150 gives 0–85 first and then 0–150. Each round removes a gap,
    // so this ends.
    const RtRect joined = rtUnionRectPoints(*near, gap);
    gaps.erase(near);
    addGap(gaps, joined, minimumWidth);
}

} // namespace

// The empty shape still holds one zero rectangle, so the size of `parts` alone would give 1.
int rtCountExclusions(const RtDocument& doc) {
    return rtShapeIsEmpty(doc.exclusionArea) ? 0 : static_cast<int>(doc.exclusionArea.parts.size());
}

RtRect rtGetExclusionRect(const RtDocument& doc, int number, bool scrolled, bool scaled) {
    if (number != 0 && !exists(doc, number)) return {};
    const RtPoint offset = scrolled ? -doc.origin : RtPoint{};
    const RtRect rect =
        (number == 0 ? doc.exclusionArea.bounds : doc.exclusionArea.parts[number - 1]).translated(offset);
    // Scrolling comes before scaling; rtExclusionAtPoint undoes the two in the opposite order.
    return scaled ? rtScaleRect(doc.scaling(), rect, offset) : rect;
}

int rtExclusionAtPoint(const RtDocument& doc, RtPoint point, RtPoint inset) {
    return rtPointInShape(doc.exclusionArea, rtScalePoint(rtInverseScale(doc.scaling()), point) + doc.origin, {},
                          inset);
}

void rtInsertExclusion(RtDocument& doc, const RtRect& rect, int after, RtExclusionRef value, RtDrawMode drawMode) {
    if (rect.isEmpty()) return;
    after = std::clamp(after, 0, rtCountExclusions(doc));
    values(doc).insertAt(after, std::move(value));
    std::vector<RtRect>& parts = doc.exclusionArea.parts;
    // Drops the zero rectangle of the empty shape, which would otherwise become a numbered
    // exclusion.
    if (rtShapeIsEmpty(doc.exclusionArea)) parts.clear();
    parts.insert(parts.begin() + after, rect);
    for (RtRun& anchor : doc.exclusionAnchors) {
        // Anchors follow their exclusions: after an insertion behind number 1, an anchor for 2
        // names 3.
        if (anchor.index > after) ++anchor.index;
    }
    finishChange(doc, firstAffectedOffset(doc, rect), drawMode);
}

void rtRemoveExclusion(RtDocument& doc, int number, RtDrawMode drawMode) {
    if (!exists(doc, number)) return;
    // The wrap procedure is called while the exclusion still has its number and rectangle. The
    // call to values also evens out the list, so that removeAt below finds its entry.
    if (const auto object = values(doc)[number - 1].wrapObject)
        rtCallWrapProc(doc, *object, partOf(doc, number), RtWrapVerb::Removed);
    // Taken before the erasures, which would lose the rectangle and the anchor. With the last
    // exclusion gone, all text is laid out again.
    const RtOffset from = rtCountExclusions(doc) == 1 ? 0 : firstAffectedOffset(doc, number);
    doc.exclusionRefs.removeAt(number - 1);
    doc.exclusionArea.parts.erase(doc.exclusionArea.parts.begin() + number - 1);
    std::erase_if(doc.exclusionAnchors, [&](const RtRun& anchor) { return anchor.index == number; });
    for (RtRun& anchor : doc.exclusionAnchors) {
        if (anchor.index > number) --anchor.index;
    }
    finishChange(doc, from, drawMode);
}

void rtSetExclusionRect(RtDocument& doc, const RtRect& rect, int number, RtDrawMode drawMode) {
    if (!exists(doc, number)) return;
    // Text that flowed around the old place is affected as well as text at the new one.
    const RtOffset from = std::min(firstAffectedOffset(doc, number), firstAffectedOffset(doc, rect));
    partOf(doc, number) = rect;
    finishChange(doc, from, drawMode);
}

void rtExchangeExclusions(RtDocument& doc, int first, int second, RtDrawMode drawMode) {
    if (!exists(doc, first) || !exists(doc, second)) return;
    const RtOffset from = std::min(firstAffectedOffset(doc, first), firstAffectedOffset(doc, second));
    std::swap(partOf(doc, first), partOf(doc, second));
    std::swap(values(doc)[first - 1], values(doc)[second - 1]);
    finishChange(doc, from, drawMode);
}

RtExclusionRef rtGetExclusionValue(const RtDocument& doc, int number) {
    // The list cannot be evened out in a const document, so an entry it lacks reads as an empty
    // value.
    return exists(doc, number) && doc.exclusionRefs.hasIndex(number - 1) ? doc.exclusionRefs[number - 1]
                                                                         : RtExclusionRef{};
}

// Only stores the value; no layout, change count or redraw follows.
void rtSetExclusionValue(RtDocument& doc, int number, RtExclusionRef value) {
    if (exists(doc, number)) values(doc)[number - 1] = std::move(value);
}

RtOffset rtAnchorExclusion(RtDocument& doc, RtOffset offset, int number, RtDrawMode drawMode) {
    RtOffset start = 0;
    {
        const RtTextScope root{doc};
        start = rtGetParagraphRange(doc, offset).begin;
    }
    RtArray<RtRun>& anchors = doc.exclusionAnchors;
    RtOffset from = start;
    for (const RtRun& anchor : anchors) {
        // An exclusion that is about to lose this paragraph may be placed differently, so its text
        // counts too.
        if (anchor.offset == start && exists(doc, anchor.index))
            from = std::min(from, firstAffectedOffset(doc, anchor.index));
    }
    if (exists(doc, number)) from = std::min(from, firstAffectedOffset(doc, number));
    // Clears both sides, so that a paragraph holds one exclusion at the most and an exclusion has
    // one anchor. The number 0 matches no exclusion and just clears the paragraph.
    std::erase_if(anchors, [&](const RtRun& anchor) { return anchor.offset == start || anchor.index == number; });
    if (exists(doc, number))
        anchors.insert(std::ranges::lower_bound(anchors, start, {}, &RtRun::offset),
                       {start, static_cast<RtRecordIndex>(number)});
    finishChange(doc, from, drawMode);
    return start;
}

std::optional<RtOffset> rtGetExclusionAnchor(const RtDocument& doc, int number) {
    const auto anchor = std::ranges::find(doc.exclusionAnchors, number, &RtRun::index);
    // Anchors are offsets in the root text and mean nothing while a sub-document is current.
    if (doc.currentSubref || anchor == doc.exclusionAnchors.end()) return std::nullopt;
    return anchor->offset;
}

RtLineCut rtCutLineAroundExclusions(const RtDocument& doc, const RtRect& line, std::int32_t minimumWidth,
                                    RtOffset offset, bool fullWidth) {
    RtLineCut cut{.line = line, .obstacleBottom = kRtUnbounded};
    const int count = doc.currentSubref ? 0 : rtCountExclusions(doc);
    for (int number = 1; number <= count; ++number) {
        RtRect part = doc.exclusionArea.parts[number - 1];
        if (fullWidth) {
            // Stretched to the line's edges, the part blocks the line as soon as their heights
            // overlap.
            part.left = line.left;
            part.right = line.right;
        }
        if (!part.intersects(line) || !isPlaced(doc, number, offset)) continue;
        cut.obstacleBottom = std::min(cut.obstacleBottom, part.bottom);
        addGap(cut.gaps, part.intersected(line), minimumWidth);
    }
    if (cut.gaps.empty()) return cut;
    std::ranges::sort(cut.gaps, {}, &RtRect::left);
    // For a line from 0 to 500, a minimum of 40 and a gap from 30 to 200, the line now starts at
    // 200. A gap over the whole line puts the left edge at 500 and the right at 0, which leaves no
    // room.
    if (cut.gaps.front().left - line.left < minimumWidth) cut.line.left = cut.gaps.front().right;
    if (line.right - cut.gaps.back().right < minimumWidth) cut.line.right = cut.gaps.back().left;
    return cut;
}

void rtMoveAnchoredExclusions(RtDocument& doc, RtOffset offset, std::int32_t top) {
    if (doc.currentSubref) return;
    for (const RtRun& anchor : doc.exclusionAnchors) {
        // An exclusion already at `top` is passed over, so the flags below are raised only for a
        // real move.
        if (anchor.offset != offset || !exists(doc, anchor.index) || partOf(doc, anchor.index).top == top) continue;
        const std::int32_t down = top - partOf(doc, anchor.index).top;
        rtOffsetRect(partOf(doc, anchor.index), 0, down);
        if (const auto object = rtGetExclusionValue(doc, anchor.index).wrapObject) {
            // The wrap object's rectangles move by the same distance and keep their place relative
            // to the exclusion.
            rtOffsetRect(object->frameRect, 0, down);
            rtOffsetRect(object->wrapRect, 0, down);
        }
        rtRecalcShapeBounds(doc.exclusionArea);
        doc.flags2 |= RtFlags2::ExclusionMoved;
        doc.device.changeBits |= RtChange::ExclusionArea;
    }
}

} // namespace quillet
