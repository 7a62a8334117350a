/*
 * Reads bytes of a known format into a document through a filter chosen by format. The RTF and
 * HTML filters pass pictures and variables on to the paste functions, which turn them into objects
 * of the receiving file. The clipboard's RTF import runs through the same function as a direct
 * import.
 */
#include "model/text/MFormattedText.h"
#include "richtext/control/Scrap.h"
#include "richtext/document/Errors.h"
#include "richtext/filters/NativeFilters.h"
#include "richtext/filters/html/HtmlImportFilter.h"
#include "richtext/filters/rtf/RtfImportFilter.h"
#include "richtext/selection/Selection.h"
#include "translate/PastedObjects.h"
#include "translate/Translate.h"

namespace quillet {
namespace {

/// Pictures become graphics of the receiving file, or are dropped when there is none.
class CRtfPasteFilter : public RtfImportFilter {
    void importPicture(const RtfPicture& picture) override {
        if (picture.data.empty()) return;
        editAtEnd([&](RtDocument& doc) { importPastedPicture(doc, picture.data, picture.size); });
    }
};

/// Images become references to the graphics of the receiving file, and "variable" elements become variables.
class CHtmlPasteFilter : public HtmlImportFilter {
    // A missing graphic does not change the answer: an image with a source counts as handled once
    // there is a receiving text, even if no graphic matches and nothing is inserted.
    bool handleTag(const HtmlTag& tag) override {
        if (tag.name == u"variable" && tag.has(u"name"))
            insertObject([&](RtDocument& doc) { importPastedVariable(doc, MString{tag.value(u"name")}); });
        if (tag.name != u"img" || !tag.has(u"src") || !MFormattedText::getCurrentClipboardText()) return false;
        insertObject([&](RtDocument& doc) { importPastedImageReference(doc, MString{tag.value(u"src")}); });
        return true;
    }
};

// Plain text needs no override, so the base filter itself serves. A format without a filter throws
// here, before the document is touched.
std::unique_ptr<RtImportFilter> makeImportFilter(TextFormat format) {
    switch (format) {
    case TextFormat::Text: return std::make_unique<RtImportFilter>();
    case TextFormat::Rtf: return std::make_unique<CRtfPasteFilter>();
    case TextFormat::Html: return std::make_unique<CHtmlPasteFilter>();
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
    // A failed import throws at this point, so the caret moves to the start only after success.
    rtFailIfError(makeImportFilter(format)->importDocument(doc, medium, request));
    rtSetSelection(doc, 0, 0);
}

// The hook ignores whether the paste worked and answers true either way, so a picture without a
// receiving file is dropped.
void installClipboardTranslators() {
    rtSetScrapTranslators(
        {.exportRtf = [](RtDocument& doc) { return translateRichText(doc, TextFormat::Rtf); },
         .importRtf = [](RtDocument& doc, ByteSpan rtf) { importRichText(doc, TextFormat::Rtf, rtf); }});
    // The engine is never left to insert the picture itself: only a graphic can be exported.
    rtSetPicturePasteHook([](RtDocument& doc, ByteSpan picture) {
        importPastedPicture(doc, picture);
        return true;
    });
}

} // namespace quillet
