/*
 * Steers layout through the areas of a document's pages: it picks the area for the next line,
 * follows breaks and finds room across stacked areas. The cursor is `state.area`, whose index
 * counts on across repeated pages, and `state.available` is what is left for the next line.
 * rtBeginBlockLayout sets both from the line before the open record; afterwards rtNextLinePosition
 * moves them on after each accepted line. Changes of area go through rtSetAreaRectangle, which
 * resets the available rectangle, so a top that must survive has to be put back afterwards.
 */
#include "richtext/layout/areas/PageAreas.h"

#include "richtext/document/Document.h"
#include "richtext/format/Lookup.h"
#include "richtext/layout/lines/LineHeight.h"

#include <algorithm>

namespace quillet {

namespace {

/// The bottom of an area that never fills; low enough that heights and sums of coordinates still fit.
constexpr std::int32_t kOpenBottom = kRtUnbounded / 2;

// A sub-document is laid out in a single area, whatever the page looks like.
std::int32_t partCount(const RtDocument& doc) {
    return doc.currentSubref ? 1 : static_cast<std::int32_t>(doc.pageArea.parts.size());
}

// Repeated pages go on without end, so no area is final while paginating.
bool isFinalArea(const RtDocument& doc, const RtLayoutState& state, std::int32_t index) {
    return !state.paginating && index >= partCount(doc) - 1;
}

// Measures the area before the page margins are taken off.
bool isNarrow(const RtDocument& doc, std::int32_t index) {
    return rtGetAreaRectangle(doc, index).width() < doc.globals.minAreaWidth;
}

/// The first area from `index` on that is wide enough, or `index` when a whole page has none.
std::int32_t rtSkipNarrowAreas(const RtDocument& doc, const RtLayoutState& state, std::int32_t index) {
    // One page's worth of candidates is enough, as the widths repeat with the pages.
    for (std::int32_t candidate = index; candidate < index + partCount(doc); ++candidate) {
        if (!isNarrow(doc, candidate)) return candidate;
        if (isFinalArea(doc, state, candidate)) break;
    }
    return index;
}

/// Moves the edges of the current area in by the page margins. Side margins belong to a page's outer areas.
void rtApplyPageMargins(RtDocument& doc, RtLayoutState& state) {
    if (doc.currentSubref || (!state.paginating && doc.format.has(RtFormatFlag::FixedPages))) return;
    RtRect margins = doc.format.has(RtFormatFlag::UseMargins) ? doc.format.pageMargins : RtRect{};
    if (state.paginating) {
        // The callback gets the area number counted from 1, and it runs before the inner side
        // margins are dropped.
        doc.procs->pageMargins(doc, state.area.index + 1, margins);
        const std::int32_t part = state.area.index % partCount(doc);
        // Of three columns, the first keeps the left margin, the last the right and the middle
        // neither. Top and bottom margins apply to them all.
        if (part != 0) margins.left = 0;
        if (part != partCount(doc) - 1) margins.right = 0;
    }
    RtRect& rect = state.area.rect;
    rect.left += rtBoundedDistance(margins.left);
    rect.top += rtBoundedDistance(margins.top);
    rect.right -= rtBoundedDistance(margins.right);
    rect.bottom -= rtBoundedDistance(margins.bottom);
}

/// In contiguous areas the width of a line depends on its height, so the search starts with that of its first style.
void findRoomForNextLine(RtDocument& doc, RtLayoutState& state) {
    // The last line may have been narrowed to fit its place, so the search starts from the full
    // width again.
    rtResetAvailableWidth(state);
    if (!state.contiguousAreas) return;
    const RtStyleInfo& style = rtGetStyleAtOffset(doc, state.block->begin + state.openOffset());
    rtFindFittingArea(doc, state, style.ascent + style.descent + style.leading);
}

/// The last piece before the open record, in this block or an earlier one that shows something.
const RtLineRecord* rtGetLayoutStart(const RtDocument& doc, const RtLayoutState& state) {
    if (state.record > 0) return &state.block->lines[state.record - 1];
    for (std::int32_t i = doc.textBlocks.indexOf(*state.block) - 1; i >= 0; --i) {
        if (!doc.textBlocks[i].has(RtBlockFlag::Hidden)) return &doc.textBlocks[i].lastLine;
    }
    // Nothing visible comes before, and rtBeginBlockLayout then starts at the first area.
    return nullptr;
}

} // namespace

RtRepeatedArea rtRepeatedAreaIndex(const RtDocument& doc, std::int32_t areaIndex) {
    const auto parts = static_cast<std::int32_t>(doc.pageArea.parts.size());
    areaIndex = std::max(areaIndex, 0);
    if (!doc.format.has(RtFormatFlag::Repeat)) return {std::min(areaIndex, parts - 1)};

    const auto pageOffset = [&](std::uint32_t flag, std::int64_t extent, std::int32_t gap) {
        // Worked out in 64 bits and then clamped, as a high page number could overflow 32. With
        // two parts, a page height of 700 and a gap of 20, area 5 is part 1 of page 2, counted
        // from 0, and lies 1440 further down.
        const std::int64_t offset = doc.format.has(flag) ? (extent + gap) * (areaIndex / parts) : 0;
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(offset, -kOpenBottom, kOpenBottom));
    };
    const RtRect& page = doc.pageArea.bounds;
    return {areaIndex % parts,
            {pageOffset(RtFormatFlag::RepeatH, page.width(), doc.format.repeatGapH),
             pageOffset(RtFormatFlag::RepeatV, page.height(), doc.format.repeatGapV)}};
}

