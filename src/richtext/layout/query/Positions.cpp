#include "richtext/layout/query/Positions.h"

#include "richtext/document/BlockLines.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/document/Geometry.h"
#include "richtext/drawing/Display.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/RangeList.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/layout/BlockLayout.h"
#include "richtext/layout/CharClass.h"
#include "richtext/layout/Measure.h"
#include "richtext/layout/lines/LineBuilder.h"
#include "richtext/layout/lines/WordRuns.h"
#include "richtext/selection/Caret.h"
#include "richtext/selection/HitTest.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/SubrefStack.h"

#include <algorithm>

namespace quillet {

RtOffset rtClampOffset(const RtDocument& doc, RtOffset offset) {
    return offset == kRtSelection ? rtGetInsertionOffset(doc) : std::clamp(offset, 0, doc.textSize);
}

RtOffset rtGetInsertionOffset(const RtDocument& doc) {
    return std::clamp(doc.selection.front().offset, 0, doc.textSize);
}

void rtLayoutToOffset(RtDocument& doc, RtOffset offset) {
    const auto layOutTo = [&](RtOffset rootOffset) {
        rtLayoutBlocks(doc, rtFindTextBlock(doc, rootOffset, RtBlockNeed::Nothing));
    };
    if (!doc.currentSubref) return layOutTo(rtClampOffset(doc, offset));
    const RtOffset anchor = rtGetOutermostEmbedOffset(doc);
    const RtTextScope root{doc};
    layOutTo(anchor);
}

RtOffset rtPointToOffset(RtDocument& doc, RtPoint point, RtPoint origin) {
    point = rtScalePoint(rtInverseScale(doc.scaling()), point + origin, origin);
    return doc.procs->hitTest(doc, point + doc.scrollPosition, {}).offset;
}

RtOffsetInfo rtPointToOffsetInfo(RtDocument& doc, RtPoint point, RtHitOptions options) {
    RtOffsetInfo info;
    if (rtFindLineAtPoint(doc, point))
        info.offset = doc.procs->hitTest(doc, point, options).offset;
    else if (point.y >= doc.bounds.top)
        info.offset = doc.textSize;
    const std::int32_t run = rtFindRunIndex(doc.styleRuns, info.offset);
    info.styleIndex = doc.styleRuns[run].index;
    info.run = {doc.styleRuns[run].offset, std::min(doc.styleRuns[run + 1].offset, doc.textSize)};
    return info;
}

RtCharRect rtGetCharRect(RtDocument& doc, RtOffset offset, bool scrolled, bool scaled) {
    RtSelectPoint point{.offset = rtClampOffset(doc, offset), .subref = doc.currentSubref};
    rtLayoutToOffset(doc, point.offset);
    rtComputeSelectPoint(doc, point);
    RtTextBlock& block = rtFindTextBlock(doc, point.offset);
    const RtLineBounds line = rtGetLineBounds(block, point);

    RtRect rect{line.x, line.rect.top, line.x, line.rect.bottom};
    if (const RtOffset units = rtLength(rtGetCharCluster(doc, point.offset)); units > 0) {
        const RtOffset at = point.offset - block.begin;
        const std::int32_t width = rtMeasureBlock(doc, block)->width(at, at + units);
        // Read right to left, the character stands left of the caret before it; the first of a piece stands at its
        // right end, wherever the caret shows where two directions meet.
        const bool leftward = block.lines.hasIndex(point.line) && block.lines[point.line].has(RtPiece::RightToLeft);
        if (leftward && at == block.lines[point.line].offset)
            rect.left = rect.right = block.lines[point.line].rect.right;
        (leftward ? rect.left : rect.right) += leftward ? -width : width;
    }
    const RtPoint shift = scrolled ? -doc.scrollPosition : RtPoint{};
    rect = rect.translated(shift);
    return {scaled ? rtScaleRect(doc.scaling(), rect, shift) : rect, line.descent};
}

std::int32_t rtGetBaseline(RtDocument& doc, RtOffset offset) {
    offset = rtClampOffset(doc, offset);
    rtLayoutToOffset(doc, offset);
    const RtTextBlock& block = rtFindTextBlock(doc, offset, RtBlockNeed::Lines);
    // The piece in which `rtComputeSelectPoint` places a point that does not stand at a line's end.
    const auto pieces = std::span(block.lines).first(block.lines.size() - 1);
    const auto after = std::ranges::upper_bound(pieces, offset - block.begin, {}, &RtLineRecord::offset);
    const auto piece = static_cast<std::int32_t>(std::max<std::ptrdiff_t>(after - pieces.begin() - 1, 0));
    const RtLineSpan line = rtGetLineSpan(block, piece);
    return block.lines[line.firstPiece + line.pieceCount - 1].rect.bottom - block.lines[piece].descent;
}

std::uint32_t rtGetCharInfo(RtDocument& doc, RtOffset offset, std::uint32_t mask) {
    if (offset == kRtSelection) offset = rtGetInsertionOffset(doc);
    if (offset < 0 || offset >= doc.textSize) return 0;
    const RtTextBlock& block = rtFindTextBlock(doc, offset);
    RtStyleWalker walker = rtPrepareWalker(doc, offset);
    return rtClassAt(doc, walker, block.view(), block.begin, offset - block.begin, mask);
}

std::u16string_view rtGetCharCluster(RtDocument& doc, RtOffset offset) {
    offset = rtClampOffset(doc, offset);
    const std::u16string_view text = rtGetTextAt(doc, offset);
    RtOffset units = 0;
    while (units < rtLength(text)) {
        const std::uint32_t classes = rtGetCharInfo(doc, offset + units++, RtCharClass::AnyUnit);
        if (classes == 0 || (classes & RtCharClass::LastUnit)) break;
    }
    return text.substr(0, units);
}

std::u16string_view rtGetTextPointer(RtDocument& doc, RtOffset offset) {
    return rtGetTextAt(doc, rtClampOffset(doc, offset));
}

RtOffset rtFindLineEdge(RtDocument& doc, RtOffset offset, bool toEnd) {
    if (offset <= 0 || offset >= doc.textSize) return offset;
    const RtTextBlock& block = rtFindTextBlock(doc, offset, RtBlockNeed::Nothing);
    if (block.has(RtBlockFlag::LinesInvalid | RtBlockFlag::NoLines)) return offset;
    const RtRange line = rtGetLineSpan(block, rtFindPiece(block, offset - block.begin)).range;
    return toEnd ? line.end : line.begin;
}

void rtSetOrigin(RtDocument& doc, RtPoint origin) {
    doc.origin = origin;
    ++doc.changeCount;
}

RtPoint rtGetOrigin(const RtDocument& doc) {
    return doc.origin;
}

RtRangeList rtGetSelectionRanges(RtDocument& doc, bool wholeParagraphs) {
    return rtGetRangeList(doc, std::nullopt, wholeParagraphs);
}

void rtSetSelectionRanges(RtDocument& doc, std::span<const RtRange> ranges, RtOffset offset, bool draw) {
    draw = draw && rtIsActive(doc);
    if (draw) rtRedrawSelection(doc, true, std::nullopt, RtCaretVerb::Hide);
    const auto pointAt = [&](RtOffset at) {
        return RtSelectPoint{
            .offset = std::clamp(at, 0, doc.textSize), .subref = doc.currentSubref, .pointFlags = RtPointFlag::Dirty};
    };
    RtArray<RtSelectPoint> points;
    for (const RtRange& range : ranges) {
        points.push_back(pointAt(range.begin + offset));
        points.push_back(pointAt(range.end + offset));
    }
    points.resize(std::max<std::size_t>(points.size(), 2), pointAt(rtGetInsertionOffset(doc)));
    const bool caretOnly = points.size() == 2 && points[0].offset == points[1].offset;
    doc.selectCount = caretOnly ? 0 : points.count() / 2;
    doc.selection = std::move(points);
    doc.caretMemo = {};
    if (draw) rtRedrawSelection(doc, false, std::nullopt, RtCaretVerb::Activate);
}

} // namespace quillet
