/*
 * Works out column widths and writes them into the paragraph formats of table rows. rtShrinkTables
 * scales columns in proportion, rtNarrowTooWideTables also tries to keep words whole, and
 * rtAutoSizeTableColumns derives widths from the text through ColumnSizer. The first two hold each
 * measured column at the width its objects need, and that measurement descends into anchored
 * sub-documents and measures their tables the same way. Most functions act on the document's
 * current text, so scopes and the sub-document walker decide which tables they see.
 */
#include "richtext/table/TableSizing.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/drawing/Display.h"
#include "richtext/embeds/Embed.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/ParFormats.h"
#include "richtext/format/Runs.h"
#include "richtext/layout/Invalidate.h"
#include "richtext/layout/Measure.h"
#include "richtext/layout/lines/LineHeight.h"
#include "richtext/layout/query/SubdocWalker.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/SubrefStack.h"
#include "richtext/table/Borders.h"
#include "richtext/table/Columns.h"
#include "richtext/table/Tables.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>
#include <vector>

namespace quillet {
namespace {

/// An amount for each column.
using Widths = std::array<std::int32_t, kRtMaxTabs>;

/// Where each table of the current text begins.
std::vector<RtOffset> tableStarts(RtDocument& doc) {
    std::vector<RtOffset> starts;
    // The end of the last table found. Runs before it belong to that table and are skipped, so a
    // table of many runs is listed once: with a table over 40 to 90, the run at 40 is taken, the
    // one at 60 skipped and the one at 90 tested afresh.
    RtOffset covered = 0;
    for (const RtRun& run : doc.parRuns) {
        if (run.offset < covered || run.offset >= doc.textSize || !rtIsInTable(doc, run.offset)) continue;
        starts.push_back(run.offset);
        covered = rtGetTableRange(doc, run.offset).end;
    }
    return starts;
}

// The product is formed in 64 bits and the result is rounded towards zero and capped, so 3000
// scaled by 9000 / 12000 gives 2250. The denominator must not be 0.
std::int32_t scaled(std::int32_t width, std::int32_t numerator, std::int32_t denominator) {
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{width} * numerator / denominator, kRtMaxColumnWidth));
}

// The width takes the low 16 bits of tabPosition and the bits above are kept. It must not be
// negative, or its sign bits would spill into them.
void setCellWidth(RtTab& entry, std::int32_t width) {
    entry.tabPosition = (entry.tabPosition & ~0xFFFF) | std::min(width, kRtMaxColumnWidth);
}

// Takes the format by value, so that summing leaves the document's record as it is.
std::int32_t sumOfWidths(RtParInfo format) {
    rtSumColumnWidths(format);
    return format.table.tableWidth;
}

/// Scales the columns down towards `available`, none below its least width, until they fit or none can get narrower.
void scaleDown(RtDocument& doc, RtOffset start, const Widths& least, std::int32_t available) {
    // One pass is often not enough, because columns held at their least width leave the sum too
    // large. With widths 6000 and 2000, least widths 0 and 1500 and 4000 available, the first pass
    // gives 3000 and 1500, the second 2666 and 1500, and so on towards 2500. The loop ends once a
    // pass no longer lowers the sum.
    std::int32_t sum = sumOfWidths(rtGetParInfoAtOffset(doc, start));
    std::int32_t before = 0;
    do {
        // Every row is scaled by the ratio found from the table's first row, so columns that line
        // up stay in line.
        rtApplyParInfo(doc, rtGetTableRange(doc, start), [&](RtParInfo& row) {
            for (std::int32_t i = 0; i < row.tabCount; ++i)
                setCellWidth(row.tab(i), std::max(scaled(row.tab(i).cellWidth(), available, sum), least[i]));
            rtSumColumnWidths(row);
        });
        before = std::exchange(sum, sumOfWidths(rtGetParInfoAtOffset(doc, start)));
    } while (sum > available && sum < before);
}

