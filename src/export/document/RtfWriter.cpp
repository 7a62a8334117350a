#include "export/document/RtfWriter.h"

#include "export/document/RtfColumns.h"
#include "export/document/RtfHeader.h"
#include "model/text/MFormattedText.h"
#include "platform/gfx/ImagePort.h"
#include "platform/kit/Icon.h"
#include "translate/CRtfTranslator.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr int kEndless = 120'000 * kRenderResolution;
/// Pixels to the point in a drawn mark.
constexpr int kMarkScale = 4;

bool startsWithTable(const MString& body) {
    const std::u16string_view text = body.view();
    const std::size_t paragraphEnd = text.find(u"\\par ");
    // A row that begins before the paragraph's end also ends before it: neither word holds a second backslash.
    return text.substr(0, paragraphEnd).find(u"\\trowd") != std::u16string_view::npos;
}

/// The line break before it has reset the paragraph already; a second reset, behind a picture, would end the line.
MString asPartOfALine(MString body) {
    if (startsWithTable(body)) return "\\pard \\par" + body;
    body.replaceFirst("\\pard", "");
    return body;
}

/// Equations and the graphics of the library are written as JPEG pictures, which every word processor shows.
bool hasForeignObject(const MString& body) {
    constexpr std::u16string_view kForeignWords[] = {u"macpict", u"wmetafile", u"object"};
    const auto names = [&](std::u16string_view name) {
        return body.view().find(MString::concat("\\", name).view()) != std::u16string_view::npos;
    };
    // Only a text that holds one of the names can hold one of the words.
    if (std::ranges::none_of(kForeignWords, names)) return false;
    bool found = false;
    rewriteControlWords(body, [&](const RtfControlWord& word) {
        found = found || std::ranges::count(kForeignWords, word.name) > 0;
        return std::optional<MString>{};
    });
    return found;
}

} // namespace

RtfWriter::RtfWriter(int width, bool layoutMode, RtfHeader& documentHeader)
    : PlainTextSink({0, 0, width, kEndless}), layoutMode_(layoutMode), documentHeader_(documentHeader) {}

std::unique_ptr<OutputDevice> RtfWriter::clone() const {
    return std::unique_ptr<OutputDevice>(new RtfWriter(*this));
}

MString RtfWriter::getCollectedText() const {
    const std::vector<const PlainTextSink*> sinks = descendantSinks();
    if (!layoutMode_ || sinks.empty()) return PlainTextSink::getCollectedText();
    std::vector<RtfArea> areas;
    for (const PlainTextSink* sink : sinks)
        if (!sink->getText().isEmpty()) areas.push_back({sink->getArea(), sink->getText()});
    return layOutRtfColumns(std::move(areas), getWidth());
}

TextExtent RtfWriter::measureText(int width, const MString& text, const MFont& style, EmbedDisplayMode mode) const {
    return OutputDevice::measureText(width, text, style, mode);
}

void RtfWriter::drawTextAligned(const MString& text, const MFont& style, TextAlign align, int, TextKind) {
    if (!isVisible() || text.isEmpty()) return;
    const MRefPtr<MFormattedText> formatted = loadText(text, style);
    if (layoutMode_ && align == TextAlign::Right) formatted->setJustification(Justification::Right);
    drawFormattedText(formatted, getWidth());
}

void RtfWriter::drawFormattedText(const MRefPtr<MFormattedText>& text, int, TextKind, EmbedDisplayMode) {
    // An area that starts above its parent is the rest of a text that was written already.
    if (!text || !isVisible() || getShownArea().top != getTop()) return;
    const RtfPart part = splitRtfDocument(text->exportText(TextFormat::Rtf));
    mergeRtfHeader(documentHeader_, part.header);
    const MString body = remapReferences(part, documentHeader_);
    if (hasForeignObject(body))
        addNote("Alert\tQuestion contains graphic that will not display properly in target delivery mode.");
    setText(layoutMode_ ? body : asPartOfALine(body));
}

void RtfWriter::drawPicture(const kit::Icon& icon, ShowFlags flags, TextKind) {
    if (icon.empty() || !(flags & ShowOnPaper)) return;
    gfx::ImagePort port{icon.size(), kMarkScale};
    icon.draw(port, gfx::Rect::at({}, icon.size()));
    setText(getText() + (layoutMode_ ? "\\pard " : "") + rtfJpegPicture(port.image(), icon.size()));
}

} // namespace quillet
