/*
 * Ends both drawing calls in setText: plain text passes straight through, while rich text is first
 * exported as a picture and then stands as the element that points to it.
 */
#include "render/devices/ImageTagSink.h"

#include "model/text/MFormattedText.h"
#include "richtext/filters/HtmlExportFilter.h"
#include "translate/ExportContext.h"

namespace quillet {

std::unique_ptr<OutputDevice> ImageTagSink::clone() const {
    return std::make_unique<ImageTagSink>(*this);
}

void ImageTagSink::drawTextAligned(const MString& text, const MFont&, TextAlign, int, TextKind) {
    setText(text);
}

void ImageTagSink::drawFormattedText(const MRefPtr<MFormattedText>& text, int, TextKind, EmbedDisplayMode) {
    if (!text || !isVisible()) return;
    // Set before the export, because exportText is given no size.
    exportContext().pictureMaxSize = {getWidth(), getHeight()};
    const MString reference = text->exportText(TextFormat::Jpeg);
    // Without a reference the text becomes empty, not an image with a blank source.
    if (reference.isEmpty()) return setText({});
    setText(MString::concat(R"(<img align="top" src=")", rtEscapeHtml(reference), R"(" width=")", MString(getWidth()),
                            R"(" height=")", MString(getHeight()), R"("/>)"));
}

} // namespace quillet
