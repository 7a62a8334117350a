#include "richtext/control/Scrap.h"
#include "richtext/document/Errors.h"
#include "richtext/filters/NativeFilters.h"
#include "richtext/selection/Selection.h"
#include "translate/PastedObjects.h"
#include "translate/Translate.h"

namespace quillet {
namespace {

std::unique_ptr<RtImportFilter> makeImportFilter(TextFormat format) {
    switch (format) {
    case TextFormat::Text: return std::make_unique<RtImportFilter>();
    case TextFormat::Native: return std::make_unique<RtNativeImportFilter>();
    default: rtFailure(RtError::BadStream);
    }
}

} // namespace

void importRichText(RtDocument& doc, TextFormat format, ByteSpan data, std::uint32_t flags) {
    RtBytes input;
    input.append(data);
    RtMemoryMedium medium{input};
    const RtImportRequest request{.flags = flags != 0 ? flags : RtFilterFlag::DefaultImport};
    rtFailIfError(makeImportFilter(format)->importDocument(doc, medium, request));
    rtSetSelection(doc, 0, 0);
}

void installClipboardTranslators() {
    rtSetScrapTranslators(
        {.exportRtf = [](RtDocument& doc) { return translateRichText(doc, TextFormat::Rtf); }, .importRtf = {}});
    // The engine is never left to insert the picture itself: only a graphic can be exported.
    rtSetPicturePasteHook([](RtDocument& doc, ByteSpan picture) {
        importPastedPicture(doc, picture);
        return true;
    });
}

} // namespace quillet
