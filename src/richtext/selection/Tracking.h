#pragma once

#include "richtext/document/Types.h"
#include "richtext/selection/SelectPoint.h"

namespace quillet {

/// One phase of a mouse click at a window point. Answers the value of the style or link that took the click, or 0.
/// `clickValue` is handed to the styles' click procedures.
std::int32_t rtTrackClick(RtDocument& doc, RtPoint windowPoint, RtTrackPhase phase, RtModifiers modifiers = 0,
                          std::int32_t clickValue = 0, bool autoScroll = false);

/// Starts a selection at `point`, or with `extend` moves the end of the last range there, by the unit that `modifiers`
/// name. With `draw` only what changed is redrawn.
void rtExtendSelection(RtDocument& doc, RtSelectPoint point, RtModifiers modifiers, bool extend, bool showCaret,
                       bool draw);

/// Ends a drag: puts every range in order and drops the empty ones.
void rtSettleSelection(RtDocument& doc);

} // namespace quillet
