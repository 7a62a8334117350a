#pragma once

#include "objectstore/DbTypes.h"

#include <cstdint>

namespace quillet {

enum class EmbedDisplayMode : std::int16_t;

/// Device units to the inch: a unit is a point on every device.
inline constexpr int kRenderResolution = 72;

/// Embedded objects show what they print.
inline constexpr EmbedDisplayMode kNormalDisplay{1};

/// What a drawn text or picture shows: a `QuestionTag`, or `NodeTag::DisplayValue`. Only layout elements keep it.
using TextKind = DbTag;
inline constexpr TextKind kNoTextKind = 0;

/// The room that a text takes.
struct TextExtent {
    int height = 0;
    int ascent = 0; ///< From its top to its first baseline.

    int descent() const { return height - ascent; }
    /// The room for both side by side, with their first baselines level.
    TextExtent alignedWith(TextExtent other) const {
        const int above = ascent > other.ascent ? ascent : other.ascent;
        return {above + (descent() > other.descent() ? descent() : other.descent()), above};
    }

    bool operator==(const TextExtent&) const = default;
};

enum class TextAlign {
    Left,
    Center,
    Right,
    BottomLeft, ///< The text ends at the bottom of its area.
};

/// Where a mark is to be seen; the bits combine.
enum ShowFlag : unsigned {
    ShowOnScreen = 1,
    ShowOnPaper = 2,
    ShowInText = 4,
};
using ShowFlags = unsigned;

} // namespace quillet
