/*
 * Rebuilds text blocks, sub-documents, runs, links and custom data from the items of a record.
 * Blocks of the root text arrive without characters, which later records supply through
 * rtReadBlockText, while sub-document blocks carry theirs inline and can nest further
 * sub-documents. Offsets, lengths and nesting depth are checked on the way, and a mismatch ends in
 * rtFailNotAStream. Item order and the version tests must match the stored layout, as fields are
 * taken purely by position.
 */
#include "richtext/stream/records/TextReader.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/selection/Links.h"
#include "richtext/stream/TextBytes.h"
#include "richtext/stream/records/FieldTables.h"
#include "richtext/subdoc/Subrefs.h"

namespace quillet {
namespace {

/// The fewest items that an entry of each kind takes, in any version.
constexpr std::int32_t kRunItems = 2;
constexpr std::int32_t kLinkItems = 7;
constexpr std::int32_t kCustomDataItems = 6;
constexpr std::int32_t kBlockItems = 22;
constexpr std::int32_t kSubrefItemItems = 44;

// Bounds the recursion through readBlock, readSubref and readItem, whose depth is set by the
// stream.
constexpr int kDeepestNesting = 100;
constexpr RtOffset kLongestText = 0x40000000;

void appendStored(RtTextBlock& block, ByteSpan stored) {
    block.text.append(rtDecodeStoredText(stored));
    // Text that has bytes but no mark is noted as eight-bit on its block.
    rtSetFlag(block.loadFlags, RtLoadFlag::EightBit, !stored.empty() && !rtIsMarked(stored));
}

class BlockReader {
public:
    BlockReader(RtDocument& doc, RtFieldReader& io) : doc_(doc), io_(io) {}

    /// `text` is left as it was when the blocks do not tile a text.
    void readBlocks(RtTextState& text, std::int32_t count, RtSubref* owner) {
        // A count of 0 leaves the text with the blocks it already had.
        if (io_.items.checkedCount(count, kBlockItems) == 0) return;
        RtArray<RtTextBlock> blocks;
        for (std::int32_t i = 0; i < count; ++i) {
            blocks.push_back(readBlock(blocks.empty() ? 0 : blocks.back().end, owner));
            // Empty blocks are dropped unless they come last, so lengths 5, 0 and 4 give two
            // blocks, 0 to 5 and 5 to 9. Keeping the last one means the list is never empty when
            // its end is read below.
            if (blocks.back().length() == 0 && i + 1 < count) blocks.pop_back();
        }
        text.textSize = blocks.back().end;
        text.textBlocks = std::move(blocks);
    }

private:
    /// Of the stored layout nothing is kept: lines are always built again.
    RtTextBlock readBlock(RtOffset begin, RtSubref* owner) {
        RtTextBlock stored;
        rtBlockFields(io_, stored, stored.flags);
        // Each block must begin where the previous kept one ended: after a block that ends at 5,
        // one that begins at 6 is refused.
        if (stored.begin != begin || stored.end < begin || stored.length() > kRtBlockLengthLimit ||
            stored.end > kLongestText)
            rtFailNotAStream();

        // Starts from a fresh block and takes over only the end and the kept value, so stored
        // flags and other layout fields do not get in.
        RtTextBlock block = rtInitTextBlock(begin);
        block.end = stored.end;
        block.keptValue = stored.keptValue;
        if (owner) {
            appendStored(block, io_.items.data());
            // Inline text must fill its block exactly, or later offsets would not fit the
            // characters.
            if (block.text.count() != block.length()) rtFailNotAStream();
        }
        for (std::int32_t left = io_.count(kSubrefItemItems); left > 0; --left) {
            RtSubrefPtr subref = readSubref(owner);
            // Sub-documents beyond one per character are still read, to move past their items, and
            // then dropped.
            if (block.subrefs.count() < block.length()) block.subrefs.push_back(std::move(subref));
        }
        return block;
    }

    RtSubrefPtr readSubref(RtSubref* parent) {
        if (++depth_ > kDeepestNesting) rtFailNotAStream();
        RtSubrefPtr subref = rtNewSubref();
        subref->parent = parent;
        // Taken before the items are read, so a sub-document is numbered ahead of those nested in
        // it. All its items share the number.
        const std::int32_t recordID = rtNextRecordID(doc_);
        const std::int32_t count = io_.count(kSubrefItemItems);
        // The first stored item fills the one that the new sub-document already has; further ones
        // are added. With a count of 0 that first item simply stays.
        const std::int32_t current = count == 0 ? 0 : readItem(subref->items.front(), *subref);
        for (std::int32_t i = 1; i < count; ++i) readItem(rtInitSubrefItem(*subref), *subref);
        for (RtSubrefItem& item : subref->items) item.recordID = recordID;
        // An index outside the items falls back to the first one.
        subref->currentItem = subref->items.hasIndex(current) ? current : 0;
        --depth_;
        return subref;
    }

