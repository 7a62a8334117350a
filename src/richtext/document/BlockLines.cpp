/*
 * Works on the line records of a block, which are pieces of lines closed by a terminator record.
 * The pieces are handled as spans, from whose front whole lines, cells or paragraphs are taken by
 * their end flags. Aligning a table row shifts its cells and notes the space left above and below
 * them; computing the bounds then counts that space in, so that a block reaches over the full
 * height of its rows.
 */
#include "richtext/document/BlockLines.h"

#include "richtext/document/Document.h"
#include "richtext/document/Geometry.h"
#include "richtext/format/Lookup.h"
#include "richtext/layout/lines/Direction.h"
#include "richtext/layout/lines/LineBuilder.h"
#include "richtext/table/Borders.h"
#include "richtext/table/TableLayout.h"

#include <algorithm>

namespace quillet {
namespace {

using Pieces = std::span<RtLineRecord>;

// Leaves out the terminator, so `lines` must hold at least that one record.
Pieces piecesOf(RtTextBlock& block) {
    return Pieces(block.lines).first(block.lines.size() - 1);
}

/// Takes the pieces up to and including the first with one of the flags off the front of `rest`.
Pieces takeThrough(Pieces& rest, std::uint16_t flags) {
    // Without a flagged piece everything is taken. A span that isn't empty therefore always gets
    // shorter, which is what ends the callers' loops.
    const auto last = std::ranges::find_if(rest, [&](const RtLineRecord& piece) { return piece.has(flags); });
    const Pieces taken{rest.begin(), last == rest.end() ? last : last + 1};
    rest = rest.subspan(taken.size());
    return taken;
}

// The flags hold the column plus one, so a piece outside any cell, with 0 there, gives -1.
std::int32_t columnOf(const RtLineRecord& piece) {
    return (piece.cellFlags & RtCellFlag::ColumnMask) - 1;
}

/// How far a cell's lines must move to stand where its column wants them in the row.
std::int32_t cellShift(const RtParInfo& format, const RtRect& row, Pieces cell) {
    const std::int32_t column = columnOf(cell.front());
    const RtCellAlignment alignment =
        column >= 0 && column < format.tabCount ? format.tab(column).cellAlignment() : RtCellAlignment::Top;
    // Cells on a common baseline were placed when their row was finished.
    if (alignment == RtCellAlignment::Baseline) return 0;

    // For a row from 100 to 160, a cell with lines from 100 to 120 and extents of 2 at either end,
    // `toTop` is 2 and `toBottom` is 38, so a centred cell moves by 20.
    const std::int32_t toTop = row.top + rtGetCellExtents(format, cell.front().cellFlags).top - cell.front().rect.top;
    const std::int32_t toBottom =
        row.bottom - rtGetCellExtents(format, cell.back().cellFlags).bottom - cell.back().rect.bottom;
    switch (alignment) {
    case RtCellAlignment::Bottom: return toBottom;
    case RtCellAlignment::Center: return (toTop + toBottom) / 2;
    default: return toTop;
    }
}

void alignRow(const RtParInfo& format, Pieces row) {
    // Taken before any cell moves, so that all cells of the row are aligned to the same rectangle.
    const RtRect rowRect = rtUnionParagraphPieces(row).rect;
    while (!row.empty()) {
        const Pieces cell = takeThrough(row, RtPiece::Tab | RtPiece::ParagraphEnd);
        const std::int32_t shift = cellShift(format, rowRect, cell);
        for (RtLineRecord& piece : cell) {
            rtOffsetRect(piece.rect, 0, shift);
            const auto spaceAt = [&](std::uint16_t edge, std::int32_t space) {
                return static_cast<std::int16_t>(piece.cellFlags & edge ? space : 0);
            };
            // Measured after the shift, and also for cells that did not move. Pieces not at the
            // cell's edge get 0, which clears an earlier value.
            piece.spaceAbove = spaceAt(RtCellFlag::CellTop, piece.rect.top - rowRect.top);
            piece.spaceBelow = spaceAt(RtCellFlag::CellBottom, rowRect.bottom - piece.rect.bottom);
        }
    }
}

} // namespace

void rtComputeBlockBounds(RtDocument& doc, RtTextBlock& block) {
    rtClearFlag(block.flags, RtBlockFlag::BoundsStale);
    if (block.has(RtBlockFlag::NoLines)) {
        rtMirrorRect(doc.pageArea.bounds, block.bounds);
        return;
    }
    block.bounds = {};
    for (Pieces rest = piecesOf(block); !rest.empty();) {
        const Pieces line = takeThrough(rest, RtPiece::LineEnd);
        const RtParInfo& format = rtGetParInfoAtOffset(doc, block.begin + line.front().offset);
        if (format.direction == 0) {
            const bool inCell = line.front().cellFlags != 0;
            // Has to come before the union below, which reads the mirrored rectangles. Pieces in a
            // cell are mirrored within that cell, others within the page.
            rtMirrorLinePieces(inCell ? rtGetCellLineBounds(doc, line.front(), format) : doc.pageArea.bounds, line);
        }
        for (const RtLineRecord& piece : line) {
            const RtRect& r = piece.rect;
            block.bounds = rtUnionRectPoints(block.bounds,
                                             {r.left, r.top - piece.spaceAbove, r.right, r.bottom + piece.spaceBelow});
        }
    }
}

// `point.line` is the index of a piece, and a line may have several. The rectangle runs from the
// first piece's left and top to the last one's right and bottom, while `x` and the descent come
// from the point's own piece.
RtLineBounds rtGetLineBounds(const RtTextBlock& block, const RtSelectPoint& point) {
    const RtLineRecord& piece = block.lines[point.line];
    const RtLineSpan line = rtGetLineSpan(block, point.line);
    const RtRect& first = block.lines[line.firstPiece].rect;
    const RtRect& last = block.lines[line.firstPiece + line.pieceCount - 1].rect;
    return {piece.rect.left + point.hpos, {first.left, first.top, last.right, last.bottom}, piece.descent};
}

void rtPlaceBlockBelowPage(RtDocument& doc, RtTextBlock& block, std::int32_t area) {
    const RtRect& page = doc.pageArea.bounds;
    // One unit high and clear of the page: a page that ends at 700 gives 701 to 702.
    block.bounds = {page.left, page.bottom + 1, page.right, page.bottom + 2};
    block.lastLine = {
        .flags = RtPiece::LineStart | RtPiece::LineEnd | RtPiece::Valid, .area = area, .rect = block.bounds};
    block.lines = {block.lastLine,
                   {.offset = static_cast<std::uint16_t>(block.length()), .flags = RtPiece::Terminator}};
    block.flags |= RtBlockFlag::BelowPage;
}

void rtAlignTableCellLines(RtDocument& doc, RtTextBlock& block) {
    const auto inCell = [](const RtLineRecord& piece) { return columnOf(piece) >= 0; };
    const Pieces all = piecesOf(block);
    for (Pieces rest{std::ranges::find_if(all, inCell), all.end()}; !rest.empty();) {
        const Pieces paragraph = takeThrough(rest, RtPiece::ParagraphEnd);
        const RtParInfo& format = rtGetParInfoAtOffset(doc, block.begin + paragraph.front().offset);
        // Ordinary paragraphs between or after table rows are passed over, with their lines left
        // as they are.
        if (!format.isTable() || !inCell(paragraph.front())) continue;
        alignRow(format, paragraph);
        // `lastLine` is a copy, so it is renewed when the row that ends the block has moved.
        if (rest.empty()) block.lastLine = paragraph.back();
    }
}

} // namespace quillet
