/*
 * Manages style and paragraph sheets, which are ordinary records in `doc.styles` and
 * `doc.paragraphs` told apart by `sheetNumber`. Changing a style sheet overwrites its record in
 * place, then carries the change into the derived styles wherever they still agreed with the old
 * sheet, so the runs keep their indices. Applying a sheet hands it to the general formatting
 * routines under a flag. Merging lays a sheet over a working copy instead.
 */
#include "richtext/format/StyleSheets.h"

#include "platform/os/Fixed.h"
#include "richtext/document/Document.h"
#include "richtext/drawing/Display.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/Masks.h"
#include "richtext/format/ParFormats.h"
#include "richtext/format/Records.h"
#include "richtext/format/TextStyles.h"
#include "richtext/layout/Invalidate.h"
#include "richtext/subdoc/SubrefStack.h"
#include "richtext/subdoc/Subrefs.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace quillet {
namespace {

/// What `nextSheetNumber` stops at.
constexpr std::int32_t kLastSheetNumber = std::numeric_limits<std::int32_t>::max();

// Derived records (-n), plain ones (0) and free slots are passed over: numbers 2, 5, -5 and 0 give
// a count of 2 and a highest of 5.
template <class Record>
RtSheetCount countSheets(const RtArray<Record>& records) {
    RtSheetCount result;
    for (const Record& record : records) {
        if (record.isFree() || record.sheetNumber <= 0) continue;
        ++result.count;
        result.highest = std::max(result.highest, record.sheetNumber);
    }
    return result;
}

/// Text can outlive the sheet it was based on; a new sheet must not inherit that text.
template <class Record>
std::int32_t nextSheetNumber(const RtArray<Record>& records) {
    // Derived records count by magnitude, so 3 and -7 lead to 8. With 64 bits neither the absolute
    // value nor the addition can overflow.
    std::int64_t highest = 0;
    for (const Record& record : records)
        if (!record.isFree()) highest = std::max(highest, std::abs(std::int64_t{record.sheetNumber}));
    // At the 32-bit maximum the result is clamped and may already be taken, which is why the
    // callers test for `kLastSheetNumber`.
    return saturate32(highest + 1);
}

/// Overwrites a style where it is stored, so that every run that uses it changes with it.
void replaceStyle(RtDocument& doc, RtRecordIndex index, RtStyleInfo style) {
    const std::int32_t uses = doc.styles[index].useCount;
    style.useCount = uses;
    style.recordFlags = doc.styles[index].recordFlags;
    if (!style.procs.measure) style.procs = doc.globals.styleProcs;
    style.procs.measure(doc, style, rtGetFontRecord(doc, style.fontIndex));
    style.smallCapsStyle = style.has(RtStyleItem::SmallCaps) ? rtAddScaledStyle(doc, style) : 0;

    // The old and new style may share a lower-case companion. Adding the new uses first keeps its
    // count from falling to zero in between.
    rtAdjustCompanionUse(doc, uses, style);
    rtAdjustCompanionUse(doc, -uses, doc.styles[index]);
    doc.styles[index] = std::move(style);
}

// A field in which a derived style equals the old sheet counts as inherited: when the sheet goes
// from 12 to 14 points, a derived 12 becomes 14 and a derived 18 stays. The sheet numbers differ
// in sign, so the derived style keeps its own.
void passOnToDerivedStyles(RtDocument& doc, const RtStyleInfo& oldSheet, const RtStyleInfo& newSheet) {
    for (std::int32_t i = 0; i < doc.styles.count(); ++i) {
        // A copy, because `replaceStyle` writes to this list and may add a companion to it.
        RtStyleInfo derived = doc.styles[i];
        if (derived.isFree() || derived.embedRef || derived.sheetNumber != -oldSheet.sheetNumber) continue;
        RtStyleMask inherited;
        rtBuildMask(derived, oldSheet, inherited, RtMaskMode::Collect);
        rtCopyMasked(inherited, derived, newSheet);
        replaceStyle(doc, static_cast<RtRecordIndex>(i), std::move(derived));
    }
}

template <class Value>
void copyIfSet(const Value& from, Value& to) {
    if (from != Value{}) to = from;
}

// A zero in the sheet means not set and leaves the style's value; only the font is taken
// regardless. An item at `kRtItemOn` is inverted bitwise, 0 to -1 and -1 to 0, so a bold sheet
// over bold text gives plain text.
void overlay(RtStyleInfo& style, const RtStyleInfo& sheet) {
    style.fontIndex = sheet.fontIndex;
    for (std::size_t i = 0; i < kRtStyleItemCount; ++i) {
        if (sheet.styleItems[i] == kRtItemOn)
            style.styleItems[i] = static_cast<std::int16_t>(~style.styleItems[i]);
        else
            copyIfSet(sheet.styleItems[i], style.styleItems[i]);
    }
    copyIfSet(sheet.charWidth, style.charWidth);
    copyIfSet(sheet.pointSize, style.pointSize);
    copyIfSet(sheet.ascentAdjust, style.ascentAdjust);
    copyIfSet(sheet.descentAdjust, style.descentAdjust);
    copyIfSet(sheet.leadingAdjust, style.leadingAdjust);
    copyIfSet(sheet.spacingValue, style.spacingValue);
    copyIfSet(sheet.charExtra, style.charExtra);
    copyIfSet(sheet.textColor, style.textColor);
    copyIfSet(sheet.backColor, style.backColor);
}

} // namespace

