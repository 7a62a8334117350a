/*
 * Gives engine documents a layout width, hot spots and attached data, and remembers which text a
 * clipboard command is working on. ClipboardTextScope sets that text and getCurrentClipboardText
 * answers it, through one variable shared by the whole program.
 */
#include "model/text/TextDocuments.h"

#include "richtext/control/Control.h"
#include "richtext/document/Areas.h"
#include "richtext/document/Document.h"
#include "richtext/subdoc/SubrefStack.h"

namespace quillet {
namespace {

// Not owned, and null outside a scope.
MFormattedText* clipboardText = nullptr;

} // namespace

void setTextAreaWidth(RtDocument& doc, std::int32_t width) {
    constexpr std::int32_t kUnlimitedHeight = 1000000;
    const RtTextScope root{doc};
    rtSetAreaRects(doc, RtRect{0, 0, width, kUnlimitedHeight}, std::nullopt);
}

void appendHotSpots(RtDocument& doc, const RtDocument& source) {
    doc.customData.insert(doc.customData.end(), source.customData.begin(), source.customData.end());
}

void copyAttachedData(RtDocument& doc, RtDocument& source) {
    rtAttachControl(doc).attachedData = rtAttachControl(source).attachedData;
}

// Scopes may nest, and have to end in reverse order, since each puts back the text it found.
ClipboardTextScope::ClipboardTextScope(MFormattedText& text) : outer_(std::exchange(clipboardText, &text)) {}

ClipboardTextScope::~ClipboardTextScope() {
    clipboardText = outer_;
}

MRefPtr<MFormattedText> MFormattedText::getCurrentClipboardText() {
    return clipboardText;
}

} // namespace quillet
