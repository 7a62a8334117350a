#pragma once

#include "richtext/layout/LayoutState.h"
#include "richtext/layout/Shape.h"

namespace quillet {

/// An area index, which counts on across repeated pages, resolved to a part of the page area.
struct RtRepeatedArea {
    std::int32_t part = 0; ///< index into the page area's parts; always valid
    RtPoint offset{};      ///< of the page from the first one
};

[[nodiscard]] RtRepeatedArea rtRepeatedAreaIndex(const RtDocument& doc, std::int32_t areaIndex);

/// The part of the page area for an area index, moved to its page.
[[nodiscard]] RtRect rtGetAreaRectangle(const RtDocument& doc, std::int32_t areaIndex);

/// Narrows `line` to what the part `index` has in common with the parts stacked below it that the line's height
/// reaches into; `index` becomes the last of them. `offset` is the page's. True when the whole line fits.
bool rtFitRectInParts(const RtShape& shape, RtRect& line, std::int32_t minimumWidth, std::int32_t& index,
                      RtPoint offset = {});

/// Puts the area cursor and the available rectangle below the lines that precede the open record.
void rtBeginBlockLayout(RtDocument& doc, RtLayoutState& state);

/// Makes the area `index` current and all of it, within the page margins, available.
void rtSetAreaRectangle(RtDocument& doc, RtLayoutState& state, std::int32_t index);

/// Gives the available rectangle the left and right edges of the current area, within the margins.
void rtResetAvailableWidth(RtLayoutState& state);

/// Moves to the top of the next area that is wide enough. Without one, the cursor stays and the answer is false.
bool rtAdvanceArea(RtDocument& doc, RtLayoutState& state);

/// Moves past the areas that end at or above the available top.
void rtSkipAreasAbove(RtDocument& doc, RtLayoutState& state);

/// Moves the available rectangle below the line just accepted, or to the next area when that is full or a break
/// asks for it.
void rtNextLinePosition(RtDocument& doc, RtLayoutState& state);

/// Follows an area or page break: moves to the next area, or the first of the next page.
void rtTakeBreak(RtDocument& doc, RtLayoutState& state, std::uint16_t lineFlags);

/// In contiguous areas, finds the place for a line of `height` from the available top on.
void rtFindFittingArea(RtDocument& doc, RtLayoutState& state, std::int32_t height);

/// Whether a line that starts at `top` has the whole of the current area below it, so that no other area would help.
[[nodiscard]] bool rtAtAreaTop(const RtLayoutState& state, std::int32_t top);

/// Whether the line at `blockOffset`, after one that ended with `lineFlags`, has to start a new area.
[[nodiscard]] bool rtBreakBefore(RtDocument& doc, const RtLayoutState& state, std::uint16_t lineFlags,
                                 RtOffset blockOffset);

/// Whether the text has run out of a page area that neither grows nor repeats.
[[nodiscard]] bool rtBlockBelowPages(const RtDocument& doc, const RtLayoutState& state);

} // namespace quillet
