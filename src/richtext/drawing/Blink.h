#pragma once

#include "richtext/document/Types.h"
#include "richtext/selection/SelectPoint.h"

/// What blinks: the caret, and text in a blinking style.
namespace quillet {

/// The default `drawCaret` hook, for a device that is set up. The caret is inverted into the port, and always taken
/// off where it was drawn, however the text has changed since.
///
/// `Restore` draws a shown caret again within the clip, which has been painted over. `Activate` moves a shown caret to
/// its point. `Scrolled` draws nothing and leaves the caret's middle in the document's `caretMemo`.
void rtCaretProc(RtDocument& doc, RtSelectPoint& point, RtCaretVerb verb);

/// The default `blink` hook: on every beat, redraws the runs whose style blinks.
void rtBlinkStyles(RtDocument& doc, RtCaretVerb verb);

/// Tints the box of a blinking run on every other beat.
void rtBlinkInvert(RtDocument& doc, const RtRect& box);

} // namespace quillet
