#include "richtext/table/TableLayout.h"

#include "platform/os/Fixed.h"
#include "richtext/document/Settings.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/ParFormats.h"
#include "richtext/format/TextStyles.h"
#include "richtext/layout/lines/Direction.h"
#include "richtext/subdoc/Subref.h"
#include "richtext/subdoc/SubrefStack.h"
#include "richtext/table/Borders.h"
#include "richtext/table/TableSizing.h"
#include "richtext/table/Tables.h"
#include "support/RtLines.h"
#include "support/TableFixture.h"

#include <algorithm>

namespace quillet::test {
namespace {

constexpr std::uint32_t kThinBorder = rtUniformBorder(RtBorderStyle::Solid | 1);

class TableLayoutTest : public TableFixture {
protected:
    // The offset must be one at which a piece begins, in the first text block; the search result
    // is used without a check.
    const RtLineRecord& pieceAt(RtOffset offset) {
        static_cast<void>(rtGetDocHeight(*doc));
        return *std::ranges::find(doc->textBlocks.front().lines, offset, &RtLineRecord::offset);
    }
    RtPoint placeOf(RtOffset offset) { return pieceAt(offset).rect.topLeft(); }
    std::optional<RtBorderBox> boxAt(RtOffset offset) {
        const RtLineRecord& piece = pieceAt(offset);
        return rtGetBorderBox(*doc, doc->textBlocks.front(), piece);
    }

    // Acts on the table that starts the text, so a table inserted further on is not reached.
    void changeRows(const RtParEdit& edit) { rtApplyParInfo(*doc, rtGetTableRange(*doc, 0), edit); }
    std::int32_t widthOf(int column) { return rtGetParInfoAtOffset(*doc, 0).tab(column).cellWidth(); }
};

TEST_F(TableLayoutTest, CellsWrapInTheirColumnsAndARowIsAsHighAsItsTallest) {
    // A column of 60 less insets of 2 + 2 leaves 56, too little for the 70 of "one two", so "two"
    // wraps to y 12 and the row is 24 high. The second column starts at 60, and the text after
    // both rows starts at 24 + 12 = 36.
    addTable({.columnCount = 2, .defaultColumnWidth = 60, .cellInset = 2}, 2, u"one two\tb\rc\td");
    EXPECT_EQ(placeOf(0), (RtPoint{2, 0}));
    EXPECT_EQ(placeOf(4), (RtPoint{2, 12}));
    EXPECT_EQ(placeOf(8), (RtPoint{62, 0}));
    EXPECT_EQ(placeOf(12), (RtPoint{62, 24}));
    EXPECT_EQ(placeOf(14), (RtPoint{0, 36}));

    // The point lies below the line of "b" but within the height of its row, so it still hits that
    // cell. The column reported here counts from 1, while rtGetTableColumn counts from 0.
    const auto hit = rtHitTableCell(*doc, {100, 20});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->column, 2);
    EXPECT_EQ(hit->range, (RtRange{8, 9}));
    EXPECT_EQ(hit->rect, (RtRect{60, 0, 120, 24}));
    EXPECT_FALSE(rtHitTableCell(*doc, {10, 40}));

