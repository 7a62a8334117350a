/*
 * Spells out the stream's records as sequences of calls on `io`, with version tests around fields
 * that came or went. The functions are templates, so one body serves reader and writer, and when
 * reading, a field that the version lacks keeps the value it had before. A stored word that has no
 * matching field is passed in by the caller, who translates it. Where something of varying length
 * stands inside a record, such as a paragraph's tabs, the table is cut and the caller handles the
 * gap. `io` must know the version before a table runs.
 */
#pragma once

#include "richtext/document/Document.h"
#include "richtext/embeds/Embed.h"
#include "richtext/layout/areas/WrapObject.h"
#include "richtext/stream/records/FieldIo.h"
#include "richtext/subdoc/Subref.h"

/// Which field stands where in the stream, and since which version. Each table is run by an `RtFieldWriter` over a
/// constant record and by an `RtFieldReader` over a fresh one, so the two directions cannot disagree. The order binds
/// every stored question text: add at the end, behind a version test, and never move a line.
namespace quillet {

/// The header's words that are not stored as the document has them.
struct RtHeaderWords {
    std::uint32_t attributes = 0;
    std::uint32_t flags2 = 0;
    // `RecordReader::header` reads this only to get past it, and takes nothing from it.
    RtRect bounds{};
};

/// The header record, after its version.
void rtHeaderFields(auto& io, auto& doc, auto& words) {
    io.longs(doc.kept.creator, words.attributes);
    // Up to 0x1000A nothing is read here, so `words.flags2` stays what the caller put in. That is
    // why the reader fills it with the document's own flags first.
    if (io.version() > 0x1000A) io.longs(words.flags2);
    if (io.version() > 0x1000F) io.longs(doc.kept.creatorValue, doc.kept.appLongs);
    io.longs(doc.resolution);
    io.lengths(doc.tabOrigin);
    io.longs(doc.kept.viewLongs[0], doc.kept.viewLongs[1]);
    io.shorts(doc.scrollUnits.unitH, doc.scrollUnits.unitV, doc.scrollUnits.extraH, doc.scrollUnits.extraV);
    io.longs(doc.scrollMaskH, doc.scrollMaskV, doc.anchorUnit, doc.dragUnit);
    io.coordinates(doc.scrollPosition, doc.scaleOrigin);
    io.longs(doc.scaleAsGiven, words.bounds);
    // Goes by what is left of the record and not by its version. A record that ends here leaves
    // the colour and the offset as the document had them.
    if (io.hasMore()) {
        io.color(doc.backColor);
        io.coordinates(doc.device.offset);
    }
    io.longs(doc.direction, doc.userValue, doc.recordIDCounter, doc.kept.viewLongs[2]);
    io.coordinates(doc.visibleOrigin);
    io.longs(doc.selectAnchor);
    // Streams before 0x10017 have a filler word here. Without this line `lastValue` would be taken
    // from the filler.
    if (io.version() < 0x10017) io.longs(kRtUnused);
    io.shorts(doc.kept.lastValue);
}

void rtFormatFields(auto& io, auto& format) {
    auto& kept = rtRecordOf(format.kept);
    io.longs(format.formatFlags);
    // The kept arrays are scattered over the record: `pageShorts[0]` stands here and
    // `pageShorts[1]` behind a version test, and `pageNumbers[1]` comes before `pageNumbers[0]`.
    // They cannot be drawn together into whole-array calls.
    io.shorts(kept.pageShorts[0]);
    io.lengths(format.repeatSlack, format.repeatGapV, format.repeatGapH, format.minPageRect, format.pageMargins);
    io.shorts(kept.pageNumbers[1]);
    io.longs(kept.appValue, kept.appLongs, kept.pageValue);
    io.shorts(format.pageLayout);
    if (io.version() > 0x1000F) {
        io.longs(kept.pageSetting);
        io.shorts(kept.pageShorts[1], kept.pageNumbers[0]);
        io.longs(kept.pageRect);
        io.shorts(kept.importShorts, kept.importCounts);
        io.longs(kept.importPoint, kept.importValue);
        io.shorts(kept.importQuad);
        io.longs(kept.importLongs);
        io.shorts(kept.noteShorts);
        io.longs(kept.noteLongs, kept.notePairs);
    }
    if (io.version() > 0x10010) {
        io.longs(kept.infoLongs);
        // The number of items is not stored, so the size of `infoData` is part of the layout.
        // Another size would shift the page colour and border that follow.
        for (auto& bytes : kept.infoData) io.data(bytes);
    }
    io.longs(format.pageBackColor, format.pageBorder);
}

void rtLineFields(auto& io, auto& line) {
    // These fields also end the block record through `rtBlockFields`, so a change here changes
    // both.
    io.shorts(line.offset, line.measure, line.descent, line.flags, line.area);
    io.longs(line.rect);
}

/// A text block up to its text and sub-documents.
void rtBlockFields(auto& io, auto& block, auto& flags) {
    io.longs(block.begin, block.end);
    io.shorts(flags);
    io.longs(block.linesBefore);
    io.shorts(block.lineCount);
    io.longs(block.parsBefore);
    io.shorts(block.parCount);
    io.longOrData(block.keptValue);
    io.longs(block.bounds);
    rtLineFields(io, block.lastLine);
}

/// A sub-document's item up to its runs.
void rtSubrefItemFields(auto& io, auto& item, auto& insertStyle, auto& currentItem) {
    // `currentItem` belongs to the sub-document and not to one of its items, which is why it comes
    // as an argument of its own.
    io.longs(item.textSize);
    if (io.version() < 0x40002) io.longs(kRtUnused);
    io.shorts(insertStyle);
    io.longs(item.textFlags);
    // From 0x40002 on the box is no longer stored, and neither is the filler word above. An item
    // read from a newer stream keeps the box it was made with.
    if (io.version() < 0x40002) io.coordinates(item.box);
    io.lengths(item.defaultExtent, item.gridWidth);
    io.longs(item.embedOffset, item.itemFlags);
    io.shorts(item.descent, item.ascent, item.insetLeft, item.insetRight, item.insetTop, item.insetBottom);
    io.longs(item.layoutFlags, item.kind, item.refCon);
    io.shorts(item.userShort);
    io.longs(item.userValue);
    io.data(item.userBytes);
    io.shorts(item.userPair);
    io.longs(item.userLong, currentItem);
    if (io.version() > 0x1FFFF) io.shorts(item.raise, item.lower);
}

void rtRunFields(auto& io, auto& run) {
    io.longs(run.offset);
    io.shorts(run.index);
}

/// `embedSerial` names the embed record of the style's object; 0 for plain text.
void rtStyleFields(auto& io, auto& style, auto& embedSerial) {
    io.shorts(style.fontIndex, style.groupExtra, style.styleTag, style.ascent, style.descent, style.leading,
              style.shiftInPercent);
    io.longs(style.styleFlags, style.sheetNumber);
    io.color(style.textColor);
    io.color(style.backColor);
    if (io.version() < 0x1000B) io.longs(kRtUnused);
    io.longs(style.charWidth, style.pointSize, style.spareSpacing);
    io.halves(style.ascentAdjust, style.descentAdjust);
    io.halves(style.leadingAdjust, style.spareAdjust);
    io.longs(style.spacingValue, style.charExtra, style.htmlKind, style.userValues[0], style.userValues[1]);
    // Before 0x1000B the flags are stored twice. When reading, this second copy replaces the one
    // taken further up.
    if (io.version() < 0x1000B) io.longs(style.styleFlags);
    if (io.version() > 0x1000E) io.longs(style.userValues[2]);
    io.longOrData(style.refValue);
    // `kRtUnused` stands here without a version test, so this place is taken up in all versions.
    // `embedSerial` is only a number in the stream; `RecordReader::styles` notes which style waits
    // for which serial.
    io.longs(style.useCount, style.spareWords, kRtUnused, style.embedRefCon, style.embedValue, embedSerial);
    // Versions before 0x101 store 16 items. The rest of the array is then left as it was, and must
    // not be read, or the fields after it would be taken as items.
    io.shorts(std::span(style.styleItems).first(io.version() < 0x101 ? 16 : kRtStyleItemCount));
    if (io.version() > 0xFFFF) io.longs(style.embedID);
    if (io.version() > 0x1000F) {
        io.longs(style.smallCapsStyle);
        io.shorts(style.spareShorts);
    }
    if (io.version() > 0x10012) io.longs(style.namedStyle);
    if (io.version() > 0x40002) io.data(style.altCompareRef);
}

void rtTabFields(auto& io, auto& tab) {
    // The reader's `kTabItems` is 4 for these four fields, and it checks a stored tab count with
    // that number.
    io.longs(tab.tabKind);
    io.coordinates(tab.tabPosition);
    io.longs(tab.tabWord3);
    io.longOrData(tab.tabWord4);
}

/// A paragraph format up to and including its tab count.
void rtParFieldsBeforeTabs(auto& io, auto& par) {
    // The tab count comes last because the tabs follow at once, and the caller needs their number
    // to find `rtParFieldsAfterTabs` behind them.
    io.shorts(par.justification, par.direction, par.sheetNumber);
    io.lengths(par.leftIndent, par.rightIndent, par.firstIndent);
    io.longs(par.lineSpacing);
    io.lengths(par.extraLeading, par.leading);
    if (io.version() > 0x1000A) io.lengths(par.minLineHeight);
    io.lengths(par.spaceBefore, par.spaceAfter, par.extraLeftIndent, par.extraRightIndent);
    io.longs(par.userValues);
    // Of the spare shorts, the third is stored before the tabs and the first two after them.
    if (io.version() > 0x1000F) io.shorts(par.spareShorts[2]);
    io.longOrData(par.refValue);
    io.longs(par.useCount, par.spareWords);
    io.shorts(par.tabCount);
}

void rtParFieldsAfterTabs(auto& io, auto& par) {
    auto& table = par.table;
    // A paragraph of version 7 or lower ends with its tabs: none of the tests below lets a field
    // through.
    if (io.version() > 7) io.lengths(par.defaultTabSpacing);
    if (io.version() > 0x1000B) io.shorts(par.flags);
    if (io.version() > 0x1000F) {
        io.longs(par.spareLongs[0]);
        io.shorts(par.level, par.spareShorts[0], par.spareShorts[1]);
    }
    if (io.version() > 0x10012) io.longs(par.namedStyle);
    // The table's fields came in steps. A stream of version 0x20005 passes this test but none of
    // those below, so it has column widths and borders, while the cell insets, border colours and
    // table number keep their defaults.
    if (io.version() > 0x20002) {
        io.lengths(table.columnCount, table.defaultColumnWidth, table.tableWidth, table.rowHeight);
        io.longs(table.tableBorder);
        io.lengths(table.borderGap);
        io.longs(table.defaultFill, table.defaultCellBorder, table.gridBorder);
    }
    if (io.version() > 0x20011) io.lengths(table.cellInset);
    if (io.version() > 0x20012) io.longs(table.borderColors);
    if (io.version() > 0x30005) io.longs(table.cellInsetPair);
    // This test and the next differ by one version: the table number is there from 0x30007 on, the
    // spare word from 0x30008 on. `RecordReader::paragraph` gives out new table numbers below
    // 0x30007 and has to agree with this line.
    if (io.version() >= 0x30007) io.longs(table.tableID);
    if (io.version() > 0x30007) io.longs(par.spareLongs[1]);
}

/// The names of `font` are in their stored form: 64 units, counted or terminated as its flags say.
void rtFontFields(auto& io, auto& font) {
    io.name(font.name);
    if (io.version() > 0x1000D) io.name(font.altName);
    // The flags tell how the two names are stored, yet come after them. The names can therefore be
    // decoded only once the whole record has been read.
    io.shorts(font.fontFlags, font.familyNumber, font.drawFamily, font.scriptCode);
    if (io.version() > 0x1000F) io.longs(font.fontType);
    io.longs(font.charset);
    io.longOrData(font.userValue);
    io.longs(font.matchValues);
    // Older streams do not say which platform a font is from, and `RecordReader::font` fills in
    // its own for them.
    if (io.version() >= 0x100) {
        io.longs(font.platform);
        io.shorts(font.language);
    }
}

void rtNamedStyleFields(auto& io, auto& named) {
    io.name(named.name);
    io.shorts(named.styleSheet, named.parSheet);
}

void rtLinkFields(auto& io, auto& link) {
    io.longs(link.begin, link.end);
    io.shorts(link.currentStyle, link.normalStyle, link.activeStyle, link.visitedStyle);
    if (io.version() > 0x2000E) io.longs(link.id, link.refCon);
    if (io.version() > 0x2000F) io.longs(link.value2);
    if (io.version() > 0x30001) io.longs(link.value3);
    // The content is counted as single bytes behind a long count, unlike the name of a wrap
    // object, which goes in units of two bytes behind a short one.
    io.countedData(RtPackCode::Long, 1, link.content);
}

void rtCustomDataFields(auto& io, auto& spot) {
    io.shorts(spot.kind);
    io.coordinates(spot.rect);
    io.data(spot.data);
}

void rtSelectPointFields(auto& io, auto& point) {
    // Of a point that is read, only the offset outlasts `repairSelection`, which builds the point
    // anew from it. The other fields are still needed here to keep the place in the stream.
    io.longs(point.offset, point.unitBegin, point.unitEnd, point.hitPoint);
    io.shorts(point.line);
    io.longs(point.hpos);
    if (io.version() > 9) io.longs(point.hposWanted);
    io.shorts(point.pointFlags);
}

/// `name` is the object's name as big-endian units.
void rtWrapObjectFields(auto& io, auto& object, auto& name) {
    io.countedData(RtPackCode::Short, 2, name);
    io.longs(object.styleFlag, object.flags, object.border, object.color);
    io.coordinates(object.frameRect, object.wrapRect);
    io.longs(object.embedID);
}

/// The words of an embed record that have no field in the object.
struct RtEmbedWords {
    static constexpr std::int32_t kChained = -1;
    static constexpr std::int32_t kRecordVersion = 6;

