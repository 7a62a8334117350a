#pragma once

#include "richtext/format/ParInfo.h"

#include <functional>
#include <optional>
#include <string_view>

/// Changing the tables of the current text. Rows and columns count from 0, `kRtSelection` stands for the insertion
/// point, and an offset outside any table changes nothing.
namespace quillet {

/// Inserts an empty table and puts the insertion point in its first cell. Inside a cell, the new table goes into a
/// sub-document of its own, which is left entered.
void rtInsertTable(RtDocument& doc, RtOffset offset, const RtTableInfo& table, std::int32_t rows,
                   RtDrawMode drawMode = RtDrawMode::None);

/// Inserts an empty column before `column`, or after the last one, unless the table is as wide as can be.
void rtInsertTableColumn(RtDocument& doc, RtOffset offset, std::int32_t column, const RtTab& entry,
                         RtDrawMode drawMode = RtDrawMode::None);
/// Inserts an empty row before `row`, or after the last one.
void rtInsertTableRow(RtDocument& doc, RtOffset offset, std::int32_t row, RtDrawMode drawMode = RtDrawMode::None);

/// Deleting the only column deletes the table.
void rtDeleteTableColumn(RtDocument& doc, RtOffset offset, std::int32_t column, RtDrawMode drawMode = RtDrawMode::None);
/// The only row is never deleted.
void rtDeleteTableRow(RtDocument& doc, RtOffset offset, std::int32_t row, RtDrawMode drawMode = RtDrawMode::None);

/// What deleting `range` (by default the selection) may remove: inside a table, cells are emptied but stay.
[[nodiscard]] RtRangeList rtGetTableDeleteRanges(RtDocument& doc, std::optional<RtRange> range);

/// Keeps a deletion that starts in a cell inside that cell. True when `range` had to change.
bool rtClipToTableCell(RtDocument& doc, RtRange& range);

/// Moves the insertion point to the start of the next cell, or back to the end of the previous one.
void rtMoveToAdjacentCell(RtDocument& doc, bool backward);

/// Inserts `part` of a text at `offset`, in a cell or else outside the table, and answers the offset after it.
using RtCellFiller = std::function<RtOffset(RtRange part, RtOffset offset, bool inCell)>;

/// Spreads `text` over the cells from `offset` on: a tab leads to the next cell, a paragraph end to the next row, and
/// what the table cannot take goes after it. Answers the offset after the last part.
RtOffset rtPasteIntoTableCells(RtDocument& doc, RtOffset offset, std::u16string_view text, const RtCellFiller& insert);

/// Makes whole rows of the partial ones at the two ends of a copied range. `firstColumn` is the column in which the
/// copy began, where that is known.
void rtRepairCopiedTables(RtDocument& doc, std::optional<std::int32_t> firstColumn = {});

/// Makes the selection an insertion point that types in the style of its place, without drawing.
void rtPlaceCaret(RtDocument& doc, RtOffset offset);

} // namespace quillet
