#pragma once

#include "richtext/document/Types.h"

#include <span>

/// A row is laid out cell by cell: each cell's text is broken into lines inside its column, and every cell starts
/// again at the top of the row. The block layout brackets the lines of a row with these calls.
namespace quillet {

struct RtLayoutState;
struct RtLineRecord;
struct RtParInfo;

enum class RtTableStep : std::int8_t {
    StartRow, ///< `available` is the row's rectangle between its indents
    NextLine, ///< a line of the row has been accepted and another follows
    EndRow,   ///< the row's last line has been accepted: `available` then starts below the row
};

/// Sets `available`, `cellWord` and the cell's values in `state` for the next line.
void rtLayoutTableCell(RtDocument& doc, RtTableStep step, RtLayoutState& state);

/// Marks the line just built with its cell's edges and makes room for their borders. After the last cell of a row it
/// also aligns the cells that share a baseline and applies the least row height.
void rtFinishTableRowLine(RtDocument& doc, RtLayoutState& state);

/// Where the lines of the cell that holds `piece` stand across: its column less the cell's share of the borders on
/// either side. A row that reads right to left mirrors each line within it.
[[nodiscard]] RtRect rtGetCellLineBounds(RtDocument& doc, const RtLineRecord& piece, const RtParInfo& format);

/// What the pieces cover, with the room around the lines of cells. A piece without width counts too.
[[nodiscard]] RtRect rtUnionPieces(std::span<const RtLineRecord> pieces);

struct RtPieceUnion {
    RtRect rect{};
    std::int32_t count = 0;
};
/// The pieces from the first up to the end of its paragraph, and what they cover.
[[nodiscard]] RtPieceUnion rtUnionParagraphPieces(std::span<const RtLineRecord> pieces);

} // namespace quillet
