#pragma once

#include "richtext/document/Types.h"

namespace quillet {

/// Whether the lines of the current text, as they are laid out, are what a new layout in a page area `width` wide,
/// with the same top left corner, would build. That is so when each line ends at a break or at the end of the text,
/// stands at its left edge and fits in the narrower area too. Only a text of one page area without tables, tabs,
/// exclusions, pages or right-to-left lines is judged; any other answers false, as does one not laid out in full.
[[nodiscard]] bool rtLinesHoldAtWidth(RtDocument& doc, std::int32_t width);

} // namespace quillet
