/*
 * Paints an object into a box on the document's port. `rtDrawEmbedByType` saves the port state,
 * sets clip, background and pen, lets `Painter` choose the content by type, and draws the border
 * last so that it lies on top. Pictures are kept in their object after the first drawing, and
 * metafiles go through one converter shared by all documents.
 */
#include "richtext/embeds/EmbedDrawing.h"

#include "platform/gfx/Picture.h"
#include "platform/gfx/Port.h"
#include "platform/os/Fixed.h"
#include "richtext/document/Document.h"
#include "richtext/document/Geometry.h"
#include "richtext/drawing/Primitives.h"
#include "richtext/embeds/EmbedImages.h"
#include "richtext/layout/Decoration.h"
#include "richtext/selection/HitTest.h"

#include <algorithm>
#include <cmath>

namespace quillet {
namespace {

constexpr std::uint32_t kSourceBoxBorder = rtUniformBorder(RtBorderStyle::Bevelled | 1);
constexpr std::int32_t kSourceBoxInset = 3;
constexpr std::size_t kLongestSourceLabel = 32;

// Built on first use and empty until `rtSetMetafileConverter` fills it, so callers test it before
// calling it.
RtMetafileConverter& metafileConverter() {
    static RtMetafileConverter converter;
    return converter;
}

/// One object being drawn into its box.
struct Painter {
    RtDocument& doc;
    gfx::Port& port;
    RtEmbed& embed;
    RtRect box;

    void content() const {
        using enum RtEmbedType;
        switch (embed.type) {
        case Rectangle:
        case Box: return outline(box);
        case Oval: return outline(gfx::Oval{box});
        case RoundRectangle: return outline(gfx::RoundRect{box, {embed.modifier >> 16, embed.modifier >> 16}});
        case Bitmap:
            return rtDrawPixMap(doc.device, rtBitmapImage(embed.data, embed.colorTable), std::nullopt, box,
                                RtDrawMode::Erase);
        case LineDrawing: return lines();
        case Picture:
        case PictureData:
        case Metafile: return picture();
        case Object:
        case DataObject: return framedLabel(u"Obj");
        case ForeignMetafile: return framedLabel(u"Meta");
        case ForeignBitmap: return solidLabel(u"bmp");
        case ForeignDeviceBitmap: return solidLabel(u"ddbmp");
        case SharedImage: return sourceBox();
        case Bullet: return bullet();
        // These draw no content here. Labels, for example, are drawn as text by the style's draw
        // procedure.
        case Control:
        case Text:
        case RawData:
        case VariableText:
        case Space:
        case Rule: return;
        // Named types without a case, such as the value and marker types, end here too unless
        // their own procedure draws them.
        default: return solidLabel(u"Unkn");
        }
    }

    // The low half of `modifier` is the pen size: 0x00100002 means a pen of 2 and, for a round
    // rectangle, corners of 16.
    void outline(const gfx::Shape& shape) const { rtFrameShape(doc.device, shape, embed.modifier & 0xFFFF); }

    // Drops units from the end until the text is narrower than the box. The last unit stays, so a
    // very narrow box still shows something, if only by overflowing.
    void label(std::u16string_view text) const {
        while (text.size() > 1 && port.textWidth(text) >= box.width()) text.remove_suffix(1);
        const auto ascent = static_cast<std::int32_t>(std::lround(port.font().metrics().ascent));
        port.setTextMode(gfx::Transfer::Over);
        // The baseline goes half the ascent below the centre: an ascent of 11 puts it 6 lower.
        port.drawText(box.center() + RtPoint{-port.textWidth(text) / 2, ascent - ascent / 2}, text);
    }

    void framedLabel(std::u16string_view text) const {
        port.frame(box);
        label(text);
    }

    void solidLabel(std::u16string_view text) const {
        port.fill(box, gfx::kBlack);
        port.setForeColor(gfx::kWhite);
        label(text);
    }

    void sourceBox() const {
        port.fill(box.inset(kSourceBoxInset, kSourceBoxInset), doc.backColor);
        rtDrawBorderRect(doc.device, kSourceBoxBorder, 0, rtPackColor(doc.backColor), box);
        const bool described = embed.item && !embed.item->alternateText.empty();
        // The cut-off copy is a temporary that lives until `label` returns, so the view passed in
        // stays valid.
        label(described ? embed.item->alternateText.substr(0, kLongestSourceLabel) : u"image");
    }

    // The picture is made once and never compared with `data` again, so code that changes the data
    // must also reset `cachedPicture`. Without a converter nothing is cached, and a metafile shows
    // properly as soon as one is installed.
    void picture() const {
        if (!embed.cachedPicture) {
            const bool metafile = embed.type == RtEmbedType::Metafile;
            if (metafile && !metafileConverter()) return framedLabel(u"Meta");
            embed.cachedPicture = std::make_shared<const gfx::Picture>(metafile ? metafileConverter()(embed)
                                                                                : gfx::Picture::fromPict(embed.data));
        }
        port.drawPicture(*embed.cachedPicture, box);
    }

    void lines() const {
        // Data that cannot be read draws nothing.
        if (const auto drawing = rtReadLineDrawing(embed.data)) rtDrawRecordedLines(doc.device, *drawing, box);
    }

    /// Deeper levels of a list get a ring, a square and a hollow square.
    void bullet() const {
        // The bullet is a square of the object's height at the box's left edge, which leaves the
        // extra width of the box as a gap before the text.
        const std::int32_t side = rtScaleValue(doc.device.scale.factor, 0, embed.height);
        rtDrawBullet(doc.device, RtRect::at({box.left, box.center().y - side / 2}, {side, side}), embed.modifier);
    }
};

// On screen the clip keeps the box's top and bottom but reaches sideways to the page edges; in
// print it is the box itself.
RtRect clipOf(const RtDocument& doc, const RtRect& box) {
    if (doc.has(RtAttr::Printing)) return box;
    const RtRect& page = doc.pageArea.bounds;
    return {rtPointToWindow(doc, page.topLeft()).x, box.top, rtPointToWindow(doc, page.bottomRight()).x, box.bottom};
}

} // namespace

void rtDrawEmbedByType(RtDocument& doc, RtEmbed& embed, const RtRect& box) {
    if (!doc.device.port) return;
    gfx::Port& port = *doc.device.port;
    const gfx::SavedPortState saved{port};
    if (embed.has(RtEmbedFlag::Clipped)) port.clipTo(clipOf(doc, box));
    if (embed.backColor != 0) port.fill(box, rtUnpackColor(embed.backColor));
    // The port still has the pen and colour of whatever was drawn before, so both are set anew for
    // the content.
    port.resetPen();
    port.setForeColor(gfx::kBlack);
    Painter{doc, port, embed, box}.content();
    rtDrawEmbedBorder(doc, embed, box);
}

void rtDrawEmbedBorder(RtDocument& doc, const RtEmbed& embed, const RtRect& box) {
    if (embed.borderSides != 0)
        rtDrawBorderRect(doc.device, embed.borderSides, embed.borderColor, embed.backColor, box);
}

// Pictures that are already cached keep the result of the earlier converter.
void rtSetMetafileConverter(RtMetafileConverter converter) {
    metafileConverter() = std::move(converter);
}

} // namespace quillet
