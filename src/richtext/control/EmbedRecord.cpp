/*
 * Translates between RtEmbedRecord and what the engine stores. A sub-document goes both ways:
 * rtSubrefRecord builds a record from its current item, and rtStoreSubrefRecord puts a changed one
 * back. An object goes one way, through rtObjectRecord, which merges it with its style.
 */
#include "richtext/control/EmbedRecord.h"

#include "richtext/document/Document.h"
#include "richtext/subdoc/Subref.h"
#include "richtext/subdoc/SubrefStack.h"

namespace quillet {

// Gathers mostly from the item, but takes contentLength from the item's text and the active bit
// from the document. The item's width becomes overhang, while the record's width is that of the
// box.
RtEmbedRecord rtSubrefRecord(RtDocument& doc, RtSubref& subref) {
    const RtSubrefItem& item = subref.item();
    RtEmbedRecord record{
        .kind = RtEmbedRecord::kSubdocument,
        .width = item.box.width(),
        .minimumWidth = item.gridWidth,
        .height = item.box.height(),
        .insetTop = item.insetTop,
        .insetLeft = item.insetLeft,
        .insetBottom = item.insetBottom,
        .insetRight = item.insetRight,
        .flags = item.itemFlags,
        .descent = item.descent,
        .emptyWidth = item.defaultExtent,
        .position = item.embedOffset,
        .refCon = item.refCon,
        .subref = &subref,
        .itemIndex = subref.currentItem,
        .contentLength = rtTextOf(doc, &subref).textSize,
        .overhang = item.width,
        .lineKind = item.layoutFlags,
        .raise = item.raise,
        .lower = item.lower,
        .templateCode = item.userShort,
        .markCode = item.userPair[0],
        .delimiterCode = item.userPair[1],
        .matrixSize = item.userLong,
        .userValue = item.userValue,
        .userBytes = item.userBytes,
        .document = &doc,
    };
    // Being active is a fact about the document, so its activeSubref decides this bit, whatever
    // flags were last stored.
    rtSetFlag(record.flags, RtEmbedRecord::kActive, doc.activeSubref == &subref);
    return record;
}

// Writes to whichever item is current now. The record's itemIndex is not looked at, so currentItem
// must not change between fetching a record and storing it.
void rtStoreSubrefRecord(RtSubref& subref, const RtEmbedRecord& record) {
    RtSubrefItem& item = subref.item();
    item.defaultExtent = record.emptyWidth;
    item.gridWidth = record.minimumWidth;
    item.kind = record.contentLength;
    item.itemFlags = record.flags;
    item.embedOffset = record.position;
    item.insetTop = record.insetTop;
    item.insetLeft = record.insetLeft;
    item.insetBottom = record.insetBottom;
    item.insetRight = record.insetRight;
    // Only 32 bits are kept: a refCon of 0x100000005 would come back as 5.
    item.refCon = static_cast<std::int32_t>(record.refCon);
    item.layoutFlags = record.lineKind;
    item.raise = record.raise;
    item.lower = record.lower;
    item.userShort = record.templateCode;
    item.userPair = {record.markCode, record.delimiterCode};
    item.userLong = record.matrixSize;
    item.userValue = record.userValue;
    item.userBytes = record.userBytes;
}

RtEmbedRecord rtObjectRecord(RtDocument& doc, const RtEmbed& embed, const RtStyleInfo* style) {
    RtEmbedRecord record{
        .kind = static_cast<std::int16_t>(embed.type),
        .width = embed.width,
        .minimumWidth = embed.minimumWidth,
        .height = embed.height,
        .insetTop = embed.extraAbove,
        .insetLeft = embed.extraBefore,
        .insetBottom = embed.extraBelow,
        .insetRight = embed.extraAfter,
        .flags = embed.flags,
        .descent = embed.descent,
        .emptyWidth = embed.emptyWidth,
        .userValue = embed.userValue,
        .data = embed.data.empty() ? RtEmbedData(embed.value) : RtEmbedData(ByteSpan(embed.data)),
        .modifier = embed.modifier,
        .document = &doc,
    };
    // Without a style, refCon, styleID and embed keep their defaults. With one, its adjustment is
    // added to the object's own descent: 4 and -1 give 3.
    if (style) {
        record.descent += style->descentAdjust;
        record.refCon = style->embedRefCon;
        record.styleID = style->styleTag;
        record.embed = style->embedRef;
    }
    return record;
}

} // namespace quillet
