#include "export/document/RtfWriter.h"

#include "export/document/RtfBaseline.h"
#include "export/document/RtfHeader.h"
#include "model/text/MFormattedText.h"
#include "platform/gfx/ImagePort.h"
#include "platform/kit/Icon.h"
#include "translate/CRtfTranslator.h"

#include <algorithm>
#include <vector>

namespace quillet {
namespace {

constexpr int kEndless = 120'000 * kRenderResolution;
constexpr int kTwipsPerUnit = 1440 / kRenderResolution;
/// A row whose last text ends this near the right margin is set flush against it, as answer blanks are.
constexpr int kNearTheMargin = kRenderResolution / 8;
/// A text is put behind a tab only where there is room for the blank in front of the tab: a tab set after the stop
/// would go on to the next.
constexpr int kRoomForABlank = kRenderResolution / 24;
/// Pixels to the point in a drawn mark.
constexpr int kMarkScale = 4;
/// What the translator adds to the inset of a table's cells, beyond the inset that the page gives them.
constexpr int kAddedCellInset = 2;
/// Between a table row's text and its top and bottom borders, as the page leaves it.
constexpr int kRowInset = 1;
/// In layout mode, smaller gaps between rows are only their leading.
constexpr int kLeastGap = kRenderResolution / 8;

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

/// The height, in points, of the tallest picture of a text; 0 when it holds none.
int tallestPicture(const MString& body) {
    if (!body.contains("\\pichgoal")) return 0;
    int tallest = 0;
    rewriteControlWords(body, [&](const RtfControlWord& word) {
        if (word.name == u"pichgoal") tallest = std::max(tallest, word.value.value_or(0) / kTwipsPerUnit);
        return std::optional<MString>{};
    });
    return tallest;
}

bool setAgainstItsRight(const PlainTextSink& area) {
    const auto* writer = dynamic_cast<const RtfWriter*>(&area);
    return writer && writer->isRightAligned();
}

/// Sets how the translator sets pictures on the line, for as long as it lives.
class PictureLineScope {
public:
    explicit PictureLineScope(const RtfPictureLine& line)
        : saved_(std::exchange(exportContext().rtfPictureLine, line)) {}
    ~PictureLineScope() { exportContext().rtfPictureLine = saved_; }
    PictureLineScope(const PictureLineScope&) = delete;
    PictureLineScope& operator=(const PictureLineScope&) = delete;

private:
    RtfPictureLine saved_;
};

MString spaceBefore(int points) {
    return points > 0 ? rtfLength(u"sb", points) + u' ' : MString{};
}

/// Puts `format` after every paragraph reset of a text, so that each of its paragraphs has it.
MString withParagraphFormat(const MString& body, const MString& format) {
    return rewriteControlWords(body, [&](const RtfControlWord& word) -> std::optional<MString> {
        if (word.name == u"pard" && !word.value) return "\\pard" + format;
        return std::nullopt;
    });
}

/// As `withParagraphFormat`, and starts every paragraph after the first at the text's left, where the page sets it,
/// rather than where the row's first line hangs a label in front of it.
MString withLaterParagraphsAtTheLeft(const MString& body, const MString& format) {
    const MString atTheLeft = rtfControlWord(u"fi", 0);
    return rewriteControlWords(body, [&](const RtfControlWord& word) -> std::optional<MString> {
        if (word.value) return std::nullopt;
        if (word.name == u"pard") return "\\pard" + format + atTheLeft;
        if (word.name == u"par") return "\\par" + atTheLeft;
        return std::nullopt;
    });
}

bool holdsTable(const MString& body) {
    return body.contains("\\trowd");
}

/// The side inset of each table row of a text, in twips, less what the translator adds to it.
std::vector<int> sideInsets(const MString& body) {
    std::vector<int> insets;
    bool rowStarted = false;
    rewriteControlWords(body, [&](const RtfControlWord& word) {
        if (word.name == u"trowd") rowStarted = true;
        if (word.name == u"clpadl" && rowStarted) {
            insets.push_back(std::max(word.value.value_or(0) - kAddedCellInset * kTwipsPerUnit, 0));
            rowStarted = false;
        }
        return std::optional<MString>{};
    });
    return insets;
}

/// The tables of a text whose area starts `left` points from the margin: each row starts there, its cell edges move
/// with it, and its cells drop the hanging indent and tab stops of the paragraphs around them, keeping only `keep`.
/// As on the page, a cell's text is inset from the side borders by the table's inset, and from the top and bottom
/// borders only by a point.
MString placedTables(const MString& body, int left, const MString& keep) {
    if (!holdsTable(body)) return body;
    const std::vector<int> insets = sideInsets(body);
    std::size_t row = 0;
    int inset = 0;
    return rewriteControlWords(body, [&](const RtfControlWord& word) -> std::optional<MString> {
        if (word.name == u"trowd") {
            inset = row < insets.size() ? insets[row++] : 0;
            return "\\trowd\\trkeep" + rtfLength(u"trleft", left);
        }
        if (word.name == u"cellx" && word.value) return rtfControlWord(u"cellx", *word.value + left * kTwipsPerUnit);
        if (word.name == u"intbl") return "\\pard\\intbl" + keep;
        // Word processors read a cell's left padding from "clpadt" and its top padding from "clpadl".
        if (word.name == u"clpadt" || word.name == u"clpadr") return rtfControlWord(word.name, inset);
        if (word.name == u"clpadl" || word.name == u"clpadb") return rtfLength(word.name, kRowInset);
        return std::nullopt;
    });
}

/// Puts `part` at the end of the first paragraph of a text, where the page sets what stands beside the text's first
/// line.
MString besideTheFirstLine(const MString& body, const MString& part) {
    bool placed = false;
    MString text = rewriteControlWords(body, [&](const RtfControlWord& word) -> std::optional<MString> {
        if (placed || word.name != u"par" || word.value) return std::nullopt;
        placed = true;
        return part + "\\par";
    });
    return placed ? text : text + part;
}

} // namespace

/// The texts of one row of the page, each behind what separates it from the one before.
struct RtfWriter::Row {
    std::vector<const PlainTextSink*> areas;
    std::vector<MString> separators;
    int spaceAbove = 0;           ///< In points, before its paragraph.
    bool labelAtItsRight = false; ///< The label is set against its right edge, as the page aligns it.
};

// An empty line stands for any gap elsewhere; the page's layout keeps the gap as the page has it.
void RtfWriter::keepTheGap(const Row& above, Row& row) const {
    const auto bottom = std::ranges::max(above.areas, {}, [](const PlainTextSink* area) { return area->getBottom(); });
    const auto top = std::ranges::min(row.areas, {}, [](const PlainTextSink* area) { return area->getTop(); });
    const int gap = top->getTop() - bottom->getBottom();
    if (gap < kLeastGap || row.separators.front() != lineBreak() + lineBreak()) return;
    row.separators.front() = lineBreak();
    row.spaceAbove = gap;
}

// Each row is a paragraph with a tab stop wherever the page starts one of its texts, and a right tab at the margin for
// what the page sets flush against it. A first text set apart as a label (a question's number, a choice's letter)
// hangs in front of the rest, which wraps under the second. A row in which the page wraps a text short of the next
// one's start (a matching premise beside its column of choices) is a table row instead, with a cell to each column,
// so that the text wraps within its cell rather than over the next one's tab stop. The paragraphs of one drawing (a
// question with its choices) stay together on one page, as the printed page keeps them.
MString RtfWriter::collectedRows() const {
    std::vector<Row> rows;
    gfx::Rect previous;
    for (const PlainTextSink* area : textAreasInReadingOrder()) {
        if (rows.empty() || !sideBySide(previous, area->getArea())) rows.emplace_back();
        rows.back().areas.push_back(area);
        rows.back().separators.push_back(separatorBetween(previous, area->getArea()));
        previous = area->getArea();
    }
    MString collected;
    bool afterTable = false;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const bool keptWithNext = row + 1 < rows.size();
        const std::vector<const PlainTextSink*>& areas = rows[row].areas;
        int depth = 0;
        for (const PlainTextSink* area : areas) depth = std::max(depth, rtfDeepestLowering(area->getText()));
        // A table row ends its own paragraph, and leaves the table.
        if (afterTable) rows[row].separators.front().replaceFirst(lineBreak(), "");
        if (layoutMode_ && row > 0) keepTheGap(rows[row - 1], rows[row]);
        afterTable = wrapsBeforeAStop(rows[row]);
        if (afterTable) {
            collected += rows[row].separators.front() + asTableRow(rows[row], keptWithNext, depth);
            continue;
        }
        const MString format = setOut(rows[row], keptWithNext);
        const std::size_t flushFrom = firstFlushArea(rows[row]);
        const MString keep = keptWithNext ? "\\keep\\keepn " : "\\keep ";
        MString texts, flush;
        for (std::size_t i = 0; i < areas.size(); ++i) {
            MString separator = rows[row].separators[i];
            // Only the row's first paragraph has the space above it.
            if (i == 0) {
                separator.replace(lineBreak(), lineBreak() + format + spaceBefore(rows[row].spaceAbove));
                collected += separator;
                separator = {};
            }
            MString text = withLaterParagraphsAtTheLeft(bodyOnTheLine(*areas[i], depth), format);
            text = placedTables(text, areas[i]->getLeft(), keep);
            text.replace("\r", "\n");
            if (i == 0 && rows[row].labelAtItsRight) text = "\\tab " + text;
            (i < flushFrom ? texts : flush) += separator + text;
        }
        // What the page sets flush against the margin (a number and its blank) stands on the text's first line, not
        // below a table or a later paragraph.
        collected += besideTheFirstLine(texts, flush);
    }
    return collected;
}

