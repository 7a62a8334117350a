#pragma once

#include "platform/gfx/Geometry.h"

#include <array>
#include <cstdint>

namespace quillet::gfx {

/// An 8 x 8 tile of one point per bit, the top bit leftmost. Set bits take the foreground colour.
struct Pattern {
    std::array<std::uint8_t, 8> rows{};

    friend bool operator==(const Pattern&, const Pattern&) = default;
};

inline constexpr Pattern kSolidPattern{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
inline constexpr Pattern kEmptyPattern{};
inline constexpr Pattern kDarkGrayPattern{{0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}};
inline constexpr Pattern kGrayPattern{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
inline constexpr Pattern kLightGrayPattern{{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}};

inline constexpr Pattern kHorizontalHatch{{0xFF, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr Pattern kVerticalHatch{{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}};
inline constexpr Pattern kFallingHatch{{0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}};
inline constexpr Pattern kRisingHatch{{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}};
inline constexpr Pattern kCrossHatch{{0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}};
inline constexpr Pattern kDiagonalCrossHatch{{0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}};

/// How ink meets what is already there. "Blank" is a pattern's clear bits, the room between letters, an image's white.
enum class Transfer : std::uint8_t {
    Copy,   ///< blank takes the background colour (in an image it stays white)
    Over,   ///< blank leaves what is there
    Invert, ///< ink inverts what is there, so drawing twice leaves no trace; on paper it counts as Over
    Dim,    ///< as Over, half way to the background colour
};

enum class LineStyle : std::uint8_t { Solid, Dashed, Dotted };

/// The pen hangs to the right of and below its position. One without width or height draws no lines or frames.
struct Pen {
    Size size{1, 1};
    Pattern pattern = kSolidPattern;
    Transfer mode = Transfer::Copy;
    LineStyle style = LineStyle::Solid;

    friend bool operator==(const Pen&, const Pen&) = default;
};

} // namespace quillet::gfx
