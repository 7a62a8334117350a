#include "translate/CRtfTranslator.h"

#include "embed/EmbedTree.h"
#include "model/graphics/GraphicRef.h"
#include "platform/gfx/ImageFile.h"
#include "richtext/subdoc/Subref.h"
#include "translate/ExportContext.h"
#include "translate/pictures/TextImages.h"
#include "translate/templates/Markers.h"

#include <algorithm>

namespace quillet {
namespace {

/// Pixels to the point in a drawn equation.
constexpr int kPrintScale = 4;
constexpr char16_t kLongDash = 0xE004;

bool isEquationFontPrivateChar(char16_t unit) {
    return unit >= 0xE001 && unit <= 0xE009;
}

bool isRtfFieldEmbed(const RtSubref& object) {
    const TemplateCode type = getEmbedType(&object);
    return isFieldEmbed(type) || (type == TemplateCode::Container && exportContext().options.containersAsFields &&
                                  object.item().customData.empty());
}

struct Extent {
    int goal;  ///< In twips.
    int scale; ///< In percent.
};

/// The goal is the size shown. One beyond RTF's limit is cut to it, and the scale grows to keep the size shown.
Extent extentOf(std::int64_t points) {
    constexpr std::int64_t kTwipsPerPoint = 20;
    constexpr std::int64_t kLargestGoal = 30000;
    constexpr std::int64_t kWhole = 100;
    const std::int64_t goal = kTwipsPerPoint * points;
    if (goal <= kLargestGoal) return {static_cast<int>(goal), static_cast<int>(kWhole)};
    return {static_cast<int>(kLargestGoal), static_cast<int>(kWhole * goal / kLargestGoal)};
}

} // namespace

MString rtfJpegPicture(const gfx::Image& image, gfx::Size shownSize) {
    if (image.isEmpty() || shownSize.width <= 0 || shownSize.height <= 0) return {};
    const Extent across = extentOf(shownSize.width);
    const Extent down = extentOf(shownSize.height);
    std::u16string group =
        MString::concat("{\\*\\shppict{\\pict\\picscalex", MString(across.scale), "\\picscaley", MString(down.scale),
                        "\\picwgoal", MString(across.goal), "\\pichgoal", MString(down.goal), "\\jpegblip ")
            .str();
    constexpr std::u16string_view kDigits = u"0123456789abcdef";
    const Bytes jpeg = gfx::writeImage(image, gfx::ImageEncoding::Jpeg);
    std::size_t at = group.size();
    group.resize(at + 2 * jpeg.size());
    for (const std::uint8_t byte : jpeg) {
        group[at++] = kDigits[byte >> 4];
        group[at++] = kDigits[byte & 0xF];
    }
    return std::move(group.append(u"}}"));
}

void CRtfTranslator::writeUnicodeChar(char16_t unit, RtOffset offset) {
    if (unit == kLongDash)
        writeCharacter(u'\u2014', offset);
    else if (isEquationFontPrivateChar(unit))
        writeRenderedRange(offset);
    else
        RtfExportFilter::writeUnicodeChar(unit, offset);
}

void CRtfTranslator::translateObject(RtSubref& object, RtOffset offset) {
    if (isResourceCode(getEmbedType(&object))) {
        const GraphicRef graphic = resolveGraphic(object);
        const gfx::Picture picture = graphic.getPicture(true);
        if (picture.isEmpty()) return;
        const gfx::Image image = picture.bestImage();
        const bool shrinks = exportContext().options.smallRtfGraphics && image.width() > graphic.getSize().width;
        writeString(rtfJpegPicture(shrinks ? image.scaled(graphic.getSize()) : image, graphic.getSize()));
    } else if (isRtfFieldEmbed(object)) {
        CTemplateTranslator::translateObject(object, offset);
        forgetStyle();
    } else {
        writeRenderedRange(offset);
    }
}

MString CRtfTranslator::translateEmbedText(RtSubref& object) {
    CRtfTranslator inner;
    inner.makeFragmentOf(*this);
    const RtSubrefScope inside{document(), object};
    const RtBytes fragment = runExportFilter(inner, document(), {});
    return std::u16string(fragment.begin(), fragment.end());
}

void CRtfTranslator::writeRenderedRange(RtOffset offset) {
    const auto [image, descent] = renderRangeOnBaseline(document(), {offset, offset + 1}, kPrintScale);
    const MString picture = rtfJpegPicture(image, {image.width() / kPrintScale, image.height() / kPrintScale});
    // Lowered by its descent, the picture's own baseline meets the line's, and a fraction's bar sits at the text's
    // middle.
    constexpr int kHalfPointsPerPoint = 2;
    if (picture.isEmpty() || descent <= 0) return writeString(picture);
    writeString(MString::concat("{\\dn", MString(kHalfPointsPerPoint * descent), " ", picture, "}"));
}

} // namespace quillet
