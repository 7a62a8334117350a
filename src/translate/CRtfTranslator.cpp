/*
 * Writes RTF in which graphics, and equations that cannot be fields, are JPEG pictures standing in
 * the line of text. A graphic brings its own image, another object is drawn at several pixels to
 * the point, and both go through rtfPictureOnTheLine, which fits the picture to the baseline as
 * the export context's rtfPictureLine asks. Fields stay text, translated as fragments by a nested
 * translator.
 */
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

// A container counts as a field only when the option is on and it has no custom data; otherwise it
// is drawn whole.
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
    // 2000 points are 40000 twips, so the goal becomes 30000 and the scale 133 percent. The
    // division drops the fraction, so the size shown can fall short by less than one percent of
    // the goal.
    return {static_cast<int>(kLargestGoal), static_cast<int>(kWhole * goal / kLargestGoal)};
}

/// The picture group up to its data.
std::u16string pictureHead(gfx::Size shownSize) {
    // Each direction is cut and scaled by itself, so a wide, low picture keeps its height at 100
    // percent. Two groups are left open, and whoever adds the data closes them with "}}".
    const Extent across = extentOf(shownSize.width);
    const Extent down = extentOf(shownSize.height);
    return MString::concat("{\\*\\shppict{\\pict\\picscalex", MString(across.scale), "\\picscaley", MString(down.scale),
                           "\\picwgoal", MString(across.goal), "\\pichgoal", MString(down.goal), "\\jpegblip ")
        .str();
}

/// The image with `points` of white below it, at the image's own pixels to the point.
gfx::Image withWhiteBelow(const gfx::Image& image, int shownHeight, int points) {
    if (points <= 0) return image;
    // Rounded to the nearest pixel: an image of 400 pixels shown 100 points high gets (10 * 400 +
    // 50) / 100 = 40 pixels for 10 points. The height shown must not be zero; rtfPictureOnTheLine
    // has ruled that out.
    const int extra = (points * image.height() + shownHeight / 2) / shownHeight;
    gfx::Image padded{{image.width(), image.height() + extra}};
    for (std::int32_t y = 0; y < image.height(); ++y) std::ranges::copy(image.row(y), padded.writableRow(y).begin());
    return padded;
}

} // namespace

MString rtfPictureOnTheLine(const gfx::Image& image, gfx::Size shownSize, int descent, const RtfPictureLine& line) {
    if (image.isEmpty() || shownSize.width <= 0 || shownSize.height <= 0) return {};
    constexpr int kHalfPointsPerPoint = 2;
    // The raise is in half points and is rounded up to whole ones. A raise of 5 with a descent of
    // 1 gives 6 / 2 - 1 = 2 points of white; a descent larger than the raise gives none.
    const int below = line.raise > 0 ? std::max((line.raise + 1) / kHalfPointsPerPoint - descent, 0) : 0;
    // The size shown grows with the white, otherwise the picture would be squeezed into its old
    // height.
    const gfx::Size shown{shownSize.width, shownSize.height + below};
    const MString picture = line.sizesOnly ? MString{pictureHead(shown) + u"}}"}
                                           : rtfJpegPicture(withWhiteBelow(image, shownSize.height, below), shown);
    // Standing on the line, it is raised no further with the text.
    if (line.raise > 0) return MString::concat("{\\up0 ", picture, "}");
    if (descent <= 0) return picture;
    // The control word counts in half points, so a descent of 3 points is written as 6. The group
    // ends the lowering with the picture.
    return MString::concat("{\\dn", MString(kHalfPointsPerPoint * descent), " ", picture, "}");
}

MString rtfJpegPicture(const gfx::Image& image, gfx::Size shownSize) {
    if (image.isEmpty() || shownSize.width <= 0 || shownSize.height <= 0) return {};
    std::u16string group = pictureHead(shownSize);
    constexpr std::u16string_view kDigits = u"0123456789abcdef";
    const Bytes jpeg = gfx::writeImage(image, gfx::ImageEncoding::Jpeg);
    std::size_t at = group.size();
    // Makes room for two digits a byte at once; the loop then writes them by index, high half
    // first, so 0xD8 becomes "d8".
    group.resize(at + 2 * jpeg.size());
    for (const std::uint8_t byte : jpeg) {
        group[at++] = kDigits[byte >> 4];
        group[at++] = kDigits[byte & 0xF];
    }
    return std::move(group.append(u"}}"));
}

CRtfTranslator::CRtfTranslator() : CTemplateTranslator(TextFormat::Rtf) {
    // Read once, when the translator is made, so the export context has to hold the line's raise
    // before that.
    raiseBaseline(exportContext().rtfPictureLine.raise);
}

void CRtfTranslator::writeUnicodeChar(char16_t unit, RtOffset offset) {
    // This character also lies in the private range tested next, so it has to be caught first or
    // it would be drawn as a picture.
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
        // A graphic without a picture adds nothing to the text.
        if (picture.isEmpty()) return;
        const gfx::Image image = picture.bestImage();
        // With the option on, an image with more pixels across than points shown is reduced to one
        // pixel a point; a smaller one is never enlarged.
        const bool shrinks = exportContext().options.smallRtfGraphics && image.width() > graphic.getSize().width;
        writeString(rtfPictureOnTheLine(shrinks ? image.scaled(graphic.getSize()) : image, graphic.getSize(), 0,
                                        exportContext().rtfPictureLine));
    } else if (isRtfFieldEmbed(object)) {
        CTemplateTranslator::translateObject(object, offset);
        // The field's text may have set styles of its own, so the next run cannot build on the
        // style remembered from before it.
        forgetStyle();
    } else {
        writeRenderedRange(offset);
    }
}

MString CRtfTranslator::translateEmbedText(RtSubref& object) {
    CRtfTranslator inner;
    // The fragment has to be tied to this translator before the filter runs. The scope below then
    // limits the run to the object's own text.
    inner.makeFragmentOf(*this);
    const RtSubrefScope inside{document(), object};
    const RtBytes fragment = runExportFilter(inner, document(), {});
    return std::u16string(fragment.begin(), fragment.end());
}

void CRtfTranslator::writeRenderedRange(RtOffset offset) {
    const auto [image, descent] = renderRangeOnBaseline(document(), {offset, offset + 1}, kPrintScale);
    // Its own baseline meets the line's, and a fraction's bar sits at the text's middle.
    writeString(rtfPictureOnTheLine(image, {image.width() / kPrintScale, image.height() / kPrintScale}, descent,
                                    exportContext().rtfPictureLine));
}

} // namespace quillet
