/*
 * Grows the extent of a line while its pieces are added. rtAddPieceHeight takes the walker's
 * style, or a newly measured copy when a sheet, a relative size or shrunk text changes how it
 * shows, and raises the line's ascent, descent and leading to fit it. The three values only grow,
 * so the order of the pieces does not matter to them. rtGetLineMetrics then turns them into a
 * height and a descent under the paragraph's limits.
 */
#include "richtext/layout/lines/LineHeight.h"

#include "platform/os/Fixed.h"
#include "richtext/document/Document.h"
#include "richtext/drawing/StyleFont.h"
#include "richtext/format/StyleSheets.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/subdoc/Subref.h"

#include <algorithm>

namespace quillet {

namespace {

bool isScaled(const RtStyleInfo& style) {
    return style.has(RtStyleItem::RelativeSize) || style.has(RtStyleItem::Nested);
}

/// The walker's style as it is shown: under its sheet and at its effective size.
RtStyleInfo shownStyle(RtDocument& doc, const RtStyleWalker& walker) {
    RtStyleInfo style = *walker.style;
    const RtFontInfo& font =
        walker.effectiveMark != 0 ? rtMergeStyleSheet(doc, style, walker.effectiveMark) : *walker.font;
    rtShrinkStyle(doc, style);
    if (isScaled(style)) {
        // The new point size already includes both items, so they are cleared; left set, they
        // would mark the style as still to be scaled.
        style.pointSize = toFixed(rtNestedPointSize(doc, style));
        style.item(RtStyleItem::RelativeSize) = 0;
        style.item(RtStyleItem::Nested) = 0;
    }
    // Measuring comes last because it has to see the final point size.
    style.procs.measure(doc, style, font);
    return style;
}

std::int32_t addStyleHeight(RtLayoutState& state, const RtStyleInfo& style, RtLineHeight& line,
                            const RtSubrefItem* object) {
    std::int32_t ascent = style.ascent + style.ascentAdjust + state.table.extraAscent;
    std::int32_t descent = style.descent + state.table.extraDescent;
    if (style.descentAdjust < 0) descent = std::max(descent + style.leadingAdjust, 0);
    const std::int32_t leading =
        std::max(rtBoundedDistance(state.walker->paragraph->extraLeading) + style.leading + style.leadingAdjust, 0);

    // A percentage is taken of the text's own height, before an object can enlarge it: with ascent
    // 9, descent 3 and an item of 50 the shift is 12 * 50 / 100 = 6.
    const auto shift = [&](RtStyleItem item) -> std::int32_t {
        return style.shiftInPercent == 1 ? saturate32(std::int64_t{ascent + descent} * style.item(item) / 100)
                                         : style.item(item);
    };
    const std::int32_t raised = shift(RtStyleItem::Superscript);
    const std::int32_t lowered = shift(RtStyleItem::Subscript);
    state.tallestLine = std::max(state.tallestLine, ascent + descent + leading);
    if (object) {
        ascent = std::max<std::int32_t>(ascent, object->ascent);
        descent = std::max(descent, object->descent + lowered);
    }
    line = {std::max(line.ascent, ascent), std::max(line.descent, descent), std::max(line.leading, leading)};
    return raised - lowered;
}

} // namespace

std::int32_t rtAddPieceHeight(RtDocument& doc, RtLayoutState& state, RtLineHeight& line, const RtSubrefItem* object) {
    const RtStyleWalker& walker = *state.walker;
    // Hidden text leaves the line as it was. A line with nothing else keeps a natural height of 0,
    // which rtGetLineMetrics answers with zero metrics even if the paragraph sets a minimum.
    if (doc.has(RtAttr::HideHiddenText) && walker.style->has(RtStyleItem::Hidden)) return 0;
    if (walker.effectiveMark != 0 || isScaled(*walker.style) || rtIsTextShrunk(doc))
        return addStyleHeight(state, shownStyle(doc, walker), line, object);
    return addStyleHeight(state, *walker.style, line, object);
}

RtLineMetrics rtGetLineMetrics(const RtLineHeight& line, const RtParInfo& paragraph) {
    const std::int32_t natural = line.ascent + line.descent + line.leading;
    if (natural == 0) return {};
    if (natural < paragraph.minLineHeight) return {rtBoundedDistance(paragraph.minLineHeight), line.descent};
    return {std::max(natural, rtBoundedDistance(paragraph.leading)), line.descent + line.leading};
}

} // namespace quillet
