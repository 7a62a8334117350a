/*
 * Finds the text offset nearest to a point, and the line and horizontal position that belong to an
 * offset. Points are in document coordinates, so window points go through `rtPointToDocument`
 * first. A hit test lays out candidate blocks, picks the piece with the least `Distance`, measures
 * its character edges and chooses one. `rtComputeSelectPoint` then derives line and position
 * afresh from the resulting offset, so both directions agree on where the caret stands.
 */
#include "richtext/selection/HitTest.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/document/Geometry.h"
#include "richtext/format/Lookup.h"
#include "richtext/layout/Measure.h"
#include "richtext/layout/areas/PageAreas.h"
#include "richtext/layout/lines/Direction.h"
#include "richtext/layout/lines/LineAdjust.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/selection/Selection.h"
#include "richtext/table/Borders.h"

#include <algorithm>
#include <compare>
#include <cstdlib>
#include <vector>

namespace quillet {
namespace {

/// How far a point is from a piece; the earlier members weigh more.
struct Distance {
    std::int64_t fromArea = 0;
    std::int64_t fromLine = 0;
    std::int64_t fromColumn = 0;
    std::int64_t fromPiece = 0;

    // Compares members in the order they are declared, so that order is the ranking: a piece on
    // the right line but 500 units away beats one that is a single unit off the line.
    auto operator<=>(const Distance&) const = default;
};

// The end is exclusive: for 0 to 10, 9 gives 0, 10 gives 1 and -3 gives 3. Adjoining pieces
// therefore never both claim a point.
std::int64_t gap(std::int64_t value, std::int64_t begin, std::int64_t end) {
    return value < begin ? begin - value : value >= end ? value - end + 1 : 0;
}

/// Whether the lines follow one another downwards, so that a height alone names a block.
bool flowsDownwards(const RtDocument& doc) {
    return doc.currentSubref || (doc.pageArea.parts.size() == 1 && !doc.format.has(RtFormatFlag::RepeatH));
}

/// Lays out and answers the indexes of the blocks that may hold the point.
std::vector<std::int32_t> blocksNear(RtDocument& doc, RtPoint point) {
    if (doc.currentSubref) rtLayoutToOffset(doc, 0);
    std::vector<std::int32_t> found;
    // The count is read on each pass, which keeps the loop right should laying out a block change
    // how many there are.
    for (std::int32_t i = 0; i < doc.textBlocks.count(); ++i) {
        const RtTextBlock& block = rtFindTextBlock(doc, doc.textBlocks[i].begin, RtBlockNeed::Lines);
        if (block.has(RtBlockFlag::Hidden)) continue;
        // Keeps one candidate, the first visible block whose bottom lies below the point. With
        // bottoms at 100, 250 and 400, a height of 250 gives the third block, and so does 900,
        // since the last one found remains.
        if (flowsDownwards(doc)) found.clear();
        found.push_back(i);
        if (flowsDownwards(doc) && point.y < block.bounds.bottom) break;
    }
    return found;
}

Distance distanceTo(RtDocument& doc, const RtTextBlock& block, const RtLineRecord& piece, RtPoint point) {
    Distance distance{.fromLine = gap(point.y, piece.rect.top - piece.spaceAbove, piece.rect.bottom + piece.spaceBelow),
                      .fromPiece = gap(point.x, piece.rect.left, piece.rect.right)};
    if (!flowsDownwards(doc)) {
        const RtRect area = rtGetAreaRectangle(doc, piece.area);
        distance.fromArea = gap(point.x, area.left, area.right) + gap(point.y, area.top, area.bottom);
    }
    // Cells side by side share a height, so the column decides before the text does. With text at
    // 0–20 in a cell of 0–100 and the next cell's text starting at 105, x = 90 is nearer to the
    // second text but stays in the first cell.
    if (piece.cellFlags != 0 && distance.fromLine == 0) {
        const RtRect column = rtGetPieceBox(doc, piece, rtGetParInfoAtOffset(doc, block.begin + piece.offset));
        distance.fromColumn = gap(point.x, column.left, column.right);
    }
    return distance;
}

/// A point above the text goes to its start and one below it to its end.
RtPoint clampedToText(const RtDocument& doc, const std::vector<std::int32_t>& blocks, RtPoint point) {
    // Needs at least one block.
    RtRect text = doc.textBlocks[blocks.front()].bounds;
    for (const std::int32_t block : blocks) text = rtUnionRectPoints(text, doc.textBlocks[block].bounds);
    const std::int32_t top = doc.currentSubref ? text.top : doc.pageArea.bounds.top;
    const bool leftToRight = doc.direction != kRtRightToLeft;
    // One less than the bottom, because that edge is exclusive and the point has to land on the
    // last line.
    if (point.y >= text.bottom) return {leftToRight ? text.right : text.left, text.bottom - 1};
    if (point.y < top) return {leftToRight ? text.left : text.right, top};
    return point;
}

/// The edges of a piece's characters, from its left edge.
std::vector<std::int32_t> edgesOf(RtDocument& doc, RtTextBlock& block, std::int32_t index) {
    const RtLineRecord& piece = block.lines[index];
    // The terminator entry after the last piece makes `index + 1` valid and supplies the offset
    // where that piece ends.
    const RtOffset count = block.lines[index + 1].offset - piece.offset;
    if (count <= 0) return {0};
    std::vector<std::int32_t> edges = rtMeasurePiece(doc, block, piece, count, rtDecodeExtra(piece.measure));
    const bool endsAtStop = piece.has(RtPiece::EndsAtStop) && !piece.has(RtPiece::Hyphenated);
    if (endsAtStop || piece.has(RtPiece::Tab)) edges.back() = piece.rect.width();
    // Mirrored edges run downwards: 0, 10, 30 in a width of 30 become 30, 20, 0. `chooseEdge`
    // turns its comparison round for this.
    if (piece.has(RtPiece::RightToLeft)) {
        for (std::int32_t& edge : edges) edge = piece.rect.width() - edge;
    }
    return edges;
}

/// The units at a piece's end behind which the insertion point belongs to the next line or cell.
RtOffset closingUnits(const RtDocument& doc, const RtLineRecord& piece) {
    if (doc.has(RtAttr::JoinLineFeed) && piece.has(RtPiece::ParagraphEnd) && piece.has(RtPiece::SoftBreak)) return 2;
    return piece.has(RtPiece::AnyBreak) || (piece.cellFlags != 0 && piece.has(RtPiece::Tab)) ? 1 : 0;
}

// With edges 0, 10, 20 and x = 15, `underPoint` gives 1, the unit that covers x, while the nearest
// edge gives 2, as a tie goes to the later one.
RtOffset chooseEdge(std::span<const std::int32_t> edges, std::int32_t x, bool underPoint, bool rightToLeft) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < edges.size(); ++i) {
        const bool passed = rightToLeft ? edges[i] > x : edges[i] <= x;
        if (underPoint ? passed : std::abs(edges[i] - x) <= std::abs(edges[best] - x)) best = i;
    }
    return static_cast<RtOffset>(best);
}