std::size_t RtfWriter::firstFlushArea(const Row& row) const {
    const std::vector<const PlainTextSink*>& areas = row.areas;
    for (std::size_t i = areas.size(); i-- > 1;) {
        if (row.separators[i] != wideSpace()) continue;
        return areas.back()->getRight() >= getWidth() - kNearTheMargin ? i : areas.size();
    }
    return areas.size();
}

bool RtfWriter::wrapsBeforeAStop(const Row& row) const {
    const std::vector<const PlainTextSink*>& areas = row.areas;
    const int line = areas.front()->getArea().height();
    const std::size_t flushFrom = firstFlushArea(row);
    for (std::size_t i = 1; i + 1 < flushFrom; ++i) {
        // A picture heightens its line; a second line adds a line more.
        const int firstLine = std::max(line, tallestPicture(areas[i]->getText()));
        if (areas[i]->getArea().height() > firstLine + line / 2) return true;
    }
    return false;
}

// The label shares the first cell with the text that it hangs in front of, so that the two keep one baseline, as a
// picture in the text's first line would not let cells of their own. Each later text starts a cell where the page
// starts it, but for those set flush against the margin, which share the last cell.
MString RtfWriter::asTableRow(const Row& row, bool keptWithNext, int depth) const {
    const std::vector<const PlainTextSink*>& areas = row.areas;
    const std::size_t flushFrom = firstFlushArea(row);
    const auto startsACell = [&](std::size_t i) { return i == 0 || (i >= 2 && i <= flushFrom); };
    const int left = areas.front()->getLeft(), indent = areas[1]->getLeft() - left;
    // Stops in a cell count from its left edge.
    const int labelRight = areas.front()->getRight() - left;
    const bool labelAtItsRight = setAgainstItsRight(*areas.front()) && labelRight > 0 && labelRight < indent;
    const MString labelStop = labelAtItsRight ? "\\tqr" + rtfLength(u"tx", labelRight) : MString{};
    const MString keep = keptWithNext ? "\\intbl\\keep\\keepn" : "\\intbl\\keep";
    MString table = "\\trowd\\trgaph0\\trpaddl0\\trpaddr0\\trkeep" + rtfLength(u"trleft", left);
    MString cells;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        MString format = keep;
        if (i < 2)
            format += rtfLength(u"li", indent) + rtfLength(u"fi", -indent) + labelStop + rtfLength(u"tx", indent);
        // A later label set against its right edge (a choice's letter) ends its cell, short of the next text as on
        // the page.
        const bool aloneInItsCell = i >= 2 && i + 1 < flushFrom && startsACell(i + 1);
        if (aloneInItsCell && setAgainstItsRight(*areas[i]))
            format += "\\qr" + rtfLength(u"ri", std::max(areas[i + 1]->getLeft() - areas[i]->getRight(), 0));
        if (i >= flushFrom) format += "\\qr";
        format += u' ';
        MString text = withParagraphFormat(bodyOnTheLine(*areas[i], depth), format);
        text.replace("\r", "\n");
        if (i == 0 && labelAtItsRight) text = "\\tab " + text;
        cells += (startsACell(i) ? "\\pard" + format : i == 1 ? wideSpace() : row.separators[i]) + text;
        const bool last = i + 1 == areas.size();
        if (!last && !startsACell(i + 1)) continue;
        cells += "\\cell ";
        table += rtfLength(u"cellx", last ? std::max(getWidth(), areas.back()->getRight()) : areas[i + 1]->getLeft());
    }
    return table + u'\n' + cells + "\\row\\pard\n";
}

