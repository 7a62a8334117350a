/*
 * Works out, from a paragraph format, how wide cells are, where their columns begin and how much
 * room a table has. Cell widths come from the format's tab entries and fall back to the table's
 * default; their sums feed the alignment shift and the column rectangles. The available width
 * depends on the text around the table, which for a sub-document is the enclosing text. Rectangles
 * take two steps: the paragraph's first, then a column cut out of it.
 */
#include "richtext/table/Columns.h"

#include "platform/os/Fixed.h"
#include "richtext/document/Document.h"
#include "richtext/format/Lookup.h"
#include "richtext/layout/lines/LineHeight.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/SubrefStack.h"
#include "richtext/table/Borders.h"
#include "richtext/table/Tables.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr std::int32_t kBulletGap = 5;

// Percentages are stored as negative numbers: -50 of 400 gives 200. The product is formed in 64
// bits so that it cannot overflow before it is saturated.
std::int32_t percentOf(std::int32_t width, std::int32_t negatedPercent) {
    return saturate32(-std::int64_t{negatedPercent} * width / 100);
}

std::int32_t outerHalf(const RtParInfo& format, RtBorderSide side) {
    return rtHalveWidth(rtBorderThickness(format.table.tableBorder, side), true);
}

std::int32_t widthBefore(const RtParInfo& format, std::int32_t column) {
    std::int32_t width = 0;
    for (std::int32_t i = 0; i < column; ++i) width += rtGetColumnWidth(format, i);
    return width;
}

// A negative first indent does not count here; `rtGetParagraphRect` moves the left edge out for it
// instead.
std::int32_t textIndent(const RtParInfo& format) {
    return rtBoundedDistance(format.leftIndent) + std::max(rtBoundedDistance(format.firstIndent), 0);
}

std::int32_t widthOnPage(const RtDocument& doc, const RtParInfo& format) {
    std::int32_t width = doc.pageArea.bounds.width() - textIndent(format) - rtBoundedDistance(format.rightIndent);
    if (doc.format.has(RtFormatFlag::UseMargins)) width -= doc.format.pageMargins.left + doc.format.pageMargins.right;
    if ((format.flags & RtParFlag::Bulleted) != 0) width -= doc.globals.bulletIndent + kBulletGap;
    return width;
}

/// The room at `offset` of the current text for a paragraph of the format `own`.
std::int32_t widthAt(RtDocument& doc, RtOffset offset, const RtParInfo& own) {
    const RtParInfo& host = rtGetParInfoAtOffset(doc, offset);
    if (!host.isTable()) return widthOnPage(doc, host);
    const std::int32_t column = rtGetTableColumn(doc, offset);
    const RtSides borders = rtGetCellBorders(host, rtColumnFlags(host, column));
    return rtGetColumnWidth(host, column) - textIndent(own) - 2 * rtBoundedDistance(host.table.cellInset) -
           rtBoundedDistance(host.table.borderGap) - borders.left - borders.right;
}

} // namespace

std::int32_t rtCountTableCells(const RtParInfo& format) {
    std::int32_t cells = std::clamp(format.table.columnCount, 1, kRtMaxTabs);
    // A cell that spans n columns replaces n - 1 others: 4 columns with one span of 3 leave 2
    // cells. Spans of 0 and 1 change nothing.
    for (const RtTab& entry : format.usedTabs()) cells -= std::max(entry.span() - 1, 0);
    return std::max(cells, 1);
}

RtTab rtGetColumnEntry(const RtParInfo& format, std::int32_t column) {
    return column >= 0 && column < format.tabCount ? format.tab(column) : RtTab{};
}

std::int32_t rtGetColumnWidth(const RtParInfo& format, std::int32_t column) {
    const std::int32_t own = rtGetColumnEntry(format, column).cellWidth();
    if (own != 0) return own;
    // The last resort passes a row width of 0, so without a positive default the answer is
    // `kRtMinColumnWidth`.
    return format.columnWidthScratch != 0 ? format.columnWidthScratch : rtDefaultColumnWidth(format, 0);
}

