/*
 * Holds the state and drawing operations that plot kinds share: frame and areas, the stream
 * record, the canvas, clipped and dashed lines, shading and text. A drawing runs from beginDrawing
 * to endDrawing, and between them lines reach the canvas at once while horizontal and vertical
 * shading spans are gathered as rectangles. The gathered spans are painted as one region when the
 * style changes or the drawing ends, so overlaps are filled once. Dash phase and the last shaded
 * column carry over between calls and start afresh with each drawing. The mapping between plot
 * units and pixels comes from the derived views.
 */
#include "plot/views/PlotView.h"

#include "plot/FunctionPlot.h"
#include "plot/stream/PlotStream.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace quillet {
namespace {

constexpr std::int16_t kDefaultFrameSide = 225;
constexpr int kDefaultLabelPointSize = 10;
constexpr double kPixelLimit = 32000;
constexpr gfx::Color kInvisibleGrey = gfx::Color::fromRgb(0x808080);
/// From this version on, the word after the label size is the invisible flag.
constexpr std::uint32_t kInvisibleFlagVersion = 4;

// One switch for all views, read by eraseLine at each call.
bool erasing = true;

// The part along/length of the way from one value to the other, as a distance and not a position:
// from 0 to 100 with along 25 of length 50 gives 50. The length must not be 0.
std::int32_t interpolate(std::int32_t from, std::int32_t to, std::int32_t along, std::int32_t length) {
    return plotRound(static_cast<double>(to - from) * along / length);
}

/// United pairwise, so that each rectangle takes part in few unions however many there are.
gfx::Region unionOf(const std::vector<gfx::Rect>& rects) {
    std::vector<gfx::Region> parts(rects.begin(), rects.end());
    // Each round halves the list and carries an odd last part over, so five parts become three,
    // then two, then one.
    while (parts.size() > 1) {
        std::vector<gfx::Region> merged;
        merged.reserve(parts.size() / 2 + 1);
        for (std::size_t i = 0; i + 1 < parts.size(); i += 2) merged.push_back(parts[i] | parts[i + 1]);
        if (parts.size() % 2 == 1) merged.push_back(std::move(parts.back()));
        parts = std::move(merged);
    }
    return parts.empty() ? gfx::Region() : std::move(parts.front());
}

} // namespace

gfx::Color plotColour(PlotColour colour) {
    switch (colour) {
    case PlotColour::Blue: return gfx::Color::fromRgb(0x0000FF);
    case PlotColour::Red: return gfx::Color::fromRgb(0xFF0000);
    case PlotColour::Green: return gfx::Color::fromRgb(0x00A000);
    case PlotColour::Cyan: return gfx::Color::fromRgb(0x00C0C0);
    // A stored code outside the enumeration also draws black.
    default: return gfx::kBlack;
    }
}

void setPlotErasing(bool on) {
    erasing = on;
}

bool plotErasing() {
    return erasing;
}

std::int32_t clampPixel(double value) {
    // The comparisons are negated so that a NaN, which compares false with everything, is caught
    // by the first one and becomes 32000 instead of reaching the cast.
    if (!(value < kPixelLimit)) return static_cast<std::int32_t>(kPixelLimit);
    if (!(value > -kPixelLimit)) return -static_cast<std::int32_t>(kPixelLimit);
    return static_cast<std::int32_t>(value);
}

PlotView::PlotView()
    : frame_(gfx::Rect::at({}, {kDefaultFrameSide, kDefaultFrameSide})), plotArea_(frame_), axesArea_(frame_),
      reservedText_("2"), labelPointSize_(kDefaultLabelPointSize) {}

PlotView::PlotView(PlotStreamReader& stream) : PlotView() {
    // Positions are stored vertical first: y before x, height before width. The order must match
    // write.
    const std::int16_t y = stream.i16();
    const std::int16_t x = stream.i16();
    const std::int16_t height = stream.i16();
    const std::int16_t width = stream.i16();
    frame_ = gfx::Rect::at({x, y}, {width, height});
    plotArea_ = axesArea_ = frame_;
    reservedText_ = stream.string();
    labelPointSize_ = stream.u8();
    // The word is read whatever the version, to keep the stream in step, but counts as the flag
    // only from version 4 on.
    const std::int16_t flag = stream.i16();
    invisible_ = plotStreamVersion >= kInvisibleFlagVersion && flag != 0;
}

PlotView::~PlotView() = default;

void PlotView::write(PlotStreamWriter& stream) const {
    stream.i16(frame_.top);
    stream.i16(frame_.left);
    stream.i16(frame_.height());
    stream.i16(frame_.width());
    stream.string(reservedText_);
    stream.u8(static_cast<std::uint8_t>(labelPointSize_));
    stream.i16(invisible_ ? 1 : 0);
}

