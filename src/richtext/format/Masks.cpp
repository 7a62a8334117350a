/*
 * Copies, compares and merges style, paragraph and font records under masks that select their
 * members. The forEachField overloads pair each member with its mask field, and the copying,
 * comparing and merging templates are written once on top of them. Paragraph borders and tab stops
 * are selected by single bits instead and go through forEachWord. The public functions combine
 * these passes for each kind of record.
 */
#include "richtext/format/Masks.h"

#include <cstddef>

namespace quillet {
namespace {

/// Each of these calls `visit(field, a.member, b.member)` for every member that a mask selects whole.

void forEachField(RtFieldSet<RtStyleField>, auto& a, const RtStyleInfo& b, auto visit) {
    using Field = RtStyleField;
    // This list is the only link between mask fields and members. A member without a line here is
    // neither copied nor compared nor merged by the functions built on it.
    visit(Field::FontIndex, a.fontIndex, b.fontIndex);
    visit(Field::PointSize, a.pointSize, b.pointSize);
    visit(Field::TextColor, a.textColor, b.textColor);
    visit(Field::BackColor, a.backColor, b.backColor);
    visit(Field::GroupExtra, a.groupExtra, b.groupExtra);
    visit(Field::StyleTag, a.styleTag, b.styleTag);
    visit(Field::Ascent, a.ascent, b.ascent);
    visit(Field::Descent, a.descent, b.descent);
    visit(Field::Leading, a.leading, b.leading);
    visit(Field::ShiftInPercent, a.shiftInPercent, b.shiftInPercent);
    visit(Field::StyleFlags, a.styleFlags, b.styleFlags);
    visit(Field::SheetNumber, a.sheetNumber, b.sheetNumber);
    visit(Field::NamedStyle, a.namedStyle, b.namedStyle);
    visit(Field::SmallCapsStyle, a.smallCapsStyle, b.smallCapsStyle);
    visit(Field::FaceBits, a.faceBits, b.faceBits);
    visit(Field::Overhang, a.overhang, b.overhang);
    visit(Field::CharWidth, a.charWidth, b.charWidth);
    visit(Field::AscentAdjust, a.ascentAdjust, b.ascentAdjust);
    visit(Field::DescentAdjust, a.descentAdjust, b.descentAdjust);
    visit(Field::LeadingAdjust, a.leadingAdjust, b.leadingAdjust);
    visit(Field::SpacingValue, a.spacingValue, b.spacingValue);
    visit(Field::CharExtra, a.charExtra, b.charExtra);
    visit(Field::HtmlKind, a.htmlKind, b.htmlKind);
    visit(Field::UserValues, a.userValues, b.userValues);
    visit(Field::RefValue, a.refValue, b.refValue);
    // One field stands for four members, so the spares are copied together, and a difference in
    // one of them makes the whole field count as different.
    visit(Field::Spares, a.spareShorts, b.spareShorts);
    visit(Field::Spares, a.spareSpacing, b.spareSpacing);
    visit(Field::Spares, a.spareAdjust, b.spareAdjust);
    visit(Field::Spares, a.spareWords, b.spareWords);
    visit(Field::EmbedProc, a.embedProc, b.embedProc);
    visit(Field::EmbedRefCon, a.embedRefCon, b.embedRefCon);
    visit(Field::EmbedValue, a.embedValue, b.embedValue);
    visit(Field::EmbedRef, a.embedRef, b.embedRef);
    visit(Field::EmbedID, a.embedID, b.embedID);
    visit(Field::Procs, a.procs, b.procs);
}

void forEachField(RtFieldSet<RtParField>, auto& a, const RtParInfo& b, auto visit) {
    using Field = RtParField;
    // The three border words of the table and the tab stops are not in this list, because
    // forEachWord handles them bit by bit.
    visit(Field::Justification, a.justification, b.justification);
    visit(Field::LeftIndent, a.leftIndent, b.leftIndent);
    visit(Field::RightIndent, a.rightIndent, b.rightIndent);
    visit(Field::FirstIndent, a.firstIndent, b.firstIndent);
    visit(Field::Direction, a.direction, b.direction);
    visit(Field::Flags, a.flags, b.flags);
    visit(Field::Level, a.level, b.level);
    // Only the number of tabs is a field; the stops themselves have masks of their own.
    visit(Field::TabCount, a.tabCount, b.tabCount);
    visit(Field::ColumnCount, a.table.columnCount, b.table.columnCount);
    visit(Field::DefaultColumnWidth, a.table.defaultColumnWidth, b.table.defaultColumnWidth);
    visit(Field::TableWidth, a.table.tableWidth, b.table.tableWidth);
    visit(Field::RowHeight, a.table.rowHeight, b.table.rowHeight);
    visit(Field::BorderGap, a.table.borderGap, b.table.borderGap);
    visit(Field::DefaultFill, a.table.defaultFill, b.table.defaultFill);
    visit(Field::TableID, a.table.tableID, b.table.tableID);
    visit(Field::CellInset, a.table.cellInset, b.table.cellInset);
    visit(Field::CellInsetPair, a.table.cellInsetPair, b.table.cellInsetPair);
    visit(Field::BorderColors, a.table.borderColors, b.table.borderColors);
    visit(Field::SheetNumber, a.sheetNumber, b.sheetNumber);
    visit(Field::NamedStyle, a.namedStyle, b.namedStyle);
    visit(Field::DefaultTabSpacing, a.defaultTabSpacing, b.defaultTabSpacing);
    visit(Field::LineSpacing, a.lineSpacing, b.lineSpacing);
    visit(Field::ExtraLeading, a.extraLeading, b.extraLeading);
    visit(Field::Leading, a.leading, b.leading);
    visit(Field::MinLineHeight, a.minLineHeight, b.minLineHeight);
    visit(Field::SpaceBefore, a.spaceBefore, b.spaceBefore);
    visit(Field::SpaceAfter, a.spaceAfter, b.spaceAfter);
    visit(Field::ExtraLeftIndent, a.extraLeftIndent, b.extraLeftIndent);
    visit(Field::ExtraRightIndent, a.extraRightIndent, b.extraRightIndent);
    visit(Field::UserValues, a.userValues, b.userValues);
    visit(Field::RefValue, a.refValue, b.refValue);
    visit(Field::Spares, a.spareShorts, b.spareShorts);
    visit(Field::Spares, a.spareWords, b.spareWords);
    visit(Field::Spares, a.spareLongs, b.spareLongs);
    visit(Field::Hooks, a.parHooks, b.parHooks);
}

void forEachField(RtFontMask, auto& a, const RtFontInfo& b, auto visit) {
    using Field = RtFontField;
    visit(Field::Name, a.name, b.name);
    visit(Field::AltName, a.altName, b.altName);
    visit(Field::Flags, a.fontFlags, b.fontFlags);
    visit(Field::FamilyNumber, a.familyNumber, b.familyNumber);
    visit(Field::DrawFamily, a.drawFamily, b.drawFamily);
    visit(Field::Language, a.language, b.language);
    visit(Field::ScriptCode, a.scriptCode, b.scriptCode);
    visit(Field::FontType, a.fontType, b.fontType);
    visit(Field::Charset, a.charset, b.charset);
    visit(Field::ForeignCharset, a.foreignCharset, b.foreignCharset);
    visit(Field::UserValue, a.userValue, b.userValue);
    visit(Field::MatchValues, a.matchValues, b.matchValues);
    visit(Field::Platform, a.platform, b.platform);
}

void forEachField(RtFieldSet<RtStyleItem>, auto& a, const RtStyleInfo& b, auto visit) {
    // The position in the array is also the bit number in the mask, so the number of items must
    // not exceed 64.
    for (std::size_t i = 0; i < kRtStyleItemCount; ++i)
        visit(static_cast<RtStyleItem>(i), a.styleItems[i], b.styleItems[i]);
}

/// Calls `visit(mask.word, a.word, b.word)` for every word of a paragraph format that is selected bit by bit.
void forEachWord(auto& mask, auto& a, const RtParInfo& b, auto visit) {
    visit(mask.tableBorder, a.table.tableBorder, b.table.tableBorder);
    visit(mask.defaultCellBorder, a.table.defaultCellBorder, b.table.defaultCellBorder);
    visit(mask.gridBorder, a.table.gridBorder, b.table.gridBorder);
    // The visitor may write to the tabs of the first record, while those of the second are only
    // read.
    auto& aTabs = rtRecordOf(a.tabs);
    const auto& bTabs = *b.tabs;
    // Visits each tab slot the mask has, whatever the tab count of either record.
    for (std::size_t i = 0; i < mask.tabs.size(); ++i) {
        visit(mask.tabs[i].tabKind, aTabs[i].tabKind, bTabs[i].tabKind);
        visit(mask.tabs[i].tabPosition, aTabs[i].tabPosition, bTabs[i].tabPosition);
        visit(mask.tabs[i].tabWord3, aTabs[i].tabWord3, bTabs[i].tabWord3);
        visit(mask.tabs[i].tabWord4, aTabs[i].tabWord4, bTabs[i].tabWord4);
    }
}

template <class Field, class Record>
bool copyFields(RtFieldSet<Field> fields, Record& target, const Record& source) {
    bool changed = false;
    forEachField(fields, target, source, [&](Field field, auto& to, const auto& from) {
        // Equal members are left alone, so the result tells of real changes and not merely of
        // selected fields.
        if (!fields.has(field) || to == from) return;
        to = from;
        changed = true;
    });
    return changed;
}

template <class Field, class Record>
bool equalFields(RtFieldSet<Field> fields, const Record& a, const Record& b) {
    // The visitor cannot stop the walk early; once a difference is found, the remaining members
    // are visited but no longer compared.
    bool equal = true;
    forEachField(fields, a, b,
                 [&](Field field, const auto& x, const auto& y) { equal = equal && (!fields.has(field) || x == y); });
    return equal;
}

template <class Bits>
Bits mergeBits(Bits mask, Bits agreed, RtMaskMode mode) {
    // Compare keeps a bit only if it was set and the records agree on it; otherwise agreement adds
    // bits. With mask 1100 and agreed 1010 in binary, Compare gives 1000 and the other mode 1110.
    return mode == RtMaskMode::Compare ? mask & agreed : mask | agreed;
}

template <class Field, class Record>
void mergeFields(RtFieldSet<Field>& fields, const Record& a, const Record& b, RtMaskMode mode) {
    // Starts full and only loses bits, so that a field shared by several members stays cleared
    // after one mismatch, even if later members match. Bits without a member count as agreed.
    auto agreed = RtFieldSet<Field>::all();
    forEachField(fields, a, b, [&](Field field, const auto& x, const auto& y) {
        // Written with the equality operator alone, which is all that the member types need to
        // offer here.
        if (!(x == y)) agreed.set(field, false);
    });
    fields = RtFieldSet<Field>::fromBits(mergeBits(fields.bits(), agreed.bits(), mode));
}

} // namespace

RtParMask RtParMask::all() {
    // The field set does not reach the masks of the tabs and borders, so the two calls below have
    // to fill those.
    RtParMask mask = of(RtFieldSet<RtParField>::all());
    mask.setTabs();
    mask.setTable();
    return mask;
}

void RtParMask::setTabs(bool on) {
    set(RtParField::TabCount, on);
    // The count and the stops are switched together; a mask with only one of them would copy a
    // count that does not match its stops.
    tabs.fill(on ? kWholeTab : RtTab{});
}

void RtParMask::setTable(bool on) {
    using enum RtParField;
    for (const RtParField field : {ColumnCount, DefaultColumnWidth, TableWidth, RowHeight, BorderGap, DefaultFill,
                                   TableID, CellInset, CellInsetPair, BorderColors})
        set(field, on);
    // The borders are masks of bits, not fields, and are switched along with the table's fields.
    tableBorder = defaultCellBorder = gridBorder = on ? kAllBits : 0;
}

bool rtCopyMasked(const RtStyleMask& mask, RtStyleInfo& target, const RtStyleInfo& source) {
    const bool fieldsChanged = copyFields(mask.fields, target, source);
    // The copy stands before the "or" on purpose: the other way round, a change among the fields
    // would cut the expression short and the items would not be copied.
    return copyFields(mask.items, target, source) || fieldsChanged;
}

bool rtCopyMasked(const RtParMask& mask, RtParInfo& target, const RtParInfo& source) {
    bool changed = copyFields(mask.fields, target, source);
    forEachWord(mask, target, source, [&](auto bits, auto& to, auto from) {
        // Finds the selected bits that differ and flips just those. With target 1100, source 1010
        // and mask 0011 in binary, 0010 is flipped and the target becomes 1110, its upper two bits
        // untouched.
        const auto flipped = (to ^ from) & bits;
        to ^= flipped;
        changed = changed || flipped != 0;
    });
    return changed;
}

bool rtCopyMasked(const RtFontMask& mask, RtFontInfo& target, const RtFontInfo& source) {
    return copyFields(mask, target, source);
}

bool rtMaskedEqual(const RtStyleInfo& a, const RtStyleInfo& b, const RtStyleMask& mask) {
    return equalFields(mask.fields, a, b) && equalFields(mask.items, a, b);
}

bool rtSameFormat(const RtParInfo& a, const RtParInfo& b) {
    // The table and the tabs are compared separately because the field list lacks the border words
    // and the stops.
    return a.table == b.table && equalFields(RtFieldSet<RtParField>::all(), a, b) && a.tabs == b.tabs;
}

// Compare can only clear bits of the mask and the other mode can only set them. The mask passed in
// therefore matters: for Compare it must start with the fields of interest set, and further calls
// narrow it.
void rtBuildMask(const RtStyleInfo& a, const RtStyleInfo& b, RtStyleMask& mask, RtMaskMode mode) {
    mergeFields(mask.fields, a, b, mode);
    mergeFields(mask.items, a, b, mode);
}

void rtBuildMask(const RtParInfo& a, const RtParInfo& b, RtParMask& mask, RtMaskMode mode) {
    mergeFields(mask.fields, a, b, mode);
    // The inverted difference has a 1 wherever both words agree: for 1100 and 1010 the low four
    // bits are 1001. Agreement is thus merged for each bit, not for the word as a whole.
    forEachWord(mask, a, b, [&](auto& bits, auto x, auto y) { bits = mergeBits(bits, ~(x ^ y), mode); });
}

void rtBuildMask(const RtFontInfo& a, const RtFontInfo& b, RtFontMask& mask, RtMaskMode mode) {
    mergeFields(mask, a, b, mode);
}

} // namespace quillet
