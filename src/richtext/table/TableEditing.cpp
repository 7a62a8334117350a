/*
 * Edits tables by changing text and row formats in step: tabs and paragraph ends make the cells,
 * while the tab entries and counts in the format describe them. Structural edits settle pending
 * input, check the place, change the text and then adjust the formats. Offsets go stale when the
 * text changes, so ranges are looked up again afterwards or rows are worked from last to first.
 * Other functions work out what a deletion may remove, spread pasted text over cells and repair
 * rows that a copy cut through.
 */
#include "richtext/table/TableEditing.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/drawing/Display.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/InsertionStyle.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/ParFormats.h"
#include "richtext/format/RangeList.h"
#include "richtext/layout/Invalidate.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/layout/query/TextUnits.h"
#include "richtext/selection/Caret.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/Subrefs.h"
#include "richtext/table/Columns.h"
#include "richtext/table/Tables.h"

#include <algorithm>
#include <ranges>
#include <string>

namespace quillet {
namespace {

void insertUnit(RtDocument& doc, char16_t unit, RtOffset offset) {
    rtInsertText(doc, {&unit, 1}, offset);
}

void setFormat(RtDocument& doc, RtRange range, const RtParInfo& format) {
    rtSetParInfo(doc, range, format, RtParMask::all());
}

void makeOrdinary(RtParInfo& format) {
    format.table = {};
    format.tabCount = 0;
}

/// Settles what is pending before a table changes, and answers the offset that `offset` stands for.
RtOffset beginEdit(RtDocument& doc, RtOffset offset, RtDrawMode drawMode) {
    rtFlushKeys(doc);
    if (drawMode != RtDrawMode::None) rtEraseCaret(doc);
    // Clamping comes last, since settling the pending keys can change the length of the text.
    return rtClampOffset(doc, offset);
}

/// Inserts empty rows at the start of a paragraph, which keeps its own format.
void insertRows(RtDocument& doc, RtOffset offset, const RtParInfo& format, std::int32_t rows) {
    std::u16string text;
    for (std::int32_t row = 0; row < rows; ++row) {
        // Tabs stand only between cells, so 2 rows of 3 cells take 2 * (2 tabs + 1 paragraph end)
        // = 6 units.
        text.append(static_cast<std::size_t>(rtCountTableCells(format) - 1), doc.globals.tabChar);
        text += doc.globals.paragraphEndChar;
    }
    rtInsertText(doc, text, offset);
    setFormat(doc, {offset, offset + rtLength(text)}, format);
}

void enterNestedTable(RtDocument& doc, RtOffset offset) {
    RtSubrefPtr nested = rtNewSubref();
    RtSubrefItem& item = nested->item();
    item.textFlags = RtAttr::NoEndLine;
    item.itemFlags |= RtSubrefFlag::HoldsTable;
    rtInsertSubref(doc, std::move(nested), offset, true);
}

/// `paragraph` as a row of a new table.
RtParInfo rowFormat(RtParInfo paragraph, const RtTableInfo& request, std::int32_t available) {
    RtTableInfo& table = paragraph.table = request;
    table.columnCount = std::clamp(request.columnCount, 1, kRtMaxTabs);
    // The shift leaves the two highest bits of the bottom side, solid and double, as 0 to 3. A
    // solid single line gives 2, so the gap is at least 3.
    table.borderGap = std::max(request.borderGap, static_cast<std::int32_t>(request.tableBorder >> 30) + 1);
    if (table.defaultColumnWidth == 0)
        table.defaultColumnWidth = rtResolveTableWidth(request, available) / table.columnCount;
    table.defaultColumnWidth = std::clamp(table.defaultColumnWidth, kRtMinColumnWidth, kRtMaxColumnWidth);

    RtTab cell = RtTab::at(table.defaultColumnWidth);
    cell.tabWord3 = table.defaultCellBorder != 0 ? table.defaultCellBorder : table.tableBorder;
    cell.tabWord4 = table.defaultFill;
    paragraph.tabCount = table.columnCount;
    std::ranges::fill(paragraph.usedTabs(), cell);
    // `tableWidth` turns from what was asked for into the sum of the cells: 3 columns that share
    // 400 get 133 each, hence 399.
    rtSumColumnWidths(paragraph);
    return paragraph;
}

void deleteTable(RtDocument& doc, RtRange table) {
    RtParInfo following = rtGetParInfoAtOffset(doc, table.end);
    // When the text ends with the table, the paragraph left after the deletion would otherwise
    // still be a row.
    if (table.end == doc.textSize && following.isTable()) makeOrdinary(following);
    rtDeleteRanges(doc, {&table, 1});
    setFormat(doc, {table.begin, table.begin}, following);
}

/// A cell with the tab that goes with it: the one after it or, for the last cell of a row, the one before.
RtRange withSeparator(RtDocument& doc, RtRange cell, RtRange row) {
    // In a row of cells a, b and c, deleting b takes the tab after it and deleting c the tab
    // before it. The row's start is the limit, so that a lone cell does not take the paragraph end
    // of the row above.
    if (rtGetCharAt(doc, cell.end) == doc.globals.tabChar) return {cell.begin, cell.end + 1};
    return {std::max(cell.begin - 1, row.begin), cell.end};
}

/// Where the unbroken sequence of tables that holds `offset` begins, but not before `limit`.
RtOffset startOfTables(RtDocument& doc, RtOffset offset, RtOffset limit) {
    RtOffset start = rtGetTableRange(doc, offset).begin;
    while (start > limit && rtIsInTable(doc, start - 1)) start = rtGetTableRange(doc, start - 1).begin;
    return std::max(start, limit);
}

void addDeleteRanges(RtDocument& doc, RtRange range, RtRangeList& ranges) {
    const auto add = [&](RtOffset begin, RtOffset end) {
        if (begin < end) ranges.push_back({begin, end});
    };
    const bool endsInTable = rtIsInTable(doc, range.end);
    // A table that the range covers from its start to beyond its end goes as a whole, separators
    // included.
    if (!endsInTable && rtGetTableRange(doc, range.begin).begin == range.begin) return add(range.begin, range.end);

    for (RtOffset at = range.begin; at < range.end;) {
        if (const std::optional<RtRange> cell = rtGetTableCell(doc, at)) {
            add(at, std::min(cell->end, range.end));
            // Stepping over the tab or paragraph end keeps the cell itself. With cells holding ab
            // and cd, the range 1 to 5 gives 1 to 2 and 3 to 5.
            at = cell->end + 1;
        } else if (!endsInTable) {
            return add(at, range.end);
        } else {
            // The paragraph end before a table stays, or its text would join the first row; an empty paragraph may go.
            const RtOffset table = startOfTables(doc, range.end, at);
            const bool emptyParagraph = rtGetParagraphRange(doc, at) == RtRange{at, at + 1} && range.end == at + 1;
            add(at, emptyParagraph ? table : table - 1);
            // `table` can equal `at`, so the step of one keeps the loop moving.
            at = std::max(table, at + 1);
        }
    }
}

/// Leaves a row the `count` cells from `first` on; a row without cells becomes an ordinary paragraph.
void keepCells(RtDocument& doc, RtOffset offset, std::int32_t first, std::int32_t count) {
    rtApplyParInfo(doc, RtRange{offset, offset}, [&](RtParInfo& row) {
        if (count >= row.tabCount) return;
        if (count == 0) return makeOrdinary(row);
        auto& tabs = row.tabs.edit();
        // A `first` that is too large is cut back to keep the last cells: with 5 entries and a
        // count of 2, `kRtMaxTabs` becomes 3, and entries 3 and 4 stay.
        std::shift_left(tabs.begin(), tabs.end(), std::clamp(first, 0, row.tabCount - count));
        row.tabCount = count;
        row.table.columnCount = 0;
        // Entries with spans of 1 and 3 make 4 columns, so `count` cannot serve as the column
        // count.
        for (const RtTab& cell : row.usedTabs()) row.table.columnCount += std::max(cell.span(), 1);
        rtSumColumnWidths(row);
    });
}

/// The cells of the row at `offset`; 0 when the row has no end.
std::int32_t countCells(RtDocument& doc, RtOffset offset) {
    const RtOffset last = rtNextCellStart(doc, offset, true) - 1;
    return rtGetCharAt(doc, last) == doc.globals.paragraphEndChar ? rtGetTableColumn(doc, last) + 1 : 0;
}

/// Gives a last row that was cut off after one of its tabs a paragraph end.
void closeLastRow(RtDocument& doc) {
    const RtOffset last = doc.textSize - 1;
    if (rtGetCharAt(doc, last) == doc.globals.tabChar) {
        // The tab becomes the paragraph end in place, so that no empty cell follows it. This
        // bypasses the insertion functions, hence the explicit check and invalidation.
        rtFindTextBlock(doc, last).text.back() = doc.globals.paragraphEndChar;
        rtCheckLastChar(doc);
        rtInvalidateRange(doc, last, doc.textSize);
    } else if (rtGetCharAt(doc, last) != doc.globals.paragraphEndChar && rtGetTableColumn(doc, last) > 0) {
        // A row cut off in its first cell does not get here: `countCells` answers 0 for it and
        // `keepCells` makes it an ordinary paragraph.
        insertUnit(doc, doc.globals.paragraphEndChar, doc.textSize);
    }
}

} // namespace

void rtInsertTable(RtDocument& doc, RtOffset offset, const RtTableInfo& table, std::int32_t rows, RtDrawMode drawMode) {
    // The copy holds even if `table` refers to a format that the edits below change.
    const RtTableInfo request = table;
    offset = beginEdit(doc, offset, drawMode);
    if (rtIsInTable(doc, offset)) {
        enterNestedTable(doc, offset);
        offset = 0;
    } else if (offset > 0 && rtGetCharAt(doc, offset - 1) != doc.globals.paragraphEndChar) {
        insertUnit(doc, doc.globals.paragraphEndChar, offset++);
    }

    RtParInfo following = rtGetParInfoAtOffset(doc, offset);
    RtParInfo row = rowFormat(following, request, rtGetTableAvailWidth(doc, offset));
    // A number of its own keeps the new rows from merging with a table that adjoins them.
    row.table.tableID = rtNextRecordID(doc);
    insertRows(doc, offset, row, std::max(rows, 1));

    following.table = {};
    following.parHooks = doc.globals.parProcs;
    const RtOffset end = rtGetTableRange(doc, offset).end;
    setFormat(doc, {end, end}, following);
    rtPlaceCaret(doc, offset);
    rtRedraw(doc, drawMode);
}

void rtInsertTableColumn(RtDocument& doc, RtOffset offset, std::int32_t column, const RtTab& entry,
                         RtDrawMode drawMode) {
    const RtTab cell = entry;
    offset = beginEdit(doc, offset, drawMode);
    const std::int32_t columns = rtGetTableColumnCount(doc, offset);
    if (columns == 0 || columns >= kRtMaxTabs) return;
    column = std::max(column, 0);

    const std::vector<RtRange> rows = rtGetTableRows(doc, offset);
    if (rows.empty()) return;
    // Going backwards, a tab added to one row leaves the offsets of the rows still to come valid.
    // A row without that cell gets the tab before its paragraph end.
    for (const RtRange row : rows | std::views::reverse) {
        const std::optional<RtRange> displaced = rtGetCellInRow(doc, column, row.begin);
        insertUnit(doc, doc.globals.tabChar, displaced ? displaced->begin : row.end - 1);
    }

    const auto addEntry = [&](RtParInfo& row) {
        ++row.table.columnCount;
        if (row.tabCount == 0 || row.tabCount == kRtMaxTabs) return;
        // The increment yields the old count: with 3 entries, column 9 is cut back to index 3 and
        // the count becomes 4.
        const std::int32_t index = std::min(column, row.tabCount++);
        auto& tabs = row.tabs.edit();
        std::shift_right(tabs.begin() + index, tabs.end(), 1);
        row.tab(index) = cell;
    };
    rtApplyParInfo(doc, rtGetTableRange(doc, rows.front().begin), addEntry, drawMode);
}

void rtInsertTableRow(RtDocument& doc, RtOffset offset, std::int32_t row, RtDrawMode drawMode) {
    offset = beginEdit(doc, offset, drawMode);
    if (!rtIsInTable(doc, offset)) return;
    const RtRange displaced = rtGetRowRange(doc, row, offset);
    // Past the last row the range is empty, and the unit before it belongs to the last row.
    // Copying that format, table number included, makes the new row part of the table.
    const RtParInfo format = rtGetParInfoAtOffset(doc, displaced.empty() ? displaced.begin - 1 : displaced.begin);
    insertRows(doc, displaced.begin, format, 1);
    rtRedraw(doc, drawMode);
}

void rtDeleteTableColumn(RtDocument& doc, RtOffset offset, std::int32_t column, RtDrawMode drawMode) {
    offset = beginEdit(doc, offset, drawMode);
    const std::int32_t columns = rtGetTableColumnCount(doc, offset);
    if (column < 0 || column >= columns) return;
    const RtRange table = rtGetTableRange(doc, offset);
    if (columns == 1) {
        deleteTable(doc, table);
        return rtRedraw(doc, drawMode);
    }

    RtRangeList cells;
    for (const RtRange row : rtGetTableRows(doc, offset))
        if (const auto cell = rtGetCellInRow(doc, column, row.begin)) cells.push_back(withSeparator(doc, *cell, row));
    std::erase_if(cells, [](RtRange cell) { return cell.empty(); });
    const RtOffset sizeBefore = doc.textSize;
    rtDeleteRanges(doc, cells);
    // The end of the last range, less all that was removed, is where that cell stood. In two rows
    // of two one-letter cells, deleting column 0 removes 0 to 2 and 4 to 6, so the caret goes to 6
    // - 4 = 2.
    rtPlaceCaret(doc, cells.empty() ? table.begin : cells.back().end - (sizeBefore - doc.textSize));

    const auto dropEntry = [&](RtParInfo& row) {
        row.table.columnCount = std::max(row.table.columnCount - 1, 1);
        if (column >= row.tabCount || row.tabCount == 1) return;
        auto& tabs = row.tabs.edit();
        std::shift_left(tabs.begin() + column, tabs.end(), 1);
        --row.tabCount;
    };
    // The table's start has not moved but its end has, so the range is looked up again.
    rtApplyParInfo(doc, rtGetTableRange(doc, table.begin), dropEntry, drawMode);
}

void rtDeleteTableRow(RtDocument& doc, RtOffset offset, std::int32_t row, RtDrawMode drawMode) {
    offset = beginEdit(doc, offset, drawMode);
    const RtRange range = rtGetRowRange(doc, row, offset);
    if (row < 0 || range.empty() || rtGetTableRowCount(doc, offset) <= 1) return;
    rtDeleteRanges(doc, {&range, 1}, drawMode);
}

RtRangeList rtGetTableDeleteRanges(RtDocument& doc, std::optional<RtRange> range) {
    RtRangeList ranges;
    for (const RtRange each : rtGetRangeList(doc, range)) addDeleteRanges(doc, each, ranges);
    return ranges;
}

bool rtClipToTableCell(RtDocument& doc, RtRange& range) {
    const std::optional<RtRange> cell = rtGetTableCell(doc, range.begin);
    // A cell ends before its separator, and a range that stops exactly there is left alone. In a
    // cell from 3 to 5, the range 4 to 9 becomes 4 to 5.
    if (!cell || range.end <= cell->end) return false;
    range.end = cell->end;
    return true;
}

void rtMoveToAdjacentCell(RtDocument& doc, bool backward) {
    const RtOffset offset = rtGetInsertionOffset(doc);
    if (offset == (backward ? 0 : doc.textSize)) return;
    // The unit before a cell's start is the previous cell's separator, so one step back from the
    // start lands at that cell's end. Outside tables the paragraph takes the place of the cell.
    if (backward)
        rtPlaceCaret(doc,
                     std::max(rtGetTableCell(doc, offset).value_or(rtGetParagraphRange(doc, offset)).begin - 1, 0));
    else
        rtPlaceCaret(doc, rtNextCellStart(doc, offset));
}

RtOffset rtPasteIntoTableCells(RtDocument& doc, RtOffset offset, std::u16string_view text, const RtCellFiller& insert) {
    const char16_t separators[] = {doc.globals.tabChar, doc.globals.paragraphEndChar};
    RtRange rest{0, rtLength(text)};
    while (!rest.empty() && rtIsInTable(doc, offset)) {
        const std::size_t found = text.find_first_of(separators, rest.begin, std::size(separators));
        if (found == text.npos) return insert(rest, offset, true);
        offset = insert({rest.begin, static_cast<RtOffset>(found)}, offset, true);
        rest.begin = static_cast<RtOffset>(found) + 1;
        // A separator that ends the text leads nowhere, so a copied row with its paragraph end
        // does not move on to the next row.
        if (!rest.empty()) offset = rtNextCellStart(doc, offset, text[found] == doc.globals.paragraphEndChar);
    }
    // This also runs with an empty `rest`, when the text is empty or ended in a separator, so
    // `insert` must accept an empty part.
    return insert(rest, offset, false);
}

void rtRepairCopiedTables(RtDocument& doc, std::optional<std::int32_t> firstColumn) {
    if (doc.textSize == 0) return;
    const RtOffset lastRow = rtGetParagraphRange(doc, doc.textSize - 1).begin;
    // Noted before `closeLastRow` can supply a paragraph end, which would hide that a lone row was
    // cut off.
    const bool firstRowWasEnded = lastRow > 0 || rtGetCharAt(doc, doc.textSize - 1) == doc.globals.paragraphEndChar;

    if (rtIsInTable(doc, lastRow)) {
        closeLastRow(doc);
        if (lastRow > 0) keepCells(doc, lastRow, 0, countCells(doc, lastRow));
    }
    if (rtIsInTable(doc, 0))
        keepCells(doc, 0, firstColumn.value_or(firstRowWasEnded ? kRtMaxTabs : 0), countCells(doc, 0));
}

void rtPlaceCaret(RtDocument& doc, RtOffset offset) {
    // The caret moves first, because the insertion style is that of its new place.
    rtSetCaretOffset(doc, offset);
    rtUpdateInsertionStyle(doc);
}

} // namespace quillet
