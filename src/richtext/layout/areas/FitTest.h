#pragma once

#include "richtext/layout/LayoutState.h"

namespace quillet {

/// The default fit hook. Accepts the line just built, if need be after moving it to the next area, or answers
/// false after setting `state.available` to where it must be built again.
[[nodiscard]] bool rtLineFitsArea(RtDocument& doc, RtLayoutState& state);

} // namespace quillet
