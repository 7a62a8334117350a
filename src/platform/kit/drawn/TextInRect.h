#pragma once

#include "platform/gfx/Port.h"
#include "platform/kit/Controls.h"

#include <string_view>

namespace quillet::kit {

/// Draws one line in the port's font and colour, centred from top to bottom; what does not fit becomes an ellipsis.
void drawTextInRect(gfx::Port& port, const gfx::Rect& rect, std::u16string_view text, Align align);

} // namespace quillet::kit
