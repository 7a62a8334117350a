#pragma once

#include "richtext/document/TextBlock.h"

/// The geometry of a block's line records.
namespace quillet {

struct RtSelectPoint;

/// Rebuilds the block's bounds from its lines, which are mirrored for a text direction that changed.
void rtComputeBlockBounds(RtDocument& doc, RtTextBlock& block);

struct RtLineBounds {
    std::int32_t x = 0; ///< Of the point.
    RtRect rect{};      ///< Of its whole line.
    std::int16_t descent = 0;
};
/// Where a computed selection point lies in its block.
[[nodiscard]] RtLineBounds rtGetLineBounds(const RtTextBlock& block, const RtSelectPoint& point);

/// Gives a block for which the pages have no room one placeholder line just below them.
void rtPlaceBlockBelowPage(RtDocument& doc, RtTextBlock& block, std::int32_t area);

/// Moves the lines of each table cell to the cell's top, middle or bottom, as its column asks.
void rtAlignTableCellLines(RtDocument& doc, RtTextBlock& block);

} // namespace quillet
