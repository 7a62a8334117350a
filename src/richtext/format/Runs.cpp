/*
 * Edits the run lists that say which record applies where, and keeps the use counts in step. A
 * change splits runs at both ends of the range, maps the records of the runs between, and is then
 * finished by compaction, which joins and drops runs. Only after that are unused records freed, so
 * a record that the mapper has just added must be assigned to a run before the change is finished.
 */
#include "richtext/format/Runs.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/drawing/Display.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/Records.h"
#include "richtext/layout/Invalidate.h"

#include <algorithm>
#include <utility>

namespace quillet {
namespace {

/// One of the two run lists of the current text, with the use counts that go with it.
class RunEditor {
public:
    RunEditor(RtDocument& doc, RtRunKind kind)
        : doc_(doc), kind_(kind), runs_(kind == RtRunKind::Style ? doc.styleRuns : doc.parRuns) {}

    RtRun& operator[](std::int32_t position) { return runs_[position]; }

    /// The position of the run that starts at `offset`, which is split off the one that holds it if need be.
    std::int32_t splitAt(RtOffset offset) {
        const std::int32_t position = rtFindRunIndex(runs_, offset);
        if (runs_[position].offset == offset) return position;
        // The new run refers to the same record, which therefore gains a use. The sentinel lies
        // beyond the text, so a split at the very end still divides the last real run.
        adjustUse(runs_.insertAt(position + 1, {offset, runs_[position].index}).index, 1);
        return position + 1;
    }

    bool assign(std::int32_t position, RtRecordIndex index) {
        if (runs_[position].index == index) return false;
        adjustUse(index, 1);
        adjustUse(std::exchange(runs_[position].index, index), -1);
        return true;
    }

    void compact() {
        if (runs_.empty()) adjustUse(runs_.emplace_back().index, 1);
        if (runs_.count() == 1) runs_.emplace_back();

        std::int32_t kept = 0;
        // Works in place: `kept` does not pass `i`, so unread runs are not overwritten. With 10
        // characters, runs 0:2, 4:2, 6:5, 6:3 become 0:2, 6:3. The second repeats its neighbour,
        // the third is empty, and both give back a use.
        for (std::int32_t i = 0; i + 1 < runs_.count(); ++i) {
            const RtRun run = runs_[i];
            const bool repeats = kept > 0 && runs_[kept - 1].index == run.index;
            if (repeats || !coversSomething(i, kept == 0))
                adjustUse(run.index, -1);
            else
                runs_[kept++] = run;
        }
        runs_.setCount(kept + 1);
        runs_.front().offset = 0;
        // The sentinel repeats the last record's index but holds no use. At least one run is kept,
        // because the last real run is accepted when none came before it.
        runs_.back() = {doc_.textSize + kRtSentinelGap, runs_[kept - 1].index};
    }

private:
    void adjustUse(RtRecordIndex index, std::int32_t change) {
        if (kind_ == RtRunKind::Style)
            rtAdjustStyleUse(doc_, index, change);
        else
            rtAdjustParUse(doc_, index, change);
    }

    bool coversSomething(std::int32_t position, bool wouldBeFirst) {
        const RtOffset begin = runs_[position].offset;
        // The sentinel's offset may be out of date until `compact` rewrites it, so the last real
        // run is not measured against it.
        const bool isLast = position + 2 == runs_.count();
        if (wouldBeFirst) return isLast || doc_.textSize == 0 || runs_[position + 1].offset > 0;
        if (!isLast && runs_[position + 1].offset <= begin) return false;
        if (begin != doc_.textSize) return begin < doc_.textSize;
        // The empty paragraph after a closing paragraph end has a format of its own.
        return kind_ == RtRunKind::Paragraph && rtGetCharAt(doc_, begin - 1) == doc_.globals.paragraphEndChar;
    }

