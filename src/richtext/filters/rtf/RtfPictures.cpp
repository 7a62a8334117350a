// The pictures of an RTF file, and the objects of other programs in it.

#include "platform/gfx/ImageFile.h"
#include "platform/gfx/Picture.h"
#include "richtext/document/Errors.h"
#include "richtext/document/Geometry.h"
#include "richtext/embeds/NewEmbed.h"
#include "richtext/filters/rtf/RtfImportFilter.h"
#include "richtext/filters/rtf/RtfWords.h"
#include "richtext/metafile/MetaBitmaps.h"
#include "richtext/metafile/MetafilePlayer.h"
#include "richtext/stream/TextBytes.h"

namespace quillet {
namespace {

using enum RtfToken::Kind;

// None stays when no word of the group names a format, and readPicture then gives an empty
// picture.
enum class Format { None, Pict, Metafile, Image, Bitmap };
// JPEG and PNG share one value because their data is passed on as it is; pictureEmbed tells image
// formats apart by the bytes.
constexpr RtfWord<Format> kFormats[] = {{u"macpict", Format::Pict},     {u"wmetafile", Format::Metafile},
                                        {u"emfblip", Format::Metafile}, {u"jpegblip", Format::Image},
                                        {u"pngblip", Format::Image},    {u"dibitmap", Format::Bitmap}};

/// What the words before a picture's data say of its size.
struct Measures {
    std::int32_t width = 0; ///< In twips for a metafile, else in pixels.
    std::int32_t height = 0;
    std::int32_t goalWidth = 0; ///< In twips.
    std::int32_t goalHeight = 0;
    // 0, which is also the value when the word is absent, means that no scaling takes place.
    std::int32_t percentWide = 0;
    std::int32_t percentHigh = 0;
};
constexpr RtfWord<std::int32_t Measures::*> kMeasures[] = {
    {u"picw", &Measures::width},
    {u"pich", &Measures::height},
    {u"picwgoal", &Measures::goalWidth},
    {u"pichgoal", &Measures::goalHeight},
    {u"picscalex", &Measures::percentWide},
    {u"picscaley", &Measures::percentHigh},
};

/// The metafile played into a picture of the size it is shown at, as PICT bytes; nothing when it cannot be played.
Bytes metafilePicture(ByteSpan metafile, gfx::Size size) {
    const gfx::Picture picture = rtMetafileToPicture(metafile, gfx::Rect::at({}, size));
    return picture.isEmpty() ? Bytes{} : picture.pictBytes();
}

/// A device-independent bitmap, its header and colours followed by its rows, as PICT bytes; nothing when it cannot
/// be read.
Bytes bitmapPicture(ByteSpan bitmap) {
    const std::size_t info = rtDIBInfoSize(bitmap);
    // The info size splits the bytes in two: header and colours before it, rows from there on. A
    // size of 0 means there is nothing to read.
    const auto read = info != 0 ? rtReadDIB(bitmap.first(info), bitmap.subspan(info)) : std::nullopt;
    const gfx::Image image = read ? rtDIBImage(*read, true) : gfx::Image{};
    return image.isEmpty() ? Bytes{} : gfx::Picture{image}.pictBytes();
}

/// Null for data that cannot be read.
RtEmbedRef pictureEmbed(ByteSpan data) {
    if (data.empty()) return nullptr;
    // Data without a recognised image format is taken to be PICT bytes already, as the metafile
    // and bitmap conversions deliver them, and is stored unchanged. Recognised images are wrapped
    // in a PICT first.
    if (gfx::imageFormatOf(data).empty()) return rtNewEmbedRef(RtEmbedType::Picture, data);
    return rtOrNothing([&] {
        const Bytes pict = gfx::Picture{gfx::readImage(data)}.pictBytes();
        return rtNewEmbedRef(RtEmbedType::Picture, ByteSpan{pict});
    });
}

} // namespace

// Answers whether the word was one of those handled here; it is also true when the picture turned
// out empty.
bool RtfImportFilter::pictureWord(const RtfToken& word) {
    if (word.isWord(u"pict")) {
        RtfPicture picture = readPicture();
        pictureWasRead_ = !picture.data.empty();
        // An open object stays open here, so that a later picture or finishObject can still
        // deliver its data.
        if (!pictureWasRead_) return true;
        // A picture read while an object is open becomes the look of that object. It takes over
        // the data, and the reset keeps finishObject from offering the same object again.
        if (object_) {
            picture.objectData = std::move(object_->content.objectData);
            picture.objectHeader = std::move(object_->content.objectHeader);
            object_.reset();
        }
        offerPicture(picture);
    } else if (word.isWord(u"nonshppict")) {
        // The group is an alternative to a picture already read, so importing it too would show
        // the picture twice.
        if (pictureWasRead_) scanner_.skipRestOfGroup();
    } else if (word.isWord(u"object")) {
        // An earlier object that never got a picture must be offered before its place is
        // overwritten.
        finishObject();
        object_ = OpenObject{outerGroups_.size()};
        group_.inObject = true;
    } else if (word.isWord(u"objdata")) {
        readObjectData();
    } else if (word.isWord(u"result")) {
        group_.inObject = false;
    } else if (object_ && (word.isWord(u"objw") || word.isWord(u"objh"))) {
        gfx::Size& size = object_->content.size;
        (word.isWord(u"objw") ? size.width : size.height) = fromTwips(std::abs(word.value()));
    } else {
        return false;
    }
    return true;
}

// Reads up to the closing brace of the group but leaves that brace for the caller.
RtfPicture RtfImportFilter::readPicture() {
    Format format = Format::None;
    Measures measures;
    RtfDataCollector data;
    while (scanner_.peek().kind != Close) {
        const RtfToken token = scanner_.next();
        // Input that breaks off inside the group never yields the closing brace, so the end has to
        // stop the loop as well.
        if (token.kind == End) break;
        if (token.kind == Open) scanner_.skipGroup();
        // An opening brace whose group was just skipped also arrives here; the collector ignores
        // tokens that are neither bytes nor binary data.
        if (token.kind != Word)
            data.add(token);
        else if (const Format* named = rtfMeaning(kFormats, token))
            format = *named;
        else if (const auto* measure = rtfMeaning(kMeasures, token))
            measures.** measure = std::abs(token.value());
    }
    // Tested only after the loop, so that the tokens of an unwanted picture are consumed all the
    // same.
    if (format == Format::None || !hasFlag(RtFilterFlag::Pictures)) return {};

    const auto shown = [&](std::int32_t own, std::int32_t goal, std::int32_t percent) -> std::int32_t {
        // Adding 50 rounds to the nearest whole: 15 at 50 percent is 800 / 100 = 8. Both factors
        // come from 16-bit numbers, so the product fits in 32 bits.
        const auto scaled = [&](std::int32_t length) { return percent != 0 ? (length * percent + 50) / 100 : length; };
        // A goal size wins over the picture's own. Without one, only a metafile's own size is in
        // twips and needs converting: a goal of 1440 at 50 percent becomes 720 twips, half an
        // inch, while 100 pixels at 50 percent stay a plain 50.
        if (goal == 0 && format != Format::Metafile) return rtClampCoordinate(scaled(own));
        return rtClampCoordinate(fromTwips(scaled(goal != 0 ? goal : own)));
    };
    RtfPicture picture{data.take(),
                       {shown(measures.width, measures.goalWidth, measures.percentWide),
                        shown(measures.height, measures.goalHeight, measures.percentHigh)}};
    // The size must be known by now, since the metafile is played into a frame of that size.
    if (format == Format::Metafile) picture.data = metafilePicture(picture.data, picture.size);
    if (format == Format::Bitmap) picture.data = bitmapPicture(picture.data);
    return picture;
}

void RtfImportFilter::readObjectData() {
    RtfDataCollector data;
    for (RtfToken token = scanner_.peek(); token.isText() || token.kind == Binary; token = scanner_.peek())
        data.add(scanner_.next());
    // The data tokens have been read in either case, so unwanted object data does not remain in
    // the input as text.
    if (object_ && hasFlag(RtFilterFlag::Pictures)) object_->content.objectData = data.take();
}

/// An object that has no picture.
void RtfImportFilter::finishObject() {
    const std::optional<OpenObject> object = std::exchange(object_, std::nullopt);
    if (object && !object->content.objectData.empty()) offerPicture(object->content);
}

void RtfImportFilter::offerPicture(const RtfPicture& picture) {
    prepareContent();
    importPicture(picture);
}

void RtfImportFilter::importPicture(const RtfPicture& picture) {
    const auto giveSize = [&](RtEmbed& embed) {
        // Both sides must be positive; otherwise the embed keeps the size it was created with.
        if (picture.size.width <= 0 || picture.size.height <= 0) return;
        embed.width = picture.size.width;
        embed.height = picture.size.height;
    };
    RtEmbedRef embed = pictureEmbed(picture.data);
    if (embed) giveSize(*embed);
    if (!picture.objectData.empty()) {
        RtEmbedRef object = rtNewEmbedRef(RtEmbedType::DataObject, ByteSpan{picture.objectData});
        object->data2 = rtUnitBytes(picture.objectHeader);
        giveSize(*object);
        // The object becomes the head of the chain and the picture, or null if there is none,
        // follows it.
        object->next = std::exchange(embed, object);
    }
    if (embed) insertEmbed(std::move(embed));
}

} // namespace quillet
