/*
 * Divides a document's text into blocks of bounded length and gives access to it by offset. Blocks
 * follow one another without gaps, and an offset is mapped to its block by binary search. Text may
 * stay in the source file until a block is loaded, so the functions that read characters go
 * through the `loadText` hook first. After edits, normalizing merges and splits blocks; the pieces
 * that are moved take their sub-document entries along, and the blocks concerned are marked for
 * layout.
 */
#include "richtext/document/Blocks.h"

#include "richtext/document/Document.h"
#include "richtext/document/Errors.h"
#include "richtext/document/Geometry.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/layout/BlockLayout.h"
#include "richtext/layout/CharClass.h"
#include "richtext/layout/Measure.h"
#include "richtext/layout/lines/WordRuns.h"
#include "richtext/stream/Medium.h"
#include "richtext/stream/TextBytes.h"
#include "richtext/stream/legacy/LegacyText.h"
#include "richtext/subdoc/Subrefs.h"

#include <algorithm>
#include <iterator>

namespace quillet {
namespace {

// The text must be in memory before it is edited, and the block is marked as changed. Its
// measurements were for the old text, so their slot is given up.
void loadForChange(RtDocument& doc, RtTextBlock& block) {
    doc.procs->loadText(doc, block);
    block.loadFlags |= RtLoadFlag::Changed;
    rtFreeMeasureSlot(doc, block);
}

/// Cuts the block in two where the split hook says. False when it names no place.
bool splitBlock(RtDocument& doc, std::int32_t index) {
    RtTextBlock& block = doc.textBlocks[index];
    loadForChange(doc, block);
    const RtOffset cut = doc.procs->splitBlock(doc, block);
    // A cut at either end would leave an empty half. The caller then keeps the block whole,
    // however long it is.
    if (cut <= 0 || cut >= block.length()) return false;

    RtTextBlock tail = rtInitTextBlock(block.begin + cut, RtText(block.text.begin() + cut, block.text.end()));
    tail.loadFlags = RtLoadFlag::Changed;
    // The tail starts with no height at the block's bottom, until it is laid out.
    tail.bounds = {block.bounds.left, block.bounds.bottom, block.bounds.right, block.bounds.bottom};
    rtMoveSubrefEntries(block, tail);
    block.text.setCount(cut);
    block.text.shrink_to_fit();
    block.end = tail.begin;
    block.flags = RtBlockFlag::Fresh;
    // Comes last, because inserting may move the blocks and leave `block` dangling.
    doc.textBlocks.insertAt(index + 1, std::move(tail));
    return true;
}

// The text goes to the front of `next`, not to the end of `block`, since `block` is the one taken
// out afterwards. Its entries go in front as well, so that they stay in the order of their
// anchors.
void mergeInto(RtDocument& doc, RtTextBlock& block, RtTextBlock& next) {
    loadForChange(doc, block);
    loadForChange(doc, next);
    next.text.insertAt(0, block.text);
    next.subrefs.insert(next.subrefs.begin(), std::make_move_iterator(block.subrefs.begin()),
                        std::make_move_iterator(block.subrefs.end()));
    next.begin = block.begin;
    next.bounds = rtUnionRect(block.bounds, next.bounds);
}

/// Takes a block out of the list, after handing its text to the next one.
void removeBlock(RtDocument& doc, std::int32_t index) {
    RtArray<RtTextBlock>& blocks = doc.textBlocks;
    // A block with text needs a successor; the caller sees to that. An empty one may be the last.
    if (blocks[index].length() > 0) mergeInto(doc, blocks[index], blocks[index + 1]);
    rtFreeMeasureSlot(doc, blocks[index]);
    blocks.removeAt(index);
    // When the last block goes, the one before it takes over the line that ends the text.
    blocks[std::min(index, blocks.count() - 1)].flags = RtBlockFlag::Fresh;
}

/// Asks the styles about the characters of one block.
class BlockScanner {
public:
    BlockScanner(RtDocument& doc, const RtTextBlock& block)
        : doc_(doc), block_(block), walker_(rtPrepareWalker(doc, block.begin, true)) {}

