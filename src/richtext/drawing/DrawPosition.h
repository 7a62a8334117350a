#pragma once

#include "richtext/document/Types.h"

namespace quillet {

/// Where a piece of text is drawn, in the coordinates of the port.
struct RtDrawPosition {
    RtPoint from{};          ///< The pen on the baseline before the piece.
    RtPoint to{};            ///< The pen after it, set by whoever draws it.
    std::int32_t ascent = 0; ///< Of the line.
    std::int32_t descent = 0;
    std::int32_t justifyExtra = 0; ///< The width, not scaled, that full justification spreads over the piece.
    std::uint16_t pieceFlags = 0;  ///< `RtPiece` bits.
};

} // namespace quillet
