#pragma once

#include "richtext/document/Types.h"

namespace quillet {

/// The unit around `offset` whose ends are characters with one of the RtCharClass bits in `delimiters`; the Blank
/// bit instead adds the blanks that follow. Between two delimiters the unit is the character after the offset, or
/// with `preferLeft` the one before. A unit never reaches beyond its text block.
[[nodiscard]] RtRange rtFindTextUnit(RtDocument& doc, RtOffset offset, std::uint32_t delimiters, bool preferLeft);

[[nodiscard]] RtRange rtFindWord(RtDocument& doc, RtOffset offset, bool preferLeft = false, bool withBlanks = false);

/// The text between control characters, with the closing one.
[[nodiscard]] RtRange rtFindPhrase(RtDocument& doc, RtOffset offset, bool preferLeft = false);

/// The default paragraph-bounds hook. With a range: makes it the paragraph that holds its begin and answers whether
/// the begin was already the paragraph's start. With null: whether the insertion point stands at a paragraph start.
bool rtFindParagraph(RtDocument& doc, RtRange* range);

/// Whether the paragraph-end character before `offset` really ends a paragraph: a hidden one does not.
[[nodiscard]] bool rtCountsAsParagraphEnd(RtDocument& doc, RtOffset offset);

[[nodiscard]] RtRange rtGetParagraphRange(RtDocument& doc, RtOffset offset);

/// From the start of the laid-out line that holds `offset` to the start of the next.
[[nodiscard]] RtRange rtGetLineRange(RtDocument& doc, RtOffset offset);

} // namespace quillet
