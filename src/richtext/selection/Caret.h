#pragma once

#include "richtext/document/Types.h"
#include "richtext/selection/SelectPoint.h"

namespace quillet {

/// Whether the document shows its caret and highlight: neither of its two inactive states is set.
[[nodiscard]] bool rtIsActive(const RtDocument& doc);

/// Hands `verb` to the caret hook, unless a range is selected or the document is inactive.
void rtDrawCaret(RtDocument& doc, RtCaretVerb verb);

/// Hides the caret. Callers that have already begun drawing pass false.
void rtEraseCaret(RtDocument& doc, bool bracket = true);

/// The caret's rectangle at `offset`, one unit wide and as high as its line, scrolled but not scaled.
[[nodiscard]] RtRect rtGetCaretRect(RtDocument& doc, RtOffset offset = kRtSelection);

/// Blinks the caret and inserts buffered keys. True when that changed `pendingKeys`.
bool rtIdleDocument(RtDocument& doc);

enum class RtActivation { Unchanged, Active, Inactive };

/// Sets the document's two independent inactive states and shows or hides the selection to match.
void rtActivateDocument(RtDocument& doc, RtActivation first, RtActivation second, bool draw);

} // namespace quillet
