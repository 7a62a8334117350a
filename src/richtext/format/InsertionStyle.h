#pragma once

#include "richtext/format/FontInfo.h"
#include "richtext/format/StyleInfo.h"

namespace quillet {

/// The style that typing at the start of the selection continues: that of the character before, except at the start
/// of a paragraph and after an embedded object.
[[nodiscard]] RtRecordIndex rtStyleIndexAtSelection(RtDocument& doc);

/// Takes the insertion style from the text at the caret. Does nothing while a range is selected.
void rtUpdateInsertionStyle(RtDocument& doc);

/// Makes `style` (null: the present insertion style) the insertion style, in `font` when one is given.
void rtSetInsertionStyle(RtDocument& doc, const RtStyleInfo* style, const RtFontInfo* font = nullptr);

/// The default `prepareInsertion` procedure: new text neither fills its line nor starts out invisible.
bool rtDefaultPrepareInsertion(RtDocument& doc, RtStyleInfo& style);

} // namespace quillet