void PlotView::addSize(std::uint32_t& total) const {
    // Eleven bytes besides the string: four frame words make 8, the label size 1 and the flag word
    // 2. A field added to write must be added here too.
    total += streamStringSize(reservedText_) + 11;
}

// The frame must be set before a derived layout narrows the areas, because setPlotArea cuts its
// argument to the frame.
void PlotView::layout(gfx::Point frameOrigin, gfx::Size frameSize) {
    frame_ = gfx::Rect::at(frameOrigin, frameSize);
    plotArea_ = axesArea_ = frame_;
}

void PlotView::invalidateCanvas() const {
    if (canvas_) canvas_->invalidate();
}

void PlotView::setScale(double xScale, double yScale) {
    xScale_ = xScale;
    yScale_ = yScale;
}

bool PlotView::beginDrawing(gfx::Color fore, gfx::Size pen, int dashLength, const gfx::Pattern& pattern,
                            int sampleDensity) {
    // Ends whatever shading an earlier drawing left over, before the canvas begins the new one and
    // the pattern changes.
    flushShading();
    if (!canvas_ || !canvas_->begin(plotArea_)) return false;
    sampleDensity_ = sampleDensity;
    dashPhase_ = 0;
    dashLength_ = dashLength;
    setDrawingStyle(fore, pen, pattern);
    return true;
}

void PlotView::endDrawing() {
    // Lifting the pen lets a derived view draw the piece of curve it still holds back. This and
    // the shading must come before the canvas ends, since neither is painted once it has stopped
    // drawing.
    moveTo({});
    flushShading();
    if (canvas_) canvas_->end();
}

void PlotView::setDrawingStyle(gfx::Color fore, gfx::Size pen, const gfx::Pattern& pattern) {
    // Gathered spans take the pattern in force when they are painted, so they must go out before
    // the new pattern replaces theirs.
    flushShading();
    if (!canvas_) return;
    // Paper gets a white background colour, while other canvases get none.
    canvas_->setColours(fore, canvas_->isPaper() ? std::optional(gfx::kWhite) : std::nullopt);
    canvas_->setPenSize(pen);
    // The canvas itself stays on the solid pattern for lines; the given pattern is kept aside for
    // shading.
    canvas_->setPattern(gfx::kSolidPattern);
    fillPattern_ = pattern;
}

// Clips against left and right with the ends ordered by x, then against top and bottom with them
// ordered by y. With the left edge at 10, a line from (0,0) to (100,100) starts at (11,11)
// instead. The strict comparison on the far end means the two coordinates differ, so the
// interpolation cannot divide by 0.
void PlotView::drawClippedLine(gfx::Point first, gfx::Point second) {
    if (!canvas_) return;
    const gfx::Rect& area = plotArea_;
    bool exchanged = false;
    const auto order = [&](bool wrongWay) {
        if (!wrongWay) return;
        std::swap(first, second);
        exchanged = true;
    };
    order(second.x < first.x);
    const std::int32_t left = area.left;
    if (first.x <= left && left < second.x)
        first = {left + 1, first.y + interpolate(first.y, second.y, left - first.x + 1, second.x - first.x)};
    const std::int32_t right = area.right;
    if (first.x <= right && right < second.x)
        second = {right - 1, second.y - interpolate(first.y, second.y, second.x - right + 1, second.x - first.x)};
    order(second.y < first.y);
    const std::int32_t top = area.top;
    if (first.y <= top && top < second.y)
        first = {first.x + interpolate(first.x, second.x, top - first.y + 1, second.y - first.y), top + 1};
    const std::int32_t bottom = area.bottom;
    if (first.y <= bottom && bottom < second.y)
        second = {second.x - interpolate(first.x, second.x, second.y - bottom + 1, second.y - first.y), bottom - 1};
    // A line wholly outside is not moved by the clipping and is dropped here. An end on the left
    // or top edge fails, one on the right or bottom edge passes.
    const auto inside = [&](gfx::Point p) {
        return area.left < p.x && p.x <= area.right && area.top < p.y && p.y <= area.bottom;
    };
    if (!inside(first) || !inside(second)) return;
    // A stored dash style that is no length draws solid.
    if (dashLength_ <= 0) return canvas_->line(first, second);
    // Dashes run from where the line was meant to start.
    exchanged ? drawDashed(second, first) : drawDashed(first, second);
}

