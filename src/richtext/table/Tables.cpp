/*
 * Answers questions about tables by reading the text itself: a row is one paragraph, and tab
 * characters divide it into cells. The queries clamp an offset, check the paragraph's format for a
 * table, then scan for separators with `findStart` and `findEnd`. Nothing is kept between calls,
 * so answers follow the text as it stands, at the cost of a scan. Hit testing builds on this: a
 * point becomes an offset, the offset a cell, and the cell's line records give its rectangle.
 */
#include "richtext/table/Tables.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/format/Lookup.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/selection/HitTest.h"
#include "richtext/subdoc/SubrefLayout.h"
#include "richtext/subdoc/SubrefStack.h"
#include "richtext/table/Borders.h"
#include "richtext/table/TableLayout.h"

#include <algorithm>

namespace quillet {
namespace {

enum class Unit { Cell, Row };

bool ends(const RtDocument& doc, Unit unit, char16_t character) {
    return character == doc.globals.paragraphEndChar || (unit == Unit::Cell && character == doc.globals.tabChar);
}

/// Where the cell or row that holds `offset` has its separator; the text size when it has none.
RtOffset findEnd(RtDocument& doc, Unit unit, RtOffset offset) {
    // The text arrives in pieces. A piece without a separator moves `offset` to its end, and the
    // next round asks for the piece that follows.
    while (offset < doc.textSize) {
        const std::u16string_view text = rtGetTextAt(doc, offset);
        const auto separator = std::ranges::find_if(text, [&](char16_t c) { return ends(doc, unit, c); });
        offset += static_cast<RtOffset>(separator - text.begin());
        if (separator != text.end()) break;
    }
    return offset;
}

// Tests the character before `offset`, so a position on a separator belongs to the cell which that
// separator ends. In "ab", tab, "cd", offset 2 (the tab) goes back to 0, while offset 3 stays at
// 3.
RtOffset findStart(RtDocument& doc, Unit unit, RtOffset offset) {
    while (offset > 0 && !ends(doc, unit, rtGetCharAt(doc, offset - 1))) --offset;
    return offset;
}

// The range takes in the paragraph end, so its end is also the start of the next row.
RtRange rowFrom(RtDocument& doc, RtOffset start) {
    return {start, rtNextCellStart(doc, start, true)};
}

std::int32_t countUnits(RtDocument& doc, RtRange range, char16_t unit) {
    return static_cast<std::int32_t>(std::ranges::count(rtGetText(doc, range), unit));
}

} // namespace

bool rtIsInTable(RtDocument& doc, RtOffset offset) {
    return rtGetTableParInfo(doc, offset) != nullptr;
}

RtParInfo* rtGetTableParInfo(RtDocument& doc, RtOffset offset) {
    RtParInfo& format = rtGetParInfoAtOffset(doc, rtClampOffset(doc, offset));
    return format.isTable() ? &format : nullptr;
}

RtRange rtGetTableRange(RtDocument& doc, RtOffset offset) {
    const RtParInfo* own = rtGetTableParInfo(doc, offset);
    if (!own) return {};
    const RtRunList& runs = doc.parRuns;
    // The table ID must match too, which keeps two tables apart when they touch.
    const auto belongs = [&](std::int32_t run) {
        const RtParInfo& format = rtGetParRecord(doc, runs[run].index);
        return format.isTable() && format.table.tableID == own->table.tableID;
    };

    std::int32_t first = rtFindRunIndex(runs, rtClampOffset(doc, offset));
    // `end` stops at the last entry at the latest, which is read only for its offset. With 4
    // entries and a table in 1 and 2, `end` stops at 3 and `runs[3].offset` closes the range.
    std::int32_t end = first + 1;
    while (first > 0 && belongs(first - 1)) --first;
    while (end + 1 < runs.count() && belongs(end)) ++end;
    return {runs[first].offset, std::min(runs[end].offset, doc.textSize)};
}

std::int32_t rtGetTableColumn(RtDocument& doc, RtOffset offset) {
    if (!rtIsInTable(doc, offset)) return -1;
    // `rtIsInTable` clamped only its own copy. The scan below needs a real offset, also when the
    // caller passed `kRtSelection`.
    offset = rtClampOffset(doc, offset);
    // The column is the number of tabs between the row's start and `offset`; a tab at `offset`
    // itself is not counted.
    return countUnits(doc, {findStart(doc, Unit::Row, offset), offset}, doc.globals.tabChar);
}

// Counts the paragraph ends from the table's start up to `offset`. Outside tables `rowRange` is
// left untouched.
std::int32_t rtGetTableRow(RtDocument& doc, RtOffset offset, RtRange* rowRange) {
    if (!rtIsInTable(doc, offset)) return -1;
    offset = rtClampOffset(doc, offset);
    if (rowRange) *rowRange = rowFrom(doc, findStart(doc, Unit::Row, offset));
    return countUnits(doc, {rtGetTableRange(doc, offset).begin, offset}, doc.globals.paragraphEndChar);
}

// Taken from the paragraph's format, not from the text, so no tabs are counted.
std::int32_t rtGetTableColumnCount(RtDocument& doc, RtOffset offset) {
    return rtGetParInfoAtOffset(doc, rtClampOffset(doc, offset)).table.columnCount;
}

std::int32_t rtGetTableRowCount(RtDocument& doc, RtOffset offset) {
    return countUnits(doc, rtGetTableRange(doc, offset), doc.globals.paragraphEndChar);
}

std::optional<RtRange> rtGetTableCell(RtDocument& doc, RtOffset offset) {
    if (!rtIsInTable(doc, offset)) return std::nullopt;
    offset = rtClampOffset(doc, offset);
    return RtRange{findStart(doc, Unit::Cell, offset), findEnd(doc, Unit::Cell, offset)};
}

std::optional<RtRange> rtGetCellInRow(RtDocument& doc, std::int32_t column, RtOffset rowStart) {
    if (column < 0) return std::nullopt;
    RtRange cell{rowStart, findEnd(doc, Unit::Cell, rowStart)};
    for (; column > 0; --column) {
        // Only a tab promises another cell. For "a", tab, "b", paragraph end starting at 10,
        // column 0 is {10, 11} and column 1 is {12, 13}; column 2 finds the paragraph end at 13
        // and gives nothing.
        if (rtGetCharAt(doc, cell.end) != doc.globals.tabChar) return std::nullopt;
        cell = {cell.end + 1, findEnd(doc, Unit::Cell, cell.end + 1)};
    }
    return cell;
}

RtRange rtGetRowRange(RtDocument& doc, std::int32_t row, RtOffset offset) {
    const RtRange table = rtGetTableRange(doc, offset);
    RtOffset start = table.begin;
    // A row number of 0 or less skips the loop and gives the first row.
    for (; row > 0 && start < table.end; --row) start = rtNextCellStart(doc, start, true);
    return start < table.end ? rowFrom(doc, start) : RtRange{table.end, table.end};
}

std::vector<RtRange> rtGetTableRows(RtDocument& doc, RtOffset offset) {
    const RtRange table = rtGetTableRange(doc, offset);
    std::vector<RtRange> rows;
    // Ends because `rtNextCellStart` moves at least one character ahead while it is below the text
    // size.
    for (RtOffset start = table.begin; start < table.end; start = rows.back().end) rows.push_back(rowFrom(doc, start));
    return rows;
}

RtOffset rtNextCellStart(RtDocument& doc, RtOffset offset, bool rowsOnly) {
    if (offset >= doc.textSize) return offset;
    return std::min(findEnd(doc, rowsOnly ? Unit::Row : Unit::Cell, offset) + 1, doc.textSize);
}

std::optional<RtTableHit> rtFindTableCell(RtDocument& doc, RtPoint point) {
    const RtOffset offset = doc.procs->hitTest(doc, point, {}).offset;
    const std::optional<RtRange> cell = rtGetTableCell(doc, offset);
    if (!cell) return std::nullopt;

    const RtTextBlock& block = rtFindTextBlock(doc, offset, RtBlockNeed::Lines);
    const auto piecesFrom = [&](RtOffset start) {
        const auto first =
            std::ranges::find_if(block.lines, [&](const RtLineRecord& p) { return block.begin + p.offset >= start; });
        // Leaves out the last line record and still yields at least one piece. With 5 records, a
        // start beyond them all falls back to the fourth.
        return std::span<const RtLineRecord>(std::min(first, block.lines.end() - 2), block.lines.end() - 1);
    };
    const RtLineRecord& piece = piecesFrom(cell->begin).front();
    const RtRect column = rtGetPieceBox(doc, piece, rtGetParInfoAtOffset(doc, offset));
    const RtRect row = rtUnionParagraphPieces(piecesFrom(findStart(doc, Unit::Row, offset))).rect;
    // Left and right come from the cell's piece, top and bottom from the whole row, so a short
    // cell beside a tall one gets the full height. The column gains 1 because hits count from 1.
    return RtTableHit{rtGetTableColumn(doc, offset) + 1, *cell, {column.left, row.top, column.right, row.bottom}};
}

std::optional<RtTableHit> rtHitTableCell(RtDocument& doc, RtPoint point) {
    // The loop makes the innermost text under the point the current one, and the scope puts the
    // former text back on return. The point is converted only after the loop, for the text that
    // was reached.
    const RtTextScope restore(doc);
    while (RtSubref* subref = rtFindSubrefAtPoint(doc, point)) rtEnterSubref(doc, *subref);
    return rtFindTableCell(doc, rtPointToDocument(doc, point));
}

} // namespace quillet
