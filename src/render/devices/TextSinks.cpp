#include "render/devices/TextSinks.h"

#include "model/text/MFormattedText.h"
#include "model/text/ReadableText.h"
#include "model/text/TextFormat.h"
#include "translate/HtmlCleanup.h"

#include <algorithm>
#include <span>
#include <vector>

namespace quillet {
namespace {

constexpr gfx::Rect kEndlessPage{0, 0, 8 * kRenderResolution, 120'000 * kRenderResolution};
constexpr TextExtent kNominalLine{12, 10};
constexpr int kUnderscoreWidth = 8;
/// Wider gaps become a wide space, and taller ones an empty line.
constexpr int kWordGap = kRenderResolution / 8;
constexpr int kLineGap = kRenderResolution / 12;

using Areas = std::vector<const PlainTextSink*>;

bool overlapVertically(const OutputDevice& one, const OutputDevice& other) {
    return one.getTop() < other.getBottom() && other.getTop() < one.getBottom();
}

/// The lines of a band of areas that reach into each other, in the order of their tops: an area shares a line with
/// the areas that it overlaps all of. So the areas beside a tall one, such as the choices beside a premise with a
/// picture, keep their own lines, each from the left.
Areas linesOf(std::span<const PlainTextSink* const> band) {
    std::vector<Areas> lines;
    for (const PlainTextSink* area : band) {
        const auto sharesLine = [area](const Areas& line) {
            return std::ranges::all_of(line,
                                       [area](const PlainTextSink* other) { return overlapVertically(*area, *other); });
        };
        const auto line = std::ranges::find_if(lines, sharesLine);
        if (line == lines.end())
            lines.push_back({area});
        else
            line->push_back(area);
    }
    Areas ordered;
    for (Areas& line : lines) {
        std::ranges::stable_sort(line, {}, &OutputDevice::getLeft);
        ordered.insert(ordered.end(), line.begin(), line.end());
    }
    return ordered;
}

/// Rows from the top, each line by line. Areas that reach into each other vertically share a row.
void sortIntoReadingOrder(Areas& areas) {
    std::ranges::reverse(areas);
    std::ranges::stable_sort(areas, {}, &OutputDevice::getTop);
    for (auto row = areas.begin(); row != areas.end();) {
        int bottom = (*row)->getBottom();
        auto end = row + 1;
        for (; end != areas.end() && (*end)->getTop() < bottom; ++end) bottom = std::max(bottom, (*end)->getBottom());
        const Areas lines = linesOf({row, end});
        std::ranges::copy(lines, row);
        row = end;
    }
}

} // namespace

PlainTextSink::PlainTextSink() : OutputDevice(kEndlessPage) {}

std::unique_ptr<OutputDevice> PlainTextSink::clone() const {
    return std::unique_ptr<OutputDevice>(new PlainTextSink(*this));
}

TextFormat PlainTextSink::getFormat() const {
    return TextFormat::Text;
}

std::vector<const PlainTextSink*> PlainTextSink::descendantSinks() const {
    std::vector<const OutputDevice*> devices;
    collectDescendants(devices);
    std::vector<const PlainTextSink*> sinks;
    for (const OutputDevice* device : devices)
        if (const auto* sink = dynamic_cast<const PlainTextSink*>(device)) sinks.push_back(sink);
    return sinks;
}

bool PlainTextSink::sideBySide(const gfx::Rect& previous, const gfx::Rect& next) {
    // A line in reading order ends where the next area goes back to the left.
    return previous.top < next.bottom && previous.bottom > next.top && next.left > previous.left;
}

MString PlainTextSink::separatorBetween(const gfx::Rect& previous, const gfx::Rect& next) const {
    if (sideBySide(previous, next)) return next.left - previous.right > kWordGap ? wideSpace() : space();
    return next.top - previous.bottom > kLineGap ? lineBreak() + lineBreak() : lineBreak();
}

std::vector<const PlainTextSink*> PlainTextSink::textAreasInReadingOrder() const {
    std::vector<const PlainTextSink*> areas = descendantSinks();
    std::erase_if(areas, [](const PlainTextSink* area) { return area->text_.isEmpty(); });
    sortIntoReadingOrder(areas);
    return areas;
}

MString PlainTextSink::getCollectedText() const {
    if (descendantSinks().empty()) return text_;
    MString collected;
    gfx::Rect previous;
    for (const PlainTextSink* area : textAreasInReadingOrder()) {
        MString text = area->text_;
        text.replace("\r", "\n");
        collected += separatorBetween(previous, area->getArea()) + text;
        previous = area->getArea();
    }
    return collected;
}

void PlainTextSink::addNote(const MString& line) {
    if (!notes_.contains(line)) notes_ += line + u'\r';
}

void PlainTextSink::collectNotes(MString& notes) const {
    std::vector<const PlainTextSink*> areas = descendantSinks();
    if (areas.empty()) areas.push_back(this);
    for (const PlainTextSink* area : areas)
        if (!area->notes_.isEmpty() && !notes.contains(area->notes_)) notes += area->notes_ + u'\r';
}

TextExtent PlainTextSink::measureText(int, const MString&, const MFont&, EmbedDisplayMode) const {
    return kNominalLine;
}

void PlainTextSink::drawText(const MString& text, const MFont& style, TextKind, EmbedDisplayMode) {
    drawTextAligned(text, style, TextAlign::Left);
}

void PlainTextSink::drawTextAligned(const MString& text, const MFont& style, TextAlign, int, TextKind) {
    if (!isVisible()) return;
    if (getFormat() == TextFormat::Text && isPlainLine(text, style))
        setText(text);
    else
        drawFormattedText(loadText(text, style), getWidth());
}

void PlainTextSink::drawTextIfShown(const MString& text, const MFont& style, TextAlign align, int, ShowFlags flags) {
    if (flags & ShowInText) drawTextAligned(text, style, align);
}

void PlainTextSink::drawFormattedText(const MRefPtr<MFormattedText>& text, int, TextKind, EmbedDisplayMode) {
    if (!text || !isVisible()) return;
    // A run of HTML stands among the others of its page, so it is what the body of its own page holds.
    const TextFormat format = getFormat();
    setText(format == TextFormat::Text   ? readableText(*text)
            : format == TextFormat::Html ? extractBody(text->exportText(format))
                                         : text->exportText(format));
}

void PlainTextSink::drawAnswerLine() {
    const int count = (std::max(getWidth(), 0) + kUnderscoreWidth - 1) / kUnderscoreWidth;
    drawTextAligned(std::u16string(static_cast<std::size_t>(count), u'_'), MFont{}, TextAlign::Left);
}

std::unique_ptr<OutputDevice> HtmlTextSink::clone() const {
    return std::unique_ptr<OutputDevice>(new HtmlTextSink(*this));
}

TextFormat HtmlTextSink::getFormat() const {
    return TextFormat::Html;
}

std::unique_ptr<OutputDevice> StyledHtmlTextSink::clone() const {
    return std::unique_ptr<OutputDevice>(new StyledHtmlTextSink(*this));
}

} // namespace quillet