/// The least width of each column: room for the objects in it.
Widths contentWidths(RtDocument& doc, RtOffset start) {
    Widths least{};
    // Columns past those of the first row keep a least width of 0.
    const std::int32_t columns = rtGetParInfoAtOffset(doc, start).tabCount;
    for (std::int32_t column = 0; column < columns; ++column)
        least[column] = rtGetColumnContentWidth(doc, start, column);
    return least;
}

/// Scales the columns until they fit or none can get narrower. True when the table was scaled.
bool shrinkTable(RtDocument& doc, RtOffset start) {
    const std::int32_t available = rtGetTableAvailWidth(doc, start);
    const RtParInfo first = rtGetParInfoAtOffset(doc, start);
    const std::int32_t sum = sumOfWidths(first);
    // The stored width and the sum of the columns can differ. With 9000 available, a table with
    // both at 8000 is left alone and one with both at 12000 is scaled. A sum of 0 is turned away
    // below, as scaling divides by it.
    const bool fits = sum == available || (sum == first.table.tableWidth && sum <= available);
    if (fits || sum == 0 || first.table.tableWidth < available) return false;
    scaleDown(doc, start, contentWidths(doc, start), available);
    return true;
}

/// The widest word of a cell: lines break at blanks, at line ends and after hyphens.
std::int32_t widestWord(RtDocument& doc, RtRange cell) {
    RtTextBlock& block = rtFindTextBlock(doc, cell.begin);
    const RtMeasure measure = rtMeasureBlock(doc, block);
    // Offsets here are relative to the block, and a cell that runs past the block is measured only
    // up to the block's end.
    const RtOffset end = std::min(cell.end, block.end) - block.begin;
    std::int32_t widest = 0;
    // Goes one step past the text, where a blank is assumed, so that the last word is measured as
    // well.
    for (RtOffset start = cell.begin - block.begin, at = start; at <= end; ++at) {
        const char16_t unit = at < end ? block.text[at] : u' ';
        const bool hyphen = unit == u'-';
        // Control characters end a word like a blank does, but kRtSubrefChar is part of the word
        // whatever its code.
        if (!hyphen && unit != u' ' && (unit > u' ' || unit == kRtSubrefChar)) continue;
        // A hyphen stays with the word before it, a blank does not: "re-do it" is measured as
        // "re-", "do" and "it". The exchange hands over the old start and sets the next one in the
        // same step.
        widest = std::max(widest, measure->width(std::exchange(start, at + 1), hyphen ? at + 1 : at));
    }
    return widest;
}

/// The width that each column needs so that none of its words is broken, at least the room for its objects.
Widths wordWidths(RtDocument& doc, RtOffset start) {
    // A line breaks before a word that comes within half a unit of its end, and measured widths are rounded.
    constexpr std::int32_t kSlack = 1;
    Widths needed = contentWidths(doc, start);
    for (const RtRange row : rtGetTableRows(doc, start)) {
        const RtParInfo& format = rtGetParInfoAtOffset(doc, row.begin);
        for (std::int32_t column = 0; column < format.tabCount; ++column) {
            const std::optional<RtRange> cell = rtGetCellInRow(doc, column, row.begin);
            if (!cell || cell->empty()) continue;
            const RtSides inside = rtGetBorderHalves(format, rtColumnFlags(format, column), RtBorderShare::Inner);
            // The text has to fit between the insets and the inner border shares: a word of 500
            // with insets of 80 and shares of 10 needs 500 + 160 + 20 + 1 = 681.
            const std::int32_t word = widestWord(doc, *cell) + 2 * rtBoundedDistance(format.table.cellInset) +
                                      inside.left + inside.right + kSlack;
            needed[column] = std::max(needed[column], std::min(word, kRtMaxColumnWidth));
        }
    }
    return needed;
}

