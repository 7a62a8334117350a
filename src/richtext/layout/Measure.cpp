/*
 * Measures the characters of text blocks and keeps the results in cache slots: an array shared by
 * documents, or the item's own slot while a sub-document is current. `rtMeasureBlock` answers from
 * a slot or fills one through `measureRange`, which goes run by run and lays out anchored
 * sub-documents to learn their widths. After an edit the slots are shifted, patched or dropped; a
 * measurement that somebody still shares is given up by the cache rather than altered.
 * `rtMeasurePiece` does not read the block's slot but measures again for drawing, with the
 * justification extra.
 */
#include "richtext/layout/Measure.h"

#include "richtext/document/Document.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/layout/BlockLayout.h"
#include "richtext/layout/CharClass.h"
#include "richtext/layout/lines/WordRuns.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/SubrefStack.h"

#include <algorithm>
#include <utility>

namespace quillet {

namespace {

/// The width of an anchor whose sub-document is missing.
constexpr std::int32_t kPlaceholderWidth = 10;

/// Calls `visit` with every slot that holds a block of the current text.
template <class Visit>
void forEachSlot(RtDocument& doc, Visit visit) {
    if (doc.currentSubref) {
        if (RtMeasureSlot& own = doc.currentSubref->item().cacheEntry; !own.isFree() && own.owner == doc.ownerID)
            visit(own);
        return;
    }
    for (RtMeasureSlot& slot : doc.globals.measureCache) {
        if (!slot.isFree() && slot.owner == doc.ownerID) visit(slot);
    }
}

// Matches the block's begin only, so the slot found may still have the end from before an edit.
// Whoever goes on to use its contents has to compare `blockEnd` first.
RtMeasureSlot* rtFindMeasureSlot(RtDocument& doc, const RtTextBlock& block) {
    RtMeasureSlot* found = nullptr;
    forEachSlot(doc, [&](RtMeasureSlot& slot) {
        if (slot.blockBegin == block.begin) found = &slot;
    });
    return found;
}

/// A free slot, else one that nobody is using. Even one in use will do: its users keep what they have.
RtMeasureSlot& claimSlot(RtDocument& doc) {
    if (doc.currentSubref) return doc.currentSubref->item().cacheEntry;
    RtMeasureCache& cache = doc.globals.measureCache;
    auto slot = std::ranges::find_if(cache, &RtMeasureSlot::isFree);
    if (slot == cache.end()) slot = std::ranges::find_if_not(cache, &RtMeasureSlot::hasUsers);
    return slot == cache.end() ? cache.front() : *slot;
}

/// Frees a slot. The own slot of a sub-document's item keeps its storage for the text's next measurement.
void freeSlot(const RtDocument& doc, RtMeasureSlot& slot) {
    if (doc.currentSubref)
        slot.blockBegin = RtMeasureSlot::kFree;
    else
        slot = {};
}

/// Room for a new measurement of a block of the current text, from what nobody shares any more: in a sub-document,
/// what its item's slot held last, once the slot is free; elsewhere, what the shared slot that the measurement is
/// to take holds, which is given up now instead of afterwards.
std::shared_ptr<RtMeasuredText> roomToMeasure(RtDocument& doc) {
    if (doc.currentSubref) {
        RtMeasureSlot& own = doc.currentSubref->item().cacheEntry;
        // A count of 1 means that the slot alone holds the storage. With more, a user still reads
        // it, and measuring into it would change that user's numbers.
        if (own.isFree() && own.text.use_count() == 1) return std::move(own.text);
    } else if (RtMeasureSlot& next = claimSlot(doc); !next.isFree() && next.text.use_count() == 1) {
        std::shared_ptr<RtMeasuredText> room = std::move(next.text);
        next = {};
        return room;
    }
    return std::make_shared<RtMeasuredText>();
}

void prepareStyle(RtDocument& doc, const RtStyleWalker& walker) {
    walker.style->procs.prepare(doc, *walker.style, *walker.font, nullptr, walker.effectiveMark);
}

/// Fills the entries of the block's characters in `range`, going on from the position of the first. `walker`
/// walks paragraphs and stands anywhere in the block.
void measureRange(RtDocument& doc, RtTextBlock& block, RtRange range, RtMeasuredText& measured, RtStyleWalker walker) {
    std::int32_t objectIndex = rtCountSubrefsBefore(block, range.begin);
    for (RtOffset at = range.begin; at < range.end;) {
        rtWalkerSetOffset(walker, block.begin + at);
        std::u16string_view run = block.view().substr(at, std::min(range.end - at, rtDistanceToRunEnd(walker)));
        // The search is made only while the block has a sub-document left at `objectIndex`; after
        // the last one, an anchor character is measured as ordinary text.
        const std::size_t object = block.subrefs.hasIndex(objectIndex) ? run.find(kRtSubrefChar) : run.npos;
        // Cuts the run before the next anchor, or to the anchor alone when it comes first. With
        // "ab", an anchor and "c" in one style run, the passes take "ab", the anchor, then "c". No
        // anchor gives `npos`, which keeps the whole run.
        run = run.substr(0, std::max<std::size_t>(object, 1));

        // One position more than characters: the first entry is the right edge of what came before
        // and is the starting point here, so successive runs join without a gap.
        const auto positions = std::span(measured.positions).subspan(at, run.size() + 1);
        const auto classes = std::span(measured.classes).subspan(at, run.size());
        if (doc.has(RtAttr::HideHiddenText) && walker.style->has(RtStyleItem::Hidden)) {
            // Hidden characters get no width: each edge repeats the position at which the run
            // starts.
            std::ranges::fill(positions, RtPosition{positions.front()});
            std::ranges::fill(classes, 0);
        } else if (object == 0) {
            positions[1] = positions[0] + rtToPosition(rtMeasureObjectWidth(doc, objectIndex, block));
            classes[0] = RtCharClass::Object;
        } else {
            prepareStyle(doc, walker);
            walker.style->procs.measureText(doc, walker, run, 0, positions, classes, RtMeasureMode::Layout);
        }
        // Counts hidden anchors too, though they are not laid out; otherwise the next visible
        // anchor would get the wrong sub-document's width.
        if (object == 0) ++objectIndex;
        at += rtLength(run);
    }
}

void shiftPositions(std::span<RtPosition> positions, RtPosition by) {
    for (RtPosition& position : positions) position += by;
}

/// Whether inserted characters measure the same alone as among their new neighbours.
bool standsAlone(RtDocument& doc, const RtTextBlock& block, RtRange inserted) {
    // An anchor always makes the patch give way to a full measurement.
    if (block.view().substr(inserted.begin, inserted.length()).find(kRtSubrefChar) != std::u16string_view::npos)
        return false;
    RtStyleWalker walker = rtPrepareWalker(doc, block.begin + inserted.begin);
    const auto continues = [&](RtOffset index) {
        return index < block.length() &&
               rtClassAt(doc, walker, block.view(), block.begin, index, RtCharClass::Continuation) != 0;
    };
    // The character after the insertion counts as well: if it continues the one before it, its new
    // neighbour is an inserted character, and its old width may no longer hold.
    return !continues(inserted.begin) && !continues(inserted.end);
}

} // namespace

// The slot is filled last, when the measurement is complete. The caller's share then makes
// `hasUsers` true for as long as it is kept, which stops later edits from patching these vectors
// in place.
RtMeasure rtMeasureBlock(RtDocument& doc, RtTextBlock& block, const RtStyleWalker* atStart) {
    if (RtMeasureSlot* slot = rtFindMeasureSlot(doc, block)) {
        if (slot->blockEnd == block.end) return slot->text;
        freeSlot(doc, *slot);
    }
    doc.procs->loadText(doc, block);
    std::shared_ptr<RtMeasuredText> measured = roomToMeasure(doc);
    // The storage may come from an earlier block, so both vectors are reset to this block's size.
    // Entry 0 stays 0 and is where `measureRange` starts adding.
    measured->positions.assign(block.length() + 1, 0);
    measured->classes.assign(block.length(), 0);
    measureRange(doc, block, {0, block.length()}, *measured,
                 atStart ? *atStart : rtPrepareWalker(doc, block.begin, true));
    claimSlot(doc) = {measured, block.begin, block.end, doc.ownerID};
    return measured;
}

void rtFlushMeasureCache(RtDocument& doc) {
    // Assigning `{}` also lets go of the storage that `freeSlot` would leave in a sub-document's
    // slot.
    forEachSlot(doc, [](RtMeasureSlot& slot) { slot = {}; });
}

void rtDropPositionSlots(RtDocument& doc, RtRange range) {
    forEachSlot(doc, [&](RtMeasureSlot& slot) {
        // Both ends count as meeting: a block from 100 to 180 is dropped for a range that ends at
        // 100 or begins at 180.
        if (slot.blockBegin <= range.end && slot.blockEnd >= range.begin) slot = {};
    });
}

void rtFreeMeasureSlot(RtDocument& doc, const RtTextBlock& block) {
    if (RtMeasureSlot* slot = rtFindMeasureSlot(doc, block)) freeSlot(doc, *slot);
}

void rtShiftMeasureSlots(RtDocument& doc, RtOffset from, RtOffset delta) {
    forEachSlot(doc, [&](RtMeasureSlot& slot) {
        // A block that begins before `from` keeps both its ends, even if the edit lies inside it;
        // its end is corrected by the patching functions.
        if (slot.blockBegin >= from) {
            slot.blockBegin += delta;
            slot.blockEnd += delta;
        }
    });
}

void rtRemeasureRange(RtDocument& doc, RtOffset blockOffset, RtOffset count, RtTextBlock& block) {
    RtMeasureSlot* slot = rtFindMeasureSlot(doc, block);
    if (!slot) return;
    // The slot stays free until the patch is complete, so that a failure leaves nothing half measured behind.
    RtMeasureSlot patched = std::exchange(*slot, {});
    const RtRange inserted{blockOffset, blockOffset + count};
    // Returning here leaves the slot free, so the next `rtMeasureBlock` measures the block afresh.
    // The end must differ by exactly `count`, or the slot has missed some other edit.
    if (patched.hasUsers() || patched.blockEnd + count != block.end || !standsAlone(doc, block, inserted)) return;

    auto& [positions, classes] = *patched.text;
    // For 2 characters inserted at 3, entries 4 and 5 are new and entry 3 stays, being the left
    // edge of the first inserted character. `measureRange` fills 4 and 5, and the entries from 6
    // on then move by the inserted width, `positions[5] - positions[3]`.
    positions.insert(positions.begin() + blockOffset + 1, count, 0);
    classes.insert(classes.begin() + blockOffset, count, 0);
    measureRange(doc, block, inserted, *patched.text, rtPrepareWalker(doc, block.begin + inserted.begin, true));
    shiftPositions(std::span(positions).subspan(inserted.end + 1), positions[inserted.end] - positions[blockOffset]);
    patched.blockEnd += count;
    *slot = std::move(patched);
}

void rtRemoveMeasuredRange(RtDocument& doc, RtOffset blockOffset, RtOffset count, const RtTextBlock& block) {
    RtMeasureSlot* slot = rtFindMeasureSlot(doc, block);
    if (!slot) return;
    const RtOffset end = blockOffset + count;
    // A shared measurement must not change, a range past the slot's end does not fit it, and a
    // block deleted whole leaves nothing worth keeping.
    if (slot->hasUsers() || slot->blockBegin + end > slot->blockEnd || count == slot->blockEnd - slot->blockBegin) {
        *slot = {};
        return;
    }
    auto& [positions, classes] = *slot->text;
    // The shift has to come before the erase, while the old indices hold. Deleting 2 characters at
    // 3 moves the entries from 6 on left by `positions[5] - positions[3]`, then erases entries 4
    // and 5.
    shiftPositions(std::span(positions).subspan(end + 1), positions[blockOffset] - positions[end]);
    positions.erase(positions.begin() + blockOffset + 1, positions.begin() + end + 1);
    classes.erase(classes.begin() + blockOffset, classes.begin() + end);
    slot->blockEnd -= count;
}

std::vector<std::int32_t> rtMeasurePiece(RtDocument& doc, RtTextBlock& block, const RtLineRecord& piece, RtOffset count,
                                         std::int32_t justifyExtra) {
    doc.procs->loadText(doc, block);
    // All edges start at 0, so the early returns for hidden or absent characters give a piece
    // without width.
    std::vector<std::int32_t> edges(std::max(count, 0) + 1);
    RtOffset shown = std::min(count, block.length() - piece.offset);
    if (shown <= 0 || piece.has(RtPiece::Hidden)) return edges;
    if (block.text[piece.offset] == kRtSubrefChar && rtBlockHasSubrefAt(block, piece.offset)) {
        // A click or caret can only stand before or after an object, so every edge but the first
        // is its right side.
        std::fill(edges.begin() + 1, edges.end(),
                  rtMeasureObjectWidth(doc, rtCountSubrefsBefore(block, piece.offset), block));
        return edges;
    }

    RtStyleWalker walker = rtPrepareWalker(doc, block.begin + piece.offset, true);
    const bool flushRight = piece.has(RtPiece::RightToLeft) || walker.paragraph->justification != RtJustification::Left;
    // Only a line that wraps is trimmed; the blanks that end a paragraph's last line keep their
    // width.
    if (flushRight && piece.has(RtPiece::LineEnd) && !piece.has(RtPiece::ParagraphEnd)) {
        // The class lookups get a copy, because `walker` must still stand on the piece's first
        // character when `measureText` runs.
        RtStyleWalker probe = walker;
        while (shown > 0 &&
               rtClassAt(doc, probe, block.view(), block.begin, piece.offset + shown - 1, RtCharClass::Blank))
            --shown;
    }
    if (shown == 0) return edges;

    std::vector<RtPosition> positions(shown + 1);
    prepareStyle(doc, walker);
    walker.style->procs.measureText(doc, walker, block.view().substr(piece.offset, shown), justifyExtra, positions, {},
                                    piece.has(RtPiece::Justifiable) ? RtMeasureMode::SpreadOverBlanks
                                                                    : RtMeasureMode::SpreadOverChars);
    // Each edge is rounded from its exact position, so errors do not add up: three advances of 1.5
    // give 0, 2, 3, 5.
    const auto rest = std::ranges::transform(positions, edges.begin(), rtRoundPosition).out;
    // Trimmed blanks share the last shown edge: with two letters and two hanging blanks, edges 3
    // and 4 equal edge 2.
    std::fill(rest, edges.end(), edges[shown]);
    return edges;
}

std::int32_t rtMeasureObjectWidth(RtDocument& doc, std::int32_t objectIndex, RtTextBlock& block) {
    if (!block.subrefs.hasIndex(objectIndex) || !block.subrefs[objectIndex]) return kPlaceholderWidth;
    RtSubref& subref = *block.subrefs[objectIndex];
    {
        // The sub-document is the current text only within these braces; the caller's text must be
        // current again before its measurement goes on.
        const RtSubrefScope inside{doc, subref};
        rtLayoutBlocks(doc, doc.textBlocks.back());
    }
    return std::max(subref.item().box.width(), subref.item().gridWidth);
}

} // namespace quillet
