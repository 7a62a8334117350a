#include "richtext/editing/Edit.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/editing/EditDisplay.h"
#include "richtext/editing/Splice.h"
#include "richtext/editing/Typing.h"
#include "richtext/format/InsertionStyle.h"
#include "richtext/format/Lookup.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/table/TableEditing.h"

#include <algorithm>
#include <ranges>
#include <string>

namespace quillet {
namespace {

/// So many units may be inserted before the blocks are looked at again.
constexpr RtOffset kNormalizeInterval = 256;

/// Makes the selection an insertion point of the current text, whichever text it was in.
void collapseSelection(RtDocument& doc, RtOffset offset) {
    doc.selection.setCount(2);
    doc.selectCount = 0;
    doc.selection[0].offset = doc.selectAnchor = offset;
    doc.selection[0].subref = doc.currentSubref;
    doc.selection[0].pointFlags = RtPointFlag::Dirty;
    doc.selection[1] = doc.selection[0];
    doc.caretMemo = {};
}

/// True when the blocks had to be rearranged.
bool removeRanges(RtDocument& doc, std::span<const RtRange> ranges) {
    if (ranges.empty()) return false;
    bool rearranged = false;
    for (const RtRange& range : ranges | std::views::reverse)
        rearranged |= rtRemoveRange(doc, {std::max(range.begin, 0), std::min(range.end, doc.textSize)});
    collapseSelection(doc, std::clamp(ranges.front().begin, 0, doc.textSize));
    doc.insertStyle = rtStyleForInsertion(doc, doc.selection[0].offset);
    rtUpdateInsertionStyle(doc);
    return rearranged;
}

RtRecordIndex styleAt(RtDocument& doc, RtOffset offset) {
    const RtSelectPoint& caret = doc.selection[0];
    const bool atCaret = doc.selectCount == 0 && caret.offset == offset;
    if (atCaret && doc.styles.hasIndex(doc.insertStyle) && !doc.styles[doc.insertStyle].isFree())
        return doc.insertStyle;
    return rtStyleForInsertion(doc, offset);
}

/// Anchors and sub-documents are paired by counting, so an anchor unit that brings none along would take over the
/// sub-document of the next real one.
bool wouldTakeSubrefs(const RtTextBlock& block, std::u16string_view text, RtOffset offset) {
    if (block.subrefs.empty() || text.find(kRtSubrefChar) == text.npos) return false;
    const auto anchorsIn = [](std::u16string_view units) { return std::ranges::count(units, kRtSubrefChar); };
    return block.subrefs.count() <= anchorsIn(block.view()) &&
           anchorsIn(block.view().substr(0, offset - block.begin)) < block.subrefs.count();
}

/// Inserts in chunks, so that no block grows far beyond the largest size. True when the blocks were rearranged.
bool insertInChunks(RtDocument& doc, std::u16string_view text, RtOffset offset) {
    const RtRecordIndex style = styleAt(doc, offset);
    const RtOffset chunkLength = std::max(doc.globals.maxBlockLength, 1);
    bool rearranged = false;
    for (RtOffset done = 0; done < rtLength(text); done += chunkLength) {
        rtInsertInBlock(doc, text.substr(done, chunkLength), offset + done, style);
        const bool due = doc.insertedSinceNormalize > std::min(kNormalizeInterval, chunkLength / 2);
        if (due && !doc.has2(RtFlags2::Building)) rearranged |= rtBalanceTextBlocks(doc);
    }
    // An object's style serves one insertion.
    if (style == doc.insertStyle && doc.styles[style].embedRef)
        doc.insertStyle = rtStyleForInsertion(doc, offset + rtLength(text));
    return rearranged;
}

bool insertPlain(RtDocument& doc, std::u16string text, RtOffset offset, RtDrawMode drawMode) {
    rtFlushKeys(doc);
    RtEditDisplay display{doc, drawMode};
    ++doc.changeCount;
    if (offset == kRtSelection) {
        if (doc.selectCount > 0) removeRanges(doc, rtGetTableDeleteRanges(doc, std::nullopt));
        collapseSelection(doc, rtGetInsertionOffset(doc));
    }
    offset = rtClampOffset(doc, offset);

    constexpr char16_t kReplacement = 0xFFFD;
    if (wouldTakeSubrefs(rtFindTextBlock(doc, offset), text, offset))
        std::ranges::replace(text, kRtSubrefChar, kReplacement);
    display.beforeInsertion(offset);
    display.widen(insertInChunks(doc, text, offset));
    return display.show({offset, offset + rtLength(text)});
}

} // namespace

bool rtInsertText(RtDocument& doc, std::u16string_view text, RtOffset offset, RtInsertMode mode, RtModifiers modifiers,
                  RtDrawMode drawMode) {
    if (text.empty()) return false;
    // The text may lie in the document itself, which is about to move.
    std::u16string own{text};
    if (mode == RtInsertMode::Plain) return insertPlain(doc, std::move(own), offset, drawMode);
    return rtTypeText(doc, own, offset, mode, modifiers, drawMode);
}

void rtDeleteText(RtDocument& doc, RtOptionalRange range, RtDrawMode drawMode) {
    rtFlushKeys(doc);
    rtDeleteRanges(doc, rtGetTableDeleteRanges(doc, range), drawMode);
}

void rtDeleteRanges(RtDocument& doc, std::span<const RtRange> ranges, RtDrawMode drawMode) {
    rtFlushKeys(doc);
    if (ranges.empty()) return;
    ++doc.changeCount;
    RtEditDisplay display{doc, drawMode};
    removeRanges(doc, ranges);
    display.showEverything();
}

void rtCheckLastChar(RtDocument& doc) {
    rtSetFlag(doc.attributes, RtAttr::EndsWithParagraph,
              rtGetCharAt(doc, doc.textSize - 1) == doc.globals.paragraphEndChar);
}

} // namespace quillet
