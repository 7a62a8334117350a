/*
 * Copies ranges into a new document, takes them out as plain text, and pastes one document into
 * another. A copy packs its ranges one after another and notes in `copyData` where each lay
 * relative to the first; pasting reads that list to restore the gaps. Both directions move text,
 * formats and links through `RtTransfer` while the target is marked as building, and call
 * `rtFinishBuilding` once the mark is gone. Copying and cutting answer nothing on failure, and a
 * cut deletes only after its copy succeeded.
 */
#include "richtext/editing/CopyPaste.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Errors.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/editing/Edit.h"
#include "richtext/editing/EditDisplay.h"
#include "richtext/editing/Splice.h"
#include "richtext/editing/Transfer.h"
#include "richtext/format/InsertionStyle.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/RangeList.h"
#include "richtext/layout/CharClass.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/selection/Selection.h"
#include "richtext/table/TableEditing.h"
#include "richtext/table/Tables.h"

#include <algorithm>

namespace quillet {
namespace {

// Takes the list by value, because it is rewritten and then handed to the copy.
RtDocumentPtr copyRanges(RtDocument& doc, RtRangeList ranges) {
    RtDocumentPtr copy = ranges.empty() ? nullptr : rtNewDocument(doc.globals);
    if (!copy) return nullptr;
    copy->flags2 |= doc.flags2 & RtFlags2::CopyAllParFormats;

    RtTransferProgress progress{doc, RtProgressKind::Copy, rtSumRangeLengths(ranges)};
    {
        const RtFlagScope building{copy->flags2, RtFlags2::Building};
        for (const RtRange& range : ranges) {
            // Each range is appended at the current end of the copy. Its text goes first, as the
            // formats and links are laid over it.
            const RtTransfer transfer{doc, range, *copy, copy->textSize};
            transfer.copyText(&progress);
            transfer.copyParRuns(false);
            transfer.copyLinks();
        }
    }
    copy->insertStyle = kRtNoStyle;
    rtFinishBuilding(*copy, {0, copy->textSize});
    rtSetCaretOffset(*copy, 0);
    progress.finish();

    // Read before the loop, which changes the first range at once. Ranges 10 to 14 and 20 to 23
    // become 0 to 4 and 10 to 13, though the copy holds just 7 units.
    const RtOffset start = ranges.front().begin;
    for (RtRange& range : ranges) range = {range.begin - start, range.end - start};
    copy->copyData = std::move(ranges);
    rtRepairCopiedTables(*copy, std::max(rtGetTableColumn(doc, start), 0));
    return copy;
}

bool holdsObjectUnits(RtDocument& doc, RtRange range) {
    for (RtOffset at = range.begin; at < range.end; ++at)
        if (rtGetCharInfo(doc, at, RtCharClass::ObjectPart | RtCharClass::DoubleByteScript) != 0) return true;
    return false;
}

// Groups and hidden text are judged by the run's style, objects by looking at the units of `part`.
// The combined filters test for hidden text first, which saves that scan.
bool passes(RtDocument& doc, RtTextFilter filter, const RtStyleInfo& style, RtRange part) {
    const bool hidden = doc.has(RtAttr::HideHiddenText) && style.has(RtStyleItem::Hidden);
    switch (filter) {
    case RtTextFilter::NoGroups: return style.groupExtra == 0;
    case RtTextFilter::NoObjects: return !holdsObjectUnits(doc, part);
    case RtTextFilter::NoHidden: return !hidden;
    case RtTextFilter::NoHiddenOrGroups: return !hidden && style.groupExtra == 0;
    case RtTextFilter::NoHiddenOrObjects: return !hidden && !holdsObjectUnits(doc, part);
    default: return true;
    }
}

/// One paste, from its first piece to its last.
class Paste {
public:
    // The source must be another document than the destination, whose text moves during the paste;
    // `rtPasteDocumentEx` sees to that.
    Paste(RtDocument& doc, RtDocument& source, bool textOnly, bool firstParagraphToo)
        : doc_(doc), source_(source), textOnly_(textOnly), firstParagraphToo_(firstParagraphToo),
          progress_(doc, RtProgressKind::Paste, source.textSize) {}

    /// Answers the offset after the last pasted text.
    RtOffset at(RtOffset offset) {
        if (source_.copyData.empty()) return insert({0, source_.textSize}, offset);
        // The copy holds its ranges one after another; their gaps reappear in the destination.
        RtOffset taken = 0;
        RtOffset end = offset;
        for (const RtRange& range : source_.copyData) {
            // Capped at what the source still holds, as its text may be shorter than the list
            // says. The sums are made in 64 bits so that they cannot overflow.
            const auto length =
                std::clamp<std::int64_t>(std::int64_t{range.end} - range.begin, 0, source_.textSize - taken);
            // With ranges 0 to 4 and 10 to 13 pasted at 100, the second goes to 110, leaving the 6
            // units between them that lay there before. It never goes before the end of the
            // previous piece, and in a shorter document it goes to the end.
            const auto place = std::clamp<std::int64_t>(std::int64_t{offset} + range.begin, end, doc_.textSize);
            end = insert({taken, taken + static_cast<RtOffset>(length)}, static_cast<RtOffset>(place));
            taken += static_cast<RtOffset>(length);
        }
        return end;
    }

