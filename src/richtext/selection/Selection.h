#pragma once

#include "richtext/document/Types.h"
#include "richtext/selection/SelectPoint.h"

#include <optional>

/// A document's selection is one insertion point (record 0, with `selectCount` 0) or `selectCount` ranges, range i
/// being the records 2i and 2i + 1. The list always holds at least two records. Offsets are clamped, never refused.
namespace quillet {

/// Selects [begin, end), widened to the unit that `modifiers` name, or places the insertion point when they are equal.
void rtSetSelection(RtDocument& doc, RtOffset begin, RtOffset end, RtModifiers modifiers = 0,
                    RtDrawMode drawMode = RtDrawMode::None);

/// From the lowest to the highest offset of all selection points.
[[nodiscard]] RtRange rtGetSelection(const RtDocument& doc);

struct RtSelectionPlace {
    RtRange range;
    RtSubref* subref = nullptr; ///< The text the selection lies in; null for the root text.
};
[[nodiscard]] RtSelectionPlace rtGetSelectionEx(const RtDocument& doc);

[[nodiscard]] std::int32_t rtGetSelectCount(const RtDocument& doc);

/// Makes the selection an insertion point, without drawing and without touching the insertion style.
void rtSetCaretOffset(RtDocument& doc, RtOffset offset);

/// Leaves all sub-documents and selects the whole root text.
void rtSelectAll(RtDocument& doc, RtDrawMode drawMode = RtDrawMode::None);

/// Extends the selection by `distance` units. With `byPoint` the move is played as a click, and so is drawn and
/// follows the unit and anchor rules of the mouse.
void rtMoveSelection(RtDocument& doc, std::int32_t distance, RtModifiers modifiers, bool byPoint);

/// The unit around `offset`; the empty range there unless `modifiers` name exactly one unit.
[[nodiscard]] RtRange rtGetUnitBounds(RtDocument& doc, RtModifiers modifiers, RtOffset offset, bool backwards = false);

enum class RtAdjustDirection { Nearest, Forward, Backward };

/// Moves a point out of hidden text and off a unit that continues the one before it. True when it moved.
bool rtAdjustPointForStyle(RtDocument& doc, RtAdjustDirection direction, RtSelectPoint& point);

/// Marks every point for recomputation; with `eraseCaret` a shown caret is first taken off its old place.
void rtMarkSelectionDirty(RtDocument& doc, bool eraseCaret = false);

/// The part of `range` in the first selected range it meets. Inside a sub-document whose anchor is selected in an
/// enclosing text, that is all of it.
[[nodiscard]] std::optional<RtRange> rtRangeInSelection(RtDocument& doc, RtRange range);

/// Drops the first empty range, or joins the first two ranges that touch. False when there is none.
bool rtRemoveEmptyRange(RtDocument& doc);

/// The selected range `index`, in ascending order.
[[nodiscard]] RtRange rtOrderRange(const RtDocument& doc, std::int32_t index);

/// Index in `selection` of the first point of the last range; 0 for an insertion point.
[[nodiscard]] std::int32_t rtLastSelectPoint(const RtDocument& doc);

} // namespace quillet
