/*
 * Stores, scales and measures plots with one horizontal axis, and lays out and draws the number
 * line among them. The range is kept as texts with their computed values; a setter or
 * recomputeValues must run for a new text to count. For a number line, layout turns the range into
 * the origin's pixel, and draw, pixelToPlot and plotToPixel all work from that origin, so layout
 * must come before any conversion. The stream constructor, write and addSize describe the same
 * record and must change together. A plot of an unsupported version is drawn as a framed message.
 */
#include "plot/views/OneAxisPlotView.h"

#include "plot/canvas/PlotCanvas.h"
#include "plot/stream/PlotStream.h"
#include "plot/views/PlotDescription.h"

#include <algorithm>
#include <cmath>

namespace quillet {
namespace {

// Streams from this version on hold the title and its direction; for older ones the two must not
// be read, or the reader would run into what follows.
constexpr std::uint32_t kTitleVersion = 6;
/// Room left of a number line's lowest value in lower-ends mode.
constexpr int kNumberLineLowMargin = 15;
/// A new number line is as high as its line in the middle needs, with the ticks across it and a line of labels
/// below, and as much room above for the marks of its points. A multiple of 3 points, it is stored in 96ths of an
/// inch exactly.
constexpr int kNewNumberLineHeight = 42;

// A text without a finite value counts as 0, so no infinity gets into the layout arithmetic.
double valueOf(const MString& text) {
    const PlotValue value = evaluatePlotValue(text, true);
    return value.isFinite() ? value.value : 0;
}

/// Toward zero, and within what pixels can be: a range far out or a stored value that is no number stays drawable.
int trunc(double value) {
    // The limit fits a 32-bit int. NaN is tested first because clamp would let it through, and
    // converting it to int is undefined.
    constexpr double kLimit = 1e9;
    return std::isnan(value) ? 0 : static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

// Rounds down for negative values too: -1 by 20 gives -1, where integer division gives 0. The tick
// arithmetic in draw relies on this when the origin lies left of the axis start.
int floorDiv(int a, int b) {
    return static_cast<int>(std::floor(static_cast<double>(a) / b));
}

} // namespace

OneAxisPlotView::OneAxisPlotView(PlotDialogs dialogs) : dialogs_(std::move(dialogs)) {}

// The view's base part comes first, then the axis, then the fields in the order in which write
// puts them out. Any mode other than 0 is read as Centred.
OneAxisPlotView::OneAxisPlotView(PlotStreamReader& stream, PlotDialogs dialogs)
    : PlotView(stream), horizontalAxis(PlotAxis::Direction::Horizontal, stream), dialogs_(std::move(dialogs)) {
    rangeMode = stream.i16() == 0 ? LowerEnds : Centred;
    xLowerText = stream.string();
    xLower = stream.f32();
    xCentreText = stream.string();
    xCentre = stream.f32();
    if (plotStreamVersion >= kTitleVersion) {
        title = stream.string();
        titleHorizontal = stream.i16() != 0;
    }
}

// Puts the title out unconditionally, so the stream's version must be at least kTitleVersion for
// it to be read back.
void OneAxisPlotView::write(PlotStreamWriter& stream) const {
    PlotView::write(stream);
    horizontalAxis.write(stream);
    stream.i16(rangeMode);
    stream.string(xLowerText);
    stream.f32(xLower);
    stream.string(xCentreText);
    stream.f32(xCentre);
    stream.string(title);
    stream.i16(titleHorizontal);
}

// Must match write byte for byte: 2 for each i16, 4 for each f32 and the stored size of each
// string.
void OneAxisPlotView::addSize(std::uint32_t& total) const {
    PlotView::addSize(total);
    horizontalAxis.addSize(total);
    total += 2 + streamStringSize(xLowerText) + 4 + streamStringSize(xCentreText) + 4 + streamStringSize(title) + 2;
}

bool OneAxisPlotView::recomputeValues() {
    xLower = valueOf(xLowerText);
    xCentre = valueOf(xCentreText);
    return horizontalAxis.updateUnitValue();
}

void OneAxisPlotView::attachCanvas(PlotCanvas* canvas) {
    PlotView::attachCanvas(canvas);
}

// Labels and axis follow the horizontal factor alone: at 1.5, labels of 12 points become 18.
void OneAxisPlotView::setScale(double xScale, double yScale) {
    PlotView::setScale(xScale, yScale);
    setLabelPointSize(plotRound(labelPointSize() * xScale));
    horizontalAxis.setZoom(xScale);
}

// With a unit value of 1 and 20 pixels per tick, a coarse step is one pixel, 0.05; a fine one at
// density 1 is a tenth of that, 0.005. The clamp also keeps a density of 0 from dividing by zero.
double OneAxisPlotView::stepSize() const {
    const double perPixel = horizontalAxis.unitValue / horizontalAxis.pixelsPerTick;
    return isCoarseStep() ? perPixel : perPixel / std::clamp(sampleDensity(), 1, kFinestSampling) / 10;
}

MString OneAxisPlotView::describe(std::uint32_t property) const {
    return describeOneAxisView(*this, property);
}

void OneAxisPlotView::setLowerEndText(const MString& text) {
    xLowerText = text;
    xLower = valueOf(text);
}

void OneAxisPlotView::setCentreText(const MString& text) {
    xCentreText = text;
    xCentre = valueOf(text);
}

// The text size is set before measuring because the result depends on it. An empty text or a
// missing canvas gives a zero size, which layout takes as no title.
gfx::Size OneAxisPlotView::measureText(const MString& text) const {
    if (text.isEmpty() || !canvas()) return {};
    canvas()->setTextSize(labelPointSize());
    return {canvas()->textWidth(text), canvas()->textHeight()};
}

NumberLinePlot::NumberLinePlot(PlotDialogs dialogs) : OneAxisPlotView(std::move(dialogs)) {
    setFrame(gfx::Rect::at({}, {frame().width(), kNewNumberLineHeight}));
    setPlotArea(frame());
    setAxesArea(frame());
}

NumberLinePlot::NumberLinePlot(PlotStreamReader& stream, PlotDialogs dialogs)
    : OneAxisPlotView(stream, std::move(dialogs)) {}

void NumberLinePlot::layout(gfx::Point frameOrigin, gfx::Size frameSize) {
    PlotView::layout(frameOrigin, frameSize);
    const gfx::Size titleSize = measureText(title);
    // A turned title needs its width as height, plus the 2 pixels that draw leaves above it.
    const int titleRoom = titleSize.height == 0 ? 0 : titleHorizontal ? titleSize.height : titleSize.width + 2;
    const gfx::Rect area{frame().left, frame().top, frame().right, frame().bottom - titleRoom};
    setAxesArea(area);
    setPlotArea(area);
    const PlotAxis& axis = horizontalAxis;
    const int q = axis.penWidth / 2 + 3;
    const int y = area.top + area.height() / 2;
    // In lower-ends mode with the area at 0, q = 3, a lowest value of -2, 20 pixels per tick and a
    // unit value of 1, the origin is 18 + 40 = 58, which puts -2 at pixel 18. In centred mode with
    // a width of 200 and a centre of 1 it is 100 - 20 = 80, which puts 1 at pixel 100.
    const int x = rangeMode == LowerEnds
                      ? trunc(area.left + q + kNumberLineLowMargin - xLower * axis.pixelsPerTick / axis.unitValue)
                      : trunc(area.width() / 2 - xCentre * axis.pixelsPerTick / axis.unitValue + area.left);
    setOrigin({clampPixel(x), y});
}

void NumberLinePlot::draw() {
    if (!canvas()) return;
    // Laid out afresh on each drawing, so that a changed title, range or label size takes effect.
    layout(frame().topLeft(), frame().size());
    if (!canvas()->begin(frame())) return;
    PlotAxis& axis = horizontalAxis;
    canvas()->setPenSize({axis.penWidth, axis.penHeight});
    canvas()->setColours(foregroundColour());
    canvas()->setTextSize(labelPointSize());
    const gfx::Rect& area = axesArea();
    const int q = axis.penWidth / 2 + 3;
    const int ppt = axis.pixelsPerTick;
    const int xStart = area.left + 2 * q + 2;
    const int length = area.right - xStart - 2 * q - 2;
    // Finds the first tick at or after xStart, before the pen's half width is taken off. With
    // xStart 8, the origin at 58 and 20 pixels per tick, r is 50, the remainder 10 and gridStart
    // 18. The origin is then two ticks further on, so firstTick is 2.
    const int r = origin().x - xStart;
    const int gridStart = xStart + (r - floorDiv(r, ppt) * ppt) - axis.penWidth / 2;
    axis.firstTick = floorDiv(origin().x - gridStart, ppt);
    // With length 184 and a grid starting 10 pixels in, 172 / 20 gives 8 whole intervals and so 9
    // ticks.
    axis.tickCount = trunc(static_cast<double>(length - (gridStart - xStart) - 2) / ppt) + 1;
    // The remainder is never negative: a firstTick of -1 with a label spacing of 5 gives 4.
    axis.labelPhase = axis.firstTick - floorDiv(axis.firstTick, axis.labelSpacing) * axis.labelSpacing;
    axis.draw(*canvas(), {area, origin().x, origin().x, origin().y, 0, true, false});
    if (!title.isEmpty()) {
        const gfx::Size size = measureText(title);
        if (titleHorizontal)
            canvas()->text({area.left + area.width() / 2 - size.width / 2, area.bottom + canvas()->textAscent()},
                           title);
        else
            canvas()->turnedText(gfx::Rect::at({area.left + area.width() / 2 - size.height / 2, area.bottom + 2},
                                               {size.height, size.width}),
                                 title);
    }
    canvas()->end();
}

// A number line has no vertical value, so y comes back as minus infinity and the pixel's y is
// ignored.
PlotPoint NumberLinePlot::pixelToPlot(gfx::Point pixel) const {
    const PlotAxis& axis = horizontalAxis;
    return {PlotValue::finite(static_cast<double>(pixel.x - origin().x) / axis.pixelsPerTick * axis.unitValue),
            PlotValue{PlotValue::Status::MinusInfinity}};
}

// Uses x without looking at its status, so the caller must pass a finite one; every point lands on
// the height of the axis.
gfx::Point NumberLinePlot::plotToPixel(const PlotPoint& point) const {
    const PlotAxis& axis = horizontalAxis;
    const double x = origin().x + point.x.value * axis.pixelsPerTick / axis.unitValue;
    return {clampPixel(std::floor(x + kPixelHalfUp)), origin().y};
}

PlotPoint NumberLinePlot::topLeftInPlot(bool ofCanvas) const {
    const gfx::Rect& area = ofCanvas ? frame() : plotArea();
    // Takes the pixel just outside the left edge, so that the span reaches beyond the first
    // visible pixel.
    return pixelToPlot({area.left - 1, 0});
}

PlotPoint NumberLinePlot::bottomRightInPlot(bool ofCanvas) const {
    const gfx::Rect& area = ofCanvas ? frame() : plotArea();
    return pixelToPlot({area.right, 0});
}

void NumberLinePlot::moveTo(const PlotPoint& point) {
    lastPixel_ = plotToPixel(point);
}

// The last pixel moves on even when nothing is being drawn, so a later segment starts from the
// right place.
void NumberLinePlot::lineTo(const PlotPoint& point) {
    currentPixel_ = plotToPixel(point);
    if (canvas() && canvas()->isDrawing()) canvas()->line(lastPixel_, currentPixel_);
    lastPixel_ = currentPixel_;
}

void PlotVersionUnsupportedView::draw() {
    PlotCanvas* target = canvas();
    // A canvas that does not begin must not be ended either, hence the return before any drawing.
    if (!target || !target->begin(frame())) return;
    target->setColours(gfx::kBlack);
    target->frameRect(frame());
    target->setTextSize(labelPointSize());
    const std::u16string_view text = kUnsupportedPlotText;
    const gfx::Point centre = frame().center();
    // Text is placed by its baseline, so half the ascent below the centre puts it in the middle.
    target->text({centre.x - target->textWidth(text) / 2, centre.y + target->textAscent() / 2}, text);
    target->end();
}

} // namespace quillet