/// Narrows a table to `available`. Each column keeps room for its words where the table has room for them all; where
/// it has not, the widest give way first: no column is wider than a limit at which the room is used up, and none is
/// narrower than its objects.
void narrowTable(RtDocument& doc, RtOffset start, std::int32_t available) {
    // As an example, words of 5000, 2000 and 1000 with small objects and 6000 available lead to a
    // limit of 3000: the first column gives way and the others keep their words whole.
    const Widths words = wordWidths(doc, start);
    const Widths objects = contentWidths(doc, start);
    const std::int32_t columns = rtGetParInfoAtOffset(doc, start).tabCount;
    const auto widthsUpTo = [&](std::int32_t limit) {
        Widths widths{};
        for (std::int32_t i = 0; i < columns; ++i) widths[i] = std::max(std::min(words[i], limit), objects[i]);
        return widths;
    };
    const auto sumUpTo = [&](std::int32_t limit) {
        const Widths widths = widthsUpTo(limit);
        return std::accumulate(widths.begin(), widths.begin() + columns, 0);
    };
    // The sum grows with the limit, so the highest limit that fits is found by halving.
    std::int32_t low = 0, high = kRtMaxColumnWidth;
    while (low < high) {
        // Rounded up, because with low 4 and high 5 a middle of 4 that fits would leave both
        // unchanged and the loop would not end.
        const std::int32_t middle = low + (high - low + 1) / 2;
        if (sumUpTo(middle) <= available)
            low = middle;
        else
            high = middle - 1;
    }
    // The widths found serve as lower bounds only. Room left over once every word fits is shared
    // by the proportional scaling.
    scaleDown(doc, start, widthsUpTo(low), available);
}

/// The width of a cell of a row as it is laid out with `available` to be had.
std::int32_t laidOutWidth(const RtParInfo& row, std::int32_t cell, std::int32_t available) {
    // A stored width of 0 means that the cell has none of its own.
    const std::int32_t own = rtGetColumnEntry(row, cell).cellWidth();
    return own != 0 ? own : rtDefaultColumnWidth(row, available);
}

bool isTooWide(RtDocument& doc, RtOffset start) {
    const std::int32_t available = rtGetTableAvailWidth(doc, start);
    // Rows may differ in their cells, so one row that is too wide is enough. Cells are counted
    // with rtCountTableCells, since a row can have more of them than tabCount says.
    return std::ranges::any_of(rtGetTableRows(doc, start), [&](RtRange range) {
        const RtParInfo& row = rtGetParInfoAtOffset(doc, range.begin);
        std::int32_t width = 0;
        for (std::int32_t cell = 0; cell < rtCountTableCells(row); ++cell) width += laidOutWidth(row, cell, available);
        return width > available;
    });
}

/// Gives every cell the width it is laid out with, which makes the table's width the sum of its cells' widths.
void giveCellsTheirWidths(RtDocument& doc, RtOffset start) {
    const std::int32_t available = rtGetTableAvailWidth(doc, start);
    rtApplyParInfo(doc, rtGetTableRange(doc, start), [&](RtParInfo& row) {
        const std::int32_t cells = rtCountTableCells(row);
        for (std::int32_t cell = 0; cell < cells; ++cell)
            setCellWidth(row.tab(cell), laidOutWidth(row, cell, available));
        // Brings the added cells into the reach of loops that stop at tabCount, such as the one in
        // scaleDown.
        row.tabCount = std::max(row.tabCount, cells);
        rtSumColumnWidths(row);
    });
}

void narrowTooWideTables(RtDocument& doc) {
    for (const RtOffset start : tableStarts(doc)) {
        if (!isTooWide(doc, start)) continue;
        // Has to come before narrowing: a cell that still had width 0 would be missing from the
        // sum that the scaling is based on.
        giveCellsTheirWidths(doc, start);
        narrowTable(doc, start, rtGetTableAvailWidth(doc, start));
    }
}