std::int32_t rtNewStyleSheet(RtDocument& doc, RtStyleInfo style, const RtFontInfo* font) {
    const std::int32_t number = nextSheetNumber(*doc.styles);
    style.sheetNumber = number;
    style.namedStyle = 0;
    style.recordFlags |= RtRecordFlag::Sheet;
    if (font) style.fontIndex = rtAddFont(doc, *font);
    // Only a number that ran out of room can be one that a record in use has.
    if (number < kLastSheetNumber)
        rtAddNewSheet(doc, std::move(style));
    else
        rtAddStyle(doc, std::move(style));
    ++doc.changeCount;
    return number;
}

// Numbers come from the paragraph list alone, so a paragraph sheet and a style sheet can share a
// number.
std::int32_t rtNewParSheet(RtDocument& doc, RtParInfo format) {
    format.sheetNumber = nextSheetNumber(*doc.paragraphs);
    format.namedStyle = 0;
    format.parFlags |= RtRecordFlag::Sheet;
    if (format.sheetNumber < kLastSheetNumber)
        rtAddNewParSheet(doc, format);
    else
        rtAddParFormat(doc, format);
    ++doc.changeCount;
    return format.sheetNumber;
}

std::int32_t rtFindStyleSheet(RtDocument& doc, const RtStyleInfo& style, RtStyleMask mask) {
    using enum RtStyleField;
    // Sheet numbers differ from sheet to sheet, and the metrics and face bits are computed, so
    // comparing them would reject a style that was never measured.
    for (const RtStyleField field :
         {SheetNumber, HtmlKind, Ascent, Descent, Leading, FaceBits, Overhang, SmallCapsStyle})
        mask.set(field, false);
    for (const RtStyleInfo& sheet : doc.styles)
        if (sheet.sheetNumber > 0 && !sheet.isFree() && rtMaskedEqual(sheet, style, mask)) return sheet.sheetNumber;
    return 0;
}

// Zero is refused because plain formats carry it. A negative number finds the first format derived
// from that sheet.
RtParInfo* rtFindParSheet(RtDocument& doc, std::int32_t number) {
    if (number == 0) return nullptr;
    for (RtParInfo& format : doc.paragraphs)
        if (format.sheetNumber == number && !format.isFree()) return &format;
    return nullptr;
}

