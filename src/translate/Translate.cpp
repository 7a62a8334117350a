/*
 * Routes a document to the translator of the wanted format and tidies what comes back. The request
 * is built first from the caller's options and the export context, then the translator runs, then
 * the passes for that format. Most formats are produced as a string, from which the byte form is
 * derived; the native stream skips the string.
 */
#include "translate/Translate.h"

#include "model/text/MExternalFormattedText.h"
#include "richtext/document/Document.h"
#include "richtext/document/Errors.h"
#include "richtext/filters/NativeFilters.h"
#include "richtext/stream/TextBytes.h"
#include "translate/CMathMLTranslator.h"
#include "translate/CRtfTranslator.h"
#include "translate/CTextTranslator.h"
#include "translate/EvalMarks.h"
#include "translate/ExportContext.h"
#include "translate/HtmlCleanup.h"

namespace quillet {
namespace {

// Flags of 0 keep the request's own defaults. For HTML and MathML the export context decides about
// font names, whatever the caller's flags say.
RtExportRequest requestFor(TextFormat format, const TranslateOptions& options) {
    RtExportRequest request{.range = options.range};
    if (options.flags != 0) request.flags = options.flags;
    if (isUnicodeFormat(format)) request.flags |= RtFilterFlag::Unicode;
    if (format == TextFormat::Html || format == TextFormat::MathML)
        rtSetFlag(request.flags, RtFilterFlag::NameEveryFont, exportContext().options.nameEveryFont);
    return request;
}

MString runTranslator(RtExportFilter&& translator, RtDocument& doc, const RtExportRequest& request) {
    const RtBytes output = runExportFilter(translator, doc, request);
    if ((request.flags & RtFilterFlag::Unicode) != 0) return rtDecodeStoredText(output);
    return std::u16string(output.begin(), output.end());
}

// The settings belong to the whole text, so they are left out while a sub-document is entered.
// They are added before the passes run, which stop at the mark in front of them.
MString evaluationText(RtDocument& doc, const RtExportRequest& request) {
    MString text = runTranslator(CEvalTranslator{}, doc, request);
    if (!doc.currentSubref) {
        const MString settings = dbNew<MExternalFormattedText>(doc)->getAttachedData();
        if (!settings.isEmpty()) text += MString(EvalMark::Settings) + settings;
    }
    return joinMixedNumbers(rewriteScriptMarkers(text));
}

} // namespace

MString translateToString(RtDocument& doc, TextFormat format, const TranslateOptions& options) {
    const RtExportRequest request = requestFor(format, options);
    switch (format) {
    case TextFormat::Text:
        // Powers are written for this format alone; without that option it shares the path of
        // markup.
        if (options.raisedAsPowers) return runTranslator(CReadableTextTranslator{}, doc, request);
        [[fallthrough]];
    case TextFormat::Markup:
        // The full translator runs only when this first attempt answers nothing.
        if (auto text = CTextTranslator::translateCharacters(doc, format, request)) return std::move(*text);
        return runTranslator(CTextTranslator{format}, doc, request);
    case TextFormat::Evaluation: return evaluationText(doc, request);
    case TextFormat::Rtf: return runTranslator(CRtfTranslator{}, doc, request);
    case TextFormat::Html: return removeEmptyElements(runTranslator(CHtmlTranslator{}, doc, request));
    case TextFormat::MathML:
        // The body is cut out first, so the empty elements are removed from the part that is kept
        // and not from the page around it.
        return removeEmptyElements(
            extractBody(runTranslator(CMathMLTranslator{}, doc, request), CMathMLTranslator::kPrefix));
    case TextFormat::Gif:
    // The result is the reference to the picture file, not the picture. A failed write and an
    // empty range both give an empty string.
    case TextFormat::Jpeg: return writeTextPicture(doc, options.range, format).value_or(PictureFile{}).reference;
    default: rtFailure(RtError::BadStream);
    }
}

Bytes translateRichText(RtDocument& doc, TextFormat format, const TranslateOptions& options) {
    if (format == TextFormat::Native) {
        RtNativeExportFilter filter;
        const RtBytes stream = runExportFilter(filter, doc, requestFor(format, options));
        return {stream.begin(), stream.end()};
    }
    const MString text = translateToString(doc, format, options);
    // A file reference is text of its own and leaves as UTF-8, whatever the format's character
    // width.
    if (format == TextFormat::Gif || format == TextFormat::Jpeg) {
        const std::string reference = text.toUtf8();
        return {reference.begin(), reference.end()};
    }
    // In 8-bit formats each unit holds one byte, so copying the units restores the translator's
    // output. An empty text gives no bytes at all, even in a Unicode format.
    if (text.isEmpty() || !isUnicodeFormat(format)) return {text.begin(), text.end()};
    const RtBytes stored = rtMarkedBytes(text);
    return {stored.begin(), stored.end()};
}

// The model's calls carry no range or flags, so they translate the current text with the usual
// settings.
TextTranslators richTextTranslators() {
    return {
        .toBytes = [](RtDocument& doc, TextFormat format) { return translateRichText(doc, format); },
        .toString =
            [](RtDocument& doc, TextFormat format, bool raisedAsPowers) {
                return translateToString(doc, format, {.raisedAsPowers = raisedAsPowers});
            },
        .fromBytes = [](RtDocument& doc, TextFormat format, ByteSpan data) { importRichText(doc, format, data); },
        .installClipboard = installClipboardTranslators,
        .releaseTemplates = releaseTranslatorTemplates,
    };
}

} // namespace quillet
