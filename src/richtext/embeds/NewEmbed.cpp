/*
 * Builds embedded objects from the kinds of data they can be made of, and copies, fills and
 * compares them with those in use. rtNewEmbedRef sets up a local object, then lets DataTaker store
 * the data and answer a size; only a size positive both ways sets the box. The finished object is
 * then moved into shared ownership. Type and modifier must be set before the data is visited,
 * because the taker chooses by the one and may replace the other.
 */
#include "richtext/embeds/NewEmbed.h"

#include "richtext/document/Document.h"
#include "richtext/document/Errors.h"
#include "richtext/embeds/EmbedCall.h"
#include "richtext/embeds/EmbedImages.h"
#include "richtext/stream/TextBytes.h"

#include <algorithm>

namespace quillet {
namespace {

using enum RtEmbedType;

constexpr std::int32_t kDefaultRoundModifier = 16;
constexpr gfx::Size kDefaultMetafileSize{32, 32};
// Two bytes that are skipped and four edges of two bytes each.
constexpr std::size_t kPictureHeadSize = 10;
constexpr std::uint32_t kItemHasObject = 0x8;

// Puts the object and its reference count in one block from RtAllocator.
RtEmbedRef allocate(RtEmbed embed) {
    return std::allocate_shared<RtEmbed>(RtAllocator<RtEmbed>{}, std::move(embed));
}

// Bytes too short for the head give an empty frame instead of an error.
RtRect pictureFrame(ByteSpan picture) {
    if (picture.size() < kPictureHeadSize) return {};
    ByteReader fields{picture.subspan(2)};
    RtRect frame;
    // The edges are stored as top, left, bottom, right, so the order of this list matters.
    for (std::int32_t* edge : {&frame.top, &frame.left, &frame.bottom, &frame.right}) *edge = fields.i16();
    return frame;
}

void setHeader(RtEmbed& embed, const RtRect& frame, std::int32_t imageKind = 0, RtPoint extents = {}) {
    embed.setPictureHeader(
        {.shorts = {1, 0}, .frame = frame, .imageKind = imageKind, .values = {0, 0, 0, 0, extents.x, extents.y}});
}

/// Takes the data that the object's type is made from, and answers the size that it gives the box.
struct DataTaker {
    // The object being built; the overloads write straight into it.
    RtEmbed& embed;

    gfx::Size operator()(std::monostate) const { return {}; }

    gfx::Size operator()(const RtRect& frame) const {
        // Depends on the order of the enumerators: the types up to RoundRectangle, and Box, take a
        // frame.
        if (embed.type > RoundRectangle && embed.type != Box) return {};
        if (embed.type == RoundRectangle && embed.modifier == 0) embed.modifier = kDefaultRoundModifier;
        embed.setInlineFrame(frame);
        return frame.size();
    }

    gfx::Size operator()(std::u16string_view text) const {
        if (embed.isText() || embed.type == FirstMarker || embed.type == SecondMarker) rtSetEmbedText(embed, text);
        return {};
    }

    gfx::Size operator()(ByteSpan bytes) const {
        switch (embed.type) {
        case Bitmap: {
            const auto head = rtReadBitmapHead(bytes);
            if (!head) rtFailure(RtError::BadStream);
            // Copies only as many bytes as the head accounts for; whatever follows is dropped.
            embed.data.append(bytes.first(head->totalSize()));
            setHeader(embed, RtRect::at({}, head->size));
            return head->size;
        }
        case LineDrawing: {
            const auto drawing = rtReadLineDrawing(bytes);
            if (!drawing) rtFailure(RtError::BadStream);
            embed.data = rtLineDrawingBytes(*drawing);
            return drawing->size;
        }
        case Picture:
        case PictureData: {
            const RtRect frame = pictureFrame(bytes);
            embed.data.append(bytes);
            // Picture keeps its frame where it was, while PictureData moves it to the origin. A
            // Picture frame 100 wide and 50 high gives the extents -100 and 50.
            if (embed.type == Picture)
                setHeader(embed, frame, static_cast<std::int32_t>(Picture), {-frame.width(), frame.height()});
            else
                setHeader(embed, RtRect::at({}, frame.size()));
            return frame.size();
        }
        case RawData:
        case DataObject:
            embed.data.append(bytes);
            // Records the byte count, which rtEmbedIsEmpty later reads for RawData. A modifier
            // from the settings is lost.
            embed.modifier = embed.data.count();
            return {};
        default: return {};
        }
    }

    gfx::Size operator()(const RtMetafileData& metafile) const {
        if (embed.type != Metafile) return {};
        const gfx::Size size = metafile.frame.isEmpty() ? kDefaultMetafileSize : metafile.frame.size();
        embed.data.append(metafile.bytes);
        // Packs the frame's corner into the modifier: left 3 and top 5 give 0x30005. The mask
        // keeps the sign bits of a negative top out of the upper half.
        embed.modifier = metafile.frame.left << 16 | (metafile.frame.top & 0xFFFF);
        setHeader(embed, RtRect::at({}, size), metafile.imageKind, {metafile.extentH, metafile.extentV});
        return size;
    }

