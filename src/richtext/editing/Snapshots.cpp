/*
 * Copies text, formats and links before a change and puts them back later. `RtSavedText` holds the
 * characters of a span in a private document, while `RtSavedFormats` holds only runs, including
 * those of nested sub-documents. The runs of both refer to a `RtRecordStash` by its own indexes,
 * which a restore translates into indexes of the document. Each restore works under the `Building`
 * flag and calls `rtFinishBuilding` once that flag's scope has ended.
 */
#include "richtext/editing/Snapshots.h"

#include "richtext/document/Errors.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/document/RecordProcs.h"
#include "richtext/editing/Splice.h"
#include "richtext/editing/Transfer.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/Masks.h"
#include "richtext/format/Records.h"
#include "richtext/layout/Invalidate.h"
#include "richtext/layout/query/TextUnits.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/SubrefStack.h"

#include <algorithm>
#include <map>

namespace quillet {
namespace {

// Touching is not overlapping: a link 5–8 does not reach into the range 8–10.
bool overlap(const RtLink& link, RtRange range) {
    return link.begin < range.end && link.end > range.begin;
}

/// Replaces what has become of the links that reached into `span` by what they were.
void restoreLinks(RtArray<RtLink>& links, const RtArray<RtLink>& saved, RtRange span) {
    // The links stand in ascending order, so those that overlap the span are neighbours and form
    // one stretch.
    const auto first = std::ranges::find_if(saved, [&](const RtLink& link) { return overlap(link, span); });
    const auto end = std::find_if_not(first, saved.end(), [&](const RtLink& link) { return overlap(link, span); });
    if (first == end) return;
    // Widened to whole links, so that remnants on either side of the span go as well: a link 3–9
    // and a span 5–7 give 3–9.
    const RtRange covered{std::min(first->begin, span.begin), std::max((end - 1)->end, span.end)};
    // Text that went without a record of its own may have taken the place of the links along.
    if (covered.end > links.back().begin - kRtSentinelGap) return;
    // The sentinel lies behind `covered`. It therefore survives the erasing, and the saved links
    // are put in front of it at the latest.
    std::erase_if(links, [&](const RtLink& link) { return overlap(link, covered); });
    links.insert(std::ranges::find_if(links, [&](const RtLink& link) { return link.begin >= covered.end; }), first,
                 end);
}

using IndexMap = std::map<RtRecordIndex, RtRecordIndex>;

// Calls `make` only for an index that the map does not know yet, so a record used by many runs is
// kept or restored once.
template <class Make>
RtRecordIndex lookUp(IndexMap& map, RtRecordIndex index, Make make) {
    const auto known = map.find(index);
    return known != map.end() ? known->second : map.emplace(index, make()).first->second;
}

} // namespace

// Balances the `added` calls that `keep` made for each copy.
RtRecordStash::~RtRecordStash() {
    rtCallRecordProcs(nullptr, RtRecordVerb::Discarded, styles_, paragraphs_);
}

// Answers a position in the stash, not an index of the document. The procedures are told about the
// copy itself, which has to be in its place in the array by then. Equal styles are not looked for
// here; `RtSavedFormats` avoids repeats through its map.
RtRecordIndex RtRecordStash::keep(RtDocument& doc, const RtStyleInfo& style) {
    RtStyleInfo& copy = styles_.emplace_back(style);
    copy.procs.added(&doc, doc, RtRecordVerb::Restored, copy);
    return static_cast<RtRecordIndex>(styles_.count() - 1);
}

// Equal formats share one copy, and `added` is called only when a copy is really made, to match
// the single call at its end.
RtRecordIndex RtRecordStash::keep(RtDocument& doc, const RtParInfo& format) {
    const auto known =
        std::ranges::find_if(paragraphs_, [&](const RtParInfo& kept) { return rtSameFormat(kept, format); });
    if (known != paragraphs_.end()) return static_cast<RtRecordIndex>(paragraphs_.indexOf(*known));
    RtParInfo& copy = paragraphs_.emplace_back(format);
    copy.parHooks.added(&doc, doc, RtRecordVerb::Restored, copy);
    return static_cast<RtRecordIndex>(paragraphs_.count() - 1);
}

// A record of the document that equals the kept one is used again, so that restoring does not pile
// up duplicates.
RtRecordIndex RtRecordStash::restoreStyle(RtDocument& doc, RtRecordIndex kept) const {
    const auto known = rtFindFormatRecord(doc, styles_[kept]);
    return known ? *known : rtAddStyle(doc, styles_[kept], {RtRecordVerb::Restored, &doc});
}

RtRecordIndex RtRecordStash::restoreParFormat(RtDocument& doc, RtRecordIndex kept) const {
    const auto known = rtFindFormatRecord(doc, paragraphs_[kept]);
    return known ? *known : rtAddParFormat(doc, paragraphs_[kept], {RtRecordVerb::Restored, &doc});
}

// `keepParagraphs` fills `records_` while `paragraphs_` is being initialized, so `records_` must
// stay declared before `paragraphs_` in the class. The link lists are copied whole; `restoreLinks`
// later picks what touches the span.
RtSavedText::RtSavedText(RtDocument& doc, RtRange span)
    : span_(span), paragraphs_(keepParagraphs(doc, span)), linkSources_(doc.linkSources),
      linkTargets_(doc.linkTargets) {
    keepText(doc, span, false);
}

// An empty range leaves `copy_` null, which `restore` tests for. Later ranges join the same copy,
// at its front or at its end.
void RtSavedText::keepText(RtDocument& doc, RtRange range, bool inFront) {
    if (range.empty()) return;
    if (!copy_) copy_ = rtNewDocument(doc.globals);
    if (!copy_) rtFailure(RtError::OutOfMemory);
    const RtTransfer transfer{doc, range, *copy_, inFront ? 0 : copy_->textSize};
    {
        const RtFlagScope building{copy_->flags2, RtFlags2::Building};
        transfer.copyText();
    }
    rtFinishBuilding(*copy_, transfer.targetRange());
}

/// A run for the first paragraph that `range` touches, and one for each later one whose format may differ.
RtRunList RtSavedText::keepParagraphs(RtDocument& doc, RtRange range) {
    RtRunList runs;
    // Skips a start that is not behind the last one, which keeps the list ascending and free of
    // duplicates.
    const auto keepFrom = [&](RtOffset start) {
        if (runs.empty() || runs.back().offset < start)
            runs.push_back({start, records_.keep(doc, rtGetParInfoAtOffset(doc, start))});
    };
    keepFrom(rtGetParagraphRange(doc, range.begin).begin);
    // The sentinel run behind the text ends this loop.
    for (std::int32_t i = rtFindRunIndex(doc.parRuns, range.begin) + 1; doc.parRuns[i].offset <= range.end; ++i)
        keepFrom(doc.parRuns[i].offset);
    // The last paragraph may begin in the middle of a run. It still gets an entry, because a
    // deletion can join it to the first paragraph and so lose its format.
    keepFrom(rtGetParagraphRange(doc, range.end).begin);
    return runs;
}

// `range` is in the offsets of the text after the deletion, while the saved offsets are those from
// before it. In front of the deletion the two agree. Behind it the deleted length is added: with
// 5–7 gone, a run at 6 was at 8.
void RtSavedText::extend(RtDocument& doc, RtRange range) {
    const bool inFront = range.begin < span_.begin;
    RtRunList runs = keepParagraphs(doc, range);
    // With the room reserved first, adding the runs below needs no more memory once the text has
    // been copied.
    paragraphs_.reserve(paragraphs_.size() + runs.size());
    keepText(doc, range, inFront);

    // The paragraph at the place of the deletion is known already, from before it was joined to another.
    if (inFront) {
        std::erase_if(runs, [&](RtRun run) { return run.offset >= paragraphs_.front().offset; });
        paragraphs_.insertAt(0, runs);
        span_.begin = range.begin;
    } else {
        for (const RtRun& run : runs)
            if (run.offset > range.begin) paragraphs_.push_back({run.offset + span_.length(), run.index});
        span_.end += range.length();
    }
}

// Removes what stands there now, copies the text back, then assigns the paragraph formats and last
// the links, whose saved offsets fit only when the whole span is in place again.
void RtSavedText::restore(RtDocument& doc, RtOffset length) const {
    const RtOffset begin = std::min(span_.begin, doc.textSize);
    const RtRange placed{begin, begin + span_.length()};
    rtRemoveRange(doc, {begin, std::min(begin + length, doc.textSize)});
    {
        const RtFlagScope building{doc.flags2, RtFlags2::Building};
        if (copy_) RtTransfer{*copy_, {0, copy_->textSize}, doc, begin, RtRecordVerb::Pasted}.copyText();
        for (std::int32_t i = 0; i < paragraphs_.count(); ++i) {
            // One past the span, because `rtAssignParagraphs` leaves out its end: for a span 5–12
            // a paragraph that starts at 12 is still included.
            const RtOffset end = i + 1 < paragraphs_.count() ? paragraphs_[i + 1].offset : span_.end + 1;
            rtAssignParagraphs(doc, {paragraphs_[i].offset, end}, records_.restoreParFormat(doc, paragraphs_[i].index));
        }
    }
    restoreLinks(doc.linkSources, linkSources_, placed);
    restoreLinks(doc.linkTargets, linkTargets_, placed);
    rtFinishBuilding(doc, placed);
}

// Leads from document indexes to stash indexes while keeping, and the other way while restoring.
// One mapping serves all nested levels.
struct RtSavedFormats::Mapping {
    IndexMap styles;
    IndexMap paragraphs;
};

RtSavedFormats::RtSavedFormats(RtDocument& doc) {
    Mapping kept;
    runs_ = keep(doc, kept);
}

RtSavedFormats::Runs RtSavedFormats::keep(RtDocument& doc, Mapping& kept) {
    Runs runs{doc.styleRuns, doc.parRuns, {}};
    // The last run is the sentinel and names no record, so its index is left alone.
    for (RtRun& run : std::span(runs.styles).first(runs.styles.size() - 1))
        run.index =
            lookUp(kept.styles, run.index, [&] { return records_.keep(doc, rtGetStyleRecord(doc, run.index)); });
    for (RtRun& run : std::span(runs.paragraphs).first(runs.paragraphs.size() - 1))
        run.index =
            lookUp(kept.paragraphs, run.index, [&] { return records_.keep(doc, rtGetParRecord(doc, run.index)); });
    for (const RtAnchor& anchor : rtAnchorsInRange(doc, {0, doc.textSize})) {
        // While this scope lives, `doc` gives the runs and anchors of the sub-document, so the
        // same function can call itself.
        const RtSubrefScope inside{doc, *anchor.subref};
        runs.nested.push_back(keep(doc, kept));
    }
    return runs;
}

void RtSavedFormats::restore(RtDocument& doc) const {
    {
        const RtFlagScope building{doc.flags2, RtFlags2::Building};
        Mapping restored;
        restore(doc, runs_, restored);
    }
    rtFinishBuilding(doc, {0, doc.textSize});
}

void RtSavedFormats::restore(RtDocument& doc, const Runs& runs, Mapping& restored) const {
    // The sentinel supplies the end of the last run. Runs that begin behind the present text are
    // left out.
    for (std::int32_t i = 0; i + 1 < runs.styles.count() && runs.styles[i].offset <= doc.textSize; ++i) {
        const RtRun run = runs.styles[i];
        const RtRecordIndex style =
            lookUp(restored.styles, run.index, [&] { return records_.restoreStyle(doc, run.index); });
        rtAssignRecord(doc, RtRunKind::Style, {run.offset, runs.styles[i + 1].offset}, style);
    }
    // No test against the text size is needed, as `rtAssignParagraphs` ignores starts behind the
    // text.
    for (std::int32_t i = 0; i + 1 < runs.paragraphs.count(); ++i) {
        const RtRun run = runs.paragraphs[i];
        const RtRecordIndex format =
            lookUp(restored.paragraphs, run.index, [&] { return records_.restoreParFormat(doc, run.index); });
        rtAssignParagraphs(doc, {run.offset, runs.paragraphs[i + 1].offset}, format);
    }
    const std::vector<RtAnchor> anchors = rtAnchorsInRange(doc, {0, doc.textSize});
    // Sub-documents are matched by their order. When the numbers differ, the surplus on either
    // side is left as it is.
    for (std::size_t i = 0; i < std::min(anchors.size(), runs.nested.size()); ++i) {
        const RtSubrefScope inside{doc, *anchors[i].subref};
        restore(doc, runs.nested[i], restored);
        // The insertion style may still be the one from before the restore, so it is taken anew
        // from the restored runs. The text is invalidated here because `rtFinishBuilding` runs for
        // the outer text alone.
        doc.insertStyle = rtStyleForInsertion(doc, 0);
        rtInvalidateText(doc, 0, doc.textSize);
    }
}

} // namespace quillet
