/*
 * Keeps a document's format records shared: a style or paragraph format is first completed and
 * brought into a standard form, then compared with the records in use, and stored only if none
 * matches. Slots are reused but not removed here, so an index held by a run stays valid. Use
 * counts decide the life of a record: 0 means stored but unused, and a free slot is marked by a
 * negative count. Copying between documents first translates font and sheet numbers, then goes
 * through the same adding path.
 */
#include "richtext/format/Records.h"

#include "platform/os/Fixed.h"
#include "richtext/document/Document.h"
#include "richtext/document/Errors.h"
#include "richtext/embeds/Embed.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/Masks.h"
#include "richtext/format/NamedStyles.h"

#include <algorithm>
#include <limits>
#include <span>

namespace quillet {
namespace {

constexpr std::int32_t kDefaultPointSize = 12;
constexpr std::int32_t kDefaultSmallCapsPercent = 75;

bool asksToBeSheet(std::uint32_t recordFlags) {
    return (recordFlags & RtRecordFlag::Sheet) != 0;
}

// The sign tells a sheet from a record derived from it: 5 stays 5 with the Sheet bit and becomes
// -5 without it. Zero and negative numbers pass unchanged, so applying this twice does no harm.
std::int32_t storedSheetNumber(std::int32_t number, std::uint32_t recordFlags) {
    return number > 0 && !asksToBeSheet(recordFlags) ? -number : number;
}

/// The fields in which a stored record must agree with `style` to stand for it.
RtStyleMask matchedFields(const RtStyleInfo& style) {
    RtStyleMask mask = RtStyleMask::all();
    // The companion's index is filled in only after the search, so the style being looked for does
    // not have it yet.
    mask.set(RtStyleField::SmallCapsStyle, false);
    if (style.embedRef || !style.altCompareRef.empty()) mask.set(RtStyleField::Procs, false);
    if (style.embedRef) {
        // Storing an object's style changes these, and it is the same style all the same.
        mask.set(RtStyleField::EmbedID, false);
        mask.set(RtStyleField::StyleFlags, false);
    }
    return mask;
}

// True when a copied or pasted object must get a record of its own; `addStyle` then skips the
// search, even if an equal record exists.
bool needsOwnObject(const RtStyleInfo& style, RtRecordVerb verb) {
    return style.embedRef && style.embedRef->has(RtEmbedFlag::DuplicateOnCopy) &&
           (verb == RtRecordVerb::Copied || verb == RtRecordVerb::Pasted);
}

template <class Record>
std::optional<RtRecordIndex> findInUse(const RtArray<Record>& records, auto matches) {
    for (const Record& record : records)
        if (!record.isFree() && matches(record)) return static_cast<RtRecordIndex>(records.indexOf(record));
    return std::nullopt;
}

template <class Record>
RtRecordIndex storeInFreeSlot(RtArray<Record>& records, Record record) {
    // Takes the first free slot, or the position after the last record when there is none.
    // Reaching `kRtNoStyle` is a failure, because that value could not be told from a real index.
    const auto slot = static_cast<std::int32_t>(std::ranges::find_if(records, &Record::isFree) - records.begin());
    if (slot >= kRtNoStyle) rtFailure(RtError::OutOfMemory);
    if (slot == records.count())
        records.push_back(std::move(record));
    else
        records[slot] = std::move(record);
    return static_cast<RtRecordIndex>(slot);
}

/// A freed record that is taken again before its slot was reused comes back to life.
template <class Record>
void adjustUse(RtArray<Record>& records, RtRecordIndex index, std::int32_t change) {
    if (!records.hasIndex(index) || (records[index].isFree() && change <= 0)) return;
    std::int32_t& count = records[index].useCount;
    // Counting restarts from 0 for a free record, so -1 with a change of 1 gives 1, not 0. The sum
    // is made in 64 bits and limited at both ends: too many releases leave 0, which is unused but
    // not yet free.
    count = std::max(saturate32(std::int64_t{std::max(count, 0)} + change), 0);
}

void normalise(RtParInfo& format) {
    format.leftIndent = std::max(format.leftIndent, 0);
    format.rightIndent = std::max(format.rightIndent, 0);
    // A hanging first line may reach back to the margin but not past it: with a left indent of 20,
    // a first indent of -30 becomes -20. The left indent must already be limited here.
    format.firstIndent = std::max(format.firstIndent, -format.leftIndent);
    format.tabCount = std::clamp(format.tabCount, 0, kRtMaxTabs);
    const auto unused = std::span(*format.tabs).subspan(static_cast<std::size_t>(format.tabCount));
    // Tabs beyond `tabCount` are reset so that leftovers do not end up in the stored record. The
    // check comes first so that `edit()` is called only when there is something to clear.
    if (!std::ranges::all_of(unused, [](const RtTab& tab) { return tab == RtTab{}; }))
        std::fill(format.tabs.edit().begin() + format.tabCount, format.tabs.edit().end(), RtTab{});
    format.tabs.settle();
    format.sheetNumber = storedSheetNumber(format.sheetNumber, format.parFlags);
}

/// `mayMatch` is false for a record that no stored one can equal.
RtRecordIndex addStyle(RtDocument& doc, RtStyleInfo style, RtRecordOrigin origin, bool mayMatch) {
    if (!style.procs.measure) style.procs = doc.globals.styleProcs;
    if (!doc.fonts.hasIndex(style.fontIndex)) style.fontIndex = 0;
    style.sheetNumber = storedSheetNumber(style.sheetNumber, style.recordFlags);
    // Measuring, like the defaults above, has to come before the search, which compares nearly all
    // fields of the finished style.
    style.procs.measure(doc, style, doc.fonts[style.fontIndex]);

    if (mayMatch && !needsOwnObject(style, origin.verb))
        if (const auto found = rtFindFormatRecord(doc, style)) return *found;

    // The companion is stored before its owner, which needs its index. Its count of 0 does not
    // make its slot free, so the owner cannot land on top of it. The recursion through
    // `rtAddStyle` ends after one step, because the scaled style has its SmallCaps item cleared.
    style.smallCapsStyle = style.has(RtStyleItem::SmallCaps) ? rtAddScaledStyle(doc, style, origin) : 0;
    return rtStoreStyle(doc, std::move(style), origin);
}

RtRecordIndex addParFormat(RtDocument& doc, RtParInfo format, RtRecordOrigin origin, bool mayMatch) {
    if (!format.parHooks.buildLine) format.parHooks = doc.globals.parProcs;
    normalise(format);
    if (mayMatch)
        if (const auto found = rtFindFormatRecord(doc, format)) return *found;

    // The Sheet bit is read here and in `normalise`, so it must not be masked off before this
    // point.
    format.useCount = asksToBeSheet(format.parFlags) ? 1 : 0;
    format.parFlags &= RtRecordFlag::Kept;
    const RtRecordIndex index = storeInFreeSlot(*doc.paragraphs, format);
    if (format.parHooks.added) format.parHooks.added(origin.source, doc, origin.verb, doc.paragraphs[index]);
    return index;
}

bool shareRecords(const RtDocument& a, const RtDocument& b) {
    // Compares the identity of the lists, not their content. When both documents use the same
    // list, the copy functions leave font and sheet numbers as they are.
    return &*a.styles == &*b.styles;
}

} // namespace

std::optional<RtRecordIndex> rtFindFormatRecord(RtDocument& doc, const RtStyleInfo& style) {
    const RtStyleMask mask = matchedFields(style);
    return findInUse(*doc.styles, [&](const RtStyleInfo& stored) {
        return stored.styleItems == style.styleItems && stored.altCompareRef == style.altCompareRef &&
               rtMaskedEqual(stored, style, mask);
    });
}

std::optional<RtRecordIndex> rtFindFormatRecord(RtDocument& doc, const RtParInfo& format) {
    return findInUse(*doc.paragraphs, [&](const RtParInfo& stored) { return rtSameFormat(stored, format); });
}

RtRecordIndex rtAddStyle(RtDocument& doc, RtStyleInfo style, RtRecordOrigin origin) {
    return addStyle(doc, std::move(style), origin, true);
}

RtRecordIndex rtAddNewSheet(RtDocument& doc, RtStyleInfo style) {
    return addStyle(doc, std::move(style), {}, false);
}

RtRecordIndex rtStoreStyle(RtDocument& doc, RtStyleInfo style, RtRecordOrigin origin) {
    style.sheetNumber = storedSheetNumber(style.sheetNumber, style.recordFlags);
    // A sheet holds one use of its own, so the clean-up keeps it even when no run refers to it.
    // `Kept` does not include the Sheet bit, so this must precede the masking.
    style.useCount = asksToBeSheet(style.recordFlags) ? 1 : 0;
    style.recordFlags &= RtRecordFlag::Kept;

    const RtRecordIndex index = storeInFreeSlot(*doc.styles, std::move(style));
    RtStyleInfo& stored = doc.styles[index];
    if (stored.procs.added) stored.procs.added(origin.source, doc, origin.verb, stored);
    return index;
}

RtRecordIndex rtAddScaledStyle(RtDocument& doc, RtStyleInfo owner, RtRecordOrigin origin) {
    const bool ownerIsSheet = asksToBeSheet(owner.recordFlags);
    const std::int32_t percent =
        owner.item(RtStyleItem::SmallCaps) > 0 ? owner.item(RtStyleItem::SmallCaps) : kDefaultSmallCapsPercent;
    const std::int32_t points = owner.pointSize != 0 ? fixedFloor(owner.pointSize) : kDefaultPointSize;

    RtStyleInfo scaled = std::move(owner);
    for (const RtStyleItem item : {RtStyleItem::AllCaps, RtStyleItem::AllLowerCase, RtStyleItem::SmallCaps})
        scaled.item(item) = 0;
    // Whole points are used and the result is rounded down, but not below 1: 11 points at 75
    // percent gives 825 / 100 = 8, and 1 point stays 1.
    scaled.pointSize = toFixed(std::max(points * percent / 100, 1));
    scaled.sheetNumber = 0;
    scaled.recordFlags = 0;

    // The verb is Applied whatever the owner's was, so a copy or paste does not force a separate
    // companion.
    const RtRecordIndex index = rtAddStyle(doc, std::move(scaled), {RtRecordVerb::Applied, origin.source});
    // A sheet's own use is written straight into its record by `rtStoreStyle`, not through
    // `rtAdjustStyleUse`, so the matching use of the companion has to be taken here.
    if (ownerIsSheet) adjustUse(*doc.styles, index, 1);
    return index;
}

RtRecordIndex rtAddParFormat(RtDocument& doc, RtParInfo format, RtRecordOrigin origin) {
    return addParFormat(doc, std::move(format), origin, true);
}

RtRecordIndex rtAddNewParSheet(RtDocument& doc, RtParInfo format) {
    return addParFormat(doc, std::move(format), {}, false);
}

std::int16_t rtAddFont(RtDocument& doc, RtFontInfo font) {
    // Names are cut before the search, so that a long name is compared in the form in which it
    // would be stored.
    for (std::u16string* name : {&font.name, &font.altName}) name->resize(std::min(name->size(), kRtMaxNameLength));
    doc.procs->initFont(doc, font);
    if (font.isNameless()) return -1;

    const auto index =
        std::ranges::find_if(doc.fonts, [&](const RtFontInfo& f) { return f.isSameFont(font); }) - doc.fonts.begin();
    if (index > std::numeric_limits<std::int16_t>::max()) rtFailure(RtError::OutOfMemory);
    if (index == doc.fonts.count()) doc.fonts.push_back(std::move(font));
    return static_cast<std::int16_t>(index);
}

void rtAdjustStyleUse(RtDocument& doc, RtRecordIndex index, std::int32_t change) {
    // Repeats the test in `adjustUse` because the companion must be left alone too: releasing an
    // already freed style would otherwise take away a use that another style may hold.
    if (!doc.styles.hasIndex(index) || (doc.styles[index].isFree() && change <= 0)) return;
    adjustUse(*doc.styles, index, change);
    rtAdjustCompanionUse(doc, change, doc.styles[index]);
}

void rtAdjustCompanionUse(RtDocument& doc, std::int32_t change, const RtStyleInfo& style) {
    if (style.has(RtStyleItem::SmallCaps)) adjustUse(*doc.styles, style.smallCapsStyle, change);
}

void rtAdjustParUse(RtDocument& doc, RtRecordIndex index, std::int32_t change) {
    adjustUse(*doc.paragraphs, index, change);
}

std::int16_t rtCopyFontToDocument(RtDocument& source, RtDocument& target, const RtStyleInfo& style) {
    return rtAddFont(target, rtGetFontRecord(source, style.fontIndex));
}

RtRecordIndex rtCopyStyleToDocument(RtDocument& source, RtDocument& target, RtRecordIndex index, RtRecordVerb verb) {
    RtStyleInfo style = rtGetStyleRecord(source, index);
    if (!shareRecords(source, target)) {
        // The result may be -1 for a font without names; `addStyle` then falls back to font 0.
        style.fontIndex = rtCopyFontToDocument(source, target, style);
        const RtSheetBinding sheet = rtCopySheetToDocument(source, target, RtRunKind::Style, style.sheetNumber);
        // Negative because the copy is derived from the sheet and is not the sheet itself. The
        // Mark item below also goes through the sheet copy but keeps the sign it gets.
        style.sheetNumber = -sheet.number;
        style.namedStyle = sheet.namedStyle;
        std::int16_t& mark = style.item(RtStyleItem::Mark);
        mark = static_cast<std::int16_t>(rtCopySheetToDocument(source, target, RtRunKind::Style, mark).number);
    }
    return rtAddStyle(target, std::move(style), {verb, &source});
}

RtRecordIndex rtCopyParFormatToDocument(RtDocument& source, RtDocument& target, RtRecordIndex index,
                                        RtRecordVerb verb) {
    RtParInfo format = rtGetParRecord(source, index);
    if (!shareRecords(source, target)) {
        const RtSheetBinding sheet = rtCopySheetToDocument(source, target, RtRunKind::Paragraph, format.sheetNumber);
        format.sheetNumber = -sheet.number;
        format.namedStyle = sheet.namedStyle;
        // A table made later must not get the ID of this one, or the two would join when they meet.
        target.recordIDCounter = std::max(target.recordIDCounter, format.table.tableID);
    }
    return rtAddParFormat(target, format, {verb, &source});
}

} // namespace quillet