MString RtfWriter::setOut(Row& row, bool keptWithNext) const {
    const std::vector<const PlainTextSink*>& areas = row.areas;
    const std::size_t flushFrom = firstFlushArea(row);
    MString stops;
    int stop = areas.front()->getLeft();
    for (std::size_t i = 1; i < flushFrom; ++i) {
        // Stops run from left to right; a text that the page starts left of the last stop, or on top of the text
        // before it, just follows that.
        const int left = areas[i]->getLeft();
        if (left <= stop || left - areas[i - 1]->getRight() < kRoomForABlank) continue;
        // A label that the page sets against its right edge (a choice's letter) goes to a right tab stop there.
        const bool atItsRight = setAgainstItsRight(*areas[i]) && i + 1 < flushFrom;
        stop = atItsRight ? areas[i]->getRight() : left;
        stops += (atItsRight ? "\\tqr" : "") + rtfControlWord(u"tx", stop * kTwipsPerUnit);
        row.separators[i] = wideSpace();
    }
    if (flushFrom < areas.size()) stops += "\\tqr" + rtfControlWord(u"tx", areas.back()->getRight() * kTwipsPerUnit);

    MString format = keptWithNext ? "\\keep\\keepn" : "\\keep";
    const int first = areas.front()->getLeft();
    const bool hangs = areas.size() > 1 && flushFrom > 1 && row.separators[1] == wideSpace();
    const int indent = hangs ? areas[1]->getLeft() : first;
    if (indent > 0) format += rtfControlWord(u"li", indent * kTwipsPerUnit);
    if (hangs) format += rtfControlWord(u"fi", (first - indent) * kTwipsPerUnit);
    // So does a first label, a question's number, which the line reaches with a tab.
    const int labelRight = areas.front()->getRight();
    row.labelAtItsRight = hangs && setAgainstItsRight(*areas.front()) && labelRight > first && labelRight < indent;
    if (row.labelAtItsRight) stops = "\\tqr" + rtfControlWord(u"tx", labelRight * kTwipsPerUnit) + stops;
    return format + stops + u' ';
}

