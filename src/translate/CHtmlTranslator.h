#pragma once

#include "richtext/filters/HtmlExportFilter.h"
#include "translate/CTemplateTranslator.h"
#include "translate/pictures/PictureFiles.h"

namespace quillet {

/// A web page whose graphics, and whatever else its templates or the export context ask for, are picture files.
class CHtmlTranslator : public HtmlExportFilter, public CTemplateTranslator {
public:
    explicit CHtmlTranslator(TextFormat format = TextFormat::Html) : CTemplateTranslator(format) {}

protected:
    void writeEntity(char32_t character, RtOffset offset) override;
    void translateObject(RtSubref& object, RtOffset offset) override;
    MString translateEmbedText(RtSubref& object) override;

    /// False for the characters that browsers may lack, which are always pictures.
    [[nodiscard]] virtual bool canWriteCharacter(char32_t character) const;

    /// Draws the object at `offset` into a file, and writes `pattern` as its reference.
    void writeEquationPicture(RtOffset offset, const MString& pattern);
    void writeGraphic(const GraphicRef& graphic, TextFormat format, const MString& pattern);

private:
    void writeCharacterPicture(char32_t character, RtOffset offset);
    void writeMathML(RtOffset offset, const MString& pattern);
    void writePicture(const std::optional<PictureFile>& file, const MString& pattern, const MString& subject);
};

} // namespace quillet
