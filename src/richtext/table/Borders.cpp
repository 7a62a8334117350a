/*
 * Works out the borders, fills and boxes around the pieces of a line, in paragraphs and in table
 * cells. The cell flags of a piece carry its column and the edges of cell and table that it
 * touches; one border word is derived from them, and both the space kept in layout and the box to
 * draw start from that word, so the two agree. `rtGetBorderBox` takes the piece's box and then
 * follows either the cell or the paragraph branch. A cell without a fill looks for one in the
 * tables around its sub-document.
 */
#include "richtext/table/Borders.h"

#include "richtext/document/Document.h"
#include "richtext/format/Lookup.h"
#include "richtext/layout/areas/PageAreas.h"
#include "richtext/layout/lines/LineHeight.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/SubrefStack.h"
#include "richtext/table/Columns.h"
#include "richtext/table/Tables.h"

#include <algorithm>

namespace quillet {
namespace {

using enum RtBorderSide;

// The flags hold the column plus one, so that 0 can mean no cell: 3 stands for column 2, and 0
// gives -1.
std::int32_t columnOf(std::uint16_t cellFlags) {
    return (cellFlags & RtCellFlag::ColumnMask) - 1;
}

/// The cell's border word with the table's own sides on the table's edges.
std::uint32_t cellBorderWord(const RtParInfo& format, std::uint16_t cellFlags) {
    // Collects the sides that lie on the table's edge. The top left cell of a larger table takes
    // left and top from `tableBorder`, right and bottom from its column entry.
    std::uint32_t fromTable = 0;
    if ((cellFlags & RtCellFlag::FirstColumn) != 0) fromTable |= rtBorderSideMask(Left);
    if ((cellFlags & RtCellFlag::LastColumn) != 0) fromTable |= rtBorderSideMask(Right);
    if ((cellFlags & RtCellFlag::TableTop) != 0) fromTable |= rtBorderSideMask(Top);
    if ((cellFlags & RtCellFlag::TableBottom) != 0) fromTable |= rtBorderSideMask(Bottom);
    return (rtGetColumnEntry(format, columnOf(cellFlags)).cellBorder() & ~fromTable) |
           (format.table.tableBorder & fromTable);
}

// Zero stands for no fill: the column's own comes first, then the table's default, and 0 is
// answered if neither is set.
std::uint32_t ownFill(const RtParInfo& format, std::int32_t column) {
    const std::uint32_t fill = rtGetColumnEntry(format, column).cellFill();
    return fill != 0 ? fill : format.table.defaultFill;
}

/// Where a line stands in its paragraph.
struct LinePlace {
    // The whole line, not just the piece asked about, in offsets of the current text.
    RtRange text;
    bool startsParagraph = false;
    bool endsParagraph = false;
};

// `piece` must be one of the block's own records, because its index is looked up in `block.lines`.
LinePlace placeOfLine(const RtDocument& doc, const RtTextBlock& block, const RtLineRecord& piece) {
    std::int32_t first = block.lines.indexOf(piece);
    std::int32_t end = first + 1;
    while (first > 0 && !block.lines[first].has(RtPiece::LineStart)) --first;
    while (end + 1 < block.lines.count() && !block.lines[end].has(RtPiece::LineStart)) ++end;

    const RtRange text{block.begin + block.lines[first].offset,
                       block.lines.hasIndex(end) ? block.begin + block.lines[end].offset : block.end};
    const RtLineRecord& last = block.lines[end - 1];
    // The start of the text begins a paragraph even without the flag, and the end of the text ends
    // one unless the last piece closes with a break.
    return {text, text.begin == 0 || block.lines[first].has(RtPiece::ParagraphStart),
            last.has(RtPiece::ParagraphEnd) || (text.end == doc.textSize && !last.has(RtPiece::AnyBreak))};
}

/// Consecutive paragraphs with the same border share one box: only its first line has a top, only its last a bottom.
std::uint32_t paragraphBorderWord(RtDocument& doc, const RtParInfo& format, const LinePlace& line, bool hasNext) {
    // Only the border words are compared, so paragraphs with different fills can still share a
    // box; a table paragraph never does.
    const auto sharesBox = [&](RtOffset offset) {
        const RtParInfo& other = rtGetParInfoAtOffset(doc, offset);
        return !other.isTable() && other.table.tableBorder == format.table.tableBorder;
    };
    // Of three one-line paragraphs with the same border, the first loses its bottom, the second
    // both, the third its top.
    std::uint32_t border = format.table.tableBorder;
    if (!line.startsParagraph || (line.text.begin > 0 && sharesBox(line.text.begin - 1)))
        border &= ~rtBorderSideMask(Top);
    if (!line.endsParagraph || (hasNext && sharesBox(line.text.end))) border &= ~rtBorderSideMask(Bottom);
    return border;
}

void describeParagraphLine(RtDocument& doc, const RtParInfo& format, const LinePlace& line, RtBorderBox& box) {
    const bool emptyLastParagraphFollows =
        !line.text.empty() && doc.has(RtAttr::EndsWithParagraph) && !doc.has(RtAttr::NoEndLine);
    box.border = paragraphBorderWord(doc, format, line, line.text.end < doc.textSize || emptyLastParagraphFollows);
    box.fill = format.table.defaultFill;

    // The space before and after a paragraph lies outside its box.
    const bool fillOnly = format.table.tableBorder == 0;
    // With a border, space is cut off only where a side is left, so the space between paragraphs
    // of a shared box stays inside it. With a fill alone there are no sides to go by, and the
    // paragraph's own start and end decide.
    if (fillOnly ? line.startsParagraph : box.side(Top) != 0) box.outer.top += rtBoundedDistance(format.spaceBefore);
    if (fillOnly ? line.endsParagraph : box.side(Bottom) != 0) box.outer.bottom -= rtBoundedDistance(format.spaceAfter);
    box.inner = box.outer;
}

// The border word is that of the whole cell; a line in the middle of a cell keeps only left and
// right.
void describeCellLine(RtDocument& doc, const RtParInfo& format, std::uint16_t cellFlags, RtBorderBox& box) {
    box.border = cellBorderWord(format, cellFlags);
    if ((cellFlags & RtCellFlag::CellTop) == 0) box.border &= ~rtBorderSideMask(Top);
    if ((cellFlags & RtCellFlag::CellBottom) == 0) box.border &= ~rtBorderSideMask(Bottom);
    box.fill = rtGetCellFillColor(doc, columnOf(cellFlags), format);

    // The inner box leaves out the table's bottom and right borders: with a right border of 2, an
    // outer edge at 300 gives 298.
    box.inner = box.outer;
    if ((cellFlags & RtCellFlag::TableBottom) != 0) box.inner.bottom -= rtBorderThickness(box.border, Bottom);
    if ((cellFlags & RtCellFlag::LastColumn) != 0) box.inner.right -= rtBorderThickness(box.border, Right);
}

} // namespace

// The clamp keeps a large column from spilling into the flag bits, and a negative one from reading
// as no cell. In a table of one column, that column is both first and last.
std::uint16_t rtColumnFlags(const RtParInfo& format, std::int32_t column) {
    auto flags = static_cast<std::uint16_t>(std::clamp<std::int32_t>(column + 1, 1, RtCellFlag::ColumnMask));
    if (column == 0) flags |= RtCellFlag::FirstColumn;
    if (column == rtCountTableCells(format) - 1) flags |= RtCellFlag::LastColumn;
    return flags;
}

// Gives the sides of the whole cell, whichever of its lines the flags belong to, in the order top,
// left, bottom, right.
RtSides rtGetCellBorders(const RtParInfo& format, std::uint16_t cellFlags) {
    const std::uint32_t border = cellBorderWord(format, cellFlags);
    return {rtBorderThickness(border, Top), rtBorderThickness(border, Left), rtBorderThickness(border, Bottom),
            rtBorderThickness(border, Right)};
}

// An inner border of 3 is split 1 and 2 between its two cells, so their shares add up to its
// thickness. At the table's edge no neighbour takes the rest: `Extent` counts all 3, `OuterOnly`
// 2, and the remaining share 1.
RtSides rtGetBorderHalves(const RtParInfo& format, std::uint16_t cellFlags, RtBorderShare share) {
    // Of an inner border, the cell after it (below, or to the right) gets the odd point.
    const auto part = [&](std::int32_t thickness, std::uint16_t tableEdge, bool leadingSide) {
        if ((cellFlags & tableEdge) == 0)
            return share == RtBorderShare::OuterOnly ? 0 : rtHalveWidth(thickness, leadingSide);
        return share == RtBorderShare::Extent ? thickness : rtHalveWidth(thickness, share == RtBorderShare::OuterOnly);
    };
    const RtSides sides = rtGetCellBorders(format, cellFlags);
    return {part(sides.top, RtCellFlag::TableTop, true), part(sides.left, RtCellFlag::FirstColumn, true),
            part(sides.bottom, RtCellFlag::TableBottom, false), part(sides.right, RtCellFlag::LastColumn, false)};
}

RtSides rtGetCellExtents(const RtParInfo& format, std::uint16_t cellFlags) {
    const RtSides borders = rtGetBorderHalves(format, cellFlags, RtBorderShare::Extent);
    const RtTableInfo& table = format.table;
    // Only the first line of a cell gets a top and only the last a bottom. A border of 2, an inset
    // of 3 and a space of 4 make 9.
    RtSides extents;
    if ((cellFlags & RtCellFlag::CellTop) != 0)
        extents.top = rtBoundedDistance(borders.top + table.verticalInset() + rtBoundedDistance(format.spaceBefore));
    if ((cellFlags & RtCellFlag::CellBottom) != 0)
        extents.bottom = rtBoundedDistance(borders.bottom + table.verticalInset() + table.extraBottomInset() +
                                           rtBoundedDistance(format.spaceAfter));
    return extents;
}

std::uint32_t rtGetCellFillColor(RtDocument& doc, std::int32_t column, const RtParInfo& format) {
    std::uint32_t fill = ownFill(format, column);
    if (fill != 0 || !doc.currentSubref) return fill;

    // Entering the same sub-document again looks idle, but the scope saves the chain, so the loop
    // can leave level after level and all are entered again on return.
    const RtTextScope restore(doc, doc.currentSubref);
    while (fill == 0 && doc.currentSubref) {
        // Leaving makes the enclosing text current and answers the sub-document left, whose anchor
        // is then looked up in that text.
        const RtOffset anchor = rtFindEmbedOffset(doc, *rtLeaveSubref(doc));
        const RtParInfo* host = rtGetTableParInfo(doc, anchor);
        // A sub-document in an ordinary paragraph ends the search, even if a table lies further
        // out.
        if (!host) break;
        fill = ownFill(*host, rtGetTableColumn(doc, anchor));
    }
    return fill;
}

// Width comes from the paragraph or column, height from the piece. Inside a sub-document the
// item's frame takes the place of the page area.
RtRect rtGetPieceBox(RtDocument& doc, const RtLineRecord& piece, const RtParInfo& format) {
    RtRect box = doc.currentSubref ? rtGetParagraphRect(doc, format, -1, doc.currentSubref->item().frame)
                                   : rtGetParagraphRect(doc, format, piece.area, rtGetAreaRectangle(doc, piece.area));
    // A piece from 100 to 112 with 3 above and 2 below gets a box from 97 to 114.
    box.top = piece.rect.top - piece.spaceAbove;
    box.bottom = piece.rect.bottom + piece.spaceBelow;
    if (columnOf(piece.cellFlags) < 0) return box;

    // The shift is worked out from the full width, before the box is narrowed to a column; it
    // applies in the root text only.
    const std::int32_t shift = doc.currentSubref ? 0 : rtGetTableAlignShift(format, box.width());
    return rtGetColumnRect(format, columnOf(piece.cellFlags), box).translated({shift, 0});
}

std::optional<RtBorderBox> rtGetBorderBox(RtDocument& doc, const RtTextBlock& block, const RtLineRecord& piece) {
    const RtParInfo& format = rtGetParInfoAtOffset(doc, block.begin + piece.offset);
    const RtTableInfo& table = format.table;
    const bool inCell = columnOf(piece.cellFlags) >= 0;
    if (format.isTable() ? !inCell : table.tableBorder == 0 && table.defaultFill == 0) return std::nullopt;

    RtBorderBox box;
    box.outer = rtGetPieceBox(doc, piece, format);
    if (inCell)
        describeCellLine(doc, format, piece.cellFlags, box);
    else
        describeParagraphLine(doc, format, placeOfLine(doc, block, piece), box);
    // Sides may have been dropped since the first test: a paragraph with only a top border and no
    // fill has nothing to draw on its second line.
    if (box.border == 0 && box.fill == 0) return std::nullopt;

    // The format keeps its colours as left, top, right, bottom; the box wants top, left, bottom,
    // right.
    const auto& [left, top, right, bottom] = table.borderColors;
    box.colors = {top, left, bottom, right};
    const std::int32_t gap = rtBoundedDistance(table.borderGap);
    if (box.side(Top) != 0) box.topExtent = gap + 2 * table.verticalInset();
    if (box.side(Bottom) != 0) box.bottomExtent = gap + table.verticalInset();
    return box;
}

} // namespace quillet