    void finish() { progress_.finish(); }

private:
    RtOffset insert(RtRange range, RtOffset offset) {
        if (!rtIsInTable(doc_, offset)) return insertPiece(range, offset, false);
        // The parts count from the start of the text handed over, so the callback adds
        // `range.begin` to find them in the source.
        return rtPasteIntoTableCells(
            doc_, offset, rtGetText(source_, range), [&](RtRange part, RtOffset at, bool inCell) {
                return insertPiece({range.begin + part.begin, range.begin + part.end}, at, inCell);
            });
    }

    RtOffset insertPiece(RtRange range, RtOffset offset, bool inCell) {
        if (textOnly_) {
            // An anchor left in the text would be paired, by counting, with a sub-document that
            // belongs to another one.
            std::u16string text = rtGetText(source_, range);
            // Their sub-documents stay behind.
            std::erase(text, kRtSubrefChar);
            rtInsertInBlock(doc_, text, offset, rtStyleForInsertion(doc_, offset));
            // Progress counts the source's units, the answer those inserted: 5 units with one
            // anchor advance it by 5 and the offset by 4.
            progress_.advance(range.length());
            return offset + rtLength(text);
        }
        const RtTransfer transfer{source_, range, doc_, offset, RtRecordVerb::Pasted};
        transfer.copyText(&progress_);
        // In a table cell the paragraph formats of the source are not brought along.
        if (!inCell) transfer.copyParRuns(firstParagraphToo_);
        transfer.copyLinks();
        return transfer.targetRange().end;
    }

    RtDocument& doc_;
    RtDocument& source_;
    bool textOnly_;
    bool firstParagraphToo_;
    RtTransferProgress progress_;
};

} // namespace

RtDocumentPtr rtCopyRange(RtDocument& doc, RtOptionalRange range) {
    return rtOrNothing([&] { return copyRanges(doc, rtGetRangeList(doc, range)); });
}

RtDocumentPtr rtCutRange(RtDocument& doc, RtOptionalRange range, RtDrawMode drawMode) {
    return rtOrNothing([&] {
        // Waiting keys go in before the copy is made. Otherwise the deletion, which flushes them
        // too, could meet a different text than was copied.
        rtFlushKeys(doc);
        RtDocumentPtr copy = rtCopyRange(doc, range);
        if (copy) rtDeleteText(doc, range, drawMode);
        return copy;
    });
}

std::optional<RtText> rtCopyText(RtDocument& doc, RtOptionalRange range, RtTextFilter filter) {
    return rtOrNothing([&]() -> std::optional<RtText> {
        const RtRangeList ranges = rtGetRangeList(doc, range);
        // Nothing selected gives no text at all, whereas a selection that is filtered out entirely
        // gives an empty one.
        if (ranges.empty()) return std::nullopt;
        RtText text;
        for (RtRange rest : ranges) {
            // Cuts the range where the style changes, so that the filter judges one run at a time.
            // With runs at 0, 5 and 10, the range 3 to 12 is taken as 3 to 5, 5 to 10 and 10 to
            // 12.
            for (std::int32_t run = rtFindRunIndex(doc.styleRuns, rest.begin); !rest.empty(); ++run) {
                const RtRange part{rest.begin, std::min(rest.end, doc.styleRuns[run + 1].offset)};
                if (passes(doc, filter, rtGetStyleRecord(doc, doc.styleRuns[run].index), part))
                    text.append(rtGetText(doc, part));
                rest.begin = part.end;
            }
        }
        return text;
    });
}

void rtPasteDocument(RtDocument& doc, RtDocument& source, RtOffset offset, bool textOnly, RtDrawMode drawMode) {
    rtPasteDocumentEx(doc, source, offset, textOnly, drawMode, false);
}

void rtPasteDocumentEx(RtDocument& doc, RtDocument& source, RtOffset offset, bool textOnly, RtDrawMode drawMode,
                       bool firstParagraphToo) {
    // A document pasted into itself is copied first. The empty case leaves early, because a
    // missing copy is reported as lack of memory.
    if (&doc == &source) {
        if (doc.textSize == 0) return;
        const RtDocumentPtr copy = rtCopyRange(doc, RtRange{0, doc.textSize});
        if (!copy) rtFailure(RtError::OutOfMemory);
        return rtPasteDocumentEx(doc, *copy, offset, textOnly, drawMode, firstParagraphToo);
    }
    rtFlushKeys(doc);
    // Deleting the selection counts as a change too. From 7, the count ends at 8 whether or not
    // anything was deleted.
    const std::int32_t changesBefore = doc.changeCount;
    RtEditDisplay display{doc, drawMode};
    if (doc.selectCount > 0) rtDeleteText(doc);

    // Clamped only now, since the deletion may have shortened the text.
    RtRange pasted{rtClampOffset(doc, offset)};
    Paste paste{doc, source, textOnly, firstParagraphToo};
    {
        const RtFlagScope building{doc.flags2, RtFlags2::Building};
        pasted.end = paste.at(pasted.begin);
    }
    rtFinishBuilding(doc, pasted);
    paste.finish();
    // A paste at an explicit offset does not move the caret to its end.
    if (offset == kRtSelection) rtSetCaretOffset(doc, pasted.end);
    rtUpdateInsertionStyle(doc);
    doc.changeCount = changesBefore + 1;
    display.showEverything();
}

RtOffset rtSumRangeLengths(std::span<const RtRange> ranges) {
    RtOffset sum = 0;
    for (const RtRange& range : ranges) sum += range.length();
    return sum;
}

} // namespace quillet
