#pragma once

#include "platform/gfx/Image.h"
#include "richtext/filters/RtfExportFilter.h"
#include "translate/CTemplateTranslator.h"

namespace quillet {

/// The RTF group that holds `image` as a JPEG picture, shown at `shownSize` points: its goals are that size in twips
/// and its scales 100%, save where a goal beyond RTF's largest is cut to it and its scale makes up the difference.
[[nodiscard]] MString rtfJpegPicture(const gfx::Image& image, gfx::Size shownSize);

/// RTF for word processors: fields are text, and equations, graphics and the equation font's own characters are
/// pictures fine enough to print.
class CRtfTranslator final : public RtfExportFilter, public CTemplateTranslator {
public:
    CRtfTranslator() : CTemplateTranslator(TextFormat::Rtf) {}

protected:
    bool writeEmbed() override { return writeText(); }
    void writeUnicodeChar(char16_t unit, RtOffset offset) override;
    void translateObject(RtSubref& object, RtOffset offset) override;
    MString translateEmbedText(RtSubref& object) override;

private:
    void writeRenderedRange(RtOffset offset);
};

} // namespace quillet
