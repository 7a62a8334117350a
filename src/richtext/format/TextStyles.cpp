/*
 * Queries fold the style of each run in a range into one record and a mask, while changes map each
 * run's record index to that of a new or unchanged record. Most setters end in rtApplyStyleInfo,
 * which also restyles anchored sub-documents, or turns to the insertion style when there is no
 * text to change. A font change is a style change with the font index masked, so the font record
 * has to be added first. Each change gathers its ranges in one RtFormatChange, which is finished
 * once after the last range.
 */
#include "richtext/format/TextStyles.h"

#include "richtext/document/Document.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/Masks.h"
#include "richtext/format/RangeList.h"
#include "richtext/format/Records.h"
#include "richtext/format/Runs.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/selection/Caret.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/SubrefStack.h"
#include "richtext/subdoc/Subrefs.h"

#include <algorithm>
#include <utility>

namespace quillet {
namespace {

/// Visits the style of every run in the range, or the one style that stands for an empty range. Answers where the
/// range begins.
RtOffset forEachStyle(RtDocument& doc, std::optional<RtRange> range, auto visit) {
    // The last argument is the trimming that rtApplyStyleInfo uses by default, so a query sees the
    // same text that a change would touch.
    const RtRangeList ranges = rtGetRangeList(doc, range, false, true);
    if (ranges.empty()) {
        // With a range given, the style at its start answers; without one it is the insertion
        // style, which can differ from the text around the caret.
        const RtOffset offset = rtClampOffset(doc, range ? range->begin : kRtSelection);
        visit(range ? rtGetStyleAtOffset(doc, offset) : rtGetStyleRecord(doc, doc.insertStyle));
        return offset;
    }
    for (const RtRange each : ranges)
        for (const RtRun& run : rtWalkRuns(doc.styleRuns, each)) visit(rtGetStyleRecord(doc, run.index));
    return ranges.front().begin;
}

/// What the records that `recordOf` picks from the styles of the range have in common.
template <class Record, class Mask>
RtUniform<Record, Mask> gather(RtDocument& doc, std::optional<RtRange> range, auto recordOf) {
    // The mask starts full and loses fields as runs differ. With ascents 9, 9 and 11, the value
    // keeps 9 from the first run and the third takes Ascent out of the mask.
    RtUniform<Record, Mask> result{{}, Mask::all()};
    bool first = true;
    result.begin = forEachStyle(doc, range, [&](const RtStyleInfo& style) {
        if (std::exchange(first, false))
            result.value = recordOf(style);
        else
            rtBuildMask(result.value, recordOf(style), result.mask, RtMaskMode::Compare);
    });
    return result;
}

/// A style sheet restyles an embedded object, but must not turn it back into its stand-in characters.
RtStyleMask sparingObject(RtStyleMask mask) {
    using enum RtStyleField;
    // FontIndex is not in this list, so an embedded object still takes the font of a style sheet.
    for (const RtStyleField field : {GroupExtra, StyleTag, Ascent, Descent, StyleFlags, EmbedProc, EmbedRefCon,
                                     EmbedValue, EmbedRef, EmbedID, Procs})
        mask.set(field, false);
    return mask;
}

// Answers the record index that a run with record `index` gets. When the copy changes nothing, the
// old index comes back, no record is added and the hook stays silent.
RtRecordIndex restyled(RtDocument& doc, RtRecordIndex index, const RtStyleInfo& style, RtStyleMask mask) {
    const RtStyleInfo old = rtGetStyleRecord(doc, index);
    if (old.embedRef && doc.has2(RtFlags2::ApplyingNamedStyle)) mask = sparingObject(mask);

    RtStyleInfo changed = old;
    if (!rtCopyMasked(mask, changed, style)) return index;
    // The hook runs before the new record is stored, and it gets the mask as narrowed for an
    // embedded object, not the caller's.
    if (old.procs.changed) old.procs.changed(doc, old, changed, mask);
    return rtAddStyle(doc, std::move(changed));
}

/// Restyles `range` and the whole text of every sub-document anchored in it.
void restyleDeeply(RtFormatChange& change, RtRange range, const RtRunMapper& mapper) {
    RtDocument& doc = change.document;
    rtApplyToRuns(change, range, mapper);
    for (const RtAnchor& anchor : rtAnchorsInRange(doc, range)) {
        // While this scope lives, `doc` stands for the sub-document: its text size, runs and
        // insertion style are meant below, and recursion reaches anchors nested in it.
        const RtSubrefScope inside(doc, *anchor.subref);
        // A change record of its own shows whether this sub-document changed, so that the items of
        // untouched ones are not invalidated.
        RtFormatChange nested{doc, RtRunKind::Style};
        restyleDeeply(nested, {0, doc.textSize}, mapper);
        doc.insertStyle = doc.styleRuns.front().index;
        rtCompactRuns(doc, RtRunKind::Style);
        if (!nested.changed) continue;
        rtInvalidateSubrefItem(doc, *anchor.subref);
        // Passed up by hand, because the enclosing change has not seen the runs of the
        // sub-document.
        change.changed = true;
    }
}

void restyleInsertion(RtDocument& doc, const RtStyleInfo& style, const RtStyleMask& mask, RtDrawMode drawMode) {
    RtStyleInfo wanted = rtGetStyleRecord(doc, doc.insertStyle);
    rtCopyMasked(mask, wanted, style);
    if (wanted.procs.prepareInsertion) wanted.procs.prepareInsertion(doc, wanted);
    // Must be read before `wanted` is moved from on the next line.
    const bool isPlainText = !wanted.embedRef && wanted.groupExtra == 0;
    doc.insertStyle = rtAddStyle(doc, std::move(wanted));
    if (doc.textSize != 0 || !isPlainText) return;

    // The one line of an empty text, and so its caret, is as high as what will be typed.
    if (drawMode != RtDrawMode::None) rtEraseCaret(doc);
    RtFormatChange change{doc, RtRunKind::Style};
    // The empty range stands for the single run of an empty text, which takes the new insertion
    // style whatever record it had.
    rtApplyToRuns(change, {}, [&](RtRecordIndex) { return doc.insertStyle; });
    rtFinishFormatChange(change, true, drawMode);
}

} // namespace

RtRangeStyle rtGetStyleInfo(RtDocument& doc, std::optional<RtRange> range) {
    return gather<RtStyleInfo, RtStyleMask>(doc, range, std::identity{});
}

RtRangeFont rtGetFontInfo(RtDocument& doc, std::optional<RtRange> range) {
    RtRangeFont result = gather<RtFontInfo, RtFontMask>(doc, range, [&](const RtStyleInfo& style) -> const RtFontInfo& {
        return rtGetFontRecord(doc, style.fontIndex);
    });
    // Only the returned value is altered; the mask still tells whether the runs agreed on the
    // stored names.
    if ((result.value.fontFlags & RtFontFlag::ReportAltName) != 0) result.value.name = result.value.altName;
    return result;
}

RtStyleMask rtCompareStyleInfo(RtDocument& doc, std::optional<RtRange> range, const RtStyleInfo& style) {
    RtStyleMask mask;
    // Here the mask starts empty and gains fields. For runs with ascents 9 and 11 and a given
    // ascent of 11, Ascent is set although only the second run agrees.
    forEachStyle(doc, range, [&](const RtStyleInfo& each) { rtBuildMask(style, each, mask, RtMaskMode::Collect); });
    return mask;
}

RtFontMask rtCompareFontInfo(RtDocument& doc, std::optional<RtRange> range, const RtFontInfo& font) {
    RtFontMask mask;
    forEachStyle(doc, range, [&](const RtStyleInfo& each) {
        rtBuildMask(font, rtGetFontRecord(doc, each.fontIndex), mask, RtMaskMode::Collect);
    });
    return mask;
}

void rtSetStyleInfo(RtDocument& doc, std::optional<RtRange> range, const RtStyleInfo& style, const RtStyleMask& mask,
                    RtDrawMode drawMode) {
    RtStyleMask withoutFont = mask;
    withoutFont.set(RtStyleField::FontIndex, false);
    rtApplyStyleInfo(doc, range, style, withoutFont, drawMode);
}

void rtApplyStyleInfo(RtDocument& doc, std::optional<RtRange> range, const RtStyleInfo& style, const RtStyleMask& mask,
                      RtDrawMode drawMode, bool trim) {
    const RtRangeList ranges = rtGetRangeList(doc, range, false, trim);
    if (ranges.empty()) {
        // A given range that holds no text counts only where typing would go: with the insertion
        // offset at 12, the range {5, 5} changes nothing.
        if (!range || range->begin == rtGetInsertionOffset(doc)) restyleInsertion(doc, style, mask, drawMode);
        return;
    }

    // `style` may be one of the document's own records, which move as others are added.
    const RtRunMapper mapper = [&doc, style, &mask](RtRecordIndex index) { return restyled(doc, index, style, mask); };
    RtFormatChange change{doc, RtRunKind::Style};
    for (const RtRange each : ranges) restyleDeeply(change, each, mapper);
    rtFinishFormatChange(change, true, drawMode);
}

void rtSetFontInfo(RtDocument& doc, std::optional<RtRange> range, const RtFontInfo& font, const RtFontMask& mask,
                   RtDrawMode drawMode) {
    // Fields outside the mask come from the document's first font, not from each run's own, so all
    // runs of the range end with one and the same font. The alternative name is taken from `font`
    // whatever the mask says.
    RtFontInfo wanted = doc.fonts[0];
    wanted.name.clear();
    wanted.altName = font.altName;
    rtCopyMasked(mask, wanted, font);

    RtStyleInfo style;
    style.fontIndex = rtAddFont(doc, std::move(wanted));
    rtApplyStyleInfo(doc, range, style, RtStyleMask::of(RtStyleField::FontIndex), drawMode);
}

void rtSetStyleAndFont(RtDocument& doc, std::optional<RtRange> range, const RtStyleInfo& style,
                       const RtStyleMask& styleMask, const RtFontInfo& font, const RtFontMask& fontMask,
                       RtDrawMode drawMode) {
    RtFontInfo wantedFont = doc.fonts[0];
    // Set before the masked copy, so that the fields masked from `font` have the last word.
    if (fontMask.has(RtFontField::Name)) wantedFont.fontFlags |= RtFontFlag::DrawByName;
    rtCopyMasked(fontMask, wantedFont, font);

    RtStyleInfo wanted = style;
    wanted.fontIndex = rtAddFont(doc, std::move(wantedFont));
    RtStyleMask mask = styleMask;
    // Added even when the caller's mask lacks it; the font index in the caller's `style` is never
    // used.
    mask.set(RtStyleField::FontIndex);
    rtApplyStyleInfo(doc, range, wanted, mask, drawMode);
}

void rtSetStyleFlags(RtDocument& doc, std::optional<RtRange> range, std::uint32_t keep, std::uint32_t add,
                     RtDrawMode drawMode) {
    // The new flags depend on the old ones, so they are worked out per run: flags 0110 with keep
    // 0011 and add 1000 give 0010, then 1010.
    const RtRunMapper mapper = [&](RtRecordIndex index) {
        RtStyleInfo flagged;
        flagged.styleFlags = (rtGetStyleRecord(doc, index).styleFlags & keep) | add;
        return restyled(doc, index, flagged, RtStyleMask::of(RtStyleField::StyleFlags));
    };
    RtFormatChange change{doc, RtRunKind::Style};
    // Works on the runs of the ranges alone: anchored sub-documents keep their flags, and an empty
    // list leaves the insertion style as it is.
    for (const RtRange each : rtGetRangeList(doc, range)) rtApplyToRuns(change, each, mapper);
    rtFinishFormatChange(change, true, drawMode);
}

std::optional<RtRange> rtFindStyle(RtDocument& doc, RtOffset offset,
                                   const std::function<bool(const RtStyleInfo&)>& matches) {
    if (offset >= doc.textSize) return std::nullopt;
    const auto runMatches = [&](const RtRun& run) { return matches(rtGetStyleRecord(doc, run.index)); };
    const std::span<RtRun> runs = rtWalkRuns(doc.styleRuns, {offset, doc.textSize});
    const auto first = std::ranges::find_if(runs, runMatches);
    if (first == runs.end()) return std::nullopt;
    const auto after = std::find_if_not(first + 1, runs.end(), runMatches);
    // The stretch may begin before `offset`. With runs at 0, 10 and 20 in a text of 30, offset 15
    // and the last two matching, the answer is {10, 30}, since no later run ends the stretch.
    return RtRange{first->offset, after == runs.end() ? doc.textSize : after->offset};
}

std::optional<RtRange> rtFindStyle(RtDocument& doc, RtOffset offset, const RtStyleInfo& pattern,
                                   const RtStyleMask& mask) {
    return rtFindStyle(doc, offset, [&](const RtStyleInfo& style) { return rtMaskedEqual(style, pattern, mask); });
}

} // namespace quillet
