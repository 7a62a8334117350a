/*
 * Writes a document's embeds and their shared items as key records and reads them back.
 * rtWriteEmbeds puts the shared items first, because an embed record names its item by position in
 * that list. An embed that heads a chain carries a serial, and those linked behind it follow
 * directly, marked as chained. When reading, the handlers set by rtRegisterEmbedReaders share an
 * RtReadState, which holds the items read so far, the styles that wait for a serial and the last
 * embed of the chain. Writer and reader have to go through the fields in the same order.
 */
#include "richtext/drawing/Colors.h"
#include "richtext/embeds/EmbedCall.h"
#include "richtext/embeds/EmbedImages.h"
#include "richtext/embeds/EmbedStyle.h"
#include "richtext/embeds/NewEmbed.h"
#include "richtext/stream/KeyRecord.h"
#include "richtext/stream/Stream.h"
#include "richtext/stream/TextBytes.h"
#include "richtext/stream/records/FieldTables.h"
#include "richtext/stream/records/KeyWriters.h"
#include "richtext/stream/records/ReadState.h"

#include <algorithm>
#include <cstdlib>

namespace quillet {
namespace {

using SharedItems = std::vector<std::shared_ptr<RtSharedEmbedItem>>;

// Counts the embeds behind the first, so 65 linked embeds are still read and one more fails the
// stream.
constexpr std::int32_t kLongestChain = 64;
constexpr std::int32_t kVersionWithBorderWord = 0x30001;
constexpr std::size_t kShortOldBorderSize = 12;

/// What follows an embed record's common fields when the object has data.
enum class DataForm { None, Value, Bitmap, Lines, Picture, Bytes, PictureAndBytes, Header, Field, Item, Rule };

// The default branch compares enumerators by order, so a new type placed inside one of these
// ranges takes on that range's form. The two field types are picked out before the range that ends
// at FirstField is tested.
DataForm dataFormOf(RtEmbedType type) {
    using enum RtEmbedType;
    switch (type) {
    case Control:
    case Object: return DataForm::Value;
    case Bitmap: return DataForm::Bitmap;
    case LineDrawing: return DataForm::Lines;
    case Picture:
    case Metafile: return DataForm::Picture;
    case Text:
    case RawData:
    case VariableText:
    case FirstMarker:
    case SecondMarker:
    case DataObject: return DataForm::Bytes;
    case FirstField:
    case SecondField: return DataForm::Field;
    case SharedImage: return DataForm::Item;
    case Rule: return DataForm::Rule;
    default:
        if (type >= ForeignMetafile && type <= PictureData) return DataForm::PictureAndBytes;
        return type >= FirstValue && type < FirstField ? DataForm::Header : DataForm::None;
    }
}

bool hasPictureHeader(DataForm form) {
    return form == DataForm::Bitmap || form == DataForm::Picture || form == DataForm::PictureAndBytes ||
           form == DataForm::Header;
}

bool isValueType(RtEmbedType type) {
    return type >= RtEmbedType::FirstValue && type <= RtEmbedType::LastValue;
}

// Only for these types are the bytes of a stream that is not Unicode decoded as text; for others
// they are taken as raw data.
bool carriesText(const RtEmbed& embed) {
    return embed.isText() || embed.type == RtEmbedType::FirstMarker || embed.type == RtEmbedType::SecondMarker;
}

/// The forms that are a plain list of fields, and so the same in both directions.
void plainDataFields(auto& io, auto& embed, DataForm form, bool hasData2) {
    // One template serves writer and reader, which keeps their field order equal. The presence of
    // data2 comes from the embed when writing and from the record's words when reading.
    switch (form) {
    case DataForm::Value: return io.longs(embed.value);
    case DataForm::Bitmap:
        io.countedData(RtPackCode::Long, 1, embed.data);
        return io.countedData(RtPackCode::Long, 1, embed.colorTable);
    case DataForm::Picture: return io.data(embed.data);
    case DataForm::Bytes:
    case DataForm::PictureAndBytes:
        io.data(embed.data);
        if (hasData2) io.data(embed.data2);
        return;
    default: return;
    }
}

void writeData(RtFieldWriter<>& io, const RtEmbed& embed, const SharedItems& items) {
    const DataForm form = dataFormOf(embed.type);
    if (hasPictureHeader(form)) {
        const RtPictureHeader header = embed.pictureHeader();
        rtPictureHeaderFields(io, header, RtEmbedWords::kRecordVersion);
    }
    plainDataFields(io, embed, form, !embed.data2.empty());

    // The cast gives the stored unit its sign, so 0xFFFF is written as -1.
    const auto inlineShort = [&](std::size_t index) { return static_cast<std::int16_t>(embed.inlineArea[index]); };
    if (form == DataForm::Lines) {
        // Data that cannot be read as a line drawing is written as an empty drawing, so the fields
        // that the reader expects are still there.
        const RtLineDrawing drawing = rtReadLineDrawing(embed.data).value_or(RtLineDrawing{});
        io.longs(rtLineDrawingBytes(drawing).count());
        io.shorts(drawing.size.width, drawing.size.height, kRtUnused, drawing.points.size());
        for (const RtPoint& point : drawing.points) io.longs(point);
    } else if (form == DataForm::Field) {
        io.longs(embed.inlineLong(0));
        io.shorts(inlineShort(2), inlineShort(3));
    } else if (form == DataForm::Rule) {
        io.shorts(inlineShort(0), inlineShort(1), inlineShort(2), inlineShort(3));
        io.longs(embed.inlineLong(4));
    } else if (form == DataForm::Item) {
        // Places count from 1, so the second item is written as 2, and 0 stands for no item.
        const auto place = std::ranges::find(items, embed.item);
        io.longs(place == items.end() ? 0 : place - items.begin() + 1);
    }
}

RtBytes rtWriteEmbedRecord(RtDocument& doc, RtStyleInfo& style, RtEmbed& embed, std::int32_t serial,
                           const SharedItems& items) {
    const bool hasData = !embed.data.empty() || !embed.data2.empty() || embed.item || embed.value != 0;
    // Type and flags share one word, which rtReadEmbedRecord splits with RtEmbedFlag::All. A value
    // type puts its value where others have the data flag: 7 is written as 7 and readData takes it
    // from there, while 0 reads as no data.
    const RtEmbedWords words{serial, RtEmbedWords::kRecordVersion, embed.flags | static_cast<std::uint32_t>(embed.type),
                             isValueType(embed.type) ? embed.value : hasData, !embed.data2.empty()};
    RtPacker packer;
    RtFieldWriter io{packer};
    rtEmbedFields(io, embed, words);
    io.text({embed.inlineArea.data(), embed.inlineArea.size()});
    io.longs(embed.borderSides, embed.borderColor, embed.backColor);
    if (words.hasData != 0) writeData(io, embed, items);

    // The embed's procedure may add bytes of its own. They come last and are left out when empty.
    RtBytes extra;
    const RtEmbedProc proc = style.embedProc ? style.embedProc : rtDefaultEmbedProc;
    proc(&doc, embed, {RtEmbedMessage::WriteExtra, nullptr, embed.userValue, RtEmbedCall::ExtraOut{extra}});
    if (!extra.empty()) io.data(extra);
    return std::move(packer).finish();
}

RtBytes rtWriteSharedEmbed(const RtSharedEmbedItem& item) {
    RtPacker packer;
    RtFieldWriter io{packer};
    // The lengths come first because the reader uses them to decide whether to take each text.
    io.shorts(item.source.size(), item.alternateText.size());
    io.text(item.source);
    io.text(item.alternateText);
    rtSharedItemFields(io, item);
    return std::move(packer).finish();
}

void rtReadSharedEmbed(RtFieldReader& io, RtReadState& state) {
    // Appended before its fields are read, so the order of the records gives each item the
    // position that embed records refer to.
    RtSharedEmbedItem& item = *state.sharedItems.emplace_back(std::make_shared<RtSharedEmbedItem>());
    std::array<std::int32_t, 2> lengths{};
    io.shorts(lengths);
    if (lengths[0] != 0) io.text(item.source);
    if (lengths[1] != 0) io.text(item.alternateText);
    rtSharedItemFields(io, item);
}

/// The block names one side or all of them, a line and a colour. A longer form has the width last, in 32 bits.
void rtOldBorderToWord(ByteSpan block, RtEmbed& embed) {
    constexpr std::uint32_t kSides[] = {0, 0x01010101, 0x00010000, 0x01000000, 0x00000001, 0x00000100};
    constexpr std::uint8_t kLines[] = {0, RtBorderStyle::Double, RtBorderStyle::Dotted, RtBorderStyle::Dotted,
                                       RtBorderStyle::Shadowed};
    if (block.size() < kShortOldBorderSize) return;
    // The short form is side, width, line and three colour parts, each of 16 bits, which makes 12
    // bytes. The long form has the line before a 32-bit width and takes 14, so the two orders have
    // to be told apart before reading on.
    const bool longForm = block.size() >= kShortOldBorderSize + 2;
    ByteReader fields{block};
    const std::uint16_t side = fields.u16();
    if (side == 0) return;
    std::int32_t width = longForm ? 0 : fields.i16();
    const std::uint16_t line = fields.u16();
    if (longForm) width = fields.i32();
    const std::array color{fields.u16(), fields.u16(), fields.u16()};

    embed.borderColor = rtPackColor(rtColorFrom16(color[0], color[1], color[2]));
    const auto sideByte = static_cast<std::uint32_t>(std::clamp<std::int32_t>(width, 1, RtBorderStyle::WidthMask) |
                                                     (line < std::size(kLines) ? kLines[line] : 0));
    // An unlisted side sets the colour but leaves the sides as they were, and an unlisted line
    // adds no line bits.
    if (side < std::size(kSides)) embed.borderSides = kSides[side] * sideByte;
}

void readInlineArea(RtFieldReader& io, RtEmbed& embed) {
    const ByteSpan stored = io.items.data();
    const bool eightBitText = !io.isUnicode() && carriesText(embed);
    const std::u16string units = eightBitText || rtIsMarked(stored) ? rtDecodeStoredText(stored) : rtUnitsOf(stored);
    // Copies at most as many units as the area holds; a shorter text leaves the rest of the area
    // as it was.
    units.copy(embed.inlineArea.data(), embed.inlineArea.size());
}

void readPictureHeader(RtFieldReader& io, RtEmbed& embed, std::int32_t recordVersion) {
    RtPictureHeader header;
    rtPictureHeaderFields(io, header, recordVersion);
    // An empty frame falls back to the embed's own size, so width and height must be set before
    // this runs. A frame from an older record keeps its size but moves to the origin: 10, 20, 110,
    // 70 becomes 0, 0, 100, 50.
    if (header.frame.isEmpty())
        header.frame = {0, 0, embed.width, embed.height};
    else if (recordVersion < RtEmbedWords::kRecordVersion)
        header.frame = RtRect::at({}, header.frame.size());
    embed.setPictureHeader(header);
}

void readData(RtFieldReader& io, RtEmbed& embed, const RtEmbedWords& words, const SharedItems& items) {
    const DataForm form = dataFormOf(embed.type);
    if (isValueType(embed.type)) embed.value = words.hasData;
    if (hasPictureHeader(form)) readPictureHeader(io, embed, words.recordVersion);
    plainDataFields(io, embed, form, words.hasData2 != 0);
    if (!io.isUnicode() && carriesText(embed)) embed.data = rtUnitBytes(rtDecodeStoredText(embed.data));

    // number() takes an item from the record, so the form has to be tested first. A count of 0
    // means that no drawing follows.
    if (form == DataForm::Lines && io.items.number() != 0) {
        RtLineDrawing drawing;
        io.shorts(drawing.size.width, drawing.size.height, kRtUnused);
        drawing.points.resize(static_cast<std::size_t>(io.count(2)));
        for (RtPoint& point : drawing.points) io.longs(point);
        embed.data = rtLineDrawingBytes(drawing);
    } else if (form == DataForm::Field) {
        embed.setInlineLong(0, io.items.number());
        io.shorts(std::span(embed.inlineArea).subspan(2, 2));
    } else if (form == DataForm::Rule) {
        io.shorts(std::span(embed.inlineArea).first(4));
        embed.setInlineLong(4, io.items.number());
    } else if (form == DataForm::Item) {
        const std::int32_t place = io.items.number();
        // A place outside the list, 0 included, leaves the embed without an item.
        if (place >= 1 && place <= std::ssize(items)) embed.item = items[static_cast<std::size_t>(place - 1)];
    }
}

void attach(RtDocument& doc, RtReadState& state, const RtEmbedRef& embed, std::int32_t serial, RtEmbedProc proc) {
    std::int32_t attached = 0;
    // Several styles may wait for one serial. Each pass takes one of them out, adds a use and
    // sends its running number, from 0; the reference and procedure are set first because the
    // calls below work on the style.
    while (const auto waiting = state.waitingStyles.extract(serial)) {
        RtStyleInfo& style = doc.styles[waiting.mapped()];
        style.embedRef = embed;
        style.embedProc = proc;
        ++embed->useCount;
        rtInstallEmbedProcs(doc, style);
        rtSendEmbedMessage(&doc, style, RtEmbedMessage::Attached, RtEmbedCall::Number{attached++});
    }
    for (RtExclusionRef& ref : doc.exclusionRefs) {
        RtWrapObject* object = ref.wrapObject.get();
        // An object that already has its embed is passed over, so one reached through two
        // references adds only one use.
        if (!object || object->embed || object->embedID != serial) continue;
        object->embed = embed;
        ++embed->useCount;
    }
}

RtEmbedRef rtReadEmbedRecord(RtDocument& doc, RtFieldReader& io, RtReadState& state, RtEmbedProc proc) {
    const RtEmbedRef embed = rtDuplicateEmbed({});
    RtEmbedWords words;
    rtEmbedFields(io, *embed, words);
    embed->type = static_cast<RtEmbedType>(words.typeAndFlags & ~RtEmbedFlag::All);
    embed->flags = words.typeAndFlags & RtEmbedFlag::All;
    // A negative size in the record loses its sign here, before the picture header can fall back
    // on it.
    embed->width = std::abs(embed->width);
    embed->height = std::abs(embed->height);
    readInlineArea(io, *embed);
    // The old block stands in the same place as the three words of newer streams, so exactly one
    // of the two forms must be read to stay in step.
    if (io.version() < kVersionWithBorderWord)
        rtOldBorderToWord(io.items.data(), *embed);
    else
        io.longs(embed->borderSides, embed->borderColor, embed->backColor);
    if (words.hasData != 0) readData(io, *embed, words, state.sharedItems);
    proc(&doc, *embed, {RtEmbedMessage::ReadExtra, nullptr, embed->userValue, RtEmbedCall::ExtraIn{io.items.data()}});

    // A record with a serial starts a new chain and goes to the styles and wrap objects that wait
    // for it. A chained one is only linked behind the last embed, which is why the order of the
    // records matters.
    if (words.serial != RtEmbedWords::kChained) {
        state.chainLength = 0;
        attach(doc, state, embed, words.serial, proc);
    } else if (state.lastEmbed) {
        if (++state.chainLength > kLongestChain) rtFailNotAStream();
        state.lastEmbed->next = embed;
    }
    return state.lastEmbed = embed;
}

} // namespace

std::int32_t rtWriteEmbeds(RtDocument& doc, RtMedium& medium, std::int32_t position) {
    SharedItems items;
    for (RtStyleInfo& style : doc.styles) {
        if (style.isFree() || !style.embedRef) continue;
        const std::shared_ptr<RtSharedEmbedItem> item = style.embedRef->item;
        // An item used by several styles is written once, and its place in this list is the number
        // that the embed records use.
        if (!item || std::ranges::count(items, item) != 0) continue;
        items.push_back(item);
        // The style's procedure is asked to load the item before its record is built, unless the
        // data is kept elsewhere.
        if (item->data.empty() && !item->dataElsewhere)
            rtSendEmbedMessage(&doc, style, RtEmbedMessage::LoadItem, RtEmbedCall::Item{*item});
        position = rtWriteKeyRecord(medium, position, RtKey::SharedEmbedItem, rtWriteSharedEmbed(*item));
    }
    for (std::int32_t i = 0; i < doc.styles.count(); ++i) {
        RtStyleInfo& style = doc.styles[i];
        std::int32_t serial = rtEmbedSerial(doc, style.embedRef.get());
        // An embed shared by several styles is written only at the style whose index plus one is
        // its serial. The rest of its chain follows at once, before the next style.
        if (serial != i + 1) continue;
        for (RtEmbedRef embed = style.embedRef; embed; embed = embed->next, serial = RtEmbedWords::kChained)
            position =
                rtWriteKeyRecord(medium, position, RtKey::Embed, rtWriteEmbedRecord(doc, style, *embed, serial, items));
    }
    return position;
}

void rtRegisterEmbedReaders(RtEmbedProc proc, std::function<void(RtDocument&, RtEmbed&)> readHook) {
    rtRegisterKeyHandler(RtKey::SharedEmbedItem, [](RtDocument& doc, RtReadRecord& record) {
        RtFieldReader io = rtFieldsOf(doc, record.payload);
        rtReadSharedEmbed(io, *record.state);
        return true;
    });
    // The handler keeps its own copies of both callbacks, and a null proc falls back to the
    // default. The hook runs once the embed has been read and attached or chained.
    rtRegisterKeyHandler(RtKey::Embed, [proc, readHook = std::move(readHook)](RtDocument& doc, RtReadRecord& record) {
        RtFieldReader io = rtFieldsOf(doc, record.payload);
        const RtEmbedRef embed = rtReadEmbedRecord(doc, io, *record.state, proc ? proc : rtDefaultEmbedProc);
        if (readHook) readHook(doc, *embed);
        return true;
    });
}

} // namespace quillet