    std::int32_t serial = 0;
    // Stays 1 for streams up to 0x1000B, which do not store it. `rtPictureHeaderFields` has no
    // fields for a record version of 1.
    std::int32_t recordVersion = 1;
    std::uint32_t typeAndFlags = 0;
    std::int32_t hasData = 0; ///< For the value types, the value itself.
    std::int32_t hasData2 = 0;
};

/// An embed record up to its inline area.
void rtEmbedFields(auto& io, auto& embed, auto& words) {
    io.longs(words.serial);
    if (io.version() > 0x1000B) io.longs(words.recordVersion);
    io.longs(words.typeAndFlags);
    io.lengths(embed.width, embed.height, embed.descent);
    io.longs(embed.reserved, embed.modifier, embed.userValue, words.hasData);
    if (io.version() > 0x1FFFF) io.longs(words.hasData2);
    io.shorts(embed.extraAbove, embed.extraBelow, embed.extraBefore, embed.extraAfter, embed.extraValue);
}

// Goes by the embed record's own version and not by the stream's. The tests build on each other:
// with `recordVersion` 4 the shorts, longs, frame, image kind and first four values are there, but
// the last two values are not.
void rtPictureHeaderFields(auto& io, auto& header, std::int32_t recordVersion) {
    if (recordVersion > 2) {
        io.shorts(header.shorts);
        io.longs(header.longs);
        io.lengths(header.frame);
    }
    if (recordVersion > 3) {
        io.longs(header.imageKind);
        io.shorts(std::span(header.values).first(4));
    }
    if (recordVersion > 4) io.shorts(std::span(header.values).last(2));
}

/// A shared item after its two texts.
void rtSharedItemFields(auto& io, auto& item) {
    io.shorts(item.width, item.height);
    io.longs(item.flags);
    io.shorts(item.imageKind);
    io.longs(item.values);
    // Only these two types have a data item after their values. Whatever `dataType()` draws on
    // must be filled in before this line, or a reader would skip the data or look for some that is
    // not there.
    if (item.dataType() == RtEmbedType::Picture || item.dataType() == RtEmbedType::Metafile) io.data(item.data);
}

} // namespace quillet
