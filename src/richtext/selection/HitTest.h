#pragma once

#include "richtext/document/Types.h"
#include "richtext/selection/SelectPoint.h"

#include <optional>

namespace quillet {

struct RtTextBlock;

/// A window point in document coordinates: unscaled, and moved by the scroll origin and `extraOffset`.
[[nodiscard]] RtPoint rtPointToDocument(const RtDocument& doc, RtPoint windowPoint, RtPoint extraOffset = {});
[[nodiscard]] RtPoint rtPointToWindow(const RtDocument& doc, RtPoint documentPoint);

/// A line piece of the current text.
struct RtLineHit {
    std::int32_t block = 0;
    std::int32_t piece = 0;
    bool exact = false; ///< The point lies on the piece's line, not merely nearest to it.
};

/// The piece under a document point, or the nearest one. Empty when all text is hidden.
[[nodiscard]] std::optional<RtLineHit> rtFindLineAtPoint(RtDocument& doc, RtPoint point);

/// The default hit-test hook: the selection point for a document point, which is first clamped into the text's area.
[[nodiscard]] RtSelectPoint rtFindOffsetAtPoint(RtDocument& doc, RtPoint point, RtHitOptions options = {});

/// Recomputes `line`, `hpos` and `hposWanted` from the point's offset, laying its block out when needed.
void rtComputeSelectPoint(RtDocument& doc, RtSelectPoint& point);

/// The horizontal document coordinate of a computed point of `block`.
[[nodiscard]] std::int32_t rtPointHPos(const RtTextBlock& block, const RtSelectPoint& point);

} // namespace quillet
