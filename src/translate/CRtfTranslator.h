#pragma once

#include "platform/gfx/Image.h"
#include "richtext/filters/RtfExportFilter.h"
#include "translate/CTemplateTranslator.h"
#include "translate/ExportContext.h"

namespace quillet {

/// The RTF group that holds `image` as a JPEG picture, shown at `shownSize` points: its goals are that size in twips
/// and its scales 100%, save where a goal beyond RTF's largest is cut to it and its scale makes up the difference.
[[nodiscard]] MString rtfJpegPicture(const gfx::Image& image, gfx::Size shownSize);

/// The picture as `line` sets it in a line of text, where its drawing reaches `descent` points below the baseline.
/// The image is encoded once, with the white that the line adds below it.
[[nodiscard]] MString rtfPictureOnTheLine(const gfx::Image& image, gfx::Size shownSize, int descent,
                                          const RtfPictureLine& line);

/// RTF for word processors: fields are text, and equations, graphics and the equation font's own characters are
/// pictures fine enough to print, set on the line as the export context's `rtfPictureLine` asks.
class CRtfTranslator final : public RtfExportFilter, public CTemplateTranslator {
public:
    CRtfTranslator();

protected:
    bool writeEmbed() override { return writeText(); }
    void writeUnicodeChar(char16_t unit, RtOffset offset) override;
    void translateObject(RtSubref& object, RtOffset offset) override;
    MString translateEmbedText(RtSubref& object) override;

private:
    void writeRenderedRange(RtOffset offset);
};

} // namespace quillet
