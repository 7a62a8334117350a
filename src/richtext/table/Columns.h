#pragma once

#include "richtext/format/ParInfo.h"

/// Where the columns of a table lie. Columns count from 0.
namespace quillet {

inline constexpr std::int32_t kRtMinColumnWidth = 12;

/// The cells of a row: fewer than its columns when some span several.
[[nodiscard]] std::int32_t rtCountTableCells(const RtParInfo& format);
[[nodiscard]] std::int32_t rtGetColumnWidth(const RtParInfo& format, std::int32_t column);
/// Makes `tableWidth` the sum of the cells' widths.
void rtSumColumnWidths(RtParInfo& format);

/// The width a table may take at `offset`: that of the page between the indents, or of the cell it would stand in.
/// With `insideEmbed`, a sub-document is as wide as the place where it is anchored.
[[nodiscard]] std::int32_t rtGetTableAvailWidth(RtDocument& doc, RtOffset offset, bool insideEmbed = true);

/// How far the paragraph's justification moves the table in an area of that width.
[[nodiscard]] std::int32_t rtGetTableAlignShift(const RtParInfo& format, std::int32_t availableWidth);

/// `area`, part `areaIndex` of the page area (-1 in a sub-document), between the page margins and the indents.
[[nodiscard]] RtRect rtGetParagraphRect(RtDocument& doc, const RtParInfo& format, std::int32_t areaIndex, RtRect area);

/// `paragraph`, as `rtGetParagraphRect` answers it, narrowed to one column of a left-justified table.
[[nodiscard]] RtRect rtGetColumnRect(const RtParInfo& format, std::int32_t column, RtRect paragraph);

} // namespace quillet
