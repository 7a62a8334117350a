#include "richtext/layout/query/RangeBounds.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/document/Geometry.h"
#include "richtext/format/RangeList.h"
#include "richtext/layout/Measure.h"
#include "richtext/layout/lines/LineAdjust.h"
#include "richtext/layout/lines/LineBuilder.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/selection/HitTest.h"
#include "richtext/selection/Links.h"
#include "richtext/table/Tables.h"

#include <algorithm>

namespace quillet {

namespace {

/// Calls `visit` with each piece that holds a part of `range`, and the rectangle of that part.
template <class Visit>
void forEachPiece(RtDocument& doc, RtRange range, Visit visit) {
    range = {rtClampOffset(doc, range.begin), rtClampOffset(doc, range.end)};
    for (RtOffset at = range.begin; at < range.end;) {
        rtLayoutToOffset(doc, at);
        RtTextBlock& block = rtFindTextBlock(doc, at, RtBlockNeed::Lines);
        for (std::int32_t i = rtFindPiece(block, at - block.begin);
             i + 1 < block.lines.count() && block.begin + block.lines[i].offset < range.end; ++i)
            visit(block.lines[i], rtGetPieceRangeRect(doc, block, block.lines[i], range));
        at = block.end;
    }
}

void rtAddRangeBounds(RtDocument& doc, RtRange range, std::optional<RtRangeBounds>& bounds) {
    forEachPiece(doc, range, [&](const RtLineRecord& piece, const RtRect& rect) {
        if (bounds)
            bounds->rect = rtUnionRectPoints(bounds->rect, rect);
        else
            bounds = {rect, piece.descent};
    });
}

unsigned classifyAgainst(const RtRect& bounds, RtPoint point) {
    using namespace RtPointClass;
    return (point.y < bounds.top ? AboveText : 0) | (point.y > bounds.bottom ? BelowText : 0) |
           (point.x < bounds.left ? LeftOfText : 0) | (point.x > bounds.right ? RightOfText : 0);
}

} // namespace

RtRect rtGetPieceRangeRect(RtDocument& doc, RtTextBlock& block, const RtLineRecord& piece, RtRange range) {
    const RtOffset start = block.begin + piece.offset;
    const RtOffset length = block.lines[block.lines.indexOf(piece) + 1].offset - piece.offset;
    const RtOffset begin = std::clamp(range.begin - start, 0, length);
    const RtOffset end = std::clamp(range.end - start, begin, length);
    RtRect rect = piece.rect;
    if (begin == 0 && end == length) return rect;

    const auto edges = rtMeasurePiece(doc, block, piece, length, rtDecodeExtra(piece.measure));
    const auto distance = [&](RtOffset at) { return at == length ? rect.width() : std::min(edges[at], rect.width()); };
    if (piece.has(RtPiece::RightToLeft))
        return {rect.right - distance(end), rect.top, rect.right - distance(begin), rect.bottom};
    return {rect.left + distance(begin), rect.top, rect.left + distance(end), rect.bottom};
}

RtRangeBounds rtGetRangeBounds(RtDocument& doc, std::optional<RtRange> range, bool unscroll, bool scale) {
    std::optional<RtRangeBounds> bounds;
    for (const RtRange& each : rtGetRangeList(doc, range)) rtAddRangeBounds(doc, each, bounds);
    if (!bounds) {
        RtCharRect caret = rtGetCharRect(doc, range ? range->begin : kRtSelection);
        caret.rect.right = caret.rect.left;
        bounds = {caret.rect, caret.descent};
    }
    const RtPoint shift = unscroll ? -doc.origin : RtPoint{};
    const RtRect rect = bounds->rect.translated(shift);
    return {scale ? rtScaleRect(doc.scaling(), rect, shift) : rect, bounds->descent};
}

RtShape rtGetHighlightRegion(RtDocument& doc, std::span<const RtRange> ranges) {
    const RtRangeList selected = ranges.empty() ? rtGetRangeList(doc, std::nullopt) : RtRangeList{};
    RtShape shape;
    for (const RtRange& range : ranges.empty() ? std::span<const RtRange>(selected) : ranges) {
        forEachPiece(doc, range, [&](const RtLineRecord&, const RtRect& rect) {
            const RtPoint topLeft = rtPointToWindow(doc, rect.topLeft());
            const RtPoint bottomRight = rtPointToWindow(doc, rect.bottomRight());
            rtAddRectToShape(shape, {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
        });
    }
    return shape;
}

unsigned rtClassifyPoint(RtDocument& doc, RtPoint point, RtPoint extraOffset) {
    using namespace RtPointClass;
    const RtScale visibleScale = doc.has(RtAttr::ScaleVisibleArea) ? doc.scaling() : RtScale{};
    const RtPoint inDocument = rtPointToDocument(doc, point, extraOffset);
    const RtPagePart part = rtPagePartAtPoint(doc, point, extraOffset);

    unsigned classes = classifyAgainst(doc.bounds, inDocument);
    rtSetFlag(classes, Visible,
              rtPointInShape(doc.visibleArea, point + extraOffset, doc.device.offset, {}, &visibleScale));
    rtSetFlag(classes, InExclusion, rtPointInShape(doc.exclusionArea, inDocument));
    rtSetFlag(classes, BetweenPages, part.betweenPages);
    rtSetFlag(classes, InPageArea, part.number != 0);
    if (part.number != 0 && inDocument.y < doc.bounds.bottom) {
        classes |= InText;
        rtSetFlag(classes, LinkSource, rtLinkAtPoint(doc, RtLinkList::Sources, point).has_value());
        rtSetFlag(classes, LinkTarget, rtLinkAtPoint(doc, RtLinkList::Targets, point).has_value());
        rtSetFlag(classes, TableCell, rtFindTableCell(doc, inDocument).has_value());
    }
    return classes;
}

RtPageRepetition rtPageIndexAtPoint(const RtDocument& doc, RtPoint point, bool unscroll) {
    const RtRect page = doc.pageArea.bounds.translated(unscroll ? -doc.origin : RtPoint{});
    const RtDocFormat& format = doc.format;
    RtPageRepetition found{.limit = page.top + doc.bounds.height() + format.repeatGapV + format.repeatSlack - 1};
    if (format.has(RtFormatFlag::RepeatV)) {
        found.step.y = std::max(page.height() + format.repeatGapV, 1);
        found.index = std::max(std::min(point.y, found.limit) - page.top, 0) / found.step.y;
    } else {
        found.step.x = std::max(page.width() + format.repeatGapH, 1);
        found.index = std::max(point.x - page.left, 0) / found.step.x;
    }
    found.offset = {found.index * found.step.x, found.index * found.step.y};
    return found;
}

RtPagePart rtPagePartAtPoint(RtDocument& doc, RtPoint point, RtPoint extraOffset) {
    point = rtPointToDocument(doc, point, extraOffset);
    if (!doc.format.has(RtFormatFlag::Repeat)) return {rtPointInShape(doc.pageArea, point)};

    const RtPoint offset = rtPageIndexAtPoint(doc, point).offset;
    const RtRect page = doc.pageArea.bounds.translated(offset);
    const bool offPage = (doc.format.has(RtFormatFlag::RepeatV) && (point.y < page.top || point.y >= page.bottom)) ||
                         (doc.format.has(RtFormatFlag::RepeatH) && (point.x < page.left || point.x >= page.right));
    return {rtPointInShape(doc.pageArea, point, offset),
            offPage && point.y >= doc.bounds.top && point.y < doc.bounds.bottom};
}

} // namespace quillet
