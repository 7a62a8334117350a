/*
 * Lays out one table row at a time by moving `available` from cell to cell and correcting the
 * finished lines afterwards. rtLayoutTableCell narrows `available` to a cell's column before a
 * line is built, and rtFinishTableRowLine stamps the built line with its cell's flags and pushes
 * it below the top border. Both work on state.table, which StartRow fills and EndRow clears, so
 * each line must be finished before the next step is asked for. Positions stay provisional until
 * the line that ends the row, because baselines and the row's bottom depend on all its cells.
 */
#include "richtext/table/TableLayout.h"

#include "richtext/document/Document.h"
#include "richtext/format/Lookup.h"
#include "richtext/layout/LayoutState.h"
#include "richtext/layout/areas/PageAreas.h"
#include "richtext/layout/lines/LineHeight.h"
#include "richtext/subdoc/Subref.h"
#include "richtext/table/Borders.h"
#include "richtext/table/Columns.h"
#include "richtext/table/Tables.h"

#include <algorithm>
#include <vector>

namespace quillet {
namespace {

using Pieces = std::span<RtLineRecord>;

constexpr std::uint16_t kEndsCell = RtPiece::Tab | RtPiece::ParagraphEnd;

// Needs table.rowRange to be set. The result refers to the document's own record, so what startRow
// writes into it is there when enterCell looks it up again.
RtParInfo& formatOfRow(RtDocument& doc, const RtLayoutState& state) {
    return rtGetParInfoAtOffset(doc, state.table.rowRange.begin);
}

// Counts on state.record standing one past the last accepted piece, so the span is empty while the
// row is being started.
Pieces piecesOfRow(const RtLayoutState& state) {
    return Pieces(state.block->lines)
        .first(static_cast<std::size_t>(state.record))
        .subspan(static_cast<std::size_t>(state.table.firstPiece));
}

std::int16_t toSpace(std::int32_t distance) {
    return static_cast<std::int16_t>(rtBoundedDistance(distance));
}

// Takes off the sides only. The room for top and bottom borders depends on which line of the cell
// is meant and is added in rtFinishTableRowLine.
RtRect withoutBorderShares(const RtParInfo& format, std::uint16_t cellFlags, RtRect column) {
    const RtSides outside = rtGetBorderHalves(format, cellFlags, RtBorderShare::OuterOnly);
    const RtSides inside = rtGetBorderHalves(format, cellFlags, RtBorderShare::Inner);
    column.left += outside.left + inside.left;
    column.right -= outside.right + inside.right;
    return column;
}

// Remembers the next piece to be built as the cell's first, by which later steps tell the cell's
// top line and whether the cell has any line yet.
void enterCell(RtDocument& doc, RtLayoutState& state, std::int32_t column) {
    RtTableLayout& table = state.table;
    const RtParInfo& format = formatOfRow(doc, state);
    table.column = column;
    table.cellFirstPiece = state.record;
    table.justification = static_cast<std::int16_t>(rtGetColumnEntry(format, column).cellJustification());
    table.insetLeft = table.insetRight = rtBoundedDistance(format.table.cellInset);
    state.cellWord = rtColumnFlags(format, column);

    // The border shares depend on the cell's flags, so cellWord has to be set by now.
    table.cell = withoutBorderShares(format, state.cellWord, rtGetColumnRect(format, column, table.row));
    state.available.top = table.row.top;
}

void startRow(RtDocument& doc, RtLayoutState& state) {
    RtTableLayout& table = state.table = {};
    const RtOffset start = state.block->begin + state.block->lines[state.record].offset;
    const RtRange whole = rtGetTableRange(doc, start);
    table.rowRange = {start, rtNextCellStart(doc, start, true)};
    table.firstPiece = state.record;
    // Saved before enterCell overwrites `available`; endRow puts it back.
    table.outside = state.available;

    // In the main text a row that lands at the top of an area counts as the table's top, even if
    // the table began in an earlier area.
    const bool startsArea = !doc.currentSubref && rtAtAreaTop(state, state.available.top);
    table.isTop = start == whole.begin || startsArea;
    table.isBottom = table.rowRange.end >= whole.end;

    // The columns are found by the same rules as when their borders are drawn.
    RtParInfo& format = formatOfRow(doc, state);
    table.row = doc.currentSubref
                    ? rtGetParagraphRect(doc, format, -1, doc.currentSubref->item().frame)
                    : rtGetParagraphRect(doc, format, state.area.index, rtGetAreaRectangle(doc, state.area.index));
    // The width must be read before the alignment shift below, which moves only the left edge and
    // so changes it.
    format.columnWidthScratch =
        rtDefaultColumnWidth(format, doc.currentSubref ? rtGetTableAvailWidth(doc, start) : table.row.width());
    if (!doc.currentSubref) table.row.left += rtGetTableAlignShift(format, table.row.width());
    table.row.top = table.row.bottom = state.available.top;

    state.tableMode = true;
    enterCell(doc, state, 0);
}

// The pieces' union includes the space that levelRow left under each cell, so the next row starts
// at the levelled bottom. state.table is cleared last because piecesOfRow still reads it.
void endRow(RtLayoutState& state) {
    state.available = state.table.outside;
    state.available.top = rtUnionPieces(piecesOfRow(state)).bottom;
    state.tableMode = false;
    state.cellWord = 0;
    state.table = {};
}

std::vector<Pieces> cellsOf(Pieces row) {
    std::vector<Pieces> cells;
    while (!row.empty()) {
        // The search leaves out the last piece and falls back on it, so the last cell is closed
        // even without an end mark. With five pieces and a tab on the second, the cells hold 2 and
        // 3 pieces.
        const auto last =
            std::find_if(row.begin(), row.end() - 1, [](const RtLineRecord& p) { return p.has(kEndsCell); });
        cells.emplace_back(row.begin(), last + 1);
        row = row.subspan(cells.back().size());
    }
    return cells;
}

/// Lowers the text of the cells that ask for it until their first lines share a baseline.
void alignBaselines(const RtParInfo& format, const std::vector<Pieces>& cells) {
    const auto onBaseline = [&](Pieces cell) {
        // The flags hold the column counted from 1.
        const std::int32_t column = (cell.front().cellFlags & RtCellFlag::ColumnMask) - 1;
        return rtGetColumnEntry(format, column).cellAlignment() == RtCellAlignment::Baseline;
    };
    const auto baselineOf = [](Pieces cell) { return cell.front().rect.bottom - cell.front().descent; };

    // Stays at this value when no cell asks for a shared baseline; the second loop then skips
    // every cell.
    std::int32_t common = -kRtUnbounded;
    for (const Pieces cell : cells)
        if (onBaseline(cell)) common = std::max(common, baselineOf(cell));

    for (const Pieces cell : cells) {
        if (!onBaseline(cell)) continue;
        // Never negative, since `common` is the lowest baseline: with baselines at 120 and 150 the
        // cells move by 30 and 0.
        const std::int32_t shift = common - baselineOf(cell);
        for (RtLineRecord& piece : cell) {
            // A piece of the cell's top line keeps its upper edge and grows instead. Shifted by
            // 30, a top line from 100 to 120 becomes 100 to 150, and the next one moves from
            // 120-140 to 150-170.
            if ((piece.cellFlags & RtCellFlag::CellTop) == 0) piece.rect.top += shift;
            piece.rect.bottom += shift;
        }
    }
}

/// Lets the last line of every cell reach down to the bottom of the row.
void levelRow(const RtParInfo& format, RtLayoutState& state) {
    const Pieces row = piecesOfRow(state);
    alignBaselines(format, cellsOf(row));

    // Taken after the alignment, which may have lowered some text. With the row's top at 1000,
    // content down to 1180 and a least height of 240, the bottom is 1240, and a last line ending
    // at 1170 gets 70 below it.
    const std::int32_t bottom =
        std::max(rtUnionPieces(row).bottom, state.table.row.top + rtBoundedDistance(format.table.rowHeight));
    for (RtLineRecord& piece : row)
        if ((piece.cellFlags & RtCellFlag::CellBottom) != 0) piece.spaceBelow = toSpace(bottom - piece.rect.bottom);
    state.table.row.bottom = bottom;
    state.line.bottom = row.back().rect.bottom;
}

} // namespace

void rtLayoutTableCell(RtDocument& doc, RtTableStep step, RtLayoutState& state) {
    if (step == RtTableStep::EndRow) return endRow(state);

    // A tab before this line means the next cell, unless no piece has been accepted since the
    // current cell was entered; without that second test a repeated call would skip a column.
    if (step == RtTableStep::StartRow)
        startRow(doc, state);
    else if ((state.previousFlags & RtPiece::Tab) != 0 && state.record != state.table.cellFirstPiece)
        enterCell(doc, state, state.table.column + 1);
    state.available.left = state.table.cell.left;
    state.available.right = state.table.cell.right;
}

void rtFinishTableRowLine(RtDocument& doc, RtLayoutState& state) {
    const RtTableLayout& table = state.table;
    const RtParInfo& format = formatOfRow(doc, state);
    const Pieces line = state.pieces();
    const RtOffset lineEnd = state.block->begin + state.block->lines[state.record].offset;
    // The record after the line gives the line's end, so a row is also closed when the block runs
    // out of text without a paragraph end.
    const bool endsRow = line.back().has(RtPiece::ParagraphEnd) || lineEnd >= state.block->end;

    std::uint16_t flags = state.cellWord;
    if (state.record - state.linePieces == table.cellFirstPiece)
        flags |= RtCellFlag::CellTop | (table.isTop ? RtCellFlag::TableTop : 0);
    if (endsRow || line.back().has(RtPiece::Tab))
        flags |= RtCellFlag::CellBottom | (table.isBottom ? RtCellFlag::TableBottom : 0);

    // Wants the finished flags: a cell of one line has both its top and its bottom edge here, a
    // middle line neither.
    const RtSides extents = rtGetCellExtents(format, flags);
    for (RtLineRecord& piece : line) {
        piece.cellFlags = flags;
        piece.rect = piece.rect.translated({0, extents.top});
        piece.spaceAbove = toSpace(extents.top);
        piece.spaceBelow = toSpace(extents.bottom);
    }
    state.line.bottom += extents.top;
    // Comes last, since levelling reads the flags and spaces just written to this line too.
    if (endsRow) levelRow(format, state);
}

RtRect rtGetCellLineBounds(RtDocument& doc, const RtLineRecord& piece, const RtParInfo& format) {
    return withoutBorderShares(format, piece.cellFlags, rtGetPieceBox(doc, piece, format));
}

RtRect rtUnionPieces(std::span<const RtLineRecord> pieces) {
    if (pieces.empty()) return {};
    RtRect all = pieces.front().rect;
    for (const RtLineRecord& piece : pieces) {
        all = {std::min(all.left, piece.rect.left), std::min(all.top, piece.rect.top - piece.spaceAbove),
               std::max(all.right, piece.rect.right), std::max(all.bottom, piece.rect.bottom + piece.spaceBelow)};
    }
    return all;
}

RtPieceUnion rtUnionParagraphPieces(std::span<const RtLineRecord> pieces) {
    // A paragraph end that is a terminator is left out of the union and the count. If the third
    // piece ends the paragraph the count is 3, or 2 when that piece is a terminator; with no end
    // found, all pieces count.
    auto end = std::ranges::find_if(pieces, [](const RtLineRecord& piece) { return piece.has(RtPiece::ParagraphEnd); });
    if (end != pieces.end() && !end->isTerminator()) ++end;
    return {rtUnionPieces({pieces.begin(), end}), static_cast<std::int32_t>(end - pieces.begin())};
}

} // namespace quillet
