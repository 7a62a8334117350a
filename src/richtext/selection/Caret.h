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

/// Brackets a change of the selection: takes the caret off, and on `show` draws only what the change touched.
class RtSelectionRedraw {
public:
    /// Nothing is drawn without `draw`, or in an inactive document.
    RtSelectionRedraw(RtDocument& doc, bool draw);

    void show(bool showCaret = true);

private:
    RtDocument& doc_;
    bool draw_;
    RtRange range_;
    std::int32_t count_;
    RtSubref* subref_;
};

} // namespace quillet