RtRect rtGetAreaRectangle(const RtDocument& doc, std::int32_t areaIndex) {
    const RtRepeatedArea area = rtRepeatedAreaIndex(doc, areaIndex);
    return doc.pageArea.parts[area.part].translated(area.offset);
}

// `line` is narrowed even when the answer is false, and rtFindFittingArea uses that width. `index`
// must name a part on entry.
bool rtFitRectInParts(const RtShape& shape, RtRect& line, std::int32_t minimumWidth, std::int32_t& index,
                      RtPoint offset) {
    RtRect part = shape.parts[index].translated(offset);
    line.left = part.left;
    line.right = part.right;
    while (part.bottom < line.bottom && line.width() >= minimumWidth && index + 1 < std::ssize(shape.parts)) {
        const RtRect next = shape.parts[index + 1].translated(offset);
        // Only a part that begins exactly where this one ends continues it; a gap or a column
        // beside it ends the search.
        if (next.top != part.bottom) break;
        part = next;
        ++index;
        // The line keeps what the parts share: 0–100 above 20–100 leaves 20–100.
        line.left = std::max(line.left, part.left);
        line.right = std::min(line.right, part.right);
    }
    return part.bottom >= line.bottom && line.width() >= minimumWidth;
}

void rtBeginBlockLayout(RtDocument& doc, RtLayoutState& state) {
    state.areaBounds = doc.pageArea.bounds;
    if (!doc.currentSubref) {
        // Both flags have to be known before the area is set, because isFinalArea and the margins
        // depend on `paginating`.
        state.paginating = doc.format.has(RtFormatFlag::Repeat);
        state.contiguousAreas = (rtShapeKind(doc.pageArea) & RtShapeKind::Contiguous) != 0;
    }
    const RtLineRecord* before = rtGetLayoutStart(doc, state);
    rtSetAreaRectangle(doc, state, before ? before->area : rtSkipNarrowAreas(doc, state, 0));
    if (!before) {
        // The start of the text is treated as if a paragraph had just ended.
        state.previousFlags = RtPiece::LineEnd | RtPiece::ParagraphEnd;
        findRoomForNextLine(doc, state);
    } else if (before->has(RtPiece::EndsBlockInParagraph)) {
        state.previousFlags = before->flags;
        // The paragraph goes on in this block, beside the previous piece at the same top. Its
        // rectangle is kept so that rtNextLinePosition can clear the taller of the two. This must
        // follow rtSetAreaRectangle, which resets it.
        state.continued = before->rect;
        state.available.top = before->rect.top;
    } else {
        state.previousFlags = before->flags;
        // Poses the previous line as the one just accepted, so that breaks and full areas are
        // handled as they are between lines.
        state.line.bottom = before->rect.bottom + before->spaceBelow;
        rtNextLinePosition(doc, state);
    }
    doc.procs->layoutNotify(doc, state, RtLayoutPhase::BeginBlock);
}

void rtSetAreaRectangle(RtDocument& doc, RtLayoutState& state, std::int32_t index) {
    // The index has to be stored first, since the margins depend on it.
    state.area = {index, rtGetAreaRectangle(doc, index)};
    rtApplyPageMargins(doc, state);
    // Set after the margins, so the open bottom replaces the bottom margin too.
    if (isFinalArea(doc, state, index)) state.area.rect.bottom = kOpenBottom;
    state.available = state.area.rect;
    state.continued.reset();
}

// The top is left alone, as it marks how far down the lines have come.
void rtResetAvailableWidth(RtLayoutState& state) {
    state.available.left = state.area.rect.left;
    state.available.right = state.area.rect.right;
    state.available.bottom = state.area.rect.bottom;
}

bool rtAdvanceArea(RtDocument& doc, RtLayoutState& state) {
    // At the final area the state is left untouched, and callers take false to mean that the line
    // must stay.
    if (isFinalArea(doc, state, state.area.index)) return false;
    rtSetAreaRectangle(doc, state, rtSkipNarrowAreas(doc, state, state.area.index + 1));
    return true;
}

