#pragma once

#include "richtext/document/Types.h"
#include "richtext/selection/SelectPoint.h"

/// Showing a document's text and selection on its device.
namespace quillet {

/// Keeps the document's device set up and clipped for drawing while it lives. Scopes may nest.
class RtDrawScope {
public:
    explicit RtDrawScope(RtDocument& doc);
    ~RtDrawScope();
    RtDrawScope(const RtDrawScope&) = delete;
    RtDrawScope& operator=(const RtDrawScope&) = delete;

private:
    RtDocument& doc_;
};

/// Draws the whole text, whatever is entered, and puts the caret back. Nothing happens for `RtDrawMode::None`.
void rtRedraw(RtDocument& doc, RtDrawMode drawMode);

/// The same for the lines of the current text that meet `range`.
void rtRedrawRange(RtDocument& doc, RtRange range, RtDrawMode drawMode);

/// Shows the selection as it is now: redraws the lines of `range` (by default, of the selection) with their highlight,
/// or hands `verb` to the caret hook. With `collapse` the selection first becomes an insertion point at its start.
void rtRedrawSelection(RtDocument& doc, bool collapse, RtOptionalRange range, RtCaretVerb verb);

/// Draws the `count` units just inserted at `offset`, at the end of a line that is otherwise as it was.
void rtDrawTypedChars(RtDocument& doc, RtOffset offset, RtOffset count, RtDrawMode drawMode);

/// Whether the caret's blink time has passed; with `advance` the next period then begins.
bool rtCaretTimer(RtDocument& doc, bool advance);

} // namespace quillet