    /// The position after the first character in [from, to) that has one of the classes; 0 when there is none. A table
    /// row must stay in one block, so only its end counts.
    RtOffset after(RtOffset from, RtOffset to, std::uint32_t classes) {
        for (RtOffset at = from; at < to; ++at) {
            // Paragraph breaks are asked for even when only word breaks are wanted, so that the
            // end of a table row is recognized.
            const std::uint32_t found = classAt(at, classes | RtCharClass::ParagraphBreak);
            if (found & (walker_.paragraph->isTable() ? RtCharClass::ParagraphBreak : classes))
                return characterStart(at + 1);
        }
        return 0;
    }

    /// The first position from `at` on that is not inside a character; 0 when that is the block's end.
    RtOffset characterStart(RtOffset at) {
        while (at < block_.length() && (classAt(at, RtCharClass::Continuation) || endsLineWithPrevious(at))) ++at;
        return at < block_.length() ? at : 0;
    }

private:
    std::uint32_t classAt(RtOffset at, std::uint32_t mask) {
        return rtClassAt(doc_, walker_, block_.view(), block_.begin, at, mask);
    }

    // A paragraph end followed by a line break counts as one character. With the two at 9 and 10,
    // a cut after 9 is moved on to 11.
    bool endsLineWithPrevious(RtOffset at) const {
        return at > 0 && block_.text[at] == doc_.globals.lineBreakChar &&
               block_.text[at - 1] == doc_.globals.paragraphEndChar;
    }

