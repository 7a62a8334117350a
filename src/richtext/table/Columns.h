#pragma once

#include "richtext/format/ParInfo.h"

/// Where the columns of a table lie. Columns count from 0.
namespace quillet {

inline constexpr std::int32_t kRtMinColumnWidth = 12;
inline constexpr std::int32_t kRtMaxColumnWidth = 0x7FFF;

/// The cells of a row: fewer than its columns when some span several.
[[nodiscard]] std::int32_t rtCountTableCells(const RtParInfo& format);
/// The entry of a cell; an empty one for a cell that the row's text has but its format does not.
[[nodiscard]] RtTab rtGetColumnEntry(const RtParInfo& format, std::int32_t column);
[[nodiscard]] std::int32_t rtGetColumnWidth(const RtParInfo& format, std::int32_t column);
/// The width of a cell that has none of its own, in a row of `rowWidth`.
[[nodiscard]] std::int32_t rtDefaultColumnWidth(const RtParInfo& format, std::int32_t rowWidth);
/// The width that a table's `tableWidth` asks for where `available` is to be had.
[[nodiscard]] std::int32_t rtResolveTableWidth(const RtTableInfo& table, std::int32_t available);
/// Makes `tableWidth` the sum of the cells' widths.
void rtSumColumnWidths(RtParInfo& format);

/// The width a table may take at `offset`: that of the page between the indents or, in a sub-document that stands in a
/// cell, that of the cell. Without `insideEmbed`, it is the cell at `offset` itself that counts.
[[nodiscard]] std::int32_t rtGetTableAvailWidth(RtDocument& doc, RtOffset offset, bool insideEmbed = true);

/// How far the paragraph's justification moves the table in an area of that width.
[[nodiscard]] std::int32_t rtGetTableAlignShift(const RtParInfo& format, std::int32_t availableWidth);

/// `area`, part `areaIndex` of the page area (-1 in a sub-document), between the page margins and the indents.
[[nodiscard]] RtRect rtGetParagraphRect(RtDocument& doc, const RtParInfo& format, std::int32_t areaIndex, RtRect area);

/// `paragraph`, as `rtGetParagraphRect` answers it, narrowed to one column of a left-justified table.
[[nodiscard]] RtRect rtGetColumnRect(const RtParInfo& format, std::int32_t column, RtRect paragraph);

} // namespace quillet
