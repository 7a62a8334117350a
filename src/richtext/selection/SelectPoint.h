#pragma once

#include "platform/gfx/Geometry.h"

#include <cstdint>

namespace quillet {

struct RtSubref;

/// Bits of `RtSelectPoint::pointFlags`.
namespace RtPointFlag {
inline constexpr std::uint16_t Dirty = 0x1;       ///< `line` and `hpos` must be recomputed.
inline constexpr std::uint16_t AtLineEnd = 0x2;   ///< At a wrap, the point ends the upper line.
inline constexpr std::uint16_t UnitDrag = 0x4;    ///< Set while a unit selection is in progress.
inline constexpr std::uint16_t PhraseDrag = 0x8;  ///< That unit is a phrase.
inline constexpr std::uint16_t Unit = 0x10;       ///< The point belongs to a unit selection.
inline constexpr std::uint16_t StyleClick = 0x20; ///< The style under the point takes clicks itself.
inline constexpr std::uint16_t Lasting = 0x3C;    ///< The bits that survive a recomputation.
} // namespace RtPointFlag

/// One end of a selected range, or the insertion point.
struct RtSelectPoint {
    std::int32_t offset = 0;
    RtSubref* subref = nullptr; ///< Names the text the point is in (null: the root text). Compared, never followed.
    std::int32_t unitBegin = 0; ///< The selection unit around the point.
    std::int32_t unitEnd = 0;
    gfx::Point hitPoint{}; ///< The document point of the hit test that made the point.
    std::int32_t line = 0; ///< Index of the point's line piece in its text block.
    std::uint16_t pointFlags = 0;
    std::int32_t pieceStart = 0; ///< Offset at which the piece under `hitPoint` begins.
    std::int32_t hpos = 0;       ///< Distance from the piece's left edge.
    std::int32_t hposWanted = 0; ///< The distance that vertical movement aims for.

    bool operator==(const RtSelectPoint&) const = default;
};

/// A word of `RtSelect` bits, passed with clicks, keys and `rtSetSelection`.
using RtModifiers = std::uint16_t;

namespace RtSelect {
inline constexpr RtModifiers Extend = 0x1; ///< Extend from the anchor instead of starting anew.
inline constexpr RtModifiers Word = 0x2;
inline constexpr RtModifiers Paragraph = 0x4;
inline constexpr RtModifiers Line = 0x8;
inline constexpr RtModifiers UnitInProgress = 0x10; ///< Keep the anchor unit.
inline constexpr RtModifiers AddRange = 0x20;
inline constexpr RtModifiers StyleRun = 0x40;
inline constexpr RtModifiers Phrase = 0x80;
inline constexpr RtModifiers Character = 0x100; ///< Hit the character under the point, not the nearest edge.
inline constexpr RtModifiers WordMove = 0x200;  ///< Arrow keys move by words.
inline constexpr RtModifiers Keyboard = 0x4000; ///< Move the end that lies away from the anchor.
inline constexpr RtModifiers NoHooks = 0x8000;  ///< Neither styles nor links are offered the click.
inline constexpr RtModifiers AnyUnit = Word | Paragraph | Line | StyleRun | Phrase;
} // namespace RtSelect

/// What the caret hook is asked to do.
enum class RtCaretVerb : std::int16_t {
    Blink = 1, ///< Idle, and the blink is due: toggle.
    Idle = 2,  ///< Idle, and the blink is not due.
    Show = 3,
    Hide = 4,
    ForceHide = 5,
    Deactivate = 6,
    Restore = 7,  ///< A drawing pass or scroll puts the caret back.
    Activate = 8, ///< The caret has a new place, or the document became active.
    Scrolled = 9,
};

enum class RtTrackPhase : std::int16_t { Press = 0, Drag = 1, Release = 2 };

/// How the hit-test hook chooses its offset.
struct RtHitOptions {
    bool character = false; ///< The character under the point, instead of the nearest edge.
    bool raw = false;       ///< Leave an offset inside a cluster or hidden text where it is.
};

} // namespace quillet
