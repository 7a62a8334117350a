/*
 * Writes questions by laying each one out as a printed item and drawing it into a text sink chosen
 * by the text kind. `beginFile` and `endFile` put a page around the questions for HTML and MathML
 * and write nothing for the other kinds, so the two must agree on the kinds they test. Each
 * question gets a new sink, while the layout host is made once and serves the writer from then on.
 */
#include "export/testbank/RenderedQuestionWriter.h"

#include "export/CExportCommand.h"
#include "export/document/RtfWriter.h"
#include "export/testbank/ExportItemContext.h"
#include "export/testbank/ProductMarkupSink.h"
#include "export/xhtml/XhtmlTextSink.h"
#include "export/xhtml/XmlText.h"
#include "model/outline/MNode.h"
#include "render/items/AbstractItem.h"
#include "render/pages/LayoutHost.h"

namespace quillet {

RenderedQuestionWriter::RenderedQuestionWriter(const ExportSettings& settings) : textKind_(settings.textKind) {}

RenderedQuestionWriter::~RenderedQuestionWriter() = default;

// Made at the first question, because the constructor sees only the settings and the host needs
// the command's problem set. Later calls return the same host, whatever command they pass.
LayoutHost& RenderedQuestionWriter::hostFor(CExportCommand& command) {
    if (!host_) host_ = std::make_unique<LayoutHost>(command.getProblemSet());
    return *host_;
}

namespace {

constexpr const char* kXhtmlNamespace = "http://www.w3.org/1999/xhtml";
constexpr const char* kMathmlNamespace = "http://www.w3.org/1998/Math/MathML";

/// The name of the file's character set, as a browser and an XML reader know it.
const char* charsetOf(const CExportCommand& command) {
    return command.getSettings().encoding == ExportEncoding::Utf8 ? "utf-8" : "macintosh";
}

} // namespace

void RenderedQuestionWriter::beginFile(CExportCommand& command, LineFile& file, const MString& title) {
    if (textKind_ == ExportTextKind::Html) {
        file.appendLine("<!DOCTYPE html>");
        file.appendLine("<html>");
        // The title is escaped, since a "&" or "<" in it would otherwise be read as markup.
        file.appendText("<head><meta charset=\"", charsetOf(command), "\"><title>", xmlEscape(title),
                        "</title></head>");
        file.appendLine("<body>");
    } else if (textKind_ == ExportTextKind::MathML) {
        // The questions' elements carry the prefixes of XHTML and MathML, which the document declares, so that the
        // file is XHTML that a browser reads as XML and shows with its mathematics.
        file.appendText("<?xml version=\"1.0\" encoding=\"", charsetOf(command), "\"?>");
        file.appendText("<html xmlns=\"", kXhtmlNamespace, "\" xmlns:xhtml=\"", kXhtmlNamespace, "\" xmlns:mathml=\"",
                        kMathmlNamespace, "\">");
        file.appendText("<head><title>", xmlEscape(title), "</title></head>");
        file.appendLine("<body>");
    }
}

void RenderedQuestionWriter::endFile(CExportCommand& /*command*/, LineFile& file) {
    if (textKind_ != ExportTextKind::Html && textKind_ != ExportTextKind::MathML) return;
    file.appendLine("</body>");
    file.appendLine("</html>");
}

void RenderedQuestionWriter::writeQuestion(CExportCommand& command, LineFile& file, MNode& node) {
    LayoutHost& host = hostFor(command);
    const ExportItemContext context{host.getDisplayContext(), command.getSettings().fieldLetters};
    const auto item = createQuestionItem(node, context, DisplayCode::Printed);
    // A node that yields no item leaves nothing in the file, not even the blank line between
    // questions.
    if (!item) return;
    std::unique_ptr<PlainTextSink> sink;
    switch (textKind_) {
    case ExportTextKind::Plain: sink = std::make_unique<PlainTextSink>(); break;
    case ExportTextKind::Rtf:
        sink = std::make_unique<RtfWriter>(host.printableWidth(), false, command.getRtfHeader());
        break;
    case ExportTextKind::Html: sink = std::make_unique<HtmlTextSink>(); break;
    case ExportTextKind::Markup: sink = std::make_unique<ProductMarkupSink>(); break;
    case ExportTextKind::MathML: sink = std::make_unique<XhtmlTextSink>(); break;
    }
    // Covers a text kind that the switch has no case for.
    if (!sink) return;
    item->draw(*sink);
    file.appendLine(sink->getCollectedText());
    // In RTF the codes end the paragraph and reset the formatting, so that a question's last style
    // does not run on into the next; \fs20 is 10 point, as RTF counts half points.
    if (textKind_ == ExportTextKind::Rtf)
        file.appendLine("\\par\\pard\\plain\\fs20");
    else
        file.appendLine({});

    MString notes;
    sink->collectNotes(notes);
    // A note counts once its "\r" is found: "a\r\rb\r" logs "a" and "b", and the empty one between
    // them is skipped.
    for (int start = 0, end = 0; (end = notes.find(u'\r', start)) >= 0; start = end + 1)
        if (end > start) command.logIssue(notes.substring(start, end - start));
}

void RenderedQuestionWriter::writeMatchingGroup(CExportCommand& command, LineFile& file,
                                                const MRefArray<MNode>& group) {
    for (const auto& node : group) writeQuestion(command, file, *node);
}

void registerRenderedQuestionWriter() {
    registerQuestionWriter(ExportFormat::Untagged, [](const ExportSettings& settings) {
        return std::make_unique<RenderedQuestionWriter>(settings);
    });
}

} // namespace quillet
