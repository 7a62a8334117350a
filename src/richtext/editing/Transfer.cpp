/*
 * Carries a range of one document into another, layer by layer: characters, style runs, paragraph
 * formats, links. Each layer walks the source's runs or links, shifts their offsets by the
 * distance between the two places and assigns them to text that must already stand in the target.
 * The indices and sheet numbers they hold belong to the source, so each is copied to the target
 * and replaced by what that answers.
 */
#include "richtext/editing/Transfer.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/document/Errors.h"
#include "richtext/document/RecordProcs.h"
#include "richtext/editing/Splice.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/NamedStyles.h"
#include "richtext/format/Records.h"
#include "richtext/layout/query/TextUnits.h"
#include "richtext/selection/Links.h"
#include "richtext/subdoc/Subrefs.h"

#include <map>

namespace quillet {
namespace {

/// Calls `visit(part, record)` for each run of the range, with the part moved to where it lies in the target.
template <class Visit>
void forSourceRuns(const RtTransfer& transfer, const RtRunList& runs, Visit visit) {
    const RtRange range = transfer.range;
    // The distance may be negative: for range 100..110 going to offset 40 it is -60, and a run
    // 95..104 is clipped to 100..104 and visited as 40..44.
    const RtOffset distance = transfer.offset - range.begin;
    // A run ends where the next one begins, so the last entry is read only as an end.
    for (std::int32_t i = rtFindRunIndex(runs, range.begin); i + 1 < runs.count() && runs[i].offset < range.end; ++i)
        visit(RtRange{std::max(runs[i].offset, range.begin) + distance,
                      std::min(runs[i + 1].offset, range.end) + distance},
              runs[i].index);
}

void copyStyleRuns(const RtTransfer& transfer) {
    // A style that several runs share is copied once in each transfer.
    std::map<RtRecordIndex, RtRecordIndex> mapped;
    forSourceRuns(transfer, transfer.source.styleRuns, [&](RtRange part, RtRecordIndex style) {
        const auto [entry, isNew] = mapped.try_emplace(style);
        if (isNew) entry->second = rtCopyStyleToDocument(transfer.source, transfer.target, style, transfer.verb);
        rtAssignRecord(transfer.target, RtRunKind::Style, part, entry->second);
    });
    rtNotifyTextCopied(&transfer.source, transfer.target, transfer.verb, transfer.targetRange());
}

void copyLinkList(const RtTransfer& transfer, RtLinkList list) {
    const RtArray<RtLink>& from = rtLinkList(transfer.source, list);
    RtArray<RtLink>& to = rtLinkList(transfer.target, list);
    std::int32_t place = rtFindLinkIndex(to, transfer.offset);
    // Text that went into the middle of a link has become part of that link.
    if (to[place].begin < transfer.offset) return;

    const RtOffset distance = transfer.offset - transfer.range.begin;
    // A link 5..12 met by range 10..20 is cut to 10..12 before it moves, while one at 18..25 ends
    // the loop. No count is tested: the list must hold an entry that ends past the range.
    for (std::int32_t i = rtFindLinkIndex(from, transfer.range.begin); from[i].end <= transfer.range.end; ++i) {
        RtLink link = from[i];
        link.begin = std::max(link.begin, transfer.range.begin) + distance;
        link.end += distance;
        link.id = rtNewLinkIDInList(to);
        for (std::int16_t* sheet : {&link.currentStyle, &link.normalStyle, &link.activeStyle, &link.visitedStyle})
            *sheet = static_cast<std::int16_t>(
                rtCopySheetToDocument(transfer.source, transfer.target, RtRunKind::Style, *sheet).number);
        to.insertAt(place++, std::move(link));
    }
}

} // namespace

void RtTransferProgress::advance(RtOffset units) {
    constexpr RtOffset kWorthReporting = 24000;
    done_ += units;
    if (total_ > kWorthReporting) doc_.procs->progress(doc_, kind_, done_, total_);
}

void RtTransfer::copyText(RtTransferProgress* progress) const {
    if (range.empty()) return;
    for (RtOffset done = 0; done < range.length();) {
        const std::u16string_view piece = rtGetTextAt(source, range.begin + done).substr(0, range.length() - done);
        // An empty piece would leave `done` where it is, and the loop would never end.
        if (piece.empty()) rtFailure(RtError::EndOfFile);
        rtInsertInBlock(target, piece, offset + done, kRtNoStyle);
        done += rtLength(piece);
        if (progress) progress->advance(rtLength(piece));
    }
    rtCopySubrefsForRange(source, target, range, offset);
    copyStyleRuns(*this);
}

void RtTransfer::copyParRuns(bool firstParagraphToo) const {
    if (range.empty()) return;
    const bool allFormats = source.has2(RtFlags2::CopyAllParFormats);
    const RtRange placed = targetRange();
    const RtOffset first = firstParagraphToo ? rtGetParagraphRange(target, placed.begin).begin : placed.begin;
    const RtRange last = rtGetParagraphRange(target, placed.end - 1);
    // Where the last paragraph goes on behind the new text, it keeps the target's format: text
    // placed at 10..30 with a last paragraph 25..40 gives the limit 25.
    const RtOffset limit = last.end > placed.end && !allFormats ? last.begin : placed.end;

    const auto apply = [&](RtRange starts, RtRecordIndex format) {
        if (!starts.empty())
            rtAssignParagraphs(target, starts, rtCopyParFormatToDocument(source, target, format, verb));
    };
    forSourceRuns(*this, source.parRuns, [&](RtRange part, RtRecordIndex format) {
        apply({part.begin == placed.begin ? first : part.begin, std::min(part.end, limit)}, format);
    });
    // This range is one unit wide, so it reaches only a paragraph that starts right behind the new
    // text.
    if (allFormats) apply({placed.end, placed.end + 1}, rtGetParRun(source, range.end).index);
}

void RtTransfer::copyLinks() const {
    copyLinkList(*this, RtLinkList::Sources);
    copyLinkList(*this, RtLinkList::Targets);
}

} // namespace quillet
