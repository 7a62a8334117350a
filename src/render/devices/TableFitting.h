#pragma once

#include "util/MRefPtr.h"

namespace quillet {

class MFormattedText;

/// The text to lay out in `width`. It is the text itself, unless one of its tables is wider than that and would be cut
/// off. Then it is a copy, never stored, whose tables are narrowed as far as their contents let them, so that every
/// cell shows: the teacher's text keeps its widths. The copy is the same for as long as the text, its width and its
/// display do not change.
[[nodiscard]] MRefPtr<MFormattedText> textFittedToWidth(const MRefPtr<MFormattedText>& text, int width);

/// At shut-down, before the text engine stops: gives up the copies.
void releaseFittedTexts();

} // namespace quillet