void rtChangeStyleSheet(RtDocument& doc, std::int32_t number, RtStyleInfo style, const RtFontInfo* font,
                        RtDrawMode drawMode) {
    const auto index = number > 0 ? rtFindStyleIndexByID(doc, number) : std::nullopt;
    if (!index) return;

    // Kept because the derived styles are compared with the values from before the change, which
    // `replaceStyle` overwrites.
    const RtStyleInfo old = doc.styles[*index];
    style.sheetNumber = number;
    style.namedStyle = old.namedStyle;
    if (font) style.fontIndex = rtAddFont(doc, *font);
    replaceStyle(doc, *index, std::move(style));
    passOnToDerivedStyles(doc, old, RtStyleInfo(doc.styles[*index]));
    ++doc.changeCount;

    {
        // Sub-documents and links use sheets too, wherever they stand.
        const RtTextScope root(doc);
        rtInvalidateNestedSubrefs(doc, {0, doc.textSize});
        rtInvalidateRange(doc, 0, doc.textSize);
    }
    rtRedraw(doc, drawMode);
}

void rtApplyStyleSheet(RtDocument& doc, std::optional<RtRange> range, std::int32_t number, RtDrawMode drawMode) {
    const RtStyleInfo* sheet = rtFindStyleByID(doc, number);
    if (!sheet) return;
    const RtFlagScope applying(doc.flags2, RtFlags2::ApplyingNamedStyle);
    rtApplyStyleInfo(doc, range, *sheet, RtStyleMask::all(), drawMode);
}

// A table row given a sheet that is no table keeps its own tabs and table data, which the row mask
// leaves out. In every other pairing the sheet's fields are all copied.
void rtApplyParSheet(RtDocument& doc, std::optional<RtRange> range, std::int32_t number, RtDrawMode drawMode) {
    const RtParInfo* found = rtFindParSheet(doc, number);
    if (!found) return;
    RtParMask rowMask = RtParMask::all();
    rowMask.setTabs(false);
    rowMask.setTable(false);

    const auto edit = [&rowMask, sheet = *found](RtParInfo& paragraph) {
        rtCopyMasked(paragraph.isTable() && !sheet.isTable() ? rowMask : RtParMask::all(), paragraph, sheet);
    };
    const RtFlagScope applying(doc.flags2, RtFlags2::ApplyingNamedStyle);
    rtApplyParInfo(doc, range, edit, drawMode);
}

// The range can enclose unrelated text: runs at 0, 10 and 20 based on 2, 0 and -2 in a text of 30
// give 0 to 30 for sheet 2. The sentinel lies past the text, so the end is limited.
RtRange rtSheetRange(RtDocument& doc, RtRunKind kind, std::int32_t number) {
    const RtRunList& runs = kind == RtRunKind::Style ? doc.styleRuns : doc.parRuns;
    RtRange range{doc.textSize, 0};
    for (std::int32_t i = 0; i + 1 < runs.count(); ++i) {
        const std::int32_t basedOn = kind == RtRunKind::Style ? rtGetStyleRecord(doc, runs[i].index).sheetNumber
                                                              : rtGetParRecord(doc, runs[i].index).sheetNumber;
        if (basedOn == number || basedOn == -number)
            range = {std::min(range.begin, runs[i].offset), std::min(runs[i + 1].offset, doc.textSize)};
    }
    return range;
}

RtSheetCount rtCountSheets(RtDocument& doc) {
    return countSheets(*doc.styles);
}

RtSheetCount rtCountParSheets(RtDocument& doc) {
    return countSheets(*doc.paragraphs);
}

const RtFontInfo& rtMergeStyleSheet(RtDocument& doc, RtStyleInfo& style, std::int32_t number) {
    if (const RtStyleInfo* sheet = rtFindStyleByID(doc, number != 0 ? number : style.item(RtStyleItem::Mark)))
        overlay(style, *sheet);
    // The companion was made for the style before the overlay. The mark is used up, including one
    // the sheet brought in.
    style.smallCapsStyle = 0;
    style.item(RtStyleItem::Mark) = 0;
    if (!doc.fonts.hasIndex(style.fontIndex)) style.fontIndex = 0;

    const RtFontInfo& font = doc.fonts[style.fontIndex];
    // Font and items may have changed, so the metrics are computed anew. The style must arrive
    // with `measure` set.
    style.procs.measure(doc, style, font);
    return font;
}

} // namespace quillet