RtfWriter::RtfWriter(int width, bool layoutMode, RtfHeader& documentHeader)
    : PlainTextSink({0, 0, width, kEndless}), layoutMode_(layoutMode), documentHeader_(documentHeader) {}

std::unique_ptr<OutputDevice> RtfWriter::clone() const {
    return std::unique_ptr<OutputDevice>(new RtfWriter(*this));
}

MString RtfWriter::getCollectedText() const {
    if (descendantSinks().empty()) return bodyOnTheLine(*this, rtfDeepestLowering(getText()));
    return collectedRows();
}

MString RtfWriter::bodyOnTheLine(const PlainTextSink& area, int depth) const {
    const auto* writer = dynamic_cast<const RtfWriter*>(&area);
    if (!writer || writer->drawn_.empty()) return area.getText();
    MString body;
    for (const Drawn& drawn : writer->drawn_) {
        const MRefPtr<MFormattedText> text =
            drawn.markup ? loadText(drawn.markup->first, drawn.markup->second) : drawn.text;
        if (!text) {
            body += rtfPictureOnTheLine(drawn.mark, drawn.markSize, 0, {.raise = depth});
            continue;
        }
        const RtfPart part = translated(*text, {.raise = depth});
        body += asPartOfALine(remapReferences(part, documentHeader_));
    }
    return body;
}

RtfPart RtfWriter::translated(MFormattedText& text, const RtfPictureLine& line) const {
    const PictureLineScope setting{line};
    RtfPart part = splitRtfDocument(text.exportText(TextFormat::Rtf));
    mergeRtfHeader(documentHeader_, part.header);
    return part;
}

TextExtent RtfWriter::measureText(int width, const MString& text, const MFont& style, EmbedDisplayMode mode) const {
    return OutputDevice::measureText(width, text, style, mode);
}

// The row's tab stops, not the paragraph, set the text where the page aligns it.
void RtfWriter::drawTextAligned(const MString& text, const MFont& style, TextAlign align, int, TextKind) {
    if (!isVisible() || text.isEmpty()) return;
    drawText(loadText(text, style), std::pair{text, style});
    rightAligned_ = align == TextAlign::Right;
}

void RtfWriter::drawFormattedText(const MRefPtr<MFormattedText>& text, int, TextKind, EmbedDisplayMode) {
    drawText(text, std::nullopt);
    rightAligned_ = false;
}

void RtfWriter::drawText(const MRefPtr<MFormattedText>& text, std::optional<std::pair<MString, MFont>> markup) {
    // An area that starts above its parent is the rest of a text that was written already.
    if (!text || !isVisible() || getShownArea().top != getTop()) return;
    // Measured here, with the pictures' sizes only: each is encoded once the depth of its row is known.
    const MString body = remapReferences(translated(*text, {.sizesOnly = true}), documentHeader_);
    if (hasForeignObject(body))
        addNote("Alert\tQuestion contains graphic that will not display properly in target delivery mode.");
    setText(asPartOfALine(body));
    drawn_ = {{.text = markup ? MRefPtr<MFormattedText>{} : text, .markup = std::move(markup)}};
}

void RtfWriter::drawPicture(const kit::Icon& icon, ShowFlags flags, TextKind) {
    if (icon.empty() || !(flags & ShowOnPaper)) return;
    gfx::ImagePort port{icon.size(), kMarkScale};
    icon.draw(port, gfx::Rect::at({}, icon.size()));
    setText(getText() + rtfPictureOnTheLine(port.image(), icon.size(), 0, {.sizesOnly = true}));
    drawn_.push_back({.mark = port.image(), .markSize = icon.size()});
}

} // namespace quillet
