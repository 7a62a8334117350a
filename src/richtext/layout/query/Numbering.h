#pragma once

#include "richtext/document/Types.h"

namespace quillet {

// Lines and paragraphs are numbered from 1. Every query answers 0 unless the document keeps numbering.

[[nodiscard]] std::int32_t rtCountLines(RtDocument& doc);
[[nodiscard]] std::int32_t rtCountParagraphs(RtDocument& doc);

/// At the very start of a line, `lineBefore` answers the line that ends there.
[[nodiscard]] std::int32_t rtGetLineNumber(RtDocument& doc, RtOffset offset, bool lineBefore = false);
[[nodiscard]] std::int32_t rtGetParagraphNumber(RtDocument& doc, RtOffset offset);

/// The offsets of the line's first and last character; the last line of the text reaches to the text's end.
[[nodiscard]] RtRange rtGetLineOffsets(RtDocument& doc, std::int32_t line);
/// The offsets of the paragraph's first character and of its end.
[[nodiscard]] RtRange rtGetParagraphOffsets(RtDocument& doc, std::int32_t paragraph);

} // namespace quillet