std::int32_t rtDefaultColumnWidth(const RtParInfo& format, std::int32_t rowWidth) {
    const std::int32_t wanted = format.table.defaultColumnWidth;
    if (wanted > 0) return std::min(wanted, kRtMaxColumnWidth);
    // A percentage applies to the row before it is shared out: -50 in a row of 400 with 4 columns
    // gives 200 / 4 = 50.
    const std::int32_t shared = wanted < 0 ? percentOf(rowWidth, wanted) : rowWidth;
    return std::clamp(shared / std::max(format.table.columnCount, 1), kRtMinColumnWidth, kRtMaxColumnWidth);
}

std::int32_t rtResolveTableWidth(const RtTableInfo& table, std::int32_t available) {
    if (table.tableWidth == 0) return available;
    return table.tableWidth < 0 ? percentOf(available, table.tableWidth) : table.tableWidth;
}

void rtSumColumnWidths(RtParInfo& format) {
    format.table.tableWidth = 0;
    for (const RtTab& entry : format.usedTabs()) format.table.tableWidth += entry.cellWidth();
}

std::int32_t rtGetTableAvailWidth(RtDocument& doc, RtOffset offset, bool insideEmbed) {
    offset = rtClampOffset(doc, offset);
    // The format is looked up before the scope switches texts, because `offset` counts in the
    // current one.
    const RtParInfo& own = rtGetParInfoAtOffset(doc, offset);
    std::int32_t width = 0;
    if (!insideEmbed) {
        width = widthAt(doc, offset, own);
    } else if (const RtSubref* subref = doc.currentSubref) {
        const RtTextScope enclosing(doc, subref->parent);
        width = widthAt(doc, rtFindEmbedOffset(doc, *subref), own);
    } else {
        width = widthOnPage(doc, own);
    }
    return std::max(width, kRtMinColumnWidth);
}

std::int32_t rtGetTableAlignShift(const RtParInfo& format, std::int32_t availableWidth) {
    if (format.justification != RtJustification::Center && format.justification != RtJustification::Right) return 0;
    // The room is negative when the table is wider than the area, and the shift then goes left.
    // With 500 available, columns of 300 in all and outer borders 3 thick, each half is 2, so the
    // room is 196 and a centred table moves by 98.
    const std::int32_t room = availableWidth - widthBefore(format, rtCountTableCells(format)) -
                              outerHalf(format, RtBorderSide::Left) - outerHalf(format, RtBorderSide::Right);
    return format.justification == RtJustification::Center ? room / 2 : room;
}

RtRect rtGetParagraphRect(RtDocument& doc, const RtParInfo& format, std::int32_t areaIndex, RtRect area) {
    RtRect margins;
    if (areaIndex >= 0) {
        if (doc.format.has(RtFormatFlag::UseMargins)) margins = doc.format.pageMargins;
        // Parts are numbered through all pages: with 2 parts to a page, index 5 lies on page 3.
        doc.procs->pageMargins(doc, areaIndex / static_cast<std::int32_t>(doc.pageArea.parts.size()) + 1, margins);
    }
    area.left +=
        margins.left + rtBoundedDistance(format.leftIndent) + std::min(rtBoundedDistance(format.firstIndent), 0);
    area.right -= margins.right + rtBoundedDistance(format.rightIndent);
    return area;
}

RtRect rtGetColumnRect(const RtParInfo& format, std::int32_t column, RtRect paragraph) {
    const RtSides outside = rtGetBorderHalves(format, rtColumnFlags(format, column), RtBorderShare::OuterOnly);
    // Half of the table's left border, rounded up, precedes column 0. From a left edge of 10, with
    // a border 3 thick and a first column of 100, column 1 starts at 112.
    const std::int32_t left = paragraph.left + outerHalf(format, RtBorderSide::Left) + widthBefore(format, column);
    return {left - outside.left, paragraph.top, left + rtGetColumnWidth(format, column) + outside.right,
            paragraph.bottom};
}

} // namespace quillet
