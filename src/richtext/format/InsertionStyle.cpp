/*
 * Picks the style that new text will take and keeps it in the document as an index into the style
 * records. Explicit changes go through a copy of a record, which is added to the list as a style
 * of its own.
 */
#include "richtext/format/InsertionStyle.h"

#include "richtext/document/Document.h"
#include "richtext/document/Fonts.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/Records.h"

#include <algorithm>

namespace quillet {

RtRecordIndex rtStyleIndexAtSelection(RtDocument& doc) {
    RtOffset offset = std::clamp(doc.selection[0].offset, 0, doc.textSize);
    if (offset > 0 && !doc.procs->findParagraph(doc, nullptr)) --offset;
    // Steps past the embedded object, so that typed text does not take over its embedProc.
    if (rtGetStyleAtOffset(doc, offset).embedProc) ++offset;
    return rtGetStyleRun(doc, offset).index;
}

void rtUpdateInsertionStyle(RtDocument& doc) {
    if (doc.selectCount != 0) return;
    doc.insertStyle = rtStyleIndexAtSelection(doc);
    rtCheckInsertionFont(doc);
}

void rtSetInsertionStyle(RtDocument& doc, const RtStyleInfo* style, const RtFontInfo* font) {
    RtStyleInfo wanted = style ? *style : rtGetStyleRecord(doc, doc.insertStyle);
    // The font goes in first because the style refers to it by index.
    if (font) wanted.fontIndex = rtAddFont(doc, *font);
    doc.insertStyle = rtAddStyle(doc, std::move(wanted));
}

bool rtDefaultPrepareInsertion(RtDocument& doc, RtStyleInfo& style) {
    style.item(RtStyleItem::FillsLine) = 0;
    if (doc.has(RtAttr::HideHiddenText)) style.item(RtStyleItem::Hidden) = 0;
    return true;
}

} // namespace quillet
