#pragma once

#include "platform/gfx/Geometry.h"

#include <optional>

namespace quillet {

/// The smallest side that a plot canvas may be given.
inline constexpr int kSmallestPlotSide = 20;

/// Asks for the plot canvas's new width and height, starting from `now`; nothing when cancelled. OK stays disabled
/// while either side is below the smallest.
[[nodiscard]] std::optional<gfx::Size> askPlotSize(gfx::Size now);

} // namespace quillet
