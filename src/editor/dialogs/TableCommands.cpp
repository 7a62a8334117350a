/*
 * Carries out the table commands on the engine's document. A command finds the selected cells,
 * runs its dialog and hands the result to one of the free functions, which turn it into engine
 * calls. The changes go through CTableCommand::change, which also drops the undo step and
 * refreshes the layout. Cell positions are offsets and indexes into the current text, so they have
 * to be looked up again once rows or columns have come or gone.
 */
#include "editor/dialogs/TableCommands.h"

#include "editor/dialogs/DTableDialog.h"
#include "model/text/MFormattedText.h"
#include "richtext/format/ParFormats.h"
#include "richtext/selection/Selection.h"
#include "richtext/table/TableEditing.h"
#include "richtext/table/Tables.h"
#include "shell/CTextCommand.h"

#include <algorithm>

namespace quillet {
namespace {

/// The engine's cell inset includes this much beside the padding.
constexpr int kBaseInset = 2;

/// The part of the selection that lies in a table.
struct SelectedCells {
    // The table is the whole table, while the range is the selection clipped to it. The row and
    // column numbers start at 0 and include both ends.
    RtRange table, range;
    int firstColumn = 0, lastColumn = 0;
    int firstRow = 0, lastRow = 0;
};

std::optional<SelectedCells> selectedCells(RtDocument& doc) {
    const RtRange selection = rtGetSelection(doc);
    // Either end of the selection may be the one inside. A selection that merely spans a table,
    // with both ends outside, yields nothing.
    const RtOffset inside = rtIsInTable(doc, selection.begin) ? selection.begin : selection.end;
    if (!rtIsInTable(doc, inside)) return {};

    const RtRange table = rtGetTableRange(doc, inside);
    // The end of a table lies just past it, so the last offset still inside is one less. With a
    // table at 100 to 200, a selection of 150 to 250 becomes 150 to 199.
    const RtRange range{std::max(selection.begin, table.begin), std::min(selection.end, table.end - 1)};
    // A selection running from column 3 of one row to column 1 of the next has its columns in
    // reverse, so they are sorted. Rows need no sorting because they grow with the offset.
    const auto [first, last] = std::minmax({rtGetTableColumn(doc, range.begin), rtGetTableColumn(doc, range.end)});
    return SelectedCells{table, range, first, last, rtGetTableRow(doc, range.begin), rtGetTableRow(doc, range.end)};
}

void setPadding(RtTableInfo& table, int padding) {
    constexpr std::uint32_t kBothHalves = 0x00010001;
    // The inset and the pair describe the same padding and must be set together. A padding of 3
    // gives an inset of 5 and the pair 0x00030003.
    table.cellInset = padding + kBaseInset;
    table.cellInsetPair = static_cast<std::uint32_t>(padding) * kBothHalves;
}

void setAlignment(RtTab& cell, const TableSettings& settings) {
    constexpr std::uint32_t kAlignmentBits = 0x00FF00FF, kRowShift = 16;
    // The column alignment goes into the lowest byte and the row alignment into the third; the
    // other bits of the word stay as they were.
    cell.tabKind = (cell.tabKind & ~kAlignmentBits) | static_cast<std::uint32_t>(settings.inRow) << kRowShift |
                   static_cast<std::uint32_t>(settings.inColumn);
}

void insertTable(RtDocument& doc, const TableSettings& settings) {
    RtTableInfo table{.columnCount = settings.columns,
                      .defaultColumnWidth = settings.columnWidth,
                      .rowHeight = settings.rowHeight,
                      .tableBorder = settings.tableBorders,
                      .defaultFill = colorCodeToEngineColor(settings.fillColor),
                      .defaultCellBorder = settings.cellBorders};
    setPadding(table, settings.cellPadding);
    table.borderColors.fill(colorCodeToEngineColor(settings.lineColor));
    rtInsertTable(doc, kRtSelection, table, settings.rows);

    // Alignment belongs to the cells and not to the table description, so it can be set only after
    // the table exists. This relies on the selection lying in the new table; if it does not, the
    // cells keep the engine's alignment.
    if (const auto cells = selectedCells(doc))
        rtApplyParInfo(doc, cells->table, [&](RtParInfo& row) {
            for (RtTab& cell : row.usedTabs()) setAlignment(cell, settings);
        });
}

TableSettings settingsOf(RtDocument& doc, const SelectedCells& cells) {
    // The first selected cell speaks for the whole selection, whatever the others look like.
    const RtParInfo& row = *rtGetTableParInfo(doc, cells.range.begin);
    const RtTab& cell = row.tab(cells.firstColumn);
    return {.rows = rtGetTableRowCount(doc, cells.range.begin),
            .columns = row.table.columnCount,
            .rowHeight = row.table.rowHeight,
            .columnWidth = cell.cellWidth(),
            .cellPadding = row.table.verticalInset(),
            .tableBorders = row.table.tableBorder,
            .cellBorders = cell.cellBorder(),
            .lineColor = engineColorToColorCode(row.table.borderColors[0]),
            .fillColor = cell.cellFill() == 0 ? ColorCode::White : engineColorToColorCode(cell.cellFill()),
            .inRow = cell.cellAlignment(),
            .inColumn = cell.kind()};
}

/// Applies only what differs from `old`, so that cells keep whatever else they differ in.
void modifyTable(RtDocument& doc, const SelectedCells& cells, const TableSettings& old, const TableSettings& now) {
    const auto columnsOf = [&](RtParInfo& row) {
        // Both column numbers are included, hence the 1: columns 1 to 3 make a span of three
        // cells.
        return std::span{row.tabs.edit()}.subspan(static_cast<std::size_t>(cells.firstColumn),
                                                  static_cast<std::size_t>(cells.lastColumn - cells.firstColumn + 1));
    };
    // These settings go to all rows of the table, the width and cell borders within the selected
    // columns, so that a column stays equally wide from top to bottom.
    rtApplyParInfo(doc, cells.table, [&](RtParInfo& row) {
        if (now.tableBorders != old.tableBorders) row.table.tableBorder = now.tableBorders;
        if (now.lineColor != old.lineColor) row.table.borderColors.fill(colorCodeToEngineColor(now.lineColor));
        if (now.cellPadding != old.cellPadding) setPadding(row.table, now.cellPadding);
        for (RtTab& cell : columnsOf(row)) {
            if (now.columnWidth != old.columnWidth) cell.tabPosition = now.columnWidth;
            if (now.cellBorders != old.cellBorders) cell.tabWord3 = now.cellBorders;
        }
    });
    // Row height, fill and alignment reach the selected rows only.
    rtApplyParInfo(doc, cells.range, [&](RtParInfo& row) {
        if (now.rowHeight != old.rowHeight) row.table.rowHeight = now.rowHeight;
        for (RtTab& cell : columnsOf(row)) {
            if (now.fillColor != old.fillColor) cell.tabWord4 = colorCodeToEngineColor(now.fillColor);
            // Both alignments are written at once, so changing one of them also gives the selected
            // cells the other as the dialog shows it.
            if (now.inRow != old.inRow || now.inColumn != old.inColumn) setAlignment(cell, now);
        }
    });
}

void insertCells(RtDocument& doc, const SelectedCells& cells, const DCellInsertDialog& dialog) {
    const bool before = dialog.insertBefore();
    // The model is a copy, because the row it comes from may change as columns are inserted.
    const RtTab model = rtGetTableParInfo(doc, cells.range.begin)->tab(before ? cells.firstColumn : cells.lastColumn);
    // The index stays the same for each insertion, since a new row or column pushes the earlier
    // ones along. After rows 1 and 2, each new row goes in at index 3.
    for (int n = 0; n < dialog.count(); ++n) {
        if (dialog.getKind() == DCellInsertDialog::Kind::Rows)
            rtInsertTableRow(doc, cells.table.begin, before ? cells.firstRow : cells.lastRow + 1);
        else
            rtInsertTableColumn(doc, cells.table.begin, before ? cells.firstColumn : cells.lastColumn + 1, model);
    }
}

void deleteCells(RtDocument& doc, const SelectedCells& cells, DCellDeleteDialog::Kind kind) {
    using enum DCellDeleteDialog::Kind;
    const RtOffset table = cells.table.begin;
    if (kind == Rows) {
        // Goes from last to first so that the remaining indexes stay valid. Deleting rows 1 to 3
        // upwards from 1 would shift row 2 into place 1 and skip it.
        for (int row = cells.lastRow; row >= cells.firstRow; --row) rtDeleteTableRow(doc, table, row);
        return;
    }
    // A whole table is removed by deleting all its columns.
    const int first = kind == Table ? 0 : cells.firstColumn;
    const int last = kind == Table ? rtGetTableColumnCount(doc, table) - 1 : cells.lastColumn;
    for (int column = last; column >= first; --column) rtDeleteTableColumn(doc, table, column);
}

class CTableCommand : public CTextCommand {
protected:
    using CTextCommand::CTextCommand;

