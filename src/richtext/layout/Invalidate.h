#pragma once

#include "richtext/document/Types.h"

namespace quillet {

struct RtTextBlock;

/// Marks the blocks of the current text that hold [begin, end) for layout, and the whole of every enclosing text.
void rtInvalidateRange(RtDocument& doc, RtOffset begin, RtOffset end);

/// Marks the blocks of the current text that hold [begin, end) for measuring and layout.
void rtInvalidateText(RtDocument& doc, RtOffset begin, RtOffset end);

/// Marks the lines that an edit of `length` characters at the text offset `offset` touches (a negative length is
/// the range before the offset), so that only they are laid out again. Answers the offset of the first of them.
RtOffset rtInvalidateBlockLines(RtDocument& doc, RtTextBlock& block, RtOffset offset, RtOffset length);

} // namespace quillet
