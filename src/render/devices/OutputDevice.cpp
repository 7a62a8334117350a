/*
 * Keeps the areas of a tree of drawing devices and measures texts for them. Measuring takes one of
 * two paths: a plain line gets its width from the font and its height from a list kept by style,
 * and anything else is loaded into one shared text and laid out by the text engine. Formatted
 * texts are first fitted to the width and then measured under a display mode that lasts only for
 * the call. The shared state has no lock, so measuring belongs to one thread, and it lives until
 * releaseShared empties it.
 */
#include "render/devices/OutputDevice.h"

#include "embed/EmbedTree.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/text/MFormattedText.h"
#include "model/text/RichTextMarkupReader.h"
#include "render/devices/DisplayModeScope.h"
#include "render/devices/TableFitting.h"
#include "richtext/layout/query/Positions.h"
#include "util/Utf16.h"

#include <algorithm>
#include <limits>
#include <ranges>

namespace quillet {
namespace {

constexpr int kUnboundedWidth = 9999;
/// A formatted text's natural width has this much to spare, and a plain line's matches it.
constexpr int kWidthSlack = 2;

// Raised by both constructors and lowered by the destructor, so clones made by copying count too.
int liveDevices = 0;

/// A line of one style, as the text engine sets it, and the style's font.
struct KnownLine {
    MFont style;
    TextExtent extent;
    gfx::Font font;
};

struct Shared {
    // The scratch text that loadText creates on first use and refills on each call.
    MRefPtr<MFormattedText> text;
    /// A line of each style met so far.
    std::vector<KnownLine> lines;
    /// The line of the style asked for last: a page asks for the same style many times in a row.
    std::size_t lastLine = 0;
};

Shared& shared() {
    // Never destroyed by itself: at exit the text engine may be gone already.
    static auto& state = *new Shared;
    return state;
}

/// Whether a space stands between the blanks that begin and end the text: where a line could be broken.
bool hasInnerSpace(std::u16string_view text) {
    const auto blank = [](char16_t unit) { return utf16IsSpace(unit); };
    const auto first = std::ranges::find_if_not(text, blank);
    const auto last = std::ranges::find_if_not(text | std::views::reverse, blank).base();
    // For "a b" this is true, for " ab " false. In a text of blanks alone, first is the end and
    // last the beginning, so the comparison fails before find could be given a reversed range.
    return first < last && std::find(first, last, u' ') != last;
}

TextExtent extentOf(MFormattedText& text, int width) {
    const FormattedTextAccess doc{text};
    if (!doc) return {};
    const int height = text.getDocumentHeight(width);
    const RtTextScope root{*doc};
    // Held between 0 and the height so that descent() cannot come out negative.
    return {height, std::clamp(rtGetBaseline(*doc, 0), 0, height)};
}

} // namespace

OutputDevice::OutputDevice(const gfx::Rect& area)
    : area_(area), drawFrom_(std::numeric_limits<int>::min()), drawTo_(std::numeric_limits<int>::max()) {
    ++liveDevices;
}

// The children are not copied, so a device cloned this way starts without any.
OutputDevice::OutputDevice(const OutputDevice& other)
    : area_(other.area_), drawFrom_(other.drawFrom_), drawTo_(other.drawTo_), backColor_(other.backColor_) {
    ++liveDevices;
}

OutputDevice::~OutputDevice() {
    --liveDevices;
}

int OutputDevice::getLiveCount() {
    return liveDevices;
}

// The lists start again from nothing: the next measurement creates a new scratch text and measures
// its style afresh.
void OutputDevice::releaseShared() {
    shared() = {};
    releaseFittedTexts();
}

gfx::Rect OutputDevice::getShownArea() const {
    const int top = std::max(area_.top, drawFrom_);
    // An area from 100 to 300 with a drawing range of 150 to 250 shows 150 to 250. With a range of
    // 400 to 500 both edges become 400: the outer max makes the result empty, not upside down.
    return {area_.left, top, area_.right, std::max(top, std::min(area_.bottom, drawTo_))};
}

// Margins are not clamped, so large ones can make the width or height negative; the split methods
// allow for that.
bool OutputDevice::inset(int top, int left, int bottom, int right) {
    area_ = {area_.left + left, area_.top + top, area_.right - right, area_.bottom - bottom};
    return isVisible();
}

// The new area may lie anywhere, but drawing stays within the rows that this device shows. The
// caller owns the result, which is not among the children and so is not found by
// collectDescendants.
std::unique_ptr<OutputDevice> OutputDevice::createDetached(const gfx::Rect& area) const {
    const gfx::Rect shown = getShownArea();
    auto device = clone();
    device->area_ = area;
    device->drawFrom_ = shown.top;
    device->drawTo_ = shown.bottom;
    return device;
}

DeviceParts OutputDevice::splitColumns(int width) {
    // Asking for 150 of a width of 100 gives the first part everything and the second an empty
    // strip. The inner max keeps the bounds of clamp in order when the width is negative.
    const int cut = getLeft() + std::clamp(width, 0, std::max(getWidth(), 0));
    return {createChild({getLeft(), getTop(), cut, getBottom()}),
            createChild({cut, getTop(), getRight(), getBottom()})};
}

DeviceParts OutputDevice::splitRows(int height) {
    const int cut = getTop() + std::clamp(height, 0, std::max(getHeight(), 0));
    return {createChild({getLeft(), getTop(), getRight(), cut}),
            createChild({getLeft(), cut, getRight(), getBottom()})};
}

OutputDevice& OutputDevice::addChild(std::unique_ptr<OutputDevice> child) {
    // Room for a few at once saves growing the list one by one.
    if (children_.capacity() == 0) children_.reserve(kFewChildren);
    // The reference outlasts any growth of the list, which moves the pointers and not the devices.
    return *children_.emplace_back(std::move(child));
}

void OutputDevice::collectDescendants(std::vector<const OutputDevice*>& list) const {
    // Direct children come before any grandchild: with children a and b, and a1 under a, the order
    // is a, b, a1. The device itself is left out, and the pointers own nothing.
    for (const auto& child : children_) list.push_back(child.get());
    for (const auto& child : children_) child->collectDescendants(list);
}

bool OutputDevice::isPlainLine(const MString& markup, const MFont& style) {
    constexpr std::uint32_t kPortFaces = TextStyle::Bold | TextStyle::Italic | TextStyle::Underline;
    // A backslash or a control character such as a tab or line feed sends the text to the engine,
    // as does any style bit besides these three. An empty text is plain.
    return (style.getStyle() & ~kPortFaces) == 0 &&
           std::ranges::none_of(markup, [](char16_t unit) { return unit == u'\\' || unit < u' '; });
}

bool OutputDevice::staysOnOneLine(const MString& markup, const MFont& style, int width) {
    // Without an inner space there is nowhere to break, so such a line counts as staying whole
    // even when it is wider than the width.
    return isPlainLine(markup, style) && (!hasInnerSpace(markup) || style.getKitFont().width(markup) <= width);
}

// Returns the shared text itself and no copy: the next call overwrites it, so finish with one
// result before loading another.
MRefPtr<MFormattedText> OutputDevice::loadText(const MString& markup, const MFont& style) {
    MRefPtr<MFormattedText>& text = shared().text;
    if (!text) text = dbNew<MFormattedText>();
    text->clear();
    text->setJustification(Justification::Left);
    // An emptied text keeps the faces its last character had, and applying a style only adds faces.
    text->setTextStyle(TextStyle::Plain);
    text->applyTextStyle(style);
    RichTextMarkupReader{markup, *text}.run();
    // Embedded objects come in with the markup, so they can be laid out only after it has been
    // read.
    if (const FormattedTextAccess doc{text}) relayoutEmbedsRecursive(*doc);
    return text;
}

int OutputDevice::measureTextWidth(const MString& text, const MFont& style) const {
    if (isPlainLine(text, style)) return style.getKitFont().width(text) + kWidthSlack;
    return loadText(text, style)->getNaturalWidth();
}

OutputDevice::PlainLineStyle OutputDevice::plainLineStyle(const MFont& style) {
    Shared& known = shared();
    const auto styleOf = [](const KnownLine& line) { return PlainLineStyle{line.extent, line.font}; };
    // The bound check covers the empty list, both at first and after releaseShared.
    if (known.lastLine < known.lines.size() && known.lines[known.lastLine].style == style)
        return styleOf(known.lines[known.lastLine]);
    const auto found = std::ranges::find(known.lines, style, &KnownLine::style);
    // For a new style this equals the size of the list, which is the very index that emplace_back
    // gives the line added below. The shortcut above therefore finds it next time.
    known.lastLine = static_cast<std::size_t>(found - known.lines.begin());
    if (found != known.lines.end()) return styleOf(*found);
    // One space stands for every plain line of the style, whose height does not depend on its
    // characters.
    const TextExtent extent = extentOf(*loadText(" ", style), kUnboundedWidth);
    return styleOf(known.lines.emplace_back(style, extent, style.getKitFont()));
}

TextExtent OutputDevice::measureHeightUnbounded(const MString& text, const MFont& style) const {
    if (!isPlainLine(text, style)) return extentOf(*loadText(text, style), kUnboundedWidth);
    return plainLineStyle(style).extent;
}

TextExtent OutputDevice::measureText(int width, const MString& text, const MFont& style, EmbedDisplayMode mode) const {
    if (staysOnOneLine(text, style, width)) return measureHeightUnbounded(text, style);
    return measureFormattedText(loadText(text, style), width, mode);
}

TextExtent OutputDevice::measureFormattedText(const MRefPtr<MFormattedText>& text, int width,
                                              EmbedDisplayMode mode) const {
    if (!text) return {};
    // An area with no width or a negative one is still laid out, at a width of 1.
    width = std::max(width, 1);
    const MRefPtr<MFormattedText> fitted = textFittedToWidth(text, width);
    // The scope keeps a bare pointer, so fitted must be declared first to outlive it. The extent
    // is worked out before the scope ends and puts back the normal display.
    const DisplayModeScope shown{*fitted, mode};
    return extentOf(*fitted, width);
}

int OutputDevice::measureFormattedWidth(const MRefPtr<MFormattedText>& text, EmbedDisplayMode mode) const {
    if (!text) return 0;
    const DisplayModeScope shown{*text, mode};
    return text->getNaturalWidth();
}

int OutputDevice::measureWidestWord(const MRefPtr<MFormattedText>& text, EmbedDisplayMode mode) const {
    if (!text) return 0;
    const DisplayModeScope shown{*text, mode};
    return text->getWidestWordWidth();
}

int OutputDevice::measureFormattedHeightAtWidth(const MRefPtr<MFormattedText>& text, int width,
                                                EmbedDisplayMode mode) const {
    // Gives the distance from the top to the first baseline, not the full height; a null text
    // gives 0.
    return measureFormattedText(text, width, mode).ascent;
}

int OutputDevice::findBreakHeight(const MRefPtr<MFormattedText>& text, int width, int height,
                                  EmbedDisplayMode mode) const {
    if (!text) return 0;
    width = std::max(width, 1);
    // Fitted in the same way as in measureFormattedText, so that the break falls in the layout
    // whose height was measured there.
    const MRefPtr<MFormattedText> fitted = textFittedToWidth(text, width);
    const DisplayModeScope shown{*fitted, mode};
    return fitted->pageBreakTop(width, height);
}

void OutputDevice::drawResourceText(MFormattedTextResource& resource, TextKind kind, EmbedDisplayMode mode) {
    drawFormattedText(resource.getText(), getWidth(), kind, mode);
}

} // namespace quillet