    RtDocument& doc_;
    RtRunKind kind_;
    RtRunList& runs_;
};

/// The insertion style holds no use, yet the next character typed will need it.
bool awaitsTyping(RtDocument& doc, const RtStyleInfo& style) {
    // A style with an object is not spared, even if it is the insertion style.
    if (!doc.styles.hasIndex(doc.insertStyle) || style.embedRef) return false;
    const RtStyleInfo& pending = doc.styles[doc.insertStyle];
    return &style == &pending ||
           (pending.has(RtStyleItem::SmallCaps) && doc.styles->indexOf(style) == pending.smallCapsStyle);
}

void freeUnusedStyles(RtDocument& doc) {
    for (RtStyleInfo& style : doc.styles) {
        // Skips slots that are already free as well, so `removed` is not called again for them. It
        // runs before the slot is marked free, and the slot stays in the list so that other
        // indexes remain valid.
        if (style.useCount != 0 || awaitsTyping(doc, style)) continue;
        if (style.procs.removed) style.procs.removed(&doc, RtRecordVerb::Unused, style);
        style.useCount = kRtFreeRecord;
    }
}

void freeUnusedParFormats(RtDocument& doc) {
    for (RtParInfo& format : doc.paragraphs)
        if (format.useCount == 0) format.useCount = kRtFreeRecord;
}

} // namespace

std::span<RtRun> rtWalkRuns(RtRunList& runs, RtRange range) {
    const std::int32_t first = rtFindRunIndex(runs, range.begin);
    // The end is exclusive: with runs at 0, 5 and 9, the range {2,5} gives only the first run and
    // {2,6} the first two.
    const std::int32_t last = range.empty() ? first : rtFindRunIndex(runs, range.end - 1);
    return {runs.begin() + first, runs.begin() + last + 1};
}

void rtApplyToRuns(RtFormatChange& change, RtRange range, const RtRunMapper& mapper) {
    RtDocument& doc = change.document;
    range = {std::clamp(range.begin, 0, doc.textSize), std::clamp(range.end, 0, doc.textSize)};
    if (range.empty() && range.begin != doc.textSize) return;

    RunEditor runs(doc, change.kind);
    const std::int32_t first = runs.splitAt(range.begin);
    // Splitting at the end inserts behind `first`, which stays valid. The mapper must not add
    // runs, since `first` and `end` are plain positions.
    const std::int32_t end = range.empty() ? first + 1 : runs.splitAt(range.end);
    for (std::int32_t i = first; i < end; ++i) change.changed |= runs.assign(i, mapper(runs[i].index));
    change.range = {std::min(change.range.begin, range.begin), std::max(change.range.end, range.end)};
}

void rtFinishFormatChange(RtFormatChange& change, bool invalidate, RtDrawMode drawMode) {
    RtDocument& doc = change.document;
    rtCompactRuns(doc, change.kind);

    // The range starts out with its begin above its end and is put in order by the first
    // application, so this is false if nothing was applied.
    const bool applied = change.range.begin <= change.range.end;
    if (invalidate && applied && (change.changed || doc.has(RtAttr::FormatChanged)))
        rtInvalidateRange(doc, change.range.begin, change.range.end);
    if (change.changed) {
        doc.attributes |= RtAttr::FormatChanged;
        ++doc.changeCount;
    }
    rtRedraw(doc, drawMode);
}

void rtCompactRuns(RtDocument& doc, RtRunKind kind) {
    RunEditor(doc, kind).compact();
    // While the document is being built, records may be stored before the runs that will use them,
    // so unused ones are left in place.
    if (doc.has2(RtFlags2::Building)) return;
    if (kind == RtRunKind::Style)
        freeUnusedStyles(doc);
    else
        freeUnusedParFormats(doc);
}

void rtCleanRuns(RtDocument& doc, bool styles, bool paragraphs) {
    if (styles) rtCompactRuns(doc, RtRunKind::Style);
    if (paragraphs) rtCompactRuns(doc, RtRunKind::Paragraph);
}

} // namespace quillet
