#pragma once

#include "richtext/layout/LayoutState.h"

namespace quillet {

struct RtParInfo;
struct RtSubrefItem;

/// The vertical extent of a line, grown piece by piece.
struct RtLineHeight {
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::int32_t leading = 0;
};

/// Makes room in `line` for a piece in the walker's style, or for the box of `object`. Answers how far the piece's
/// baseline lies above the line's.
std::int32_t rtAddPieceHeight(RtDocument& doc, RtLayoutState& state, RtLineHeight& line,
                              const RtSubrefItem* object = nullptr);

struct RtLineMetrics {
    std::int32_t height = 0;
    std::int32_t descent = 0; ///< from the baseline to the bottom
};

/// The line's extent under the paragraph's rules for the least height.
[[nodiscard]] RtLineMetrics rtGetLineMetrics(const RtLineHeight& line, const RtParInfo& paragraph);

/// A paragraph's distance, limited so that no stored value can overflow a coordinate.
[[nodiscard]] constexpr std::int32_t rtBoundedDistance(std::int32_t distance) {
    constexpr std::int32_t kLimit = 0x7FFF;
    return distance < -kLimit ? -kLimit : distance > kLimit ? kLimit : distance;
}

} // namespace quillet
