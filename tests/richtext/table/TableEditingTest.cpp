/*
 * Edits tables by call, key, paste and copy, and compares the result with a short picture of the
 * text in which "|" ends a cell and "/" a paragraph or row. In the text itself a cell ends in a
 * tab and a row in a carriage return, so a row of n empty cells takes n characters. Column widths
 * live in the paragraph format of each row and are checked separately from the text.
 */
#include "richtext/table/TableEditing.h"

#include "richtext/editing/Edit.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/ParFormats.h"
#include "richtext/selection/Selection.h"
#include "richtext/table/Tables.h"
#include "support/TableFixture.h"

namespace quillet::test {
namespace {

using Widths = std::vector<std::int32_t>;

// A paragraph outside a table has no entries here and gives an empty list.
Widths widthsAt(RtDocument& doc, RtOffset offset) {
    Widths widths;
    for (const RtTab& entry : rtGetParInfoAtOffset(doc, offset).usedTabs()) widths.push_back(entry.cellWidth());
    return widths;
}

class TableEditingTest : public TableFixture {
protected:
    /// "in/a|b|c/d|e|f/out", with columns 20, 30 and 40 wide.
    void addFilledTable() {
        doc = makeDocument(u"inout", 400);
        // Offset 2 is inside "inout", so a carriage return is added to end "in" and the table
        // starts at 3. The caret is then in its first cell, where the paste begins.
        rtInsertTable(*doc, 2, {.columnCount = 3}, 2);
        paste(u"a\tb\tc\rd\te\tf");
        rtApplyParInfo(*doc, rtGetTableRange(*doc, 3), [](RtParInfo& row) {
            // For a table row, tabPosition holds the width of the column, not a distance from the
            // margin.
            for (int i = 0; i < 3; ++i) row.tab(i).tabPosition = 20 + 10 * i;
        });
    }

