#pragma once

#include "platform/gfx/Port.h"
#include "platform/kit/Controls.h"

#include <string_view>

namespace quillet::kit {

/// Draws one line in the port's font and colour, centred from top to bottom; what does not fit becomes an ellipsis.
void drawTextInRect(gfx::Port& port, const gfx::Rect& rect, std::u16string_view text, Align align);
/// The same in as many lines as the width asks for, broken at blanks, the block centred from top to bottom; only a word
/// wider than the rectangle becomes an ellipsis. Where the lines would not all fit the height, it is one line.
void drawWrappedTextInRect(gfx::Port& port, const gfx::Rect& rect, std::u16string_view text, Align align);

} // namespace quillet::kit
