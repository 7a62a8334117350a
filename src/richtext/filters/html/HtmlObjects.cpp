// The images and links of a web page.

#include "richtext/document/Document.h"
#include "richtext/drawing/Colors.h"
#include "richtext/embeds/NewEmbed.h"
#include "richtext/filters/Digits.h"
#include "richtext/filters/html/HtmlImportFilter.h"
#include "richtext/format/Lookup.h"
#include "richtext/selection/Links.h"

#include <utility>

namespace quillet {
namespace {

// Counted in characters after the escapes are decoded.
constexpr std::size_t kLongestSource = 128;
constexpr std::size_t kLongestAlternateText = 63;
// Horizontal space for an image that has an "align" attribute but no positive "hspace".
constexpr std::int32_t kAlignedImageSpace = 4;
// Vertical margin of a floating image. It goes into the object's flags and into its rectangles,
// which have to agree.
constexpr std::int32_t kFloatInset = 4;

// These numbers are stored unchanged in the item's imageKind, so renumbering them changes what the
// document holds.
enum class ImageKind : std::int16_t { Pict = 8, Gif = 18, Jpeg = 19 };

// A "%" without a valid pair of digits behind it is kept as an ordinary character.
std::u16string withoutEscapes(std::u16string_view address) {
    std::u16string plain;
    for (std::size_t i = 0; i < address.size(); ++i) {
        const std::optional<char16_t> byte = address[i] == u'%' ? rtHexPair(address.substr(i + 1)) : std::nullopt;
        plain += byte.value_or(address[i]);
        // Skips the two digits, and the loop itself steps over the "%": in "a%20b" the index goes
        // from 1 to 3 and then to 4.
        if (byte) i += 2;
    }
    return plain;
}

ImageKind kindOf(std::u16string_view source) {
    // Three characters are enough to make "jpeg" into "jpe". Without a dot, npos + 1 wraps to 0
    // and the start of the source is compared.
    const std::u16string_view extension = source.substr(source.rfind(u'.') + 1, 3);
    if (extension == u"jpg" || extension == u"jpe") return ImageKind::Jpeg;
    return extension == u"pic" ? ImageKind::Pict : ImageKind::Gif;
}

// FullAscent is also the answer for a missing or unknown alignment; image() tests that flag to
// decide whether a descent is needed.
std::uint32_t placementFor(std::u16string_view alignment) {
    if (alignment == u"middle" || alignment == u"absmiddle") return RtEmbedFlag::Centred;
    return alignment == u"top" ? RtEmbedFlag::TopAligned : RtEmbedFlag::FullAscent;
}

} // namespace

void HtmlImportFilter::image(const HtmlTag& tag) {
    if (!tag.has(u"src") || !takesText()) return;
    RtSharedEmbedItem wanted;
    // Decoded before it is cut, so the limit cannot split an escape.
    wanted.source = withoutEscapes(tag.value(u"src")).substr(0, kLongestSource);
    wanted.alternateText = tag.value(u"alt").substr(0, kLongestAlternateText);
    wanted.imageKind = static_cast<std::int16_t>(kindOf(wanted.source));
    const std::int32_t width = tag.number(u"width");
    // A percentage arrives as a negative number: "50%" is -50 and gives 300 when 600 is available.
    // The product is formed in 64 bits so that it cannot overflow.
    const std::int64_t shown = width < 0 ? std::int64_t{availableWidth_} * -width / 100 : width;
    wanted.width = static_cast<std::int16_t>(std::clamp<std::int64_t>(shown, 0, INT16_MAX));
    wanted.height = static_cast<std::int16_t>(std::abs(tag.number(u"height")));

    const std::u16string alignment = tag.keyword(u"align");
    const bool floats = alignment == u"left" || alignment == u"right";
    std::int32_t space = std::max(tag.number(u"hspace"), 0);
    if (space == 0 && tag.has(u"align")) space = kAlignedImageSpace;
    if (tag.has(u"ismap"))
        addNameRecord(RtNameRecord::ImageMap, {currentTextOffset(), currentTextOffset() + 2}, {}, false);

    RtEmbedRef embed = rtNewEmbedRef(RtEmbedType::SharedImage, rtGetSharedEmbedItem(document(), wanted));
    // Inside a table the image is placed in the line like any other, and a record notes that it
    // should have floated.
    if (floats && inTable()) noteHere(RtNameRecord::FloatInCell);
    if (floats && !inTable() && hasFlag(RtFilterFlag::FloatImages))
        return floatImage(std::move(embed), space, alignment == u"left");

    embed->flags |= placementFor(alignment);
    if (!embed->has(RtEmbedFlag::FullAscent))
        embed->descent = rtGetStyleRecord(document(), document().batchStack->styleIndex()).descent;
    // The space counts on both sides: with 4, a width of 100 becomes 108 and the frame moves 4 to
    // the right, which centres the picture.
    embed->width += 2 * space;
    RtPictureHeader header = embed->pictureHeader();
    header.frame = header.frame.translated({space, 0});
    // `header` is a local value, so the shift takes effect only when it is set again.
    embed->setPictureHeader(header);
    addEmbed(std::move(embed));
}

void HtmlImportFilter::floatImage(RtEmbedRef embed, std::int32_t space, bool atLeft) {
    const std::u16string& source = embed->item->source;
    RtBatch& batch = *document().batchStack;
    RtWrapObject object;
    object.name = source.substr(source.rfind(u'/') + 1, RtWrapObject::kMaxNameLength);
    object.flags = RtWrapFlag::Anchored | RtWrapFlag::DefaultColor | kFloatInset << RtWrapFlag::InsetShift |
                   (atLeft ? RtWrapFlag::Left : RtWrapFlag::Right);
    object.anchor = currentTextOffset() - batch.offset;
    object.color = rtPackColor(document().backColor);
    // The size is read here, as the name was above, before the embed is moved into the object.
    object.frameRect = RtRect::at({space, kFloatInset}, {embed->width, embed->height});
    // Grows the frame by its own offset on each side, so the wrap area begins at 0,0.
    object.wrapRect = object.frameRect.inset(-space, -kFloatInset);
    object.embed = std::move(embed);
    batch.wrapObjects.push_back(std::move(object));
}

// Any anchor tag ends the one before it, so anchors never nest. The link itself is made in
// closeAnchor, when its end is known.
void HtmlImportFilter::anchor(const HtmlTag& tag) {
    closeAnchor();
    if (!tag.closing && hasFlag(RtFilterFlag::Links)) anchor_ = Anchor{tag, currentTextOffset()};
}

void HtmlImportFilter::closeAnchor() {
    // Emptied before anything else happens, so a second call finds nothing to close.
    const std::optional<Anchor> open = std::exchange(anchor_, std::nullopt);
    if (!open) return;
    flushText();
    const auto linkFor = [&](std::u16string_view attribute, RtLink link) {
        link.begin = open->start;
        link.end = currentTextOffset();
        link.setText(open->tag.value(attribute));
        return link;
    };
    // One tag may carry both attributes and then yields a source and a target over the same range.
    // linkFor takes its link by value, which leaves sourceLink_ unchanged for the next anchor.
    if (open->tag.has(u"href")) pending.source = linkFor(u"href", sourceLink_);
    if (open->tag.has(u"name")) {
        pending.target = linkFor(u"name", rtInitTargetLink(document()));
        pending.target->value2 = static_cast<std::int32_t>(RtTargetKind::Anchor);
    }
    flushText();
}

} // namespace quillet