    /// The text's undo step goes too, since its offsets no longer hold.
    void change(const std::function<void(RtDocument&)>& work) {
        area_.edit([&](MFormattedText& text) {
            work(*area_.document());
            text.clearUndo();
            text.markChanged();
            text.refreshLayout();
        });
    }

    void changeCells(const std::function<void(RtDocument&, const SelectedCells&)>& work) {
        // The selection is looked up afresh on each call, because an earlier Apply may have moved
        // the offsets. Nothing happens when it no longer lies in a table.
        if (const auto selected = cells()) change([&](RtDocument& doc) { work(doc, *selected); });
    }

    std::optional<SelectedCells> cells() const {
        return area_.hasText() ? selectedCells(*area_.document()) : std::nullopt;
    }
};

class CInsertTable final : public CTableCommand {
public:
    explicit CInsertTable(CRichTextWidget& area) : CTableCommand("Insert Table", area) {}

private:
    bool doIt() override {
        // The empty braces take the defaults of TableSettings: two rows and two columns, each 72
        // points wide.
        DTableDialog dialog{DTableDialog::Mode::Insert, {}};
        if (!dialog.run()) return false;
        change([&](RtDocument& doc) { insertTable(doc, dialog.settings()); });
        return true;
    }
};

class CModifyTable final : public CTableCommand {
public:
    explicit CModifyTable(CRichTextWidget& area) : CTableCommand("Modify Table", area) {}

private:
    bool doIt() override {
        // Found once and used for each Apply, which is possible because modifyTable changes
        // formats and leaves the text and its offsets alone.
        const auto selected = cells();
        if (!selected) return false;
        DTableDialog dialog{DTableDialog::Mode::Modify, settingsOf(*area_.document(), *selected)};
        // The starting point is read back from the widgets and not taken from the table. A value
        // that the widgets cannot show exactly, such as a line weight above 5, would otherwise
        // look like a change made by the user.
        TableSettings applied = dialog.settings();
        return dialog.runWithApply([&] {
            // The exchange keeps the last applied settings as the old ones, so a second Apply
            // sends just what has changed since the first.
            const TableSettings old = std::exchange(applied, dialog.settings());
            change([&](RtDocument& doc) { modifyTable(doc, *selected, old, applied); });
        });
    }
};

class CInsertCells final : public CTableCommand {
public:
    explicit CInsertCells(CRichTextWidget& area) : CTableCommand("Insert Cells", area) {}

private:
    bool doIt() override {
        DCellInsertDialog dialog;
        // Outside a table the dialog is not run at all.
        return cells() && dialog.runWithApply([&] {
            changeCells([&](RtDocument& doc, const SelectedCells& selected) { insertCells(doc, selected, dialog); });
        });
    }
};

class CDeleteCells final : public CTableCommand {
public:
    explicit CDeleteCells(CRichTextWidget& area) : CTableCommand("Delete Cells", area) {}

private:
    bool doIt() override {
        DCellDeleteDialog dialog;
        return cells() && dialog.runWithApply([&] {
            changeCells(
                [&](RtDocument& doc, const SelectedCells& selected) { deleteCells(doc, selected, dialog.getKind()); });
        });
    }
};

} // namespace

void registerTableCommands() {
    addTextCommand<CInsertTable>(Cmd::InsertTable);
    addTextCommand<CModifyTable>(Cmd::ModifyTable);
    addTextCommand<CInsertCells>(Cmd::InsertCells);
    addTextCommand<CDeleteCells>(Cmd::DeleteCells);
}

} // namespace quillet
