/*
 * Leads from a text offset to a run by binary search, and from the run's index to the shared
 * record behind it. Styles, paragraphs and fonts use the same fallback to record 0, so these lists
 * must not be empty.
 */
#include "richtext/format/Lookup.h"

#include "richtext/document/Document.h"
#include "richtext/layout/query/Positions.h"

#include <algorithm>

namespace quillet {
namespace {

template <class Record>
Record& recordOrFirst(const RtSharedArray<Record>& records, std::int32_t index) {
    return records[records.hasIndex(index) ? index : 0];
}

} // namespace

std::int32_t rtFindRunIndex(const RtRunList& runs, RtOffset offset) {
    if (runs.count() <= 2) return 0;
    // The first run and the sentinel are left out of the search, which keeps the answer within the
    // real runs. With runs at 0, 5 and 9 and a sentinel at 20, offset 5 finds the run at 9 and
    // steps back to index 1; offset 25 gives index 2 and a negative offset 0.
    const auto after = std::ranges::upper_bound(runs.begin() + 1, runs.end() - 1, offset, {}, &RtRun::offset);
    return static_cast<std::int32_t>(after - runs.begin()) - 1;
}

RtRun& rtFindRun(RtRunList& runs, RtOffset offset) {
    return runs[rtFindRunIndex(runs, offset)];
}

RtRun& rtGetStyleRun(RtDocument& doc, RtOffset offset) {
    return rtFindRun(doc.styleRuns, offset);
}

RtRun& rtGetParRun(RtDocument& doc, RtOffset offset) {
    return rtFindRun(doc.parRuns, offset);
}

RtStyleInfo& rtGetStyleRecord(RtDocument& doc, std::int32_t index) {
    return recordOrFirst(doc.styles, index);
}

RtParInfo& rtGetParRecord(RtDocument& doc, std::int32_t index) {
    return recordOrFirst(doc.paragraphs, index);
}

RtFontInfo& rtGetFontRecord(RtDocument& doc, std::int32_t index) {
    return recordOrFirst(doc.fonts, index);
}

RtStyleInfo& rtGetStyleAtOffset(RtDocument& doc, RtOffset offset) {
    return rtGetStyleRecord(doc, rtGetStyleRun(doc, offset).index);
}

RtParInfo& rtGetParInfoAtOffset(RtDocument& doc, RtOffset offset) {
    RtRun& run = rtGetParRun(doc, offset);
    // Unlike the style lookup, this writes the corrected index back into the run.
    if (!doc.paragraphs.hasIndex(run.index)) run.index = 0;
    return doc.paragraphs[run.index];
}

std::uint32_t rtGetStyleFlagsAt(RtDocument& doc, RtOffset offset, RtRange* run) {
    const std::int32_t index = rtFindRunIndex(doc.styleRuns, rtClampOffset(doc, offset));
    // The next entry exists even for the last run, where it is the sentinel; the end is held to
    // the text size.
    if (run) *run = {doc.styleRuns[index].offset, std::min(doc.styleRuns[index + 1].offset, doc.textSize)};
    return rtGetStyleRecord(doc, doc.styleRuns[index].index).styleFlags;
}

std::optional<RtRecordIndex> rtFindStyleIndexByID(RtDocument& doc, std::int32_t sheetNumber) {
    const RtStyleInfo* style = rtFindStyleByID(doc, sheetNumber);
    if (!style) return std::nullopt;
    return static_cast<RtRecordIndex>(doc.styles->indexOf(*style));
}

RtStyleInfo* rtFindStyleByID(RtDocument& doc, std::int32_t sheetNumber) {
    if (sheetNumber == 0) return nullptr;
    // Free records are passed over, as they may still carry an old number.
    for (RtStyleInfo& style : doc.styles)
        if (style.sheetNumber == sheetNumber && !style.isFree()) return &style;
    return nullptr;
}

} // namespace quillet
