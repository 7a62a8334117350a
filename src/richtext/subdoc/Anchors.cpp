/*
 * Ties the anchor units in a block's text to the entries of its `subrefs` by order: the first unit
 * belongs to the first entry, and so on, so lookups count units and no position is stored. Lookups
 * by offset, range or number work on the document's current text, while the search by record ID
 * starts from the root text. Adding or subtracting `block.begin` converts between text offsets and
 * block offsets.
 */
#include "richtext/subdoc/Anchors.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/SubrefStack.h"

#include <algorithm>

namespace quillet {
namespace {

// Depth first: a sub-document is compared before its items are searched. Alternative items are
// searched too, and `rtTextOf` is needed because an entered item holds the text that enclosed it.
RtSubref* findByID(RtDocument& doc, const RtTextState& text, std::int32_t recordID) {
    for (const RtTextBlock& block : text.textBlocks) {
        for (const RtSubrefPtr& subref : block.subrefs) {
            if (!subref) continue;
            if (subref->items.front().recordID == recordID) return subref.get();
            for (RtSubrefItem& item : subref->items)
                if (RtSubref* nested = findByID(doc, rtTextOf(doc, *subref, item), recordID)) return nested;
        }
    }
    return nullptr;
}

} // namespace

std::int32_t rtCountEmbedsBefore(const RtTextBlock& block, RtOffset blockOffset) {
    // A negative offset counts as 0, and `substr` cuts one past the end down to the whole block.
    const std::u16string_view before = block.view().substr(0, static_cast<std::size_t>(std::max(blockOffset, 0)));
    return static_cast<std::int32_t>(std::ranges::count(before, kRtSubrefChar));
}

std::int32_t rtCountSubrefsBefore(const RtTextBlock& block, RtOffset blockOffset) {
    return block.subrefs.empty() ? 0 : std::min(rtCountEmbedsBefore(block, blockOffset), block.subrefs.count());
}

RtSubref* rtBlockSubrefAt(const RtTextBlock& block, RtOffset blockOffset) {
    if (!block.text.hasIndex(blockOffset) || block.text[blockOffset] != kRtSubrefChar) return nullptr;
    // With three anchor units but one entry, the third unit counts 2, capped to 1, which is no
    // index of the entries, so the result is null.
    const std::int32_t index = rtCountSubrefsBefore(block, blockOffset);
    return block.subrefs.hasIndex(index) ? block.subrefs[index].get() : nullptr;
}

RtSubref* rtGetSubrefAtOffset(RtDocument& doc, RtOffset offset) {
    const RtTextBlock& block = rtFindTextBlock(doc, offset);
    return rtBlockSubrefAt(block, offset - block.begin);
}

RtSubref* rtGetSubrefAtInsertion(RtDocument& doc) {
    return rtGetSubrefAtOffset(doc, rtGetInsertionOffset(doc));
}

RtSubref* rtGetNthSubref(RtDocument& doc, std::int32_t n) {
    for (const RtTextBlock& block : doc.textBlocks) {
        // With `n` 3 and two entries in the first block, `n` becomes 1 and picks the first entry
        // of the second block. Null entries are counted too.
        if (block.subrefs.hasIndex(n - 1)) return block.subrefs[n - 1].get();
        n -= block.subrefs.count();
    }
    return nullptr;
}

RtSubref* rtGetSiblingSubref(const RtTextBlock& block, const RtSubref& subref, bool backwards) {
    const auto own = std::ranges::find(block.subrefs, &subref, &RtSubrefPtr::get);
    if (own == block.subrefs.end()) return nullptr;
    const std::int32_t index = block.subrefs.indexOf(*own) + (backwards ? -1 : 1);
    return block.subrefs.hasIndex(index) ? block.subrefs[index].get() : nullptr;
}

std::vector<RtAnchor> rtAnchorsInRange(RtDocument& doc, RtRange range) {
    std::vector<RtAnchor> anchors;
    for (RtTextBlock& block : doc.textBlocks) {
        if (block.subrefs.empty() || block.end <= range.begin || block.begin >= range.end) continue;
        // The anchors are found by scanning the text, so it has to be loaded first.
        doc.procs->loadText(doc, block);
        rtForEachAnchor(block, [&](RtAnchor anchor) {
            if (range.contains(anchor.offset)) anchors.push_back(anchor);
        });
    }
    return anchors;
}

std::optional<RtOffset> rtFindSubrefOffset(const RtArray<RtTextBlock>& blocks, const RtSubref& subref) {
    std::optional<RtOffset> offset;
    for (const RtTextBlock& block : blocks) {
        rtForEachAnchor(block, [&](RtAnchor anchor) {
            if (anchor.subref == &subref) offset = anchor.offset;
        });
        if (offset) break;
    }
    return offset;
}

RtOffset rtFindEmbedOffset(RtDocument& doc, const RtSubref& subref) {
    return rtFindSubrefOffset(rtTextOf(doc, subref.parent).textBlocks, subref).value_or(0);
}

RtOffset rtGetOutermostEmbedOffset(RtDocument& doc) {
    if (!doc.currentSubref) return rtGetSelection(doc).begin;
    return rtFindEmbedOffset(doc, *rtSaveSubrefState(doc, false).front());
}

RtSubref* rtFindSubrefByID(RtDocument& doc, std::int32_t recordID) {
    return findByID(doc, rtTextOf(doc, nullptr), recordID);
}

} // namespace quillet
