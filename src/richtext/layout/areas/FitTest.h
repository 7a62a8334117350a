#pragma once

#include "richtext/layout/LayoutState.h"

namespace quillet {

/// The default fit hook. Accepts the line just built, if need be after moving it to the next area, or answers
/// false after setting `state.available` to where it must be built again.
[[nodiscard]] bool rtLineFitsArea(RtDocument& doc, RtLayoutState& state);

/// Moves a line that holds no characters out of the exclusions, and into the next area when it overflows.
void rtPlaceEndLine(RtDocument& doc, RtLayoutState& state);

} // namespace quillet
