#pragma once

#include "model/text/MFormattedText.h"

/// Floating graphics and plots lie over the lines of a text rather than in them. For targets that place nothing over
/// text, each run of lines that such graphics cover is moved, with those graphics, into one container, so that a
/// translator meets it as one object and the pictures stay with their lines.
namespace quillet {

/// Groups the lines of `text` under its floating graphics: every band of lines that overlapping graphics cover becomes
/// one container that holds the band's text and those graphics, placed from the band's top. A text without floating
/// graphics is left as it is. Work on a copy: the text is changed.
void groupGraphicLines(MFormattedText& text);

/// The laid-out line under a vertical position of the text's top level, in points from the text's top.
struct MeasuredLine {
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    std::int32_t first = 0; ///< Offset of its first character.
    std::int32_t end = 0;   ///< Offset after its last one.
};

/// Lays the text out five inches wide and measures the line under `vertical`. An empty last line reaches from the
/// line before it down to the text's bottom.
[[nodiscard]] MeasuredLine measureLineAt(MFormattedText& text, std::int32_t vertical);

} // namespace quillet