/// Works out the column widths of one table from the widths it was given and from what its cells hold.
class ColumnSizer {
public:
    ColumnSizer(RtDocument& doc, RtRange range, bool useContent)
        : doc_(doc), range_(range), useContent_(useContent), first_(rtGetParInfoAtOffset(doc, range.begin)),
          columns_(std::clamp(first_.table.columnCount, 1, kRtMaxTabs)),
          available_(rtGetTableAvailWidth(doc, range.begin)) {
        // A negative table width is no length in itself; it is resolved against the room there is.
        if (first_.table.tableWidth < 0) available_ = rtResolveTableWidth(first_.table, available_);
        // Each column starts with an even share as its least width, 3000 for three columns in
        // 9000. Objects can only raise it.
        least_.fill(available_ / columns_);
    }

    // The order matters: the given widths decide which columns are automatic before any cell is
    // measured, and cells across several columns are settled only when all rows have been seen.
    // `range_` may cover part of the table, so rows outside it are passed over.
    void run() {
        takeGivenWidths();
        for (const RtRange row : rtGetTableRows(doc_, range_.begin))
            if (row.begin < range_.end && row.end > range_.begin) measureRow(row);
        if (useContent_)
            rtFitColumnWidths();
        else
            widenForSpans();
        rtApplyParInfo(doc_, range_, [this](RtParInfo& row) { store(row); });
    }

private:
    struct Span {
        std::int32_t column;
        std::int32_t count;
        std::int32_t width;
    };

    // Both ends are held to the size of the array, so a span that runs past the last column adds
    // only what exists.
    [[nodiscard]] std::int32_t sum(std::int32_t column, std::int32_t count) const {
        const auto first = widths_.begin() + std::min(column, kRtMaxTabs);
        return std::accumulate(first, widths_.begin() + std::min(column + count, kRtMaxTabs), 0);
    }

    void takeGivenWidths() {
        for (const RtRun& run : rtWalkRuns(doc_.parRuns, range_)) {
            const RtParInfo& row = rtGetParRecord(doc_, run.index);
            // The columns of a one-column table count as having no given width. A cell across
            // several columns is skipped because its width says nothing about a single one.
            for (std::int32_t i = 0; i < row.tabCount && row.isTable() && columns_ > 1; ++i)
                if (row.tab(i).span() < 2) widths_[i] = std::max(widths_[i], row.tab(i).cellWidth());
        }
        for (std::int32_t i = 0; i < kRtMaxTabs; ++i) {
            // Noted before the least width replaces the 0, after which the two cases could not be
            // told apart.
            automatic_[i] = widths_[i] == 0;
            if (automatic_[i]) widths_[i] = kRtMinColumnWidth;
        }
    }

    void measureRow(RtRange row) {
        const RtParInfo format = rtGetParInfoAtOffset(doc_, row.begin);
        for (std::int32_t column = 0; column < kRtMaxTabs; ++column)
            if (const std::optional<RtRange> cell = rtGetCellInRow(doc_, column, row.begin))
                measureCell(format, column, *cell);
    }

    void measureCell(const RtParInfo& format, std::int32_t column, RtRange cell) {
        constexpr std::int32_t kSlack = 2;
        const RtSides borders = rtGetCellBorders(format, rtColumnFlags(format, column));
        // Counted for columns with a given width too, ahead of the early return, because the
        // fitting compares each column with the text of the whole table.
        characters_[column] += cell.length();
        if (useContent_)
            least_[column] =
                std::max(least_[column], rtGetEmbedContentWidth(doc_, cell, true) + borders.left + borders.right);
        if (!automatic_[column]) return;

        const std::int32_t needed = std::min(widestLine(cell) + 2 * rtBoundedDistance(format.table.cellInset) +
                                                 borders.left + borders.right + kSlack,
                                             kRtMaxColumnWidth);
        const std::int32_t span = rtGetColumnEntry(format, column).span();
        if (span < 2)
            widths_[column] = std::max(widths_[column], needed);
        else
            spans_.push_back({column, span, needed});
    }

