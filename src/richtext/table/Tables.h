#pragma once

#include "richtext/format/ParInfo.h"

#include <optional>
#include <vector>

/// Finding one's way in the tables of the current text. Rows and columns count from 0, and `kRtSelection` stands for
/// the insertion point.
namespace quillet {

[[nodiscard]] bool rtIsInTable(RtDocument& doc, RtOffset offset);
/// The format of the row at `offset`; null outside tables.
[[nodiscard]] RtParInfo* rtGetTableParInfo(RtDocument& doc, RtOffset offset);

/// All rows of the table at `offset`; {0, 0} outside tables.
[[nodiscard]] RtRange rtGetTableRange(RtDocument& doc, RtOffset offset);

/// These answer -1 outside tables. `rowRange`, when given, receives the row with its paragraph end.
[[nodiscard]] std::int32_t rtGetTableColumn(RtDocument& doc, RtOffset offset);
std::int32_t rtGetTableRow(RtDocument& doc, RtOffset offset, RtRange* rowRange = nullptr);

/// These answer 0 outside tables.
[[nodiscard]] std::int32_t rtGetTableColumnCount(RtDocument& doc, RtOffset offset);
[[nodiscard]] std::int32_t rtGetTableRowCount(RtDocument& doc, RtOffset offset);

/// The text of the cell at `offset`, without the separator that ends it.
[[nodiscard]] std::optional<RtRange> rtGetTableCell(RtDocument& doc, RtOffset offset);

/// The text of a cell of the row that starts at `rowStart`; nothing when the row has too few cells.
[[nodiscard]] std::optional<RtRange> rtGetCellInRow(RtDocument& doc, std::int32_t column, RtOffset rowStart);

/// A row of the table at `offset`, with its paragraph end. Past the last row, the empty range at the table's end.
[[nodiscard]] RtRange rtGetRowRange(RtDocument& doc, std::int32_t row, RtOffset offset);

/// Every row of the table at `offset`; none outside tables.
[[nodiscard]] std::vector<RtRange> rtGetTableRows(RtDocument& doc, RtOffset offset);

/// The position after the next cell separator, or with `rowsOnly` after the next paragraph end; at most the text size.
[[nodiscard]] RtOffset rtNextCellStart(RtDocument& doc, RtOffset offset, bool rowsOnly = false);

struct RtTableHit {
    std::int32_t column = 0; ///< from 1
    RtRange range{};         ///< the cell's text
    RtRect rect{};           ///< in document coordinates
};

/// The cell of the current text under a point in document coordinates.
[[nodiscard]] std::optional<RtTableHit> rtFindTableCell(RtDocument& doc, RtPoint point);
/// The cell under a point of the window, in whichever text lies there.
[[nodiscard]] std::optional<RtTableHit> rtHitTableCell(RtDocument& doc, RtPoint point);

} // namespace quillet