void rtSkipAreasAbove(RtDocument& doc, RtLayoutState& state) {
    while (state.available.top >= state.area.rect.bottom && !doc.format.has(RtFormatFlag::NoAreaAdvance)) {
        const std::int32_t top = state.available.top;
        const RtRect left = state.area.rect;
        if (!rtAdvanceArea(doc, state)) break;
        // An area beside the last one starts afresh, and one without height will never hold more than a line.
        if (state.area.rect.top < left.bottom || state.area.rect.bottom <= left.bottom || state.area.rect.height() <= 0)
            break;
        // rtAdvanceArea has put the top at the new area's own. With text down to 130 and a next
        // area from 100 to 120, the top goes back to 130 and the loop passes that area as well.
        state.available.top = std::max(top, state.available.top);
    }
    findRoomForNextLine(doc, state);
}

void rtNextLinePosition(RtDocument& doc, RtLayoutState& state) {
    state.available.top = std::max(state.line.bottom, state.continued.value_or(state.line).bottom);
    state.continued.reset();
    // In table mode only the top moves; breaks and full areas are not looked at here.
    if (state.tableMode) return;
    // A break is tested first, as it applies even when the area still has room.
    if (rtBreakBefore(doc, state, state.previousFlags, state.openOffset()))
        rtTakeBreak(doc, state, state.previousFlags);
    else if (state.contiguousAreas)
        rtSkipAreasAbove(doc, state);
    else if (state.available.top >= state.area.rect.bottom && !doc.format.has(RtFormatFlag::NoAreaAdvance))
        rtAdvanceArea(doc, state);
    findRoomForNextLine(doc, state);
}

void rtTakeBreak(RtDocument& doc, RtLayoutState& state, std::uint16_t lineFlags) {
    if (!state.paginating || (lineFlags & RtPiece::AreaBreak)) {
        rtAdvanceArea(doc, state);
        return;
    }
    // With three parts to a page, a break in area 4 leads to area 6, the first of the next page.
    const std::int32_t nextPage = (state.area.index / partCount(doc) + 1) * partCount(doc);
    rtSetAreaRectangle(doc, state, rtSkipNarrowAreas(doc, state, nextPage));
}

void rtFindFittingArea(RtDocument& doc, RtLayoutState& state, std::int32_t height) {
    const std::int32_t minimumWidth = doc.globals.minAreaWidth;
    // Tries the current area and at most one page's worth after it, so a line that fits nowhere
    // cannot keep the loop going.
    for (std::int32_t tried = 0; tried <= partCount(doc); ++tried) {
        // `part` is a local copy. When the line reaches into lower parts, the cursor stays at the
        // area where the line starts.
        auto [part, offset] = rtRepeatedAreaIndex(doc, state.area.index);
        RtRect line{0, state.available.top, 0, state.available.top + height};
        const bool fits = rtFitRectInParts(doc.pageArea, line, minimumWidth, part, offset);
        // The final area has no bottom to respect, so there the width alone decides.
        if (fits || (isFinalArea(doc, state, part) && line.width() >= minimumWidth)) {
            // The parts know nothing of the page margins, so the margins of the current area are
            // applied here.
            state.available.left = std::max(line.left, state.area.rect.left);
            state.available.right = std::min(line.right, state.area.rect.right);
            return;
        }
        if (doc.format.has(RtFormatFlag::NoAreaAdvance) || !rtAdvanceArea(doc, state)) return;
    }
}

// The fit test lets such a line stay while paginating; otherwise one taller than every area would
// be moved on forever.
bool rtAtAreaTop(const RtLayoutState& state, std::int32_t top) {
    return top <= state.area.rect.top;
}

bool rtBreakBefore(RtDocument& doc, const RtLayoutState& state, std::uint16_t lineFlags, RtOffset blockOffset) {
    if (!doc.format.has(RtFormatFlag::RepeatV | RtFormatFlag::FixedPages)) return false;
    if (lineFlags & (RtPiece::AreaBreak | RtPiece::PageBreak)) return true;
    const RtOffset offset = state.block->begin + blockOffset;
    // Asked only after a paragraph's end, as later lines of the paragraph would find the same
    // flag. The start of the text is left out, so a first paragraph does not leave an empty area
    // before it.
    return !state.tableMode && (lineFlags & RtPiece::ParagraphEnd) && offset != 0 &&
           (rtGetParInfoAtOffset(doc, offset).flags & RtParFlag::BreakBefore);
}

bool rtBlockBelowPages(const RtDocument& doc, const RtLayoutState& state) {
    // Compares with the part itself, because the bottom of the final area in `state.area` has been
    // opened and would never be passed.
    return !doc.currentSubref && doc.format.has(RtFormatFlag::FixedPages) &&
           !doc.format.has(RtFormatFlag::IgnoreAreaBounds) && isFinalArea(doc, state, state.area.index) &&
           state.available.top > doc.pageArea.parts.back().bottom;
}

} // namespace quillet
