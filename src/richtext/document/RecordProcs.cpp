/*
 * Passes text and record events on to the procedures that styles and paragraph formats carry. The
 * text and activation notices go through one walk over the style runs, which cuts the range at run
 * borders and skips styles without the wanted flag. The notice of removal walks the record arrays
 * instead and needs no text.
 */
#include "richtext/document/RecordProcs.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/format/Lookup.h"

namespace quillet {
namespace {

/// Calls `visit(style, runStart, part)` for the part of each run in the range whose style has the flag.
template <class Visit>
void forWatchingRuns(RtDocument& doc, RtRange range, std::uint32_t flag, Visit visit) {
    if (range.empty()) return;
    const RtRunList& runs = doc.styleRuns;
    // The last run only marks where the one before it ends, so it is not visited. With runs at 0,
    // 8 and 20, the range 5 to 12 gives the parts 5 to 8 and 8 to 12.
    for (std::int32_t i = rtFindRunIndex(runs, range.begin); i + 1 < runs.count() && runs[i].offset < range.end; ++i) {
        RtStyleInfo& style = rtGetStyleRecord(doc, runs[i].index);
        const RtRange part{std::max(runs[i].offset, range.begin), std::min(runs[i + 1].offset, range.end)};
        if (style.styleFlags & flag) visit(style, runs[i].offset, part);
    }
}

} // namespace

// The units handed over are read from `target`, so the copy must be in place before this call.
void rtNotifyTextCopied(RtDocument* source, RtDocument& target, RtRecordVerb verb, RtRange range) {
    forWatchingRuns(target, range, RtStyleFlag::WatchesText, [&](RtStyleInfo& style, RtOffset runStart, RtRange part) {
        style.procs.textCopied(source, target, verb, style, runStart, part.begin, rtGetText(target, part));
    });
}

// Must run while the text is still in the document, because each part is fetched from there.
void rtNotifyTextDeleted(RtDocument& doc, RtRecordVerb verb, RtRange range) {
    forWatchingRuns(doc, range, RtStyleFlag::WatchesText, [&](RtStyleInfo& style, RtOffset runStart, RtRange part) {
        style.procs.textDeleted(doc, verb, style, runStart, part.begin, rtGetText(doc, part));
    });
}

void rtNotifyActivation(RtDocument& doc, RtRange range) {
    forWatchingRuns(doc, range, RtStyleFlag::WatchesActivation,
                    [&](RtStyleInfo& style, RtOffset, RtRange part) { style.procs.activate(doc, style, part); });
}

void rtCallRecordProcs(RtDocument* doc, RtRecordVerb verb, RtArray<RtStyleInfo>& styles,
                       RtArray<RtParInfo>& paragraphs) {
    // A record that was still being read when its stream failed has no procedures yet.
    for (RtStyleInfo& style : styles)
        if (!style.isFree() && style.procs.removed) style.procs.removed(doc, verb, style);
    for (RtParInfo& paragraph : paragraphs)
        if (!paragraph.isFree() && paragraph.parHooks.removed) paragraph.parHooks.removed(doc, verb, paragraph);
}

} // namespace quillet
