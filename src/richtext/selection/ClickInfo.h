#pragma once

#include "richtext/selection/SelectPoint.h"

#include <cstdint>

namespace quillet {

/// A mouse event as it is offered to the style that was pressed.
struct RtClickInfo {
    RtTrackPhase phase{};
    RtSelectPoint pressed; ///< Where the selection starts; the style walker stands on its piece.
    RtSelectPoint hit;     ///< Where the mouse is now.
    RtModifiers modifiers = 0;
    std::int32_t value = 0; ///< As handed to `rtTrackClick`.
};

} // namespace quillet