    /// Answers the index that the item gives as the current one.
    std::int32_t readItem(RtSubrefItem& item, RtSubref& subref) {
        std::int32_t current = 0;
        rtSubrefItemFields(io_, item, item.insertStyle, current);
        // The stored size is not relied on; readBlocks sets it from the blocks.
        item.textSize = 0;
        item.textFlags &= RtAttr::PerText;
        item.itemFlags = (item.itemFlags | RtSubrefFlag::FromStream) & ~RtSubrefFlag::BoxValid;

        item.styleRuns = rtReadRuns(io_, io_.items.number());
        item.parRuns = rtReadRuns(io_, io_.items.number());
        if (io_.version() < 0x40002) {
            // Older streams hold a list of pairs at this place. It is read and thrown away so that
            // the next item is the right one.
            for (std::int32_t pairs = io_.count(kRunItems); pairs > 0; --pairs) io_.longs(kRtUnused, kRtUnused);
        }
        if (io_.version() > 0x20003) {
            item.linkSources = rtReadLinks(io_, io_.items.number(), RtLinkList::Sources);
            item.linkTargets = rtReadLinks(io_, io_.items.number(), RtLinkList::Targets);
        }
        if (io_.version() > 0x30002) item.customData = rtReadCustomData(io_, io_.items.number());
        // Streams before 0x30009 give no block count here and hold exactly one block.
        readBlocks(item, io_.version() >= 0x30009 ? io_.items.number() : 1, &subref);
        return current;
    }

    RtDocument& doc_;
    RtFieldReader& io_;
    int depth_ = 0;
};

} // namespace

void rtReadBlocks(RtDocument& doc, RtFieldReader& io, std::int32_t count) {
    BlockReader{doc, io}.readBlocks(doc, count, nullptr);
}

RtTextBlock& rtBlockForText(RtDocument& doc, RtOffset offset, RtOffset length) {
    if (offset < 0 || offset > doc.textSize) rtFailNotAStream();
    // Text that starts right at the end makes the document grow. With a size of 10, offset 10 and
    // length 4, a block from 10 to 14 is added and the size becomes 14; if the last block is
    // empty, it is filled instead.
    if (offset == doc.textSize && length > 0) {
        if (length > kRtBlockLengthLimit || offset > kLongestText) rtFailNotAStream();
        if (doc.textBlocks.back().length() != 0) doc.textBlocks.push_back(rtInitTextBlock(offset));
        doc.textSize = doc.textBlocks.back().end = offset + length;
    }
    return doc.textBlocks[rtFindBlockIndex(doc.textBlocks, offset)];
}

void rtReadBlockText(RtDocument& doc, RtOffset offset, ByteSpan stored) {
    // Marked text takes two bytes per character, and the mark itself is one of them: 10 bytes give
    // 4 characters. Unmarked text counts one per byte.
    const auto length = static_cast<RtOffset>(rtIsMarked(stored) ? stored.size() / 2 - 1 : stored.size());
    if (length == 0) return;
    RtTextBlock& block = rtBlockForText(doc, offset, length);
    // A block may get its text in several pieces. With a length of 10 and 6 characters present, a
    // piece of 5 is refused.
    if (length > block.length() - block.text.count()) rtFailNotAStream();
    appendStored(block, stored);
}

RtRunList rtReadRuns(RtFieldReader& io, std::int32_t count) {
    RtRunList runs;
    runs.setCount(io.items.checkedCount(count, kRunItems));
    for (RtRun& run : runs) rtRunFields(io, run);
    return runs;
}

RtArray<RtLink> rtReadLinks(RtFieldReader& io, std::int32_t count, RtLinkList list) {
    RtArray<RtLink> links;
    for (std::int32_t left = io.items.checkedCount(count, kLinkItems); left > 0; --left) {
        RtLink link;
        rtLinkFields(io, link);
        // The stream holds no procedure, so each link gets the default one for its list.
        link.proc = list == RtLinkList::Sources ? rtDefaultSourceLinkProc : rtDefaultTargetLinkProc;
        if (link.begin != link.end) links.push_back(std::move(link));
    }
    // The list ends with a sentinel even when no link was read.
    links.push_back(RtLink::sentinel(kLongestText));
    return links;
}

RtArray<RtCustomData> rtReadCustomData(RtFieldReader& io, std::int32_t count) {
    RtArray<RtCustomData> spots;
    spots.setCount(io.items.checkedCount(count, kCustomDataItems));
    for (RtCustomData& spot : spots) rtCustomDataFields(io, spot);
    return spots;
}

} // namespace quillet