std::optional<RtLineHit> nearestPiece(RtDocument& doc, const std::vector<std::int32_t>& blocks, RtPoint point) {
    std::optional<RtLineHit> best;
    Distance least;
    for (const std::int32_t index : blocks) {
        const RtTextBlock& block = doc.textBlocks[index];
        for (std::int32_t piece = 0; !block.lines[piece].isTerminator(); ++piece) {
            const Distance distance = distanceTo(doc, block, block.lines[piece], point);
            // On equal distance the earlier piece stays.
            if (best && distance >= least) continue;
            best = RtLineHit{index, piece, distance.fromLine == 0};
            least = distance;
        }
    }
    return best;
}

} // namespace

RtPoint rtPointToDocument(const RtDocument& doc, RtPoint windowPoint, RtPoint extraOffset) {
    // Scaling comes first because the origin is in document units. Apart from `extraOffset`,
    // `rtPointToWindow` undoes these steps in reverse.
    return rtScalePoint(rtInverseScale(doc.scaling()), windowPoint) + doc.origin + extraOffset - doc.device.offset;
}

RtPoint rtPointToWindow(const RtDocument& doc, RtPoint documentPoint) {
    return rtScalePoint(doc.scaling(), documentPoint - doc.origin + doc.device.offset);
}

std::optional<RtLineHit> rtFindLineAtPoint(RtDocument& doc, RtPoint point) {
    return nearestPiece(doc, blocksNear(doc, point), point);
}

