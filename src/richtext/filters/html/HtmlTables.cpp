// The tables of a web page: a row is a paragraph, and tabs part its cells.

#include "richtext/document/Areas.h"
#include "richtext/document/Document.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/drawing/Colors.h"
#include "richtext/filters/html/HtmlImportFilter.h"
#include "richtext/subdoc/SubrefStack.h"
#include "richtext/subdoc/Subrefs.h"
#include "richtext/table/TableSizing.h"

namespace quillet {
namespace {

// Counts the tables open at once. The text of deeper ones flows into the cell around them.
constexpr std::size_t kDeepestTable = 8;
constexpr std::int32_t kWidestPadding = 72;
// The low byte of tabKind holds the justification, and the vertical alignment starts at bit 16, so
// each can be changed without the other.
constexpr std::uint32_t kJustificationBits = 0xFF;
constexpr int kVerticalAlignmentShift = 16;
/// A packed colour of 0 means no fill.
constexpr std::uint32_t kBlackFill = 0x010101;

/// The most cells in a row of the table whose opening tag `scanner` has just read.
std::int32_t countColumns(HtmlScanner scanner) {
    // The scanner is passed by value, so reading ahead leaves the page's own position alone. A
    // table without cells still gets one column.
    std::int32_t most = 1;
    std::int32_t inRow = 0;
    std::int32_t nested = 0;
    for (HtmlToken token = scanner.next(); token.kind != HtmlToken::Kind::End; token = scanner.next()) {
        const HtmlTag& tag = token.tag;
        // The count drops only at a closing table tag. An inner table raises it to 1 and its end
        // brings it back to 0; the next closing tag finds 0 and is the table's own.
        if (tag.name == u"table" && tag.closing && nested-- == 0) break;
        if (tag.name == u"table" && !tag.closing) ++nested;
        if (nested > 0) continue;
        if (tag.name == u"tr") inRow = 0;
        // Rows of 2 and 3 cells give 3, the widest row.
        if ((tag.name == u"td" || tag.name == u"th") && !tag.closing) most = std::max(most, ++inRow);
    }
    return std::min(most, kRtMaxTabs);
}

std::uint32_t borderOf(const HtmlTag& tag) {
    // A bare "border" means a width of 1, while "0" and percentages, which are negative, mean no
    // border.
    const std::int32_t width = tag.value(u"border").empty() ? 1 : tag.number(u"border");
    if (width <= 0) return 0;
    return rtUniformBorder(RtBorderStyle::Bevelled |
                           static_cast<std::uint8_t>(std::min<std::int32_t>(width, RtBorderStyle::WidthMask)));
}

RtCellAlignment verticalAlignmentOf(const HtmlTag& tag) {
    const std::u16string value = tag.keyword(u"valign");
    if (value == u"baseline") return RtCellAlignment::Baseline;
    // Testing the end of the word also accepts "absbottom" and, below, "absmiddle".
    if (value.ends_with(u"bottom")) return RtCellAlignment::Bottom;
    return value.ends_with(u"middle") || value == u"center" ? RtCellAlignment::Center : RtCellAlignment::Top;
}

void justify(RtTab& cell, RtJustification justification) {
    // Stored plus one, so a justification numbered 0 still leaves a byte that is not zero.
    cell.tabKind = (cell.tabKind & ~kJustificationBits) | (static_cast<std::uint32_t>(justification) + 1);
}

} // namespace

// Returns false only for tags that have nothing to do with tables. Rows and cells outside a table
// are consumed without effect.
bool HtmlImportFilter::tableTag(const HtmlTag& tag) {
    const bool isCell = tag.name == u"td" || tag.name == u"th";
    if (!isCell && tag.name != u"tr" && tag.name != u"table") return false;
    finishTitle();
    if (tag.name == u"table" && !tag.closing) {
        openTable(tag);
    } else if (!inTable()) {
        return true;
    } else if (tables_.back().ignoredTables > 0) {
        // Only a closing tag gets here, as opening ones went to openTable. The rows and cells of
        // an ignored table leave just a blank, which keeps their texts apart.
        if (tag.name == u"table") --tables_.back().ignoredTables;
        addText(u" ");
    } else if (tag.name == u"table") {
        closeTable();
    } else if (tag.closing) {
        isCell ? leaveCell() : finishRow();
    } else {
        isCell ? openCell(tag) : openRow(tag);
    }
    return true;
}

void HtmlImportFilter::openTable(const HtmlTag& tag) {
    // A second table tag before any row adds no level; it describes the open table anew.
    if (inTable() && !tables_.back().hasRows) return describeTable(tag);
    if (tables_.size() == kDeepestTable) {
        // Counted so that the matching closing tag is not taken for the end of the table that is
        // really open.
        ++tables_.back().ignoredTables;
        return;
    }
    closeAnchor();
    // A table between two cells needs a cell to stand in, so one is opened for it.
    if (inTable() && !takesText()) openCell({});
    applyParagraph();
    // An inner table gets a text of its own, inserted at the end of the current one; closeTable
    // returns to the parent.
    if (inTable()) {
        noteContent();
        editAtEnd([](RtDocument& doc) {
            RtSubrefPtr nested = rtNewSubref();
            nested->item().textFlags = RtAttr::NoEndLine;
            nested->item().itemFlags |= RtSubrefFlag::HoldsTable;
            rtInsertSubref(doc, std::move(nested), doc.textSize, true);
        });
    }

    RtParInfo format = document().globals.defaultParagraph;
    if (!inTable()) format.leftIndent = paragraph_.leftIndent;
    // The tag's own alignment wins. Without one, an inner table stands at the left and an outer
    // one follows the block around it.
    format.justification = tag.has(u"align") ? alignmentOf(tag) : inTable() ? RtJustification::Left : blockAlignment_;
    if (tag.has(u"align") && format.justification == RtJustification::Left) noteAround(RtNameRecord::TableAlignment);
    format.tabCount = format.table.columnCount = countColumns(scanner_);
    format.table.tableID = rtNextRecordID(document());
    // Percentages are negative, so this limits them to 100%: "150%" becomes -100.
    format.table.tableWidth = std::max(tag.number(u"width"), -100);
    // Keeps the state around the table. leaveCell restores the format after each cell, closeTable
    // the list depths at the end.
    tables_.push_back({.format = format,
                       .start = currentTextOffset(),
                       .savedCount = saved_.size(),
                       .outside = format_,
                       .listDepth = listDepth_,
                       .definitionDepth = definitionDepth_});
    // Must follow the push, because describeTable works on the last entry of tables_.
    describeTable(tag);
}

void HtmlImportFilter::describeTable(const HtmlTag& tag) {
    RtParInfo& format = tables_.back().format;
    RtTableInfo& table = format.table;
    RtTab cell = RtTab::at(0);
    describeCell(tag, cell);
    // Undoes what "align" on the table tag did to the cell: there it places the table and not the
    // text in it.
    justify(cell, RtJustification::Left);
    table.tableBorder = table.defaultCellBorder = cell.cellBorder();
    table.defaultFill = cell.cellFill();
    // A missing "cellspacing" reads as 0 and is raised to 1.
    table.borderGap = std::clamp(tag.number(u"cellspacing"), 1, kWidestPadding);
    table.cellInset = std::clamp(tag.number(u"cellpadding"), 0, kWidestPadding);
    // Gives every column the same cell, so openRow can take the first one as its model.
    std::ranges::fill(format.usedTabs(), cell);
}

/// What the tag leaves out stays as the row or the table has it.
void HtmlImportFilter::describeCell(const HtmlTag& tag, RtTab& cell) {
    if (tag.has(u"valign"))
        cell.tabKind = (cell.tabKind & kJustificationBits) | static_cast<std::uint32_t>(verticalAlignmentOf(tag))
                                                                 << kVerticalAlignmentShift;
    if (const std::optional<RtJustification> alignment = textAlignmentOf(tag)) justify(cell, *alignment);
    if (tag.has(u"border")) cell.tabWord3 = borderOf(tag);
    if (const std::optional<RtColor> fill = colourOf(tag, u"bgcolor"))
        cell.tabWord4 = *fill == gfx::kBlack ? kBlackFill : rtPackColor(*fill);
}

void HtmlImportFilter::closeTable() {
    // The last row needs the table's entry, so it is finished before the entry is removed.
    finishRow();
    const Table table = std::move(tables_.back());
    tables_.pop_back();
    listDepth_ = table.listDepth;
    definitionDepth_ = table.definitionDepth;
    const RtRange range{table.start, currentTextOffset()};
    // After the pop the size of tables_ is the depth, 0 for an outermost table. The current text
    // is recorded here, before the selection below goes back to the parent.
    if (!range.empty()) finishedTables_.push_back({document().currentSubref, range, tables_.size()});

    atBlockStart_ = false;
    afterBlank_ = true;
    lineEnds_ = inTable() ? 0 : 1;
    if (inTable())
        editAtEnd([](RtDocument& doc) { rtSelectInSubref(doc, doc.currentSubref->parent, 0, 0); });
    else
        paragraphStart_ = currentTextOffset();
}

void HtmlImportFilter::openRow(const HtmlTag& tag) {
    // Rows may lack their closing tag, so a new one ends the one before.
    finishRow();
    Table& table = tables_.back();
    table.hasRows = table.rowIsOpen = true;
    table.rowStart = currentTextOffset();
    table.rowHeight = 0;
    table.rowDefaults = table.format.tab(0);
    describeCell(tag, table.rowDefaults);
}

void HtmlImportFilter::finishRow() {
    leaveCell();
    Table& table = tables_.back();
    table.rowIsOpen = false;
    // A row without cells leaves no paragraph.
    if (table.cells.empty()) return;

    RtParInfo row = table.format;
    row.table.rowHeight = table.rowHeight;
    prepareContent();
    // Fills a short row up, so that each row has one tab character fewer than the table has
    // columns: with 2 cells of 3, one more tab is inserted.
    while (std::ssize(table.cells) < row.tabCount) {
        table.cells.push_back(table.rowDefaults);
        insertChar(document().globals.tabChar);
    }
    insertChar(document().globals.paragraphEndChar);
    // Empties the list for the next row. The copy fits because openCell never adds more cells than
    // there are tabs.
    std::ranges::copy(std::exchange(table.cells, {}), row.tabs.edit().begin());
    setParagraph(row, table.rowStart);
}

void HtmlImportFilter::openCell(const HtmlTag& tag) {
    // A cell without a row tag opens its own row.
    if (!tables_.back().rowIsOpen) openRow({});
    leaveCell();
    Table& table = tables_.back();
    // A cell beyond the last column gets no column; its text goes on in the last cell after a
    // blank.
    if (std::ssize(table.cells) == table.format.tabCount) return addText(u" ");
    prepareContent();
    if (!table.cells.empty()) insertChar(document().globals.tabChar);

    // Starts from the row's defaults, and the tag then overrides what it names.
    RtTab& cell = table.cells.emplace_back(table.rowDefaults);
    describeCell(tag, cell);
    cell.tabPosition = std::max(tag.number(u"width"), 0);
    // The tallest cell sets the height of the row. Percentages are negative and so have no
    // influence.
    table.rowHeight = std::max(table.rowHeight, tag.number(u"height"));
    // Spans are only noted; the cell still takes a single column.
    if (tag.number(u"colspan") > 1) noteAround(RtNameRecord::ColumnSpan);
    if (tag.number(u"rowspan") > 1) noteAround(RtNameRecord::RowSpan);
    // Has to come after leaveCell, which resets format_ to the format outside the table.
    if (tag.name == u"th") format_.style.item(RtStyleItem::Bold) = kRtItemOn;
    ++table.emptyCells;
    atBlockStart_ = afterBlank_ = true;
    lineEnds_ = 0;
}

/// Closes whatever the cell has left open.
void HtmlImportFilter::leaveCell() {
    const Table& table = tables_.back();
    closeAnchor();
    // Drops the formats saved since the table was opened, so tags left open in one cell do not
    // reach the next.
    saved_.resize(table.savedCount);
    format_ = table.outside;
    formatIsDue_ = true;
    listDepth_ = definitionDepth_ = 0;
    preformatted_ = false;
    afterBlank_ = true;
}

/// In a table it is the cell that is aligned.
void HtmlImportFilter::align(RtJustification alignment) {
    if (!inTable())
        paragraph_.justification = alignment;
    else if (!tables_.back().cells.empty())
        justify(tables_.back().cells.back(), alignment);
}

void HtmlImportFilter::noteAround(std::int32_t kind) {
    // Covers one position on each side of the current one: 9 to 11 at offset 10, and 0 to 1 at the
    // very start.
    addNameRecord(kind, {std::max(currentTextOffset() - 1, 0), currentTextOffset() + 1}, {}, false);
}

/// A column needs room for the tables in it, and they can only be fitted once its width is known.
void HtmlImportFilter::completeTables() {
    RtDocument& doc = document();
    const auto sizeColumns = [&](bool fitToPage) {
        for (const FinishedTable& table : finishedTables_) {
            // Each table's range counts in its own text, which is made current for the call.
            const RtTextScope scope{doc, table.text};
            rtAutoSizeTableColumns(doc, table.range, fitToPage);
        }
    };
    // Inner tables are finished first and so stand first in the list, which gives an outer column
    // the sizes of the tables in it.
    sizeColumns(false);
    // The second pass runs the other way, outermost first, because an inner table is fitted to a
    // column whose width must be settled. The stable sort keeps tables of equal depth in order.
    std::ranges::stable_sort(finishedTables_, {}, &FinishedTable::depth);
    if (availableWidth_ > 0) sizeColumns(true);
}

} // namespace quillet