    /// How wide the cell's text is when it breaks only at its own line breaks.
    std::int32_t widestLine(RtRange cell) {
        RtTextBlock& block = rtFindTextBlock(doc_, cell.begin);
        const RtMeasure measure = rtMeasureBlock(doc_, block);
        const RtOffset end = std::min(cell.end, block.end) - block.begin;
        std::int32_t widest = 0;
        for (RtOffset start = cell.begin - block.begin, at = start; at <= end; ++at) {
            // Blanks and hyphens do not end a line here, unlike in widestWord; control characters
            // do, except kRtSubrefChar. The step at `end` measures the last line.
            if (at < end && (block.text[at] >= u' ' || block.text[at] == kRtSubrefChar)) continue;
            widest = std::max(widest, measure->width(std::exchange(start, at + 1), at));
        }
        return widest;
    }

    void widenForSpans() {
        for (const Span& span : spans_) {
            // Read once before the columns change, so all of them grow by the same ratio: 1000 and
            // 500 under a cell that needs 3000 become 2000 and 1000. A later span sees the columns
            // as widened by earlier ones.
            const std::int32_t covered = sum(span.column, span.count);
            for (std::int32_t i = span.column;
                 i < std::min(span.column + span.count, kRtMaxTabs) && covered < span.width; ++i)
                widths_[i] = scaled(widths_[i], span.width, covered);
        }
    }

    /// A column wider than its even share gives way in proportion to its part of the text, taken as at most 3/4.
    void rtFitColumnWidths() {
        // Columns that already fit are left alone, unless the table's width was negative and had
        // to be resolved.
        if (sum(0, columns_) <= available_ && first_.table.tableWidth >= 0) return;
        // At least 1, so that a table with only empty cells does not divide by 0.
        const std::int32_t total = std::max(std::accumulate(characters_.begin(), characters_.end(), 0), 1);
        for (std::int32_t i = 0; i < columns_; ++i) {
            // With 9000 available in three columns, a column of 7000 holding half the text comes
            // down to min(7000, 4500, 6750) = 4500, while one of 2500 is under the share of 3000
            // and skips this step.
            if (widths_[i] > available_ / columns_)
                widths_[i] =
                    std::min({widths_[i], scaled(available_, characters_[i], total), scaled(available_, 3, 4)});
            // Applied last, so the least width wins over the proportional one even if the columns
            // then exceed the room together.
            widths_[i] = std::max(widths_[i], least_[i]);
        }
    }

    void store(RtParInfo& row) const {
        if (!row.isTable()) return;
        std::int32_t column = 0;
        for (RtTab& entry : row.usedTabs()) {
            // When fitting to content, an entry takes the sum of the columns it spans: over widths
            // 1000, 2000 and 1500, entries spanning 2 and 1 get 3000 and 1500. Otherwise entries
            // and columns are matched one to one.
            const std::int32_t count = useContent_ ? std::max(entry.span(), 1) : 1;
            setCellWidth(entry, sum(column, count));
            column += count;
        }
        // A table whose width was negative gets the resolved room as its width, not the sum of its
        // columns.
        if (useContent_) row.table.tableWidth = first_.table.tableWidth < 0 ? available_ : sum(0, columns_);
    }

    RtDocument& doc_;
    RtRange range_;
    bool useContent_;
    RtParInfo first_;
    std::int32_t columns_;
    std::int32_t available_;
    Widths widths_{};
    Widths least_{};
    Widths characters_{};
    std::array<bool, kRtMaxTabs> automatic_{};
    std::vector<Span> spans_;
};

} // namespace

std::int32_t rtGetEmbedContentWidth(RtDocument& doc, RtRange range, bool nested) {
    if (range.empty()) return 0;
    std::int32_t widest = 0;
    for (const RtRun& run : rtWalkRuns(doc.styleRuns, range))
        if (const RtEmbedRef& embed = rtGetStyleRecord(doc, run.index).embedRef)
            widest = std::max(widest, rtBoundedDistance(embed->width));
    if (!nested) return widest;

    for (const RtAnchor& anchor : rtAnchorsInRange(doc, range)) {
        // Makes the sub-document the current text for this turn of the loop, so rtGetWidestTable
        // measures its tables. Those cells come back to this function with `nested` set, which
        // covers tables at any depth. Objects of the sub-document outside its tables are not
        // counted.
        const RtSubrefScope inside(doc, *anchor.subref);
        widest = std::max(widest, rtGetWidestTable(doc));
    }
    return widest;
}