    gfx::Size operator()(const std::shared_ptr<RtSharedEmbedItem>& item) const {
        if (embed.type != SharedImage || !item) return {};
        // The item is shared, not copied, so the flag set next is seen by every holder of it.
        embed.item = item;
        item->flags |= kItemHasObject;
        setHeader(embed, {0, 0, item->width, item->height});
        return {item->width, item->height};
    }

    gfx::Size operator()(std::int32_t value) const {
        embed.value = value;
        return {};
    }
};

void setBox(RtEmbed& embed, gfx::Size size, Fixed vertical) {
    embed.width = size.width;
    embed.height = size.height;
    // A vertical of -12.0 gives a descent of 12; 25.0 with a height of 40 gives 40 * 0.25 = 10.
    // The negation is done in 64 bits because the lowest 32-bit value has no positive counterpart.
    embed.descent = vertical < 0 ? fixedRound(saturate32(-std::int64_t{vertical}))
                                 : fixedMultiply(size.height, fixedDivide(vertical, toFixed(100)));
    embed.extraAbove = embed.extraBelow = embed.extraBefore = embed.extraAfter = 1;
}

} // namespace

RtEmbedRef rtNewEmbedRef(RtEmbedType type, const RtEmbedData& data, const RtEmbedSettings& settings) {
    RtEmbed embed;
    embed.type = type;
    embed.flags = settings.flags & RtEmbedFlag::All;
    embed.modifier = settings.modifier;
    embed.userValue = settings.userValue;
    // Must come before the visit, since the taker can fill the same area, as rtSetEmbedText does
    // for the markers.
    if (!embed.isText()) embed.inlineArea[0] = 1;
    if (embed.isText() || type == Bullet || (type >= FirstField && type <= LastValue))
        embed.flags |= RtEmbedFlag::SpansLine;
    if (settings.keep) {
        // Added after the settings' flags were masked. The count starts at 1 though no style holds
        // the object yet.
        embed.flags |= RtEmbedFlag::Keep;
        embed.useCount = 1;
    }
    const gfx::Size size = std::visit(DataTaker{embed}, data);
    if (size.width > 0 && size.height > 0) setBox(embed, size, settings.vertical);
    return allocate(std::move(embed));
}

RtEmbedRef rtDuplicateEmbed(const RtEmbed& embed) {
    RtEmbedRef copy = allocate(embed);
    copy->useCount = 0;
    copy->cachedPicture.reset();
    // The plain copy still points to the original's chain, so each following object is duplicated
    // in turn.
    if (embed.next) copy->next = rtDuplicateEmbed(*embed.next);
    return copy;
}

void rtSetEmbedText(RtEmbed& embed, std::u16string_view text) {
    // VariableText reserves room for the length in the low 16 bits of its modifier. With modifier
    // 5, the text "ab" becomes 6 units: the two letters and four zeros.
    const std::size_t longest = embed.type == VariableText ? static_cast<std::uint16_t>(embed.modifier) : 0;
    // Copied before the storage is cleared, so text may be a view into this object.
    std::u16string units{text};
    units.resize(std::max(text.size(), longest) + 1);
    embed.inlineArea = {};
    embed.data.clear();
    // The units, with their closing zero, go either into the inline area or into data; the other
    // stays cleared.
    if (units.size() < RtEmbed::kInlineUnits)
        std::ranges::copy(units, embed.inlineArea.begin());
    else
        embed.data = rtUnitBytes(units);
}

bool rtEmbedIsEmpty(const RtEmbed& embed) {
    switch (embed.type) {
    case Text:
    case VariableText:
    case FirstMarker:
    case SecondMarker:
    case DataObject: return embed.text().empty();
    case RawData: return embed.modifier == 0;
    default: return false;
    }
}

std::shared_ptr<RtSharedEmbedItem> rtGetSharedEmbedItem(RtDocument& doc, const RtSharedEmbedItem& wanted,
                                                        RtEmbedProc proc, std::int32_t styleCount) {
    // A negative count means all styles, and one beyond the table is cut to its size.
    const std::int32_t searched = styleCount < 0 ? doc.styles.count() : std::min(styleCount, doc.styles.count());
    for (std::int32_t i = 0; i < searched; ++i) {
        const RtEmbedRef& embed = doc.styles[i].embedRef;
        // Only the source is compared; other fields of wanted may differ from the item returned.
        if (embed && embed->item && embed->item->source == wanted.source) return embed->item;
    }
    // A temporary object carries the new item to the procedure. It enters no style, and the item
    // outlives it through the returned pointer.
    RtEmbed holder;
    holder.type = SharedImage;
    holder.item = std::make_shared<RtSharedEmbedItem>(wanted);
    (proc ? proc : rtDefaultEmbedProc)(
        &doc, holder, {.message = RtEmbedMessage::ItemCreated, .detail = RtEmbedCall::Item{*holder.item}});
    return holder.item;
}

} // namespace quillet
