/*
 * Brings the screen up to date after an edit by drawing the new characters alone, the range whose
 * layout changed, or everything. The object is made before the edit, and `beforeInsertion` then
 * keeps the line record that stands at the place. After the edit `show` lays the blocks out and
 * compares that record with the new one to choose the cheapest drawing. A selection or a current
 * sub-document forces the full redraw from the start.
 */
#include "richtext/editing/EditDisplay.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/drawing/Display.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/Lookup.h"
#include "richtext/layout/BlockLayout.h"
#include "richtext/layout/Decoration.h"
#include "richtext/layout/lines/LineBuilder.h"
#include "richtext/selection/Caret.h"

#include <utility>

namespace quillet {

RtEditDisplay::RtEditDisplay(RtDocument& doc, RtDrawMode drawMode)
    : doc_(doc), drawMode_(drawMode), everything_(doc.selectCount > 0 || doc.currentSubref) {
    if (drawMode_ != RtDrawMode::None && doc.selectCount == 0 && rtIsActive(doc)) rtEraseCaret(doc);
}

void RtEditDisplay::beforeInsertion(RtOffset offset) {
    if (drawMode_ != RtDrawMode::Best || everything_) return;
    const RtTextBlock& block = rtFindTextBlock(doc_, offset, RtBlockNeed::Nothing);
    // Without valid lines nothing is kept, and `show` then falls back to redrawing the range.
    if (block.has(RtBlockFlag::LaidOut) &&
        !block.has(RtBlockFlag::LinesInvalid | RtBlockFlag::PositionInvalid | RtBlockFlag::NoLines))
        pieceBefore_ = block.lines[rtFindPiece(block, offset - block.begin)];
}

bool RtEditDisplay::onlyExtendsLine(const RtTextBlock& block, RtRange inserted) const {
    if (!pieceBefore_ || doc_.has(RtAttr::ShowInvisibles) || doc_.scale != 0) return false;
    const RtStyleInfo& style = rtGetStyleAtOffset(doc_, inserted.begin);
    const RtParInfo& format = rtGetParInfoAtOffset(doc_, inserted.begin);
    if (style.styleFlags != 0 || style.faceBits > rtItemBit(RtStyleItem::Bold) || format.isTable()) return false;
    // Anything but a paragraph end behind the new text has moved and must be drawn too.
    if (inserted.end < doc_.textSize && rtGetCharAt(doc_, inserted.end) != doc_.globals.paragraphEndChar) return false;

    const std::int32_t index = rtFindPiece(block, inserted.begin - block.begin);
    const RtLineRecord& piece = block.lines[index];
    // Only the right edge may differ from the old record, and the next piece must not start before
    // the new text ends.
    RtLineRecord grown = *pieceBefore_;
    grown.rect.right = piece.rect.right;
    return piece == grown && block.begin + block.lines[index + 1].offset >= inserted.end &&
           !piece.has(RtPiece::RightToLeft);
}

bool RtEditDisplay::show(RtRange inserted) {
    if (drawMode_ == RtDrawMode::None) return false;
    if (everything_) return showEverything();

    RtTextBlock& block = rtFindTextBlock(doc_, inserted.begin);
    RtLayoutReport report;
    rtLayoutBlocks(doc_, block, &report);
    if (report.linesRebuilt == 1 && onlyExtendsLine(block, inserted))
        rtDrawTypedChars(doc_, inserted.begin, inserted.length(), RtDrawMode::Or);
    else
        rtRedrawRange(doc_, {std::min(report.changedBegin, inserted.begin), std::max(report.changedEnd, inserted.end)},
                      rtResolveDrawMode(drawMode_));
    finish();
    return true;
}

bool RtEditDisplay::showEverything() {
    if (drawMode_ == RtDrawMode::None) return false;
    rtRedraw(doc_, rtResolveDrawMode(drawMode_));
    finish();
    return true;
}

void RtEditDisplay::finish() {
    // The page count may redraw everything, so the caret is shown last.
    rtAdjustPageCount(doc_, drawMode_);
    rtDrawCaret(doc_, RtCaretVerb::Show);
}

void rtAdjustPageCount(RtDocument& doc, RtDrawMode drawMode) {
    if (!doc.format.has(RtFormatFlag::RepeatV)) return;
    const RtRect& page = doc.pageArea.bounds;
    // At least 1, because a negative gap could otherwise make the divisor zero or less.
    const std::int32_t step = std::max(page.height() + doc.format.repeatGapV, 1);
    // With a top of 0 and a step of 100, a bottom of 200 gives 199 / 100 + 1 = 2 pages and 201
    // gives 3. Text without height still gets one.
    const std::int32_t needed = std::max(doc.bounds.bottom - 1 - page.top, 0) / step + 1;
    // The count is stored even when nothing is to be drawn.
    const std::int32_t before = std::exchange(doc.pageCount, needed);
    if (needed == before || drawMode == RtDrawMode::None) return;
    if (needed < before) rtDrawPageBackgrounds(doc, doc.visibleArea);
    rtRedraw(doc, rtResolveDrawMode(drawMode));
}

} // namespace quillet