std::int32_t rtGetColumnContentWidth(RtDocument& doc, RtOffset offset, std::int32_t column) {
    std::int32_t width = kRtMinColumnWidth;
    for (const RtRange row : rtGetTableRows(doc, offset)) {
        const std::optional<RtRange> cell = rtGetCellInRow(doc, column, row.begin);
        // A row without this column has no say in its width. A cell without objects still asks for
        // its insets, left border and least width.
        if (!cell) continue;
        const RtParInfo& format = rtGetParInfoAtOffset(doc, row.begin);
        const std::int32_t around = 2 * rtBoundedDistance(format.table.cellInset) + kRtMinColumnWidth +
                                    rtGetCellBorders(format, rtColumnFlags(format, column)).left;
        width = std::max(width, around + rtGetEmbedContentWidth(doc, *cell, true));
    }
    return std::min(width, kRtMaxColumnWidth);
}

std::int32_t rtGetTableContentWidth(RtDocument& doc, RtOffset offset) {
    std::int32_t width = 0;
    for (std::int32_t column = 0; column < std::min(rtGetTableColumnCount(doc, offset), kRtMaxTabs); ++column)
        width += rtGetColumnContentWidth(doc, offset, column);
    return width;
}

std::int32_t rtGetWidestTable(RtDocument& doc) {
    std::int32_t widest = 0;
    for (const RtOffset start : tableStarts(doc)) widest = std::max(widest, rtGetTableContentWidth(doc, start));
    return widest;
}

bool rtShrinkTables(RtDocument& doc) {
    bool changed = false;
    // The call stands on the right of |=, which does not short-circuit, so every table is treated
    // even after one has changed.
    for (const RtOffset start : tableStarts(doc)) changed |= shrinkTable(doc, start);
    return changed;
}

void rtFitTablesToWidth(RtDocument& doc, RtDrawMode drawMode) {
    {
        // The scope ends before the redraw, so the caller's current text is back by then. The
        // walker makes each sub-document current in turn, which is why the same call serves for
        // all of them.
        const RtTextScope root(doc);
        rtShrinkTables(doc);
        for (RtSubdocWalker walk{doc}; walk.next();) rtShrinkTables(doc);
    }
    rtRedraw(doc, drawMode);
}

bool rtHasTable(RtDocument& doc) {
    const RtTextScope root(doc);
    // Stops at the first run inside a table. A run that begins at textSize has no text and is not
    // looked up.
    return std::ranges::any_of(
        doc.parRuns, [&](const RtRun& run) { return run.offset < doc.textSize && rtIsInTable(doc, run.offset); });
}

bool rtHasTooWideTable(RtDocument& doc) {
    const RtTextScope root(doc);
    // Looks at the main text alone, so a table that is too wide only inside a sub-document is not
    // reported, although rtNarrowTooWideTables would narrow it.
    return std::ranges::any_of(tableStarts(doc), [&](RtOffset start) { return isTooWide(doc, start); });
}

void rtNarrowTooWideTables(RtDocument& doc) {
    const RtTextScope root(doc);
    narrowTooWideTables(doc);
    for (RtSubdocWalker walk{doc}; walk.next();) narrowTooWideTables(doc);
}

void rtAutoSizeTableColumns(RtDocument& doc, RtRange range, bool useContent) {
    // Nothing is resized when the range begins outside a table, but the whole text is invalidated
    // either way.
    if (rtIsInTable(doc, range.begin)) ColumnSizer(doc, range, useContent).run();
    rtInvalidateRange(doc, 0, doc.textSize);
}

} // namespace quillet
