/*
 * Builds a text or RTF file in memory by letting page items draw into a sink that collects the
 * drawing as text. Each drawing gets a fresh sink from `makeSink`; its text goes to the end of
 * `file_` and its notes to `onNote`, so the order of the calls is the order in the file. Saving
 * first lets the format complete its lines through `finish` and then writes them to disk.
 */
#include "export/document/QuestionDocument.h"

#include "export/document/RtfHeader.h"
#include "export/document/RtfWriter.h"
#include "model/text/MFormattedText.h"
#include "render/items/BlockItems.h"
#include "render/items/Labels.h"
#include "render/pages/MatchingGroupBlock.h"
#include "render/pages/VPrintableDocument.h"
#include "util/Errors.h"

#include <algorithm>

namespace quillet {

void QuestionDocument::addDrawing(const std::function<void(OutputDevice&)>& draw) {
    const std::unique_ptr<PlainTextSink> sink = makeSink();
    draw(*sink);
    file_.appendLine(sink->getCollectedText());

    MString notes;
    sink->collectNotes(notes);
    // Each note ends with a carriage return. "a\r\rb\r" reports "a" and "b": the empty note
    // between them is skipped, and text after the last return would not be reported.
    for (int start = 0, end = 0; (end = notes.find(u'\r', start)) >= 0; start = end + 1)
        if (end > start && onNote) onNote(notes.substring(start, end - start));
}

void QuestionDocument::addQuestion(MNode& node, const ItemDisplayContext& context, ItemFlags code) {
    // A node for which no item is created adds nothing, not even an empty line.
    if (const auto item = createQuestionItem(node, context, code))
        addDrawing([&](OutputDevice& sink) { item->draw(sink); });
}

std::vector<MString> QuestionDocument::addMatchingGroup(const MRefArray<MNode>& nodes, PrintElement& page) {
    MatchingGroupBlock block{DisplayCode::Printed, page};
    for (const auto& node : nodes) block.addQuestion(*node);
    // Comes after every question has been added and before the block is drawn or asked for its
    // letters, as both depend on the finished answers.
    block.finishAnswers();
    addDrawing([&](OutputDevice& sink) { block.draw(sink); });

    std::vector<MString> letters;
    for (const auto& node : nodes) {
        // As the printed key says of a premise that was given no match.
        const MString letter = block.textForNode(*node);
        letters.push_back(letter.isEmpty() ? MString{kNoCorrectAnswerText} : letter);
    }
    return letters;
}

void QuestionDocument::addMatchingKey(MNode& node, const ItemDisplayContext& context, const MString& letter) {
    // Only where the numbers restart, as the other answers of a key have it.
    if (context.numbersRestartWithEachType() && context.showHeading(node))
        addDrawing([&](OutputDevice& sink) { QuestionHeaderItem{node, context, DisplayCode::AnswerKey}.draw(sink); });
    addDrawing([&](OutputDevice& sink) { FixedAnswerItem{node, context, DisplayCode::AnswerKey, letter}.draw(sink); });
}

void QuestionDocument::addLine(const MString& text, const MFont& style) {
    addDrawing([&](OutputDevice& sink) {
        sink.drawTextAligned(text, style, TextAlign::Left, sink.measureHeightUnbounded(text, style).ascent);
    });
    // Does something only in RTF, where the end of a line in the file does not end a paragraph.
    endLine();
}

void QuestionDocument::addWorkspace(const MNode& node) {
    constexpr int kPointsPerUnit = 9, kPointsPerLine = 12;
    const auto question = node.getQuestion();
    // Units of 9 points become lines of 12, less one. A workspace of 8 gives 72 / 12 - 1 = 5
    // lines; a workspace of 1 gives 0 - 1, which is raised to 0. A node without a question gets 0
    // as well.
    addSpace(question ? std::max(question->getWorkspace() * kPointsPerUnit / kPointsPerLine - 1, 0) : 0);
}

bool QuestionDocument::save(const MString& path) {
    // Changes the collected lines themselves, so in RTF a second call would wrap the document in
    // another header and closing brace.
    finish();
    file_.setPath(path);
    const bool written = file_.writeToDisk();
    // The path is set for the write alone and cleared whether or not it succeeded.
    file_.setPath({});
    if (!written)
        report_error_alert(MString::concat("Sorry, there was a problem creating the file.\n\n", path,
                                           "\n\nThe disk may be full, or the file or its folder locked."));
    return written;
}

TextDocument::TextDocument(LineEnding ending) : QuestionDocument(ending) {
    file_.setUtf8(true);
}

std::unique_ptr<PlainTextSink> TextDocument::makeSink() {
    return std::make_unique<PlainTextSink>();
}

void TextDocument::addSpace(int count) {
    for (; count > 0; --count) file_.appendLine({});
}

RtfDocument::RtfDocument(const VPrintableDocument& paper, bool layoutMode, LineEnding ending)
    : QuestionDocument(ending), paper_(paper), layoutMode_(layoutMode) {}

std::unique_ptr<PlainTextSink> RtfDocument::makeSink() {
    // Every sink is given the same header, so the pieces of the document draw on one set of fonts
    // and colours.
    return std::make_unique<RtfWriter>(paper_.printableWidth(), layoutMode_, header_);
}

void RtfDocument::addPageHeader(const MRefPtr<MFormattedText>& text) {
    if (!text) return;
    addDrawing([&](OutputDevice& sink) { sink.drawFormattedText(text, sink.getWidth()); });
    // A count of 0 still writes one paragraph end, which sets the header off from what follows.
    addSpace(0);
}

void RtfDocument::addPageBreak() {
    // The page's layout begins a section on the new page, which a word processor shows as the page's own start.
    file_.appendLine(layoutMode_ ? "\\sect\\sectd\\sbkpage\\pard" : "\\par\\pard\\page");
}

void RtfDocument::addSpace(int count) {
    // Runs once more than `count`: 0 gives one paragraph end and 2 gives three. Each line also
    // resets the paragraph and character formatting and sets 10-point type, so nothing carries
    // over from the item before.
    for (int line = 0; line <= count; ++line) file_.appendLine("\\par\\pard\\plain\\fs20");
}

void RtfDocument::endLine() {
    file_.appendLine("\\par");
}

void RtfDocument::finish() {
    // The header is read only now, when all drawings are in, and goes in front of them. The brace
    // opened here is closed by the last line appended below.
    MString start = MString::concat("{", header_.getText(), "\\viewkind1");
    start += rtfLength(u"paperw", paper_.paperWidth()) + rtfLength(u"paperh", paper_.paperHeight());
    start += rtfLength(u"margt", paper_.topMargin()) + rtfLength(u"margl", paper_.leftMargin());
    start += rtfLength(u"margb", paper_.bottomMargin()) + rtfLength(u"margr", paper_.rightMargin());
    file_.insertText(0, start);
    file_.appendLine("\\par}");
}

} // namespace quillet
