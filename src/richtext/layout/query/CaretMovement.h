#pragma once

#include "richtext/document/Types.h"
#include "richtext/selection/SelectPoint.h"

namespace quillet {

enum class RtCaretMove : std::int16_t {
    TextStart = 0,
    TextEnd = 1,
    LineStart = 2,
    LineEnd = 3,
    NextWord = 4,
    PreviousWord = 5,
};

/// Moves the insertion point, or extends the selection to where it would go.
void rtMoveCaret(RtDocument& doc, RtCaretMove move, bool extend = false, bool draw = false);

/// The first place at or beyond `offset`, in the direction +1 or -1, where the caret may stand: never inside a
/// character or in text that is hidden.
[[nodiscard]] RtOffset rtNextCharPosition(RtDocument& doc, RtOffset offset, int direction);

/// The left and right arrow keys (`delta` -1 and +1), which move the way the text shows, also within text read right
/// to left. Answers the new insertion offset.
RtOffset rtMoveByChar(RtDocument& doc, int delta, RtModifiers modifiers, bool draw);

/// The up and down arrow keys (`direction` -1 and +1). Nothing moves on the first or last line.
void rtMoveByLine(RtDocument& doc, RtModifiers modifiers, int direction);

} // namespace quillet