    // Without " two" the first cell fits on one line. The row falls back to 12, and "d" moves from
    // offset 12 to 8.
    rtDeleteText(*doc, RtRange{3, 7});
    EXPECT_EQ(placeOf(8), (RtPoint{62, 12}));
}

TEST_F(TableLayoutTest, CellsAreAlignedBothWaysAndTheTableOnThePage) {
    addTable({.columnCount = 3, .defaultColumnWidth = 100, .rowHeight = 40}, 1, u"a\tb\tc");
    // The horizontal kind goes in the low 16 bits and the vertical alignment in the high 16.
    const auto kind = [](RtTabKind across, RtCellAlignment down) {
        return static_cast<std::uint32_t>(across) | static_cast<std::uint32_t>(down) << 16;
    };
    changeRows([&](RtParInfo& row) {
        row.justification = RtJustification::Center;
        row.tab(1).tabKind = kind(RtTabKind::Center, RtCellAlignment::Center);
        row.tab(2).tabKind = kind(RtTabKind::Right, RtCellAlignment::Bottom);
    });
    // Three columns of 100 leave 100 of the page, so centring starts the table at 50. The "b" is
    // centred at 150 + 45 and (40 - 12) / 2 = 14; the "c" ends at the right edge, 350, and at the
    // bottom, 40 - 12 = 28.
    EXPECT_EQ(placeOf(0), (RtPoint{50, 0}));
    EXPECT_EQ(placeOf(2), (RtPoint{195, 14}));
    EXPECT_EQ(placeOf(4), (RtPoint{340, 28}));

    // At three times the size "b" has an ascent of 27, and the smaller cells must come down to
    // share its baseline.
    rtSetStyleInfo(*doc, RtRange{2, 3}, {.pointSize = toFixed(30)}, RtStyleMask::of(RtStyleField::PointSize));
    changeRows([&](RtParInfo& row) {
        for (RtTab& cell : row.usedTabs()) cell.tabKind = kind(RtTabKind::Left, RtCellAlignment::Baseline);
    });
    for (const RtOffset offset : {0, 2, 4})
        EXPECT_EQ(pieceAt(offset).rect.bottom - pieceAt(offset).descent, 3 * kAscent);
}

TEST_F(TableLayoutTest, CellBoxesTileTheTableAndItsEdgesTakeTheTableBorder) {
    constexpr std::uint8_t kThick = RtBorderStyle::Solid | 3;
    addTable({.columnCount = 2,
              .defaultColumnWidth = 50,
              .tableBorder = rtUniformBorder(kThick),
              .defaultCellBorder = kThinBorder},
             2, u"a\tb\rc\td");

    // Row one is its line of 12 and the top border of 3; row two is 12 with the 1 between rows and
    // 3 at the bottom. The boxes meet at 52 and at 15, without gap or overlap.
    EXPECT_EQ(boxAt(0)->outer, (RtRect{0, 0, 52, 15}));
    EXPECT_EQ(boxAt(2)->outer, (RtRect{52, 0, 104, 15}));
    EXPECT_EQ(boxAt(6)->outer, (RtRect{52, 15, 104, 31}));
    // A side takes one byte, the left one the lowest. Cell "a" has 0x83, the thick line, on its
    // left and top, and the cell diagonally opposite has it on the other two sides.
    EXPECT_EQ(boxAt(0)->border, 0x81838183U);
    EXPECT_EQ(boxAt(6)->border, 0x83818381U);
}

TEST(BorderTest, ThicknessFollowsTheLineStyle) {
    // A byte carries the width in its low bits and the line style above them: 0x82 is solid and 2
    // thick, while 0x42 has the same width in another style and takes 6. From 0x22 to 0x2222 only
    // the neighbouring byte changes, yet the left side goes from 2 to 5, so a side's own byte does
    // not settle it alone.
    const std::pair<std::uint32_t, std::int32_t> cases[] = {{0x80, 0}, {0x82, 2}, {0x42, 6},
                                                            {0x0A, 5}, {0x22, 2}, {0x2222, 5}};
    for (const auto& [border, thickness] : cases)
        EXPECT_EQ(rtBorderThickness(border, RtBorderSide::Left), thickness) << border;
}

TEST_F(TableLayoutTest, ParagraphsWithTheSameBorderShareOneBox) {
    doc = makeDocument(u"one\rtwo\rplain");
    rtApplyParInfo(*doc, RtRange{0, 8}, [](RtParInfo& format) { format.table.tableBorder = kThinBorder; });
    // Where the two paragraphs meet, the first drops its bottom line and the second its top line,
    // so nothing is drawn between them.
    EXPECT_EQ(boxAt(0)->border, kThinBorder & ~rtBorderSideMask(RtBorderSide::Bottom));
    EXPECT_EQ(boxAt(4)->border, kThinBorder & ~rtBorderSideMask(RtBorderSide::Top));
    EXPECT_FALSE(boxAt(8));
}

TEST_F(TableLayoutTest, ATableInACellFitsItAndMakesTheRowGrow) {
    const RtTableInfo table{.columnCount = 2, .tableBorder = kThinBorder, .cellInset = 4};
    RtTableInfo filled = table;
    filled.defaultFill = 0xC0FFEE;
    addTable(filled, 1, u"a");
    const std::int32_t heightBefore = rtGetDocHeight(*doc);

    // Offset 2 is the second cell, which already belongs to a table, so the new one comes in a
    // sub-document of its own and that is entered.
    rtInsertTable(*doc, 2, table, 2);
    RtSubref* nested = doc->currentSubref;
    ASSERT_NE(nested, nullptr);
    paste(u"p\tq\rr\ts");
    EXPECT_EQ(shown(*doc), "p|q/r|s/");
    const RtBorderBox last = *boxAt(6);
    // The nested table was given no fill, so its cells show that of the cell around it.
    EXPECT_EQ(last.fill, filled.defaultFill);
    EXPECT_EQ(last.outer.bottomRight(), nested->item().box.bottomRight());
    EXPECT_EQ(boxAt(0)->outer.topLeft(), nested->item().box.topLeft());
    // The range counts within the nested text, since that is the current one.
    EXPECT_EQ(rtHitTableCell(*doc, last.outer.center())->range, (RtRange{6, 7}));

    // Offset 2 must again mean the outer cell, so the nested text is left first.
    rtLeaveAllSubrefs(*doc);
    EXPECT_TRUE(boxAt(2)->inner.inset(4, 0).contains(nested->item().box));
    // The nested box takes the place of the single line that made up the row.
    EXPECT_EQ(rtGetDocHeight(*doc), heightBefore - kLineHeight + nested->item().box.height());
}

TEST_F(TableLayoutTest, OnlyATableThatIsTooWideShrinks) {
    // Two columns of 150 make 300, which fits the page.
    addTable({.columnCount = 2, .defaultColumnWidth = 150}, 2);
    EXPECT_FALSE(rtShrinkTables(*doc));

    changeRows([](RtParInfo& row) {
        row.tab(0).tabPosition = 790;
        row.tab(1).tabPosition = 10;
        row.table.tableWidth = 800;
    });
    rtFitTablesToWidth(*doc);
    // Halving 800 to fit 400 would give 395 and 5. The small column is held at 12, and the other
    // gives up the difference.
    EXPECT_EQ(widthOf(1), 12);
    EXPECT_EQ(widthOf(0), 388);
}

TEST_F(TableLayoutTest, ATooWideTableIsNarrowedToItsPlaceBreakingAsFewWordsAsItCan) {
    // Columns that take the default width count with it.
    addTable({.columnCount = 4, .defaultColumnWidth = 200, .cellInset = 2}, 1, u"a\tb\tabcdefghijkl\td");
    changeRows([](RtParInfo& row) {
        for (RtTab& cell : row.usedTabs()) cell.tabPosition = 0;
    });
    ASSERT_TRUE(rtHasTooWideTable(*doc));
    rtNarrowTooWideTables(*doc);
    EXPECT_FALSE(rtHasTooWideTable(*doc));
    EXPECT_LE(widthOf(0) + widthOf(1) + widthOf(2) + widthOf(3), 400);
    static_cast<void>(rtGetDocHeight(*doc));
    // The long word covers offsets 4 to 15, so a piece that begins after 4 and before 16 would
    // mean it was split.
    EXPECT_TRUE(std::ranges::none_of(doc->textBlocks.front().lines, [](const RtLineRecord& piece) {
        return piece.offset > 4 && piece.offset < 16;
    })) << "the long word is not broken";

    // Where the words cannot all be kept whole, the widest column gives way.
    doc = makeDocument(u"", 400);
    // Whole words would need 304, 104 and 104 with their insets, 512 in all. The first column
    // gives way, and the other two must keep at least 104.
    addTable({.columnCount = 3, .defaultColumnWidth = 300, .cellInset = 2}, 1,
             std::u16string(30, u'w') + u"\t" + std::u16string(10, u'n') + u"\t" + std::u16string(10, u'm'));
    rtNarrowTooWideTables(*doc);
    EXPECT_LE(widthOf(0) + widthOf(1) + widthOf(2), 400);
    EXPECT_GE(std::min(widthOf(1), widthOf(2)), 10 * kCharWidth + 2 * 2);
}

TEST_F(TableLayoutTest, ColumnsWithoutAWidthAreSizedByTheirText) {
    addTable({.columnCount = 3, .defaultColumnWidth = 70, .cellInset = 3}, 2, u"x\tab\t\rlong text here\tabcde");
    // A width of zero marks a column as having none. Column 0 keeps its 70 and is not sized by its
    // text, although "long text here" is far wider.
    const auto clearWidths = [](RtParInfo& row) { row.tab(1).tabPosition = row.tab(2).tabPosition = 0; };
    changeRows(clearWidths);
    rtAutoSizeTableColumns(*doc, rtGetTableRange(*doc, 0), false);
    // In column 1 "abcde" takes 50, the insets 6, and 2 more are added. Column 2 has no text and
    // gets 12.
    EXPECT_EQ((std::array{widthOf(0), widthOf(1), widthOf(2)}), (std::array{70, 58, 12}));

    rtInsertText(*doc, std::u16string(100, u'w'), 2);
    // The first sizing stored widths, so they are cleared again before the second.
    changeRows(clearWidths);
    rtAutoSizeTableColumns(*doc, rtGetTableRange(*doc, 0), true);
    EXPECT_EQ(widthOf(1), 300) << "no column takes more than three quarters of the page";
}

TEST_F(TableLayoutTest, ARowSetRightToLeftKeepsEachCellsLinesInItsOwnColumn) {
    // Three filled columns 100 wide; the last cell holds Hebrew "אב" and then "cd".
    addTable({.columnCount = 3, .defaultColumnWidth = 100, .defaultFill = 0xC0FFEE, .cellInset = 2}, 1,
             u"a\tbb\t\u05D0\u05D1 cd");
    const std::vector<LaidOutLine> leftToRight = linesOf(*doc);

    changeRows([](RtParInfo& row) { row.direction = kRtRightToLeft; });
    // Each cell's lines start from its right edge, the Hebrew rightmost in its cell; the columns stay where they were.
    const struct {
        // The right edge of a cell less the inset of 2 is where its line starts: "a" takes 88 to
        // 98. The piece at 5 is 30 wide because it includes the space after the two Hebrew
        // letters, and "cd" follows on its left.
        RtOffset piece;
        std::int32_t left, right, cellLeft;
    } cases[] = {{0, 88, 98, 0}, {2, 178, 198, 100}, {5, 268, 298, 200}, {8, 248, 268, 200}};
    for (const auto& [offset, left, right, cellLeft] : cases) {
        const RtRect placed = pieceAt(offset).rect;
        EXPECT_EQ(std::pair(placed.left, placed.right), std::pair(left, right)) << offset;
        const RtRect cell = boxAt(offset)->outer;
        EXPECT_EQ(cell.left, cellLeft) << offset;
        EXPECT_TRUE(cell.contains(placed)) << offset;
    }

    // Set back to left to right, the row lays out exactly as before.
    changeRows([](RtParInfo& row) { row.direction = kRtLeftToRight; });
    EXPECT_EQ(linesOf(*doc), leftToRight);

    // A row that follows the system's direction is mirrored within its cells when that changes, and back again.
    changeRows([](RtParInfo& row) { row.direction = 0; });
    // This setting is shared by all documents, so it is put back below before the test ends.
    rtGetGlobals().systemDirection = kRtRightToLeft;
    ASSERT_TRUE(rtUpdateDirection(*doc));
    for (const auto& [offset, left, right, cellLeft] : std::span(cases).first(2)) {
        EXPECT_EQ(std::pair(pieceAt(offset).rect.left, pieceAt(offset).rect.right), std::pair(left, right)) << offset;
    }
    // A piece with no cell flags lies outside the table and may have no box, so that is tested
    // before the box is read.
    for (const LaidOutLine& line : linesOf(*doc))
        for (const RtLineRecord& piece : line.pieces)
            EXPECT_TRUE(piece.cellFlags == 0 || boxAt(piece.offset)->outer.contains(piece.rect)) << piece.offset;
    rtGetGlobals().systemDirection = kRtLeftToRight;
    ASSERT_TRUE(rtUpdateDirection(*doc));
    const std::vector<LaidOutLine> back = linesOf(*doc);
    ASSERT_GE(back.size(), 2U);
    EXPECT_EQ(back[0], leftToRight[0]);
    EXPECT_EQ(back[1], leftToRight[1]);
}

/// The characters of a cell as they show from left to right, those of a piece that runs right to left turned around.
std::u16string shownCell(RtDocument& doc, RtRange cell) {
    // Keyed by left edge so that sorting gives the order on the page. Lines are not told apart, so
    // the cell must fit on one.
    std::vector<std::pair<std::int32_t, std::u16string>> pieces;
    const std::u16string text = rtGetText(doc);
    for (const LaidOutLine& line : linesOf(doc)) {
        for (std::size_t i = 0; i < line.pieces.size(); ++i) {
            const RtLineRecord& piece = line.pieces[i];
            // A piece stores just its start; it ends where the next one in the line begins, or at
            // the end of the line.
            const RtOffset end = i + 1 < line.pieces.size() ? line.pieces[i + 1].offset : line.range.end;
            // Cuts the piece down to the cell, since a line can take in more than one cell.
            const RtRange shown{std::max<RtOffset>(piece.offset, cell.begin), std::min(end, cell.end)};
            if (shown.begin >= shown.end) continue;
            std::u16string characters =
                text.substr(static_cast<std::size_t>(shown.begin), static_cast<std::size_t>(shown.end - shown.begin));
            if (piece.has(RtPiece::RightToLeft)) std::ranges::reverse(characters);
            pieces.emplace_back(piece.rect.left, characters);
        }
    }
    std::ranges::sort(pieces);
    std::u16string shown;
    for (const auto& [left, characters] : pieces) shown += characters;
    return shown;
}

TEST_F(TableLayoutTest, EachCellReadsInTheDirectionOfItsOwnText) {
    // A row of two cells; the second shows as written, whatever the first holds. Hebrew "אב" and Arabic "سل".
    const struct {
        std::u16string_view row;
        std::u16string_view second;
    } cases[] = {
        {u"\u05D0\u05D1\t3 < 4 & 5", u"3 < 4 & 5"},
        {u"\u0633\u0644\t3 < 4 & 5", u"3 < 4 & 5"},
        {u"ab\t\u05D0\u05D1 12", u"12 \u05D1\u05D0"},
        {u"ab\t\u0633\u0644", u"\u0644\u0633"},
        {u"\u05D0\u05D1\tab \u05D2\u05D3 cd", u"ab \u05D3\u05D2 cd"},
    };
    // The first letter of a cell decides its direction. With Hebrew first, "12" ends up on the
    // left; with "ab" first, the Hebrew in the middle is turned around but the words keep their
    // order. A cell of digits and signs must not take its direction from the cell before it.
    for (const auto& [row, second] : cases) {
        doc = makeDocument(u"", 400);
        addTable({.columnCount = 2, .defaultColumnWidth = 150, .cellInset = 2}, 1, row);
        const auto tab = static_cast<RtOffset>(row.find(u'\t'));
        EXPECT_EQ(shownCell(*doc, {tab + 1, rtLength(row)}), second) << testing::PrintToString(std::u16string(row));
    }

    // A paragraph after a table that ends in Hebrew reads on its own too.
    doc = makeDocument(u"", 400);
    addTable({.columnCount = 1, .defaultColumnWidth = 150}, 1, u"\u05D0\u05D1");
    // The table's last return ends the text, so this offset begins a paragraph outside the table.
    const RtOffset after = doc->textSize;
    rtInsertText(*doc, u"3 < 4", after);
    EXPECT_EQ(shownCell(*doc, {after, after + 5}), u"3 < 4");
}

} // namespace
} // namespace quillet::test