    RtDocument& doc_;
    const RtTextBlock& block_;
    RtStyleWalker walker_;
};

/// Calls `convert(style, font, part)` for the part of each style run in the block, counted from the block's start.
template <class Convert>
void forRunsOf(RtDocument& doc, const RtTextBlock& block, Convert convert) {
    for (RtOffset at = block.begin; at < block.end;) {
        const std::int32_t run = rtFindRunIndex(doc.styleRuns, at);
        // The run list must have an entry after the run found, whose offset ends it.
        const RtOffset next = doc.styleRuns[run + 1].offset;
        // A run that does not reach past `at` is given the rest of the block, so the loop always
        // advances.
        const RtOffset end = next > at ? std::min(next, block.end) : block.end;
        const RtStyleInfo& style = rtGetStyleRecord(doc, doc.styleRuns[run].index);
        convert(style, rtGetFontRecord(doc, style.fontIndex), RtRange{at - block.begin, end - block.begin});
        at = end;
    }
}

} // namespace

RtTextBlock rtInitTextBlock(RtOffset begin, RtText text) {
    RtTextBlock block;
    block.begin = begin;
    block.end = begin + text.count();
    block.text = std::move(text);
    block.lines = {{.flags = RtPiece::LineStart | RtPiece::LineEnd}, {.flags = RtPiece::Terminator}};
    return block;
}

// Needs at least one block. The last is left out of the search, so it also answers for offsets at
// or past the end. With blocks [0, 10) and [10, 25), offset 10 gives the second block, and so does
// 25.
std::int32_t rtFindBlockIndex(const RtArray<RtTextBlock>& blocks, RtOffset offset) {
    const auto endsBefore = [&](const RtTextBlock& block) { return block.end <= offset; };
    return blocks.indexOf(*std::partition_point(blocks.begin(), blocks.end() - 1, endsBefore));
}

// With `RtBlockNeed::Nothing` the text may still be in the file; only the block's own data can be
// relied on then.
RtTextBlock& rtFindTextBlock(RtDocument& doc, RtOffset offset, RtBlockNeed need) {
    RtTextBlock& block = doc.textBlocks[rtFindBlockIndex(doc.textBlocks, offset)];
    if (need == RtBlockNeed::Lines) rtLayoutBlocks(doc, block);
    if (need != RtBlockNeed::Nothing) doc.procs->loadText(doc, block);
    return block;
}

// The view runs to the end of the block, not of the document, and is good only while that block
// keeps its text. Outside the document it is empty.
std::u16string_view rtGetTextAt(RtDocument& doc, RtOffset offset) {
    if (offset < 0 || offset >= doc.textSize) return {};
    const RtTextBlock& block = rtFindTextBlock(doc, offset);
    return block.view().substr(std::min<std::size_t>(offset - block.begin, block.text.size()));
}

char16_t rtGetCharAt(RtDocument& doc, RtOffset offset) {
    const std::u16string_view text = rtGetTextAt(doc, offset);
    return text.empty() ? u'\0' : text.front();
}

std::u16string rtGetText(RtDocument& doc, RtRange range) {
    std::u16string text;
    for (RtOffset at = std::max(range.begin, 0); at < range.end;) {
        const std::u16string_view piece = rtGetTextAt(doc, at).substr(0, range.end - at);
        // Ends the loop when the range reaches past the text, where nothing would advance `at`.
        if (piece.empty()) break;
        text += piece;
        at += rtLength(piece);
    }
    return text;
}

std::u16string rtGetText(RtDocument& doc) {
    return rtGetText(doc, {0, doc.textSize});
}

// Makes one pass and tells whether it changed anything. After a merge the index stays, so the
// joined block is looked at again and may be merged further or split.
bool rtNormalizeTextBlocks(RtDocument& doc) {
    RtArray<RtTextBlock>& blocks = doc.textBlocks;
    bool changed = false;
    for (std::int32_t i = 0; i < blocks.count();) {
        RtTextBlock& block = blocks[i];
        // Blocks behind a change may have to stand elsewhere, even if their own lines are
        // unchanged.
        if (changed) block.flags |= RtBlockFlag::PositionInvalid;
        const bool merges = block.has(RtBlockFlag::Merge) && i + 1 < blocks.count();
        if (merges || (block.length() == 0 && blocks.count() > 1)) {
            // Read before the removal, which overwrites the flags of the block that takes the
            // text. Otherwise a chain of merges would stop after the first.
            const bool nextMergesToo = i + 1 < blocks.count() && blocks[i + 1].has(RtBlockFlag::Merge);
            removeBlock(doc, i);
            if (nextMergesToo) blocks[i].flags |= RtBlockFlag::Merge;
            changed = true;
        } else if (block.length() > doc.globals.maxBlockLength && splitBlock(doc, i)) {
            changed = true;
            // Passes over both halves. One that is still too long is split in the next pass of
            // `rtBalanceTextBlocks`.
            i += 2;
        } else {
            rtClearFlag(block.flags, RtBlockFlag::Merge);
            ++i;
        }
    }
    doc.insertedSinceNormalize = 0;
    if (changed) {
        rtInvalidateSelectionPoints(doc);
        // The current sub-document's text has just been divided anew, so what is kept for it is
        // refreshed.
        if (doc.currentSubref) rtRefreshSubrefText(doc, *doc.currentSubref);
    }
    return changed;
}

bool rtBalanceTextBlocks(RtDocument& doc) {
    bool changed = false;
    while (rtNormalizeTextBlocks(doc)) changed = true;
    return changed;
}

// For 1000 characters the marks are 250, 375 and 750. A paragraph end is sought from 375 to 750,
// then from 250 to 375, then a word break from 375 to 750; failing these, the cut is at the first
// character start from 500 on. A result of 0 means that there is no place, and moves the search to
// the next choice.
RtOffset rtFindBlockSplit(RtDocument& doc, RtTextBlock& block) {
    doc.procs->loadText(doc, block);
    BlockScanner scan{doc, block};
    const RtOffset quarter = block.length() / 4;
    const RtOffset nearMiddle = quarter + quarter / 2;
    const RtOffset limit = 3 * quarter;
    if (const RtOffset cut = scan.after(nearMiddle, limit, RtCharClass::ParagraphBreak)) return cut;
    if (const RtOffset cut = scan.after(quarter, nearMiddle, RtCharClass::ParagraphBreak)) return cut;
    if (const RtOffset cut = scan.after(nearMiddle, limit, RtCharClass::WordBreak)) return cut;
    return scan.characterStart(block.length() / 2);
}

void rtLoadBlockText(RtDocument& doc, RtTextBlock& block) {
    // Noted even when the text is already in memory.
    doc.blockInUse = block.begin;
    if (!block.deferred || !doc.sourceFile) return;
    const bool unicode = block.loadFlags & RtLoadFlag::StoredAsUnicode;
    RtBytes stored;
    if (block.length() > 0) {
        // Unicode text is stored with one extra unit for its mark: 100 characters take 202 bytes,
        // against 100 in the eight-bit form. The wider type keeps the doubling from overflowing.
        stored.setCount(unicode ? 2 * (std::ptrdiff_t{block.length()} + 1) : block.length());
        doc.sourceFile->read(block.filePosition, stored);
    }
    rtSetStoredBlockText(doc, block, stored);
}

void rtSetStoredBlockText(RtDocument& doc, RtTextBlock& block, std::span<const std::uint8_t> stored) {
    // The size alone tells the two forms apart, as 2 * (n + 1) bytes never equal n.
    const bool eightBit = std::ssize(stored) == block.length();
    RtText text;
    if (eightBit) {
        forRunsOf(doc, block, [&](const RtStyleInfo& style, const RtFontInfo& font, RtRange part) {
            style.procs.toUnicode(stored.subspan(part.begin, part.length()), text, font);
        });
    } else if (rtIsMarked(stored)) {
        text.append(rtDecodeStoredText(stored));
    }
    // Tested before the block takes the text. Unicode data without a mark leaves `text` empty and
    // so fails here for any block with a length; an empty block may have at most the two bytes of
    // a mark.
    if (text.count() != block.length() || (text.empty() && stored.size() > 2)) rtFailure(RtError::BadStream);
    block.text = std::move(text);
    block.deferred = false;
    // Works on the block itself, so the text must be in place by now.
    if (eightBit) rtConvertLegacyText(doc, block);
}

// Each style run is converted by its own style's procedure and font, as on reading, so the bytes
// depend on the runs as they are now.
RtBytes rtBlockTextToBytes(RtDocument& doc, RtTextBlock& block) {
    doc.procs->loadText(doc, block);
    RtBytes bytes;
    forRunsOf(doc, block, [&](const RtStyleInfo& style, const RtFontInfo& font, RtRange part) {
        style.procs.fromUnicode(block.view().substr(part.begin, part.length()), bytes, font);
    });
    return bytes;
}

void rtInvalidateSelectionPoints(RtDocument& doc) {
    for (RtSelectPoint& point : doc.selection) point.pointFlags |= RtPointFlag::Dirty;
}

void rtMoveSubrefEntries(RtTextBlock& previous, RtTextBlock& tail) {
    // Anchors without an entry are always the last ones, so the head keeps one entry for each of its own.
    const auto head = previous.view().substr(0, tail.begin - previous.begin);
    // With three anchors in the head and five entries, three stay and two move to the tail. With
    // only two entries, both stay and the tail gets none.
    const auto kept = std::min(std::ranges::count(head, kRtSubrefChar), std::ssize(previous.subrefs));
    const auto first = previous.subrefs.begin() + kept;
    tail.subrefs.assign(std::make_move_iterator(first), std::make_move_iterator(previous.subrefs.end()));
    previous.subrefs.erase(first, previous.subrefs.end());
}

} // namespace quillet
