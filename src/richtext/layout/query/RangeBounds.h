#pragma once

#include "richtext/document/Types.h"
#include "richtext/layout/Shape.h"

#include <optional>
#include <span>

namespace quillet {

struct RtLineRecord;
struct RtTextBlock;

struct RtRangeBounds {
    RtRect rect{};
    std::int32_t descent = 0; ///< of the first line
};

/// The rectangle around a range, or around all selected ranges when none is given.
[[nodiscard]] RtRangeBounds rtGetRangeBounds(RtDocument& doc, std::optional<RtRange> range, bool unscroll = false,
                                             bool scale = false);

/// The rectangle of the part of `range` that lies in `piece`, a record of `block`.
[[nodiscard]] RtRect rtGetPieceRangeRect(RtDocument& doc, RtTextBlock& block, const RtLineRecord& piece, RtRange range);

/// The area, in window coordinates, that `ranges` (by default the selection) would be highlighted in.
[[nodiscard]] RtShape rtGetHighlightRegion(RtDocument& doc, std::span<const RtRange> ranges = {});

/// What lies under a point.
namespace RtPointClass {
inline constexpr unsigned Visible = 0x1;
inline constexpr unsigned InPageArea = 0x2;
inline constexpr unsigned InExclusion = 0x4;
inline constexpr unsigned InText = 0x8; ///< in the page area and above the bottom of the text
inline constexpr unsigned BetweenPages = 0x10;
inline constexpr unsigned LeftOfText = 0x20;
inline constexpr unsigned RightOfText = 0x40;
inline constexpr unsigned AboveText = 0x80;
inline constexpr unsigned BelowText = 0x100;
inline constexpr unsigned LinkSource = 0x200;
inline constexpr unsigned LinkTarget = 0x400;
inline constexpr unsigned TableCell = 0x800;
} // namespace RtPointClass

/// The RtPointClass bits of a window point.
[[nodiscard]] unsigned rtClassifyPoint(RtDocument& doc, RtPoint point, RtPoint extraOffset = {});

/// One repetition of the page area.
struct RtPageRepetition {
    std::int32_t index = 0;
    RtPoint offset{};       ///< of this page from the first
    RtPoint step{};         ///< from one page to the next
    std::int32_t limit = 0; ///< no page begins below this
};

/// The repeated page under a document point (with `unscroll`, under a scrolled point).
[[nodiscard]] RtPageRepetition rtPageIndexAtPoint(const RtDocument& doc, RtPoint point, bool unscroll = false);

struct RtPagePart {
    int number = 0; ///< 1-based part of the page area; 0 for none
    bool betweenPages = false;
};

/// The part of the page area under a window point.
[[nodiscard]] RtPagePart rtPagePartAtPoint(RtDocument& doc, RtPoint point, RtPoint extraOffset = {});

} // namespace quillet
