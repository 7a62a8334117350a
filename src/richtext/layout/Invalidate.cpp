/*
 * Marks text for layout at two grains: whole blocks, which lose nearly all their flags, or single
 * lines of a block that is already laid out. Either way the block becomes Fresh and the box of the
 * sub-document that holds the text turns stale. Only the block route also drops position slots,
 * marks selection points and can go on to the enclosing texts.
 */
#include "richtext/layout/Invalidate.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/layout/Measure.h"
#include "richtext/layout/lines/LineBuilder.h"
#include "richtext/subdoc/Subref.h"
#include "richtext/subdoc/SubrefStack.h"

#include <algorithm>

namespace quillet {

namespace {

void invalidateBox(RtDocument& doc) {
    if (doc.currentSubref) rtClearFlag(doc.currentSubref->item().itemFlags, RtSubrefFlag::BoxValid);
}

// Points before `offset` keep their state. The remembered caret place is dropped only when there
// is a caret and no selected range.
void markSelectionFrom(RtDocument& doc, RtOffset offset) {
    if (doc.selection.front().subref != doc.currentSubref) return;
    for (RtSelectPoint& point : doc.selectPoints()) {
        if (point.offset < offset) continue;
        point.pointFlags |= RtPointFlag::Dirty;
        if (doc.selectCount == 0) doc.caretMemo = {};
    }
}

} // namespace

void rtInvalidateRange(RtDocument& doc, RtOffset begin, RtOffset end) {
    rtInvalidateText(doc, begin, end);
    if (!doc.currentSubref) return;
    // Leaving a sub-document changes which text is current, so the state is saved first and
    // restored after the outermost text is marked.
    const RtSubrefChain entered = rtSaveSubrefState(doc, false);
    while (rtLeaveSubref(doc)) rtInvalidateText(doc, 0, doc.textSize);
    rtRestoreSubrefState(doc, entered);
}

void rtInvalidateText(RtDocument& doc, RtOffset begin, RtOffset end) {
    doc.attributes |= RtAttr::ViewTouched;
    rtDropPositionSlots(doc, {begin, end});
    invalidateBox(doc);

    const auto blocks = std::span(doc.textBlocks).subspan(rtFindBlockIndex(doc.textBlocks, begin));
    for (RtTextBlock& block : blocks) {
        // Only these three flags survive. Losing LaidOut is what makes rtInvalidateBlockLines skip
        // the block afterwards.
        block.flags &= RtBlockFlag::NoLines | RtBlockFlag::BelowPage | RtBlockFlag::Merge;
        block.flags |= RtBlockFlag::Fresh;
        // Tested after marking, so an empty range still marks the block that holds it.
        if (block.end >= end) break;
    }
    // Counted from the block's start, not from `begin`, because the whole block is laid out anew.
    markSelectionFrom(doc, blocks.front().begin);
}

RtOffset rtInvalidateBlockLines(RtDocument& doc, RtTextBlock& block, RtOffset offset, RtOffset length) {
    if (!block.has(RtBlockFlag::LaidOut) || block.has(RtBlockFlag::NoLines)) return block.begin;
    block.flags |= RtBlockFlag::Fresh;
    invalidateBox(doc);

    // Offsets become relative to the block. With a block at 100, an offset of 120 and a length of
    // -5 give 15 to 20. Only the upper end is cut to the block, so the range must not start before
    // it.
    const RtOffset begin = std::min(offset, offset + length) - block.begin;
    const RtOffset end = std::min(std::max(offset, offset + length), block.end) - block.begin;
    // Starts at the whole line that holds the edit. In a table cell it goes back further, to the
    // piece that starts the paragraph.
    std::int32_t first = rtGetLineSpan(block, rtFindPiece(block, begin)).firstPiece;
    while (first > 0 && block.lines[first].cellFlags != 0 && !block.lines[first].has(RtPiece::ParagraphStart)) --first;
    const std::int32_t endPiece = rtFindPiece(block, end);
    const RtLineSpan lastLine = rtGetLineSpan(block, endPiece);
    const std::int32_t pieceCount = block.lines.count() - 1;
    const auto pieces = std::span(block.lines).first(pieceCount);

    // Deleting a break joins two paragraphs, and all that follows in the second may then have another format.
    const bool joinsLines =
        length < 0 && std::any_of(pieces.begin() + first, pieces.begin() + std::max(first, endPiece),
                                  [](const RtLineRecord& piece) { return piece.has(RtPiece::AnyBreak); });
    const std::int32_t last = joinsLines ? pieceCount : lastLine.firstPiece + lastLine.pieceCount;
    for (std::int32_t i = first; i < last; ++i) rtClearFlag(pieces[i].flags, RtPiece::Valid);
    // With no valid line left to keep, the block no longer counts as laid out.
    if (first == 0 && last == pieceCount) rtClearFlag(block.flags, RtBlockFlag::LaidOut);

    // The search runs from the block's first piece, so a line that an earlier edit left invalid is
    // answered if it comes first.
    const auto invalid = std::ranges::find_if(pieces, [](const RtLineRecord& p) { return !p.has(RtPiece::Valid); });
    return block.begin + (invalid == pieces.end() ? 0 : invalid->offset);
}

} // namespace quillet
