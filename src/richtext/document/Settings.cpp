/*
 * Changes the values that hold for a whole document and brings layout, selection and display in
 * line with them. The setters store the new value, mark what depends on it as outdated, and mostly
 * end in a redraw in the given mode; `rtSetAttributes` leaves drawing to its caller. Flags that
 * follow from other flags are worked out here.
 */
#include "richtext/document/Settings.h"

#include "richtext/document/Areas.h"
#include "richtext/drawing/Display.h"
#include "richtext/format/InsertionStyle.h"
#include "richtext/format/Lookup.h"
#include "richtext/layout/Invalidate.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/SubrefStack.h"
#include "richtext/subdoc/Subrefs.h"

namespace quillet {
namespace {

/// For a change that every text of the document feels, whichever is entered.
void invalidateAllTexts(RtDocument& doc) {
    // Enters the root text for the length of this function, so that `textSize` and both calls
    // refer to it.
    const RtTextScope root{doc};
    rtInvalidateNestedSubrefs(doc, {0, doc.textSize});
    rtInvalidateText(doc, 0, doc.textSize);
}

void moveSelectionOutOfHiddenText(RtDocument& doc) {
    for (RtSelectPoint& point : doc.selectPoints()) {
        // A caret is judged by the character before it: at offset 7 the style at 6 counts. At
        // offset 0, or with ranges selected, the style at the point itself counts.
        const bool looksBack = point.offset > 0 && doc.selectCount == 0;
        if (rtGetStyleAtOffset(doc, point.offset - (looksBack ? 1 : 0)).has(RtStyleItem::Hidden))
            rtAdjustPointForStyle(doc, RtAdjustDirection::Nearest, point);
    }
    // Moving the points can leave ranges empty. The call drops them until it answers false, and if
    // none remain the selection becomes a caret at its first point.
    while (doc.selectCount > 0 && rtRemoveEmptyRange(doc)) {
    }
    if (doc.selectCount == 0) doc.selection[1] = doc.selection[0];
    rtUpdateInsertionStyle(doc);
}

} // namespace

bool rtSetAttributes(RtDocument& doc, std::uint32_t attributes) {
    // Done before the comparison, so that `changed` also holds the bits that follow from `NoWrap`.
    rtSetFlag(attributes, RtAttr::NoWidthLimit | RtAttr::JoinLineFeed, attributes & RtAttr::NoWrap);
    const std::uint32_t changed = doc.attributes ^ attributes;
    doc.attributes = attributes;
    if (doc.has(RtAttr::KeepOrigin)) doc.origin = {};

    if (changed & (RtAttr::NoWidthLimit | RtAttr::HideHiddenText)) {
        invalidateAllTexts(doc);
        ++doc.changeCount;
    }
    // The selection moves only when hiding has just been switched on, not when it is switched off.
    if (changed & attributes & RtAttr::HideHiddenText) moveSelectionOutOfHiddenText(doc);
    return changed != 0;
}

void rtSetDocFormat(RtDocument& doc, const RtDocFormat& format, bool invalidate, RtDrawMode drawMode) {
    // This refers to the stored format, so the comparison must come before the assignment below.
    const RtDocFormat& old = doc.format;
    const bool pagesChanged = format.formatFlags != old.formatFlags || format.repeatGapV != old.repeatGapV ||
                              format.repeatGapH != old.repeatGapH || format.pageLayout != old.pageLayout;
    if (pagesChanged) doc.device.changeBits |= RtChange::PageArea;
    if (invalidate) {
        rtInvalidateRange(doc, 0, doc.textSize);
        if (pagesChanged) doc.attributes |= RtAttr::PageLayoutChanged;
    }

    doc.format = format;
    // The order matters: `RepeatV` brings in `FixedPages` first, and so the next test does not add
    // `IgnoreAreaBounds` on its account.
    if (doc.format.has(RtFormatFlag::RepeatV)) doc.format.formatFlags |= RtFormatFlag::FixedPages;
    if (!doc.format.has(RtFormatFlag::FixedPages)) doc.format.formatFlags |= RtFormatFlag::IgnoreAreaBounds;
    rtRedraw(doc, rtResolveDrawMode(drawMode));
}

RtStyleInfo rtGetDefaultStyle(const RtDocument& doc) {
    return doc.styles[doc.styles.hasIndex(doc.defaultStyle) ? doc.defaultStyle : 0];
}

void rtSetDefaultStyle(RtDocument& doc, const RtStyleInfo& style, RtDrawMode drawMode) {
    RtStyleInfo& record = rtGetStyleRecord(doc, doc.defaultStyle);
    // The count belongs to the slot and its users, not to the incoming style, so it survives the
    // overwrite.
    const std::int32_t uses = record.useCount;
    record = style;
    record.useCount = uses;
    if (!record.procs.measure) record.procs = doc.globals.styleProcs;
    record.procs.measure(doc, record, rtGetFontRecord(doc, record.fontIndex));
    invalidateAllTexts(doc);
    rtRedraw(doc, rtResolveDrawMode(drawMode));
}

void rtSetScale(RtDocument& doc, const RtScale& scale, RtDrawMode drawMode) {
    rtMarkSelectionDirty(doc, drawMode != RtDrawMode::None);
    // Equal halves cancel out: 0x00030003 is stored as 0 in `scale`, while `scaleAsGiven` keeps
    // the factor for `rtGetScale`.
    const bool oneToOne = (scale.factor >> 16) == (scale.factor & 0xFFFF);
    doc.scaleOrigin = scale.origin;
    doc.scaleAsGiven = scale.factor;
    doc.scale = oneToOne ? 0 : scale.factor;
    doc.device.scale = doc.scaling();
    doc.device.changeBits |= RtChange::Scale;
    rtRedraw(doc, rtResolveDrawMode(drawMode));
}

std::int32_t rtGetDocHeight(RtDocument& doc, bool paginate) {
    if (paginate) rtComputeTextBottom(doc, true);
    return doc.bounds.height();
}

} // namespace quillet
