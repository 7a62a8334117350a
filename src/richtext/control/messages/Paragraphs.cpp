/*
 * Changes one property at a time of the selected paragraphs. Each setter but the one for tabs
 * fills a paragraph format and names the single field that counts, and a shared helper applies it
 * and tells the program that the text changed. Setters that prepare undo do so before the change.
 */
#include "richtext/control/messages/Paragraphs.h"

#include "richtext/control/Control.h"
#include "richtext/control/messages/State.h"
#include "richtext/format/ParFormats.h"
#include "richtext/layout/lines/Tabs.h"

namespace quillet::rtmsg {
namespace {

// The mask admits one field, so whatever else `format` holds, defaults included, leaves the
// paragraphs untouched.
void apply(RtDocument& doc, const RtParInfo& format, RtParField field, bool draw) {
    rtSetParInfo(doc, std::nullopt, format, RtParMask::of({field}), rtAttachControl(doc).drawMode(draw));
    textChanged(doc, draw);
}

void applyWithUndo(RtDocument& doc, const RtParInfo& format, RtParField field, bool draw) {
    // Has to come before `apply`, while the document still has its old format.
    rtPushControlUndo(rtAttachControl(doc));
    apply(doc, format, field, draw);
}

} // namespace

void setIndent(RtDocument& doc, Indent which, std::int32_t points, bool draw) {
    // A value other than `Right` or `FirstLine` counts as the left indent.
    const RtParField field = which == Indent::Right       ? RtParField::RightIndent
                             : which == Indent::FirstLine ? RtParField::FirstIndent
                                                          : RtParField::LeftIndent;
    // All three indents get the value and the mask picks one: `Right` with 36 changes the right
    // indent to 36 and no other.
    applyWithUndo(doc, {.leftIndent = points, .rightIndent = points, .firstIndent = points}, field, draw);
}

void setJustification(RtDocument& doc, RtJustification justification, bool draw) {
    applyWithUndo(doc, {.justification = justification}, RtParField::Justification, draw);
}

void setLineSpacing(RtDocument& doc, std::int32_t spacing, bool draw) {
    // As a 16.16 ratio, 0x18000 is one and a half lines.
    applyWithUndo(doc, {.lineSpacing = spacing}, RtParField::LineSpacing, draw);
}

void setTab(RtDocument& doc, const RtTab& tab, bool draw) {
    RtControl& control = rtAttachControl(doc);
    rtPushControlUndo(control);
    rtSetTab(doc, std::nullopt, tab, control.drawMode(draw));
    textChanged(doc, draw);
}

void setSpaceBefore(RtDocument& doc, std::int32_t points, bool draw) {
    apply(doc, {.spaceBefore = points}, RtParField::SpaceBefore, draw);
}

void setSpaceAfter(RtDocument& doc, std::int32_t points, bool draw) {
    apply(doc, {.spaceAfter = points}, RtParField::SpaceAfter, draw);
}

void setKeepTogether(RtDocument& doc, bool keep, bool draw) {
    // The flags are one field to the mask, so the whole word is replaced, and `keep` = false
    // writes 0.
    apply(doc, {.flags = keep ? RtParFlag::KeepTogether : std::uint16_t{0}}, RtParField::Flags, draw);
}

} // namespace quillet::rtmsg