RtSelectPoint rtFindOffsetAtPoint(RtDocument& doc, RtPoint point, RtHitOptions options) {
    RtSelectPoint hit{.subref = doc.currentSubref, .hitPoint = point};
    const std::vector<std::int32_t> blocks = blocksNear(doc, point);
    if (blocks.empty()) return hit;
    hit.hitPoint = clampedToText(doc, blocks, point);
    const std::optional<RtLineHit> line = nearestPiece(doc, blocks, hit.hitPoint);
    if (!line) return hit;

    RtTextBlock& block = doc.textBlocks[line->block];
    const RtLineRecord piece = block.lines[line->piece];
    hit.pieceStart = block.begin + piece.offset;
    const bool takesClicks = (rtGetStyleAtOffset(doc, hit.pieceStart).styleFlags & RtStyleFlag::Graphic) != 0;
    rtSetFlag(hit.pointFlags, RtPointFlag::StyleClick, takesClicks);

    const std::vector<std::int32_t> edges = edgesOf(doc, block, line->piece);
    const auto count = static_cast<RtOffset>(edges.size()) - 1;
    // Holds back the edges behind a break. Three letters and a break have five edges, of which
    // four are offered, so a click far to the right lands at 3, before the break.
    const auto offered = static_cast<std::size_t>(std::max(count - closingUnits(doc, piece), 0)) + 1;
    // A graphic is hit as a whole: its right half still gives its own offset, not the one after
    // it.
    const RtOffset edge = chooseEdge(std::span(edges).first(offered), hit.hitPoint.x - piece.rect.left,
                                     options.character || takesClicks, piece.has(RtPiece::RightToLeft));
    hit.offset = hit.pieceStart + edge;
    // The end of a wrapped line and the start of the next share one offset, and this flag tells
    // them apart.
    rtSetFlag(hit.pointFlags, RtPointFlag::AtLineEnd, edge > 0 && edge == count && piece.has(RtPiece::LineEnd));

    // Has to precede the computation below, which works from the final offset.
    if (!options.raw) rtAdjustPointForStyle(doc, RtAdjustDirection::Nearest, hit);
    rtComputeSelectPoint(doc, hit);
    return hit;
}

void rtComputeSelectPoint(RtDocument& doc, RtSelectPoint& point) {
    const RtOffset offset = std::clamp(point.offset, 0, doc.textSize);
    RtTextBlock& block = rtFindTextBlock(doc, offset, RtBlockNeed::Lines);
    const auto pieces = std::span(block.lines).first(block.lines.size() - 1);
    // Finds the last piece starting at or before the offset: with starts 0, 12 and 30, offset 12
    // gives piece 1.
    const auto after = std::ranges::upper_bound(pieces, offset - block.begin, {}, &RtLineRecord::offset);
    auto index = static_cast<std::int32_t>(std::max<std::ptrdiff_t>(after - pieces.begin() - 1, 0));

    // The flag counts only when the offset is exactly a piece's start and the piece before it has
    // no closing unit. After a break, the caret belongs to the new line.
    const bool endsLineAbove = (point.pointFlags & RtPointFlag::AtLineEnd) != 0 && index > 0 &&
                               block.begin + block.lines[index].offset == offset &&
                               closingUnits(doc, block.lines[index - 1]) == 0;
    if (endsLineAbove) --index;

    const std::vector<std::int32_t> edges = edgesOf(doc, block, index);
    // Counted from the piece chosen above, so a caret at the end of the upper line takes that
    // piece's last edge.
    const auto inPiece = static_cast<std::size_t>(offset - block.begin - block.lines[index].offset);
    point.line = index;
    point.hpos = point.hposWanted = edges[std::min(inPiece, edges.size() - 1)];
    point.pointFlags &= RtPointFlag::Lasting;
    rtSetFlag(point.pointFlags, RtPointFlag::AtLineEnd, endsLineAbove);
    rtSetCaretForDirection(doc, block, point);
}

std::int32_t rtPointHPos(const RtTextBlock& block, const RtSelectPoint& point) {
    // `hpos` is relative to the piece, so `point.line` must have been computed for this same
    // block.
    return block.lines[point.line].rect.left + point.hpos;
}

} // namespace quillet