// Strokes and gaps are each one dash length long, measured along the line, and dashPhase_ is the
// position within that cycle of two. The caller has made sure that the dash length is above 0,
// which the remainder at the end needs.
void PlotView::drawDashed(gfx::Point from, gfx::Point to) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const int length = plotRound(std::sqrt(dx * dx + dy * dy));
    if (length < 1) return;
    const int d = dashLength_;
    const int w = canvas_->penSize().width;
    const auto at = [&](int k) {
        // Past the end the exact end point is used, so rounding cannot make the last stroke
        // overshoot.
        if (k >= length) return to;
        return gfx::Point{from.x + plotRound(k * dx / length), from.y + plotRound(k * dy / length)};
    };
    // The stroke ends a pen width early because the pen itself covers that much more. With dash
    // length 8 and pen 1, phase 0 gives 0 to 7, then 16 to 23; phase 10 lies in a gap, so the
    // first stroke is 6 to 13.
    int start = dashPhase_ < d ? 0 : 2 * d - dashPhase_;
    int end = dashPhase_ < d ? d - dashPhase_ - w : 3 * d - dashPhase_ - w;
    while (start < length) {
        // A pen wider than what is left of a stroke puts its end before its start, and that stroke
        // is left out.
        if (end >= start) canvas_->line(at(start), at(std::min(end, length)));
        start = end + d + w;
        end += 2 * d;
    }
    // The next line goes on where this one stopped: after 20 pixels from phase 0 with dash length
    // 8, the phase is 4.
    dashPhase_ = (dashPhase_ + length) % (2 * d);
}

void PlotView::eraseLine(const PlotPoint& from, const PlotPoint& to) {
    if (!erasing || !canvas_ || !canvas_->isDrawing()) return;
    const gfx::Point a = plotToPixel(from);
    const gfx::Point b = plotToPixel(to);
    if (a.x == b.x || a.y == b.y) {
        // One pixel wide, both ends included, as a line of the 1 × 1 pen is; gathered into one fill.
        pendingShade_.push_back(
            gfx::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1});
        return;
    }
    // A slanted line cannot join the rectangles, so it is drawn at once in the fill pattern; pen
    // and solid pattern are then put back for the curves that follow.
    const gfx::Size pen = canvas_->penSize();
    canvas_->setPenSize({1, 1});
    canvas_->setPattern(fillPattern_);
    canvas_->line(a, b);
    canvas_->setPattern(gfx::kSolidPattern);
    canvas_->setPenSize(pen);
}

bool PlotView::takeShadingColumn(const PlotValue& x) {
    // The 0 is a mere placeholder, as only the column is used. Just the latest column is
    // remembered, so samples should come in order across.
    const std::int32_t column = plotToPixel({x, PlotValue::finite(0)}).x;
    if (column == lastShadedColumn_) return false;
    lastShadedColumn_ = column;
    return true;
}

void PlotView::flushShading() {
    // Clamped pixels never reach this marker value, so the next column is always taken.
    lastShadedColumn_ = kNoColumn;
    if (pendingShade_.empty()) return;
    // The area of the labels is cut out of the union. Without a canvas that is drawing, the spans
    // are discarded.
    if (canvas_ && canvas_->isDrawing()) canvas_->paintRegion(unionOf(pendingShade_) - clearOfShading_, fillPattern_);
    pendingShade_.clear();
}

void PlotView::drawPlotText(std::u16string_view text, gfx::Point at, TextAnchor horizontal, TextBaseline vertical) {
    if (!canvas_ || text.empty()) return;
    canvas_->setTextSize(labelPointSize_);
    const int width = canvas_->textWidth(text);
    const int height = canvas_->textHeight();
    // Text 20 wide at x 100 starts at 81 for End, so that its last column is 100, at 91 for
    // Centre, and at 100 otherwise.
    const int x = horizontal == TextAnchor::End      ? at.x - width + 1
                  : horizontal == TextAnchor::Centre ? at.x - width / 2 + 1
                                                     : at.x;
    // The canvas is given a baseline. For text 12 high at y 50 it is 54 for Middle and 58 for
    // Hanging.
    const int y = vertical == TextBaseline::Middle    ? at.y + height / 2 - 2
                  : vertical == TextBaseline::Hanging ? at.y + height - 4
                                                      : at.y;
    canvas_->text({x, y}, text);
}

int PlotView::scaleSize(int size) const {
    // The horizontal scale serves for every size, so a marker keeps its proportions when the two
    // scales differ.
    return plotRound(size * xScale_);
}

void PlotView::setPenSize(gfx::Size size) {
    if (canvas_) canvas_->setPenSize(size);
}

gfx::Size PlotView::getPenSize() const {
    return canvas_ ? canvas_->penSize() : gfx::Size{1, 1};
}

gfx::Color PlotView::foregroundColour() const {
    return invisible_ ? kInvisibleGrey : gfx::kBlack;
}

MString PlotView::describe(std::uint32_t) const {
    return {};
}

} // namespace quillet
