/*
 * Changes the characters in the text blocks and moves along whatever holds offsets into them:
 * block bounds, runs, links, selection, line records, exclusion anchors and copied ranges. An
 * insertion, deletion or replacement is expressed as a `Shift`, from which new positions are
 * computed. The block's text changes first, then the document's offsets, and `textChanged` is
 * called when these agree again. Insertions and deletions keep a block's lines where they can and
 * invalidate only the part they touch; otherwise the block is laid out afresh. Runs end in a
 * sentinel behind the text, so the run after a found one can be read without a test.
 */
#include "richtext/editing/Splice.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/document/RecordProcs.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/Records.h"
#include "richtext/layout/Invalidate.h"
#include "richtext/layout/Measure.h"
#include "richtext/layout/query/TextUnits.h"
#include "richtext/selection/Links.h"
#include "richtext/subdoc/Subrefs.h"

#include <algorithm>
#include <utility>

namespace quillet {
namespace {

/// An insertion (`delta` > 0) or a deletion at `offset`.
struct Shift {
    // The place of an insertion or the begin of a deleted range; `delta` is negative for a
    // deletion.
    RtOffset offset = 0;
    RtOffset delta = 0;

    /// Where a position is afterwards. One exactly at an insertion ends up behind it.
    [[nodiscard]] RtOffset of(RtOffset position) const {
        // Inserting 3 units at 5 moves 5 to 8 and leaves 4. Deleting 5–8 moves 10 to 7, while 6
        // would come to 3 and is held at 5, the begin of the gap.
        return position < offset ? position : std::max(position + delta, offset);
    }
};

/// Positions among the units that remain stay; those behind them move along.
Shift replacing(RtRange range, RtOffset length) {
    // Replacing 10–14 by 2 units gives offset 12 and delta -2: 11 stays, 13 falls back to 12 and
    // 14 becomes 12. Replacing 10–12 by 5 units gives offset 12 and delta 3: 11 stays and 12
    // becomes 15.
    return {range.begin + std::min(length, range.length()), length - range.length()};
}

// Lines

bool hasUsableLines(const RtTextBlock& block) {
    return block.has(RtBlockFlag::LaidOut) && !block.has(RtBlockFlag::NoLines | RtBlockFlag::BelowPage) &&
           block.length() > 0;
}

void rebuildLater(RtDocument& doc, RtTextBlock& block) {
    // All flags but these two are dropped, so a flag such as `Merge` has to be set after this
    // call. The measurements belong to the old text and are given up too.
    block.flags = (block.flags & (RtBlockFlag::NoLines | RtBlockFlag::BelowPage)) | RtBlockFlag::Fresh;
    rtFreeMeasureSlot(doc, block);
}

void invalidateLines(RtDocument& doc, RtTextBlock& block, RtRange range) {
    rtInvalidateBlockLines(doc, block, range.begin, range.length());
}

/// `shift` counts from the block's start. The piece at an insertion takes the new text in.
void shiftLines(RtTextBlock& block, Shift shift) {
    // A piece that starts exactly at the insertion stays and so grows over the new text. The
    // terminator marks the end of the block and must move even then: with a length of 5, inserting
    // 2 units at 5 takes it to 7. Pieces that started inside a deleted range collapse to its
    // begin.
    for (RtLineRecord& piece : block.lines) {
        if (piece.offset > shift.offset || piece.isTerminator())
            piece.offset = static_cast<std::uint16_t>(shift.of(piece.offset));
    }
    if (block.lastLine.offset > shift.offset)
        block.lastLine.offset = static_cast<std::uint16_t>(shift.of(block.lastLine.offset));
}

// Runs

RtRunList& runsOf(RtDocument& doc, RtRunKind kind) {
    return kind == RtRunKind::Style ? doc.styleRuns : doc.parRuns;
}

void adjustUse(RtDocument& doc, RtRunKind kind, RtRecordIndex index, std::int32_t change) {
    if (kind == RtRunKind::Style)
        rtAdjustStyleUse(doc, index, change);
    else
        rtAdjustParUse(doc, index, change);
}

/// Lets `index` apply from `offset` up to the next run.
void startRun(RtDocument& doc, RtRunKind kind, RtOffset offset, RtRecordIndex index) {
    // The document's use counts must match the runs, so whoever adds, changes or removes a run
    // here also adjusts the count.
    RtRunList& runs = runsOf(doc, kind);
    const std::int32_t at = rtFindRunIndex(runs, offset);
    if (runs[at].index == index) return;
    if (runs[at].offset == offset)
        adjustUse(doc, kind, std::exchange(runs[at].index, index), -1);
    else
        runs.insertAt(at + 1, {offset, index});
    adjustUse(doc, kind, index, 1);
}

/// Removes the runs that start after `begin` and no later than `last`. Answers the record that applied at `last`.
RtRecordIndex removeRuns(RtDocument& doc, RtRunKind kind, RtOffset begin, RtOffset last) {
    RtRunList& runs = runsOf(doc, kind);
    const std::int32_t first = rtFindRunIndex(runs, begin);
    const std::int32_t end = rtFindRunIndex(runs, last);
    const RtRecordIndex index = runs[end].index;
    for (std::int32_t i = first + 1; i <= end; ++i) adjustUse(doc, kind, runs[i].index, -1);
    runs.removeAt(first + 1, end - first);
    return index;
}

// A run that starts exactly at `offset` stays, so inserted text falls to it. The sentinel moves
// with the others. Before a deletion is applied, `removeRuns` must have taken out the runs that
// start inside the range, or they would land in front of its begin.
void shiftRunsAfter(RtRunList& runs, RtOffset offset, RtOffset delta) {
    for (RtRun& run : std::span(runs).subspan(rtFindRunIndex(runs, offset) + 1)) run.offset += delta;
}

// The end character alone does not decide; `rtCountsAsParagraphEnd` must agree.
bool startsParagraph(RtDocument& doc, RtOffset offset) {
    return offset == 0 ||
           (rtGetCharAt(doc, offset - 1) == doc.globals.paragraphEndChar && rtCountsAsParagraphEnd(doc, offset));
}

/// The start of the first paragraph at or after `offset`; past the text when there is none.
RtOffset nextParagraphStart(RtDocument& doc, RtOffset offset) {
    // In a text of 5 units with a paragraph end at 2, offset 1 gives 3, and offset 4 gives 6,
    // which is one past the text and means that no paragraph follows.
    if (offset > doc.textSize || startsParagraph(doc, offset)) return offset;
    const RtOffset end = rtGetParagraphRange(doc, offset - 1).end;
    return end >= offset && startsParagraph(doc, end) ? end : doc.textSize + 1;
}

// Everything else that holds offsets

void shiftSelection(RtDocument& doc, Shift shift) {
    // Points in another sub-document count in a different text, so their offsets are left alone.
    for (RtSelectPoint& point : doc.selectPoints()) {
        if (point.subref == doc.currentSubref) point.offset = shift.of(point.offset);
        // Also a point before the edit can land on another line.
        point.pointFlags |= RtPointFlag::Dirty;
    }
    // A bare insertion point is held twice and also as the anchor, and the three must agree.
    if (doc.selectCount == 0) {
        rtClearFlag(doc.selection[0].pointFlags, RtPointFlag::AtLineEnd);
        doc.selection[1] = doc.selection[0];
        doc.selectAnchor = doc.selection[0].offset;
    }
    doc.caretMemo = {};
}

/// A copy holds its ranges one after another, while `copyData` keeps the gaps that they had.
void shiftCopyData(RtRangeList& ranges, Shift shift) {
    // Finds the shift for each range by its place in the copy's text. Ranges 0–3 and 10–14 stand
    // at 0–3 and 3–7 there. Inserting 2 units at 1 gives 0–5 and 12–16: the first range grows, the
    // second moves, and the gap of 7 remains.
    RtOffset begin = 0;
    RtOffset moved = 0;
    for (RtRange& range : ranges) {
        const RtOffset end = begin + range.length();
        const RtOffset movedAtEnd = shift.of(end) - end;
        range = {range.begin + moved, range.end + movedAtEnd};
        moved = movedAtEnd;
        begin = end;
    }
}

void shiftExclusionAnchors(RtRunList& anchors, Shift shift) {
    // An anchor names a paragraph by its start, so text inserted there does not move it.
    std::erase_if(anchors, [&](RtRun anchor) {
        // Deleting 5–8 has offset 5 and delta -3, so anchors from 5 to 7 go and one at 8 moves to
        // 5. For an insertion the condition cannot hold.
        return anchor.offset >= shift.offset && anchor.offset < shift.offset - shift.delta;
    });
    for (RtRun& anchor : anchors)
        if (anchor.offset > shift.offset) anchor.offset += shift.delta;
}

// Expects the blocks to be changed already and, for a deletion, the runs inside the range to be
// removed.
void shiftAfterEdit(RtDocument& doc, Shift shift) {
    doc.textSize += shift.delta;
    shiftRunsAfter(doc.styleRuns, shift.offset, shift.delta);
    shiftRunsAfter(doc.parRuns, shift.offset, shift.delta);
    rtAdjustLinks(doc, doc.linkSources, shift.offset, shift.delta);
    rtAdjustLinks(doc, doc.linkTargets, shift.offset, shift.delta);
    // The shifts above moved the last entries as well, so the sentinels are set again for the new
    // text size.
    rtPlaceSentinels(doc);
    shiftSelection(doc, shift);
    // Exclusion anchors and copied ranges count in the main text, which an edit inside a
    // sub-document does not shift.
    if (!doc.currentSubref) {
        shiftExclusionAnchors(doc.exclusionAnchors, shift);
        shiftCopyData(doc.copyData, shift);
    }
    doc.attributes |= RtAttr::ViewTouched;
}

void shiftBlocksAfter(RtDocument& doc, std::int32_t index, RtOffset delta) {
    const auto later = std::span(doc.textBlocks).subspan(index + 1);
    if (later.empty()) return;
    // The measure slots are found by the old begin of the next block, so they move before the loop
    // changes it.
    rtShiftMeasureSlots(doc, later.front().begin, delta);
    for (RtTextBlock& block : later) {
        block.begin += delta;
        block.end += delta;
    }
}

void announce(RtDocument& doc, Shift shift) {
    if (doc.currentSubref) rtRefreshSubrefText(doc, *doc.currentSubref);
    doc.procs->textChanged(doc, shift.offset, shift.delta);
}

/// Takes `range`, which lies in the block, out of its text. The caller moves the blocks after it.
void deleteInBlock(RtDocument& doc, RtTextBlock& block, RtRange range, bool keepLines) {
    // The caller finds blocks by index, so the text is loaded here before it is changed.
    doc.procs->loadText(doc, block);
    block.loadFlags |= RtLoadFlag::Changed;
    const RtOffset at = range.begin - block.begin;
    if (keepLines && hasUsableLines(block)) {
        // `range` is in the offsets from before the deletion, so the lines are invalidated before
        // they are shifted.
        invalidateLines(doc, block, range);
        shiftLines(block, {at, -range.length()});
        rtRemoveMeasuredRange(doc, at, range.length(), block);
    } else {
        rebuildLater(doc, block);
    }
    // The sub-documents go while their anchors still stand in the text; after `removeAt` the same
    // offsets would name other characters.
    rtDeleteSubrefsInRange(doc, block, at, range.length());
    block.text.removeAt(at, range.length());
    block.end -= range.length();
}

void deleteFromBlocks(RtDocument& doc, RtRange range) {
    const std::int32_t first = rtFindBlockIndex(doc.textBlocks, range.begin);
    // Works from the last block to the first, so that `range` stays right for the blocks still to
    // come. With blocks 0–100 and 100–200, deleting 90–110 first makes the second 100–190, then
    // the first 0–90, which moves the second to 90–180. `range.end - 1` avoids a block that merely
    // begins at the end of the range.
    for (std::int32_t i = rtFindBlockIndex(doc.textBlocks, range.end - 1); i >= first; --i) {
        RtTextBlock& block = doc.textBlocks[i];
        const RtRange part{std::max(range.begin, block.begin), std::min(range.end, block.end)};
        // Without its last character the block may end inside a line.
        const bool joinsNext = part.end == block.end && i + 1 < doc.textBlocks.count();
        deleteInBlock(doc, block, part, !joinsNext && part.length() < block.length());
        // Set after the deletion, since `rebuildLater` clears this flag.
        if (joinsNext) block.flags |= RtBlockFlag::Merge;
        shiftBlocksAfter(doc, i, -part.length());
    }
}

} // namespace

// The new text takes the paragraph format that covers it, and with `kRtNoStyle` also the style.
// The block is not split here: one that grows past the limit loses its lines, and
// `insertedSinceNormalize` counts what has been added.
void rtInsertInBlock(RtDocument& doc, std::u16string_view text, RtOffset offset, RtRecordIndex style) {
    if (text.empty()) return;
    RtTextBlock& block = rtFindTextBlock(doc, offset);
    const RtRange range{offset, offset + rtLength(text)};
    // Whether the lines can be kept is decided next, while the block still has its old length.
    const RtOffset at = offset - block.begin;
    // The sub-documents of new anchors may arrive only later, so their line cannot be measured now.
    const bool keepLines = hasUsableLines(block) && block.length() + range.length() <= kRtBlockLengthLimit &&
                           !doc.has2(RtFlags2::Building) && text.find(kRtSubrefChar) == text.npos;

    block.text.insertAt(at, text);
    block.loadFlags |= RtLoadFlag::Changed;
    shiftBlocksAfter(doc, doc.textBlocks.indexOf(block), range.length());
    block.end += range.length();
    doc.insertedSinceNormalize += range.length();
    shiftAfterEdit(doc, {offset, range.length()});
    // Assigned after the shift, because `range` is in the offsets of the new text.
    if (style != kRtNoStyle) rtAssignRecord(doc, RtRunKind::Style, range, style);
    if (range.end == doc.textSize) rtCheckLastChar(doc);

    if (!keepLines) {
        rebuildLater(doc, block);
    } else if (doc.globals.relayoutWholeRun) {
        shiftLines(block, {at, range.length()});
        // The whole style run is laid out again up to the end of the new text. It may begin in an
        // earlier block, so its start is held to this one.
        invalidateLines(doc, block, {std::max(rtGetStyleRun(doc, offset).offset, block.begin), range.end});
        rtFlushMeasureCache(doc);
    } else {
        // Here the lines are shifted first: the piece has to cover the new text before that text
        // can be invalidated in it.
        shiftLines(block, {at, range.length()});
        invalidateLines(doc, block, range);
        rtRemeasureRange(doc, at, range.length(), block);
    }
    announce(doc, {offset, range.length()});
}

// Tells whether a replacement leaves runs, links, anchors and paragraphs as they are, so that only
// offsets behind it change. It reads the text from `state` and changes nothing, so it can also be
// asked about a state other than the document's current one.
bool rtCanReplaceInBlock(const RtDocument& doc, const RtTextState& state, RtRange range, std::u16string_view text) {
    if (range.empty() || text.empty() || range.begin < 0 || range.end > state.textSize) return false;
    // The sentinel counts as one entry, so more than one means that there is a link.
    if (state.linkSources.count() > 1 || state.linkTargets.count() > 1) return false;
    const RtTextBlock& block = state.textBlocks[rtFindBlockIndex(state.textBlocks, range.begin)];
    const RtOffset grown = block.length() + rtLength(text) - range.length();
    // A deferred block is turned down before `view` below reads its text.
    if (block.deferred || range.end > block.end || grown > std::min(kRtBlockLengthLimit, doc.globals.maxBlockLength))
        return false;
    const std::u16string_view replaced = block.view().substr(range.begin - block.begin, range.length());
    // Neither the old nor the new units may hold a sub-document anchor or a paragraph end.
    const auto isPlain = [&](std::u16string_view units) {
        return units.find_first_of(std::u16string{kRtSubrefChar, doc.globals.paragraphEndChar}) == units.npos;
    };
    if (!isPlain(replaced) || !isPlain(text)) return false;
    const std::int32_t run = rtFindRunIndex(state.styleRuns, range.begin);
    const RtStyleInfo& style = doc.styles[state.styleRuns[run].index];
    // The next run must not start before the end of the range, so a single style covers all the
    // replaced units.
    return state.styleRuns[run + 1].offset >= range.end && (style.styleFlags & RtStyleFlag::WatchesText) == 0;
}

RtOffset rtOffsetAfterReplacing(RtOffset position, RtRange range, RtOffset length) {
    return replacing(range, length).of(position);
}

// Answers false with nothing changed when the replacement does not qualify; the caller must then
// delete and insert. The replaced units are not announced as deleted, and the lines of the block
// are always built again.
bool rtReplaceInBlock(RtDocument& doc, RtRange range, std::u16string_view text) {
    if (!rtCanReplaceInBlock(doc, doc, range, text)) return false;
    RtTextBlock& block = rtFindTextBlock(doc, range.begin);
    const RtOffset delta = rtLength(text) - range.length();
    const RtOffset at = range.begin - block.begin;
    block.text.removeAt(at, range.length());
    block.text.insertAt(at, std::span{text.data(), text.size()});
    block.loadFlags |= RtLoadFlag::Changed;
    rebuildLater(doc, block);
    shiftBlocksAfter(doc, doc.textBlocks.indexOf(block), delta);
    block.end += delta;

    // The run of the replaced units covers the new ones; what lies behind them moves.
    doc.textSize += delta;
    // No run starts inside the range, so those that move all lie at or behind its end. Link lists
    // hold nothing but their sentinel here.
    shiftRunsAfter(doc.styleRuns, range.begin, delta);
    shiftRunsAfter(doc.parRuns, range.begin, delta);
    rtPlaceSentinels(doc);
    const Shift shift = replacing(range, rtLength(text));
    shiftSelection(doc, shift);
    if (!doc.currentSubref) {
        shiftExclusionAnchors(doc.exclusionAnchors, shift);
        shiftCopyData(doc.copyData, shift);
    }
    doc.attributes |= RtAttr::ViewTouched;
    doc.procs->textChanged(doc, shift.offset, shift.delta);
    return true;
}

// Answers whether the blocks were rearranged, after which references to them may no longer hold.
bool rtRemoveRange(RtDocument& doc, RtRange range) {
    if (range.empty()) return false;
    // The procedures are told while the text and its offsets are still as they were.
    rtNotifyTextDeleted(doc, RtRecordVerb::TextDeleted, range);
    // Has to be asked before the deletion, which may take away the paragraph end that decides it.
    const bool wholeParagraphs = startsParagraph(doc, range.begin) && startsParagraph(doc, range.end);

    deleteFromBlocks(doc, range);
    // The records that applied at the end of the range are noted, so that what follows can get
    // them back at `range.begin`.
    const RtRecordIndex styleAfter = removeRuns(doc, RtRunKind::Style, range.begin, range.end);
    const RtRecordIndex formatAfter = removeRuns(doc, RtRunKind::Paragraph, range.begin, range.end);
    const Shift shift{range.begin, -range.length()};
    shiftAfterEdit(doc, shift);
    const bool rearranged = rtBalanceTextBlocks(doc);

    // At the end of the text no characters are left that would need the style.
    if (range.begin < doc.textSize) startRun(doc, RtRunKind::Style, range.begin, styleAfter);
    if (range.begin == doc.textSize) rtCheckLastChar(doc);
    if (rtGetParRun(doc, range.begin).index != formatAfter) {
        // Where whole paragraphs went, the next one starts at `range.begin` and keeps its format.
        // Otherwise the rest of the last paragraph joins the first and takes its format. With
        // paragraphs at 0, 3 and 6 and format B from 3 on, deleting 1–4 joins the first two, and B
        // resumes at 3, where the third now starts.
        const RtOffset resume = wholeParagraphs ? range.begin : nextParagraphStart(doc, range.begin + 1);
        // If a run already starts between the deletion and `resume`, the format there is settled
        // and must not be replaced.
        if (resume <= doc.textSize && rtGetParRun(doc, resume).offset <= range.begin)
            startRun(doc, RtRunKind::Paragraph, resume, formatAfter);
        if (!wholeParagraphs) rtInvalidateText(doc, range.begin, std::min(resume, doc.textSize));
    }
    rtCleanRuns(doc);
    announce(doc, shift);
    return rearranged;
}

// Text takes the style of the character before it, or at the start of a paragraph that of the one
// after it. Styles that carry an embedded object are passed over. When both do, a copy of the
// first is asked to let go of the object and is added as a style of its own.
RtRecordIndex rtStyleForInsertion(RtDocument& doc, RtOffset offset) {
    const RtRecordIndex after = rtGetStyleRun(doc, offset).index;
    const RtRecordIndex before = startsParagraph(doc, offset) ? after : rtGetStyleRun(doc, offset - 1).index;
    for (const RtRecordIndex index : {before, after})
        if (!rtGetStyleRecord(doc, index).embedRef) return index;

    // A style that was made for an object just now lets go of it only when it is asked a second time.
    RtStyleInfo style = rtGetStyleRecord(doc, before);
    for (int asked = 0; asked < 2 && style.embedRef; ++asked) style.procs.prepareInsertion(doc, style);
    return rtAddStyle(doc, std::move(style));
}

// With A from 0 and B from 8, assigning C to 3–6 gives A at 0, C at 3, A at 6 and B at 8.
// `removeRuns` answers the record that has to resume behind the range.
void rtAssignRecord(RtDocument& doc, RtRunKind kind, RtRange range, RtRecordIndex index) {
    if (range.empty()) return;
    const RtOffset last = std::min(range.end, doc.textSize);
    const RtRecordIndex following = removeRuns(doc, kind, range.begin, last);
    startRun(doc, kind, range.begin, index);
    // Nothing follows at the end of the text, except that a final paragraph end leaves an empty
    // paragraph with a format of its own.
    const bool goesOn = range.end < doc.textSize ||
                        (kind == RtRunKind::Paragraph && range.end == doc.textSize && startsParagraph(doc, last));
    if (goesOn) startRun(doc, kind, range.end, following);

    // The new run may merely carry on the one before it.
    RtRunList& runs = runsOf(doc, kind);
    if (const std::int32_t at = rtFindRunIndex(runs, range.begin); at > 0 && runs[at - 1].index == index) {
        adjustUse(doc, kind, index, -1);
        runs.removeAt(at);
    }
}

// Applies the format to the paragraphs whose start lies in `starts`, each up to its end. When no
// paragraph starts at or after `starts.end`, the range reaches one past the text, so that
// `rtAssignRecord` also covers an empty last paragraph.
void rtAssignParagraphs(RtDocument& doc, RtRange starts, RtRecordIndex index) {
    const RtOffset begin = nextParagraphStart(doc, starts.begin);
    if (begin < starts.end && begin <= doc.textSize)
        rtAssignRecord(doc, RtRunKind::Paragraph, {begin, nextParagraphStart(doc, starts.end)}, index);
}

// Catches up on what is put off during building: blocks are balanced, runs cleaned and the layout
// invalidated. Whole paragraphs are invalidated, even where `range` begins or ends inside one.
void rtFinishBuilding(RtDocument& doc, RtRange range) {
    rtBalanceTextBlocks(doc);
    rtCleanRuns(doc);
    rtInvalidateRange(doc, rtGetParagraphRange(doc, range.begin).begin, rtGetParagraphRange(doc, range.end).end);
}

} // namespace quillet
