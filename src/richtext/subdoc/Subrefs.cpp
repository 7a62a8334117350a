/*
 * Keeps three things in step while sub-documents are made, filled, copied and disposed: the owning
 * pointers in a block, the anchor units in its text, and the use counts of the document's style
 * and paragraph records. The pointers lie in the order of their anchors, so the index of a pointer
 * is the number of anchors before it. Entering a sub-document exchanges its text with the
 * document's; a text that may be entered is therefore reached through `rtTextOf`, and one that is
 * replaced or disposed must be at rest. Invalidation runs down into nested texts or up to the root
 * text.
 */
#include "richtext/subdoc/Subrefs.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/drawing/Display.h"
#include "richtext/editing/Batch.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/Records.h"
#include "richtext/layout/Invalidate.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/SubrefStack.h"

#include <algorithm>

namespace quillet {
namespace {

// The sentinel run closes the list and is neither counted nor translated. The list must hold at
// least that run, or `size() - 1` is no valid length.
std::span<RtRun> withoutSentinel(RtRunList& runs) {
    return std::span(runs).first(runs.size() - 1);
}

// Each run is one use, so two runs in the same style count twice. Nested sub-documents are not
// reached from here; they are counted when they are inserted, copied or disposed themselves.
void adjustRecordUses(RtDocument& doc, RtTextState& text, std::int32_t change) {
    for (const RtRun& run : withoutSentinel(text.styleRuns)) rtAdjustStyleUse(doc, run.index, change);
    for (const RtRun& run : withoutSentinel(text.parRuns)) rtAdjustParUse(doc, run.index, change);
}

/// Gives back everything that a text at rest holds in its document.
void release(RtDocument& doc, RtTextState& text) {
    // The runs stay in `text` after their uses are given back, so a text is released once, just
    // before it is replaced or destroyed. `rtDisposeSubref` comes back here for nested texts, one
    // level deeper each time.
    adjustRecordUses(doc, text, -1);
    for (RtTextBlock& block : text.textBlocks)
        for (RtSubrefPtr& nested : block.subrefs) rtDisposeSubref(doc, std::move(nested));
}

/// Makes `text` all of an item that is not entered, in one style and in the format of its first paragraph.
void replaceText(RtDocument& doc, RtSubref& subref, std::u16string_view text, RtRecordIndex style) {
    RtTextState fresh;
    rtInitTextState(fresh);
    fresh.textBlocks.front() = rtInitTextBlock(0, RtText(text.begin(), text.end()));
    fresh.textSize = rtLength(text);
    rtPlaceSentinels(fresh);

    // `item()` holds the item's own text only while the sub-document is not entered; otherwise the
    // text exchanged for it would be overwritten.
    RtSubrefItem& item = subref.item();
    fresh.styleRuns.front().index = fresh.styleRuns.back().index = fresh.insertStyle = style;
    fresh.parRuns.front().index = fresh.parRuns.back().index = item.parRuns.front().index;
    fresh.subrefValue = item.subrefValue;
    fresh.customData = std::move(item.customData);
    // New uses are added before the old ones are given back, so a record that both texts share
    // goes from 1 to 2 to 1 and does not touch 0. The release reads the old runs, hence the
    // assignment comes last.
    adjustRecordUses(doc, fresh, 1);
    release(doc, item);
    static_cast<RtTextState&>(item) = std::move(fresh);

    const RtSubrefScope inside(doc, subref);
    rtCheckLastChar(doc);
    while (doc.textSize > doc.globals.maxBlockLength && rtNormalizeTextBlocks(doc)) {
    }
}

/// The insertion style with the items of a sheet added, as far as it suits new text.
RtRecordIndex styleOfNewText(RtDocument& doc, RtOffset offset, std::int32_t styleID) {
    // Works on a copy, so neither the hook nor the sheet alters the record it was taken from.
    RtStyleInfo style =
        doc.styles.hasIndex(doc.insertStyle) ? doc.styles[doc.insertStyle] : rtGetStyleAtOffset(doc, offset);
    if (style.embedRef && style.procs.prepareInsertion) style.procs.prepareInsertion(doc, style);
    if (const RtStyleInfo* sheet = rtFindStyleByID(doc, styleID)) {
        // Zero in a sheet means that it leaves this item alone: sheet items {0, 5} over {3, 4}
        // give {3, 5}.
        for (std::size_t i = 0; i < kRtStyleItemCount; ++i)
            style.styleItems[i] = sheet->styleItems[i] != 0 ? sheet->styleItems[i] : style.styleItems[i];
    }
    return rtAddStyle(doc, std::move(style));
}

void copyText(RtDocument& source, RtDocument& target, RtTextState& from, RtTextState& to, RtSubref& owner) {
    rtInitTextState(to);
    to.textSize = from.textSize;
    to.styleRuns = from.styleRuns;
    to.parRuns = from.parRuns;
    to.linkSources = from.linkSources;
    to.linkTargets = from.linkTargets;
    to.customData = from.customData;
    to.subrefValue = from.subrefValue;

    // Run indices point into the source's tables, so they are translated before any use is counted
    // in the target.
    for (RtRun& run : withoutSentinel(to.styleRuns))
        run.index = rtCopyStyleToDocument(source, target, run.index, RtRecordVerb::Copied);
    for (RtRun& run : withoutSentinel(to.parRuns))
        run.index = rtCopyParFormatToDocument(source, target, run.index, RtRecordVerb::Copied);
    // The translation skips the sentinels, which would keep an index of the source; they take that
    // of the last real run.
    for (RtRunList* runs : {&to.styleRuns, &to.parRuns}) runs->back().index = withoutSentinel(*runs).back().index;
    to.insertStyle = to.styleRuns.front().index;
    adjustRecordUses(target, to, 1);

    // The block made by `rtInitTextState` goes, so that the blocks match those of `from` one for
    // one. A null entry is copied as null, which keeps the pointers after it at the index of their
    // anchors.
    to.textBlocks.clear();
    for (const RtTextBlock& block : from.textBlocks) {
        RtTextBlock& copy = to.textBlocks.emplace_back(rtInitTextBlock(block.begin, block.text));
        for (const RtSubrefPtr& nested : block.subrefs)
            copy.subrefs.push_back(nested ? rtDuplicateSubref(source, target, *nested, &owner) : nullptr);
    }
}

// Keeps the ID if the target does not have it yet, and raises the root's counter to it: with ID 7,
// a counter of 4 becomes 7 and one of 9 stays.
std::int32_t recordIDForCopy(RtDocument& target, std::int32_t recordID) {
    if (rtFindSubrefByID(target, recordID)) return rtNextRecordID(target);
    std::int32_t& counter = rtRootDocument(target).recordIDCounter;
    counter = std::max(counter, recordID);
    return recordID;
}

// Goes down through the current item of each sub-document; items that are not shown keep their
// state.
void invalidateDeeply(RtDocument& doc, RtSubref& subref) {
    rtInvalidateSubrefItem(doc, subref);
    for (const RtTextBlock& block : rtTextOf(doc, &subref).textBlocks)
        for (const RtSubrefPtr& nested : block.subrefs)
            if (nested) invalidateDeeply(doc, *nested);
}

// True at any depth of the stack, not just for the current sub-document: with B entered inside A,
// both are entered.
bool isEntered(const RtDocument& doc, const RtSubref& subref) {
    return std::ranges::any_of(doc.subrefStack, [&](const RtSubrefFrame& frame) { return frame.entered == &subref; });
}

// Needs `subref` to be left. Gaps are filled on the way: with one item, number 3 makes items 1, 2
// and 3, and their runs are counted here because `rtInitSubrefItem` does not do it.
void showItem(RtDocument& doc, RtSubref& subref, std::int32_t number, RtSubrefText content) {
    while (!subref.items.hasIndex(number)) adjustRecordUses(doc, rtInitSubrefItem(subref), 1);
    subref.currentItem = number;
    if (content.text.empty()) return;

    // Unlike in `styleOfNewText`, a sheet that is found replaces the item's style whole instead of
    // being laid over it.
    RtRecordIndex style = subref.item().styleRuns.front().index;
    if (const RtStyleInfo* sheet = rtFindStyleByID(doc, content.styleID)) style = rtAddStyle(doc, *sheet);
    replaceText(doc, subref, content.text, style);
}

} // namespace

// Frees memory only. Uses of records are given back by `rtDisposeSubref`, so a sub-document that
// has been counted must go through there.
void RtSubrefDeleter::operator()(RtSubref* subref) const noexcept {
    delete subref;
}

RtSubrefPtr rtNewSubref() {
    RtSubrefPtr subref(new RtSubref);
    rtInitTextState(subref->items.emplace_back());
    return subref;
}

RtSubrefItem& rtInitSubrefItem(RtSubref& subref) {
    RtSubrefItem item;
    static_cast<RtSubrefBox&>(item) = subref.items.front();
    // The new text is empty and unmeasured, so neither flag may carry over from the first item.
    rtClearFlag(item.itemFlags, RtSubrefFlag::BoxValid);
    rtClearFlag(item.textFlags, RtAttr::EndsWithParagraph);
    rtInitTextState(item);
    return subref.items.emplace_back(std::move(item));
}

// Ownership passes to the block or to the open batch; the answered reference stays good because
// the object itself does not move.
RtSubref& rtInsertSubref(RtDocument& doc, RtSubrefPtr owned, RtOffset offset, bool select, RtSubrefText content,
                         RtDrawMode drawMode) {
    rtFlushKeys(doc);
    offset = rtClampOffset(doc, offset);
    RtSubref& subref = *owned;
    subref.parent = doc.currentSubref;
    const std::int32_t recordID = rtNextRecordID(doc);
    for (RtSubrefItem& item : subref.items) {
        item.recordID = recordID;
        item.embedOffset = offset;
        adjustRecordUses(doc, item, 1);
    }

    const RtRecordIndex style = styleOfNewText(doc, offset, content.styleID);
    // This use holds the style while the text is changed; it ends below, once the item's own run
    // counts as one.
    rtAdjustStyleUse(doc, style, 1);
    if (doc.batchStack) {
        doc.batchStack->subrefs.push_back(std::move(owned));
    } else {
        RtTextBlock& block = rtFindTextBlock(doc, offset);
        // The pointer goes in ahead of its anchor unit, at the number of anchors before it: after
        // two anchors, index 2. `block` is not used after the insertion, which may rearrange the
        // blocks.
        block.subrefs.insertAt(rtCountSubrefsBefore(block, offset - block.begin), std::move(owned));
        rtInsertText(doc, {&kRtSubrefChar, 1}, offset);
    }

    // The text goes in last, because inserting the anchor may give the insertion style to all that hangs on it.
    replaceText(doc, subref, content.text, style);
    rtAdjustStyleUse(doc, style, -1);
    if (doc.batchStack) return subref;
    rtRefreshSubrefText(doc, subref);

    if (select) {
        rtSelectInSubref(doc, &subref, 0, 0);
        doc.insertStyle = style;
    }
    rtRedraw(doc, drawMode);
    return subref;
}

void rtSetSubrefText(RtDocument& doc, RtSubref& subref, std::int32_t number, RtSubrefText content,
                     RtDrawMode drawMode) {
    if (number < 0) return;

    // Showing the item that is shown already leaves every text where it is, unless the sub-document is entered: then
    // the texts entered inside it are left as for any other item.
    const bool sameItem = number == subref.currentItem && content.text.empty();
    if (!sameItem || isEntered(doc, subref)) {
        // What is entered inside the sub-document belongs to the text that is going away.
        RtSubrefChain entered = rtSaveSubrefState(doc);
        // The chain is outermost first. With A, B and C entered, setting the text of B cuts it to
        // A, B, since C may be disposed with the old text.
        const auto own = std::ranges::find(entered, &subref);
        const bool wasEntered = own != entered.end();
        if (wasEntered) entered.erase(own + 1, entered.end());

        showItem(doc, subref, number, content);
        rtRestoreSubrefState(doc, entered);
        if (wasEntered) {
            doc.activeSubref = &subref;
            rtSetCaretOffset(doc, rtGetSelection(doc).begin);
        }
    }
    ++doc.changeCount;
    rtRefreshSubrefText(doc, subref);
    if (drawMode != RtDrawMode::None) rtRedraw(doc, RtDrawMode::Erase);
}

std::u16string_view rtGetSubrefText(RtDocument& doc, RtSubref& subref, std::int32_t number) {
    if (number < 0) number = subref.currentItem;
    if (!subref.items.hasIndex(number)) return {};
    // An entered item's text lies in the document, hence `rtTextOf`. The view is good only until
    // that block's text changes.
    return rtTextOf(doc, subref, subref.items[number]).textBlocks.front().view();
}

// Copies all items, and nested sub-documents by way of `copyText`, which calls back here. The
// copy's uses are already counted in `target`, though no block holds it yet.
RtSubrefPtr rtDuplicateSubref(RtDocument& source, RtDocument& target, RtSubref& subref, RtSubref* parent) {
    RtSubrefPtr copy(new RtSubref);
    copy->currentItem = subref.currentItem;
    copy->parent = parent;
    const std::int32_t recordID = recordIDForCopy(target, subref.items.front().recordID);
    for (RtSubrefItem& item : subref.items) {
        RtSubrefItem& itemCopy = copy->items.emplace_back();
        static_cast<RtSubrefBox&>(itemCopy) = item;
        itemCopy.recordID = recordID;
        rtClearFlag(itemCopy.itemFlags, RtSubrefFlag::BoxValid);
        copyText(source, target, rtTextOf(source, subref, item), itemCopy, *copy);
    }
    return copy;
}

void rtCopySubrefsForRange(RtDocument& source, RtDocument& target, RtRange range, RtOffset targetOffset) {
    for (const RtAnchor& anchor : rtAnchorsInRange(source, range)) {
        // With a range from 10 copied to 50, the anchor at 14 is looked for at 54. If another
        // character stands there, the sub-document is not copied.
        const RtOffset offset = targetOffset + (anchor.offset - range.begin);
        if (rtGetCharAt(target, offset) != kRtSubrefChar) continue;
        RtSubrefPtr copy = rtDuplicateSubref(source, target, *anchor.subref, target.currentSubref);
        RtTextBlock& block = rtFindTextBlock(target, offset);
        block.subrefs.insertAt(rtCountSubrefsBefore(block, offset - block.begin), std::move(copy));
        rtInvalidateRange(target, offset, offset + 1);
    }
}

void rtDisposeSubref(RtDocument& doc, RtSubrefPtr subref) {
    if (!subref) return;
    for (RtSubrefItem& item : subref->items) release(doc, item);
    // Comes after the release: if a nested sub-document was active, its own disposal made this one
    // active, and this step moves on to the parent, so no pointer to a freed object stays.
    if (doc.activeSubref == subref.get()) doc.activeSubref = subref->parent;
}

void rtDeleteSubrefsInRange(RtDocument& doc, RtTextBlock& block, RtOffset blockOffset, RtOffset length) {
    // With anchors at 3, 8 and 12, a part from 5 of length 5 gives 1 and 2, so only the second is
    // disposed.
    const std::int32_t first = rtCountSubrefsBefore(block, blockOffset);
    const std::int32_t end = rtCountSubrefsBefore(block, blockOffset + length);
    for (std::int32_t i = first; i < end; ++i) rtDisposeSubref(doc, std::move(block.subrefs[i]));
    block.subrefs.removeAt(first, end - first);
}

void rtInvalidateSubrefItem(RtDocument& doc, RtSubref& subref) {
    for (RtTextBlock& block : rtTextOf(doc, &subref).textBlocks) block.flags |= RtBlockFlag::Fresh;
    subref.item().cacheEntry.blockBegin = RtMeasureSlot::kFree; // its storage serves the next measurement
    rtClearFlag(subref.item().itemFlags, RtSubrefFlag::BoxValid);
}

void rtInvalidateNestedSubrefs(RtDocument& doc, RtRange range) {
    for (const RtAnchor& anchor : rtAnchorsInRange(doc, range)) invalidateDeeply(doc, *anchor.subref);
}

void rtRefreshSubrefText(RtDocument& doc, RtSubref& subref) {
    const RtSubref* outermost = nullptr;
    for (RtSubref* level = &subref; level; level = level->parent) {
        rtInvalidateSubrefItem(doc, *level);
        outermost = level;
    }
    // The outermost sub-document is anchored in the root text, and invalidation works on the
    // current text, so the root is made current until the end of the function.
    const RtTextScope root(doc);
    const RtOffset anchor = rtFindEmbedOffset(doc, *outermost);
    rtInvalidateText(doc, anchor, anchor + 1);
}

} // namespace quillet