    void type(std::u16string_view keys, RtModifiers modifiers = 0) {
        // One call per character makes tabs, returns and deletions act as keys instead of arriving
        // as a block of text.
        for (const char16_t key : keys) rtInsertText(*doc, {&key, 1}, kRtSelection, RtInsertMode::Flushed, modifiers);
    }
};

TEST_F(TableEditingTest, ATableStartsAParagraphAndKnowsItsRowsAndCells) {
    addFilledTable();
    EXPECT_EQ(shown(*doc), "in/a|b|c/d|e|f/out");
    // The table runs from "a" at 3 to past the return at 14. Row two starts with "d" at 9, and "e"
    // is at 11 with its closing tab at 12, which still counts as column 1.
    EXPECT_EQ(rtGetTableRange(*doc, 10), (RtRange{3, 15}));
    EXPECT_EQ(rtGetTableRowCount(*doc, 3), 2);
    EXPECT_EQ(rtGetTableColumn(*doc, 12), 1);
    EXPECT_EQ(rtGetTableCell(*doc, 12), (RtRange{11, 12}));
    RtRange row;
    EXPECT_EQ(rtGetTableRow(*doc, 12, &row), 1);
    EXPECT_EQ(row, (RtRange{9, 15}));
    // Offset 2 is the return that ends "in", and 15 is the first letter of "out".
    for (const RtOffset outside : {2, 15}) EXPECT_EQ(rtGetTableColumn(*doc, outside), -1);

    rtInsertTable(*doc, 15, {.columnCount = 1}, 1);
    EXPECT_EQ(rtGetTableRange(*doc, 10), (RtRange{3, 15})) << "a table next to another stays its own";
    EXPECT_TRUE(isConsistent(*doc));
}

TEST_F(TableEditingTest, ARequestIsBroughtWithinLimits) {
    // No columns becomes one as wide as the page, 400. A width of -50 means 50 percent of the
    // page, so 200 is shared by two. Sharing 100 among three gives 33 each and drops the
    // remainder. Forty columns are cut to 32, and a width of 5 is raised to 12.
    const std::pair<RtTableInfo, Widths> cases[] = {
        {{.columnCount = 0}, {400}},
        {{.columnCount = 2, .tableWidth = -50}, {100, 100}},
        {{.columnCount = 3, .tableWidth = 100}, {33, 33, 33}},
        {{.columnCount = 40, .defaultColumnWidth = 5}, Widths(32, 12)},
    };
    for (const auto& [request, widths] : cases) {
        doc = makeDocument(u"", 400);
        addTable(request, 0);
        EXPECT_EQ(widthsAt(*doc, 0), widths);
        // Asking for no rows still gives one, so there are as many characters as columns.
        EXPECT_EQ(doc->textSize, std::ssize(widths));
        EXPECT_EQ(rtGetParInfoAtOffset(*doc, 0).table.tableWidth, widths[0] * std::ssize(widths));
    }
    // The document still holds the 32 columns of the last case, so another one is refused.
    rtInsertTableColumn(*doc, 0, 0, RtTab::at(20));
    EXPECT_EQ(doc->textSize, 32);
}

TEST_F(TableEditingTest, RowsAndColumnsComeAndGo) {
    // A row index past the end adds the row after the last one, and a column index equal to the
    // column count adds at the right. The last case names offset 0, outside the table, where both
    // calls change nothing.
    const struct {
        void (*edit)(RtDocument&);
        std::string text;
        Widths widths;
    } cases[] = {
        {[](RtDocument& d) { rtInsertTableRow(d, 5, 0); }, "in/||/a|b|c/d|e|f/out", {20, 30, 40}},
        {[](RtDocument& d) { rtInsertTableRow(d, 5, 9); }, "in/a|b|c/d|e|f/||/out", {20, 30, 40}},
        {[](RtDocument& d) { rtDeleteTableRow(d, 5, 0); }, "in/d|e|f/out", {20, 30, 40}},
        {[](RtDocument& d) { rtDeleteTableRow(d, 3, 1), rtDeleteTableRow(d, 3, 0); }, "in/a|b|c/out", {20, 30, 40}},
        {[](RtDocument& d) { rtInsertTableColumn(d, 5, 0, RtTab::at(15)); }, "in/|a|b|c/|d|e|f/out", {15, 20, 30, 40}},
        {[](RtDocument& d) { rtInsertTableColumn(d, 5, 3, RtTab::at(15)); }, "in/a|b|c|/d|e|f|/out", {20, 30, 40, 15}},
        {[](RtDocument& d) { rtDeleteTableColumn(d, 5, 0); }, "in/b|c/e|f/out", {30, 40}},
        {[](RtDocument& d) { rtDeleteTableColumn(d, 5, 1); }, "in/a|c/d|f/out", {20, 40}},
        {[](RtDocument& d) { rtDeleteTableColumn(d, 5, 2); }, "in/a|b/d|e/out", {20, 30}},
        {[](RtDocument& d) { rtDeleteTableColumn(d, 0, 0), rtInsertTableRow(d, 0, 0); },
         "in/a|b|c/d|e|f/out",
         {20, 30, 40}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.text);
        addFilledTable();
        each.edit(*doc);
        EXPECT_EQ(shown(*doc), each.text);
        // The three characters of "out" follow the table, so its last return is at textSize - 4;
        // the widths are read there, from the last row.
        EXPECT_EQ(rtGetTableRange(*doc, 3), (RtRange{3, doc->textSize - 3}));
        EXPECT_EQ(widthsAt(*doc, doc->textSize - 4), each.widths);
        EXPECT_EQ(rtGetTableColumnCount(*doc, 3), std::ssize(each.widths));
        EXPECT_TRUE(isConsistent(*doc));
    }
}

TEST_F(TableEditingTest, DeletingEveryColumnLeavesTheTextAroundAsItWas) {
    addFilledTable();
    // Going from the last column to the first keeps the remaining indexes valid. Deleting the
    // final column takes the table away.
    for (int column = 2; column >= 0; --column) rtDeleteTableColumn(*doc, 3, column);
    EXPECT_EQ(shown(*doc), "in/out");
    EXPECT_FALSE(rtIsInTable(*doc, 3));

    doc = makeDocument();
    addTable({.columnCount = 1}, 2);
    // With no text around the table, nothing is left, and the empty paragraph must not keep the
    // table format.
    rtDeleteTableColumn(*doc, 0, 0);
    EXPECT_EQ(doc->textSize, 0);
    EXPECT_FALSE(rtIsInTable(*doc, 0));
}

TEST_F(TableEditingTest, DeletingPartOfATableOnlyEmptiesCells) {
    // Separators survive when a table is partly covered: 5 to 10 takes b, c and d but no tab or
    // return. The return before the table also stays in the case 1 to 6, since the table must
    // start a paragraph. Where the range covers the table completely, the table goes too, and with
    // 1 to 16 so does that return.
    const std::pair<RtRange, std::string> cases[] = {
        {{5, 10}, "in/a||/|e|f/out"},   {{1, 6}, "i/||c/d|e|f/out"}, {{2, 6}, "in/||c/d|e|f/out"},
        {{13, 16}, "in/a|b|c/d|e|/ut"}, {{3, 15}, "in/out"},         {{1, 16}, "iut"},
    };
    for (const auto& [range, text] : cases) {
        addFilledTable();
        rtDeleteText(*doc, range);
        EXPECT_EQ(shown(*doc), text);
        EXPECT_TRUE(isConsistent(*doc));
    }
}

TEST_F(TableEditingTest, KeysMoveBetweenCellsAndNeverRemoveThem) {
    addTable({.columnCount = 2}, 2);
    type(u"a\tb\tc");
    // With Extend, Tab goes back a cell, from "c" to the end of "b".
    type(u"\t", RtSelect::Extend);
    // Delete at the end of the cell removes nothing, and Tab goes on to "c". Backspace at the
    // start of "c" steps back to offset 4, the end of "bB", without joining the two cells.
    type(u"B\x7F\t\b");
    EXPECT_EQ(shown(*doc), "a|bB/c|/");
    EXPECT_EQ(rtGetSelection(*doc), (RtRange{4, 4}));

    // Three tabs lead to "c", to the empty cell after it and then out of the table, since no row
    // follows.
    type(u"\t\t\tafter");
    EXPECT_EQ(shown(*doc), "a|bB/c|/after");
    EXPECT_FALSE(rtIsInTable(*doc, kRtSelection));
}

TEST_F(TableEditingTest, WhatTheCellsCannotTakeIsPastedAfterTheTable) {
    // A return in the pasted text goes on to the next row and leaves the third cell empty. The
    // second return finds no row left, so the rest lands below, where its tab is an ordinary one.
    addTable({.columnCount = 3}, 2, u"a\tb\rc\rleft\tover");
    EXPECT_EQ(shown(*doc), "a|b|/c||/left|over");
    EXPECT_EQ(rtGetTableRange(*doc, 0), (RtRange{0, 9}));
}

TEST_F(TableEditingTest, ACopyOfPartialRowsKeepsTheColumnsOfItsCells) {
    // A row cut short is closed with a return of its own and keeps the widths of the columns it
    // came from: 5 to 12 begins with columns 30 and 40 and ends with 20 and 30. A range within one
    // cell gives plain text and no table.
    const struct {
        RtRange range;
        std::string text;
        Widths first, last;
    } cases[] = {
        {{5, 12}, "b|c/d|e/", {30, 40}, {20, 30}},
        {{3, 11}, "a|b|c/d/", {20, 30, 40}, {20}},
        {{5, 8}, "b|c/", {30, 40}, {30, 40}},
        {{5, 6}, "b", {}, {}},
    };
    addFilledTable();
    for (const auto& each : cases) {
        const RtDocumentPtr copy = rtCopyRange(*doc, each.range);
        EXPECT_EQ(shown(*copy), each.text);
        EXPECT_EQ(widthsAt(*copy, 0), each.first) << each.text;
        EXPECT_EQ(widthsAt(*copy, copy->textSize - 1), each.last) << each.text;
        EXPECT_EQ(rtGetTableColumnCount(*copy, 0), std::ssize(each.first));
    }
}

} // namespace
} // namespace quillet::test
