/*
 * Lays out and draws a plot with a horizontal and a vertical axis, maps between plot units and
 * pixels, and thins the points of a curve into line segments. The layout sets the origin on which
 * the mapping rests, separately from the crossing point where the axes are drawn, since an origin
 * out of view leaves its axis pinned near an edge. It then derives the grid start, the tick counts
 * and the plot area, so drawing lays out first and paints the grid below axes and titles. Curve
 * points come in through moveTo and lineTo, which hold short straight runs back until flush draws
 * them. The Cartesian and polar kinds add their own grids.
 */
#include "plot/views/TwoAxisPlotView.h"

#include "plot/canvas/PlotCanvas.h"
#include "plot/stream/PlotStream.h"
#include "plot/views/PlotDescription.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace quillet {
namespace {

constexpr std::uint32_t kTitleVersion = 6;
/// How far an axis that cannot cross inside the plot stands from its edge.
constexpr double kPinnedOffset = 12.0;
/// Titles of an axis that starts at the origin move this much towards the plot.
constexpr int kTitleShift = 10;
constexpr int kLargestJump = 999;
// Runs along one row or column shorter than this many pixels are held back by lineTo.
constexpr int kShortStep = 4;
constexpr gfx::Color kPolarGridGrey = gfx::Color::fromRgb(0x808080);

/// Toward zero, and within what pixels can be: a range far out or a stored value that is no number stays drawable.
int trunc(double value) {
    // The limit lies within the range of int, since casting a double beyond that range is
    // undefined.
    constexpr double kLimit = 1e9;
    return std::isnan(value) ? 0 : static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

// Rounds down, where integer division rounds toward zero: -7 by 3 gives -3 and not -2. Origins
// beyond the grid start make negative operands common here.
int floorDiv(int a, int b) {
    return static_cast<int>(std::floor(static_cast<double>(a) / b));
}

/// The steps i, from 0 to `count`, whose positions `start + i * step` lie from `low` up to short of `high`, as the
/// first and one past the last; none when there are none. Steps of no length all stand at `start`: one of them serves.
std::pair<int, int> stepsWithin(int start, int step, int count, int low, int high) {
    // Mirrors the axis to get a positive step. The half-open range is mirrored too: 0 up to 10
    // becomes -9 up to 1, which holds the same pixels negated.
    if (step < 0) return stepsWithin(-start, -step, count, 1 - high, 1 - low);
    if (step == 0) return start >= low && start < high ? std::pair{0, std::min(count, 1)} : std::pair{0, 0};
    // With start 5, step 10, count 20 and the range 0 up to 50, first is 0 and last is 4, which
    // gives the pair 0 and 5 for the positions 5 to 45.
    const double first = std::ceil((static_cast<double>(low) - start) / step);
    const double last = std::floor((static_cast<double>(high) - 1 - start) / step);
    const int from = static_cast<int>(std::clamp(first, 0.0, static_cast<double>(count)));
    const int to = static_cast<int>(std::clamp(last + 1, 0.0, static_cast<double>(count)));
    // A range that misses all steps could put the end before the start; the maximum turns that
    // into an empty pair.
    return {from, std::max(from, to)};
}

double valueOf(const MString& text) {
    const PlotValue value = evaluatePlotValue(text, true);
    // A text without a finite value counts as 0, so the layout always has a number to work with.
    return value.isFinite() ? value.value : 0;
}

bool changesSign(int step, int previous) {
    // A step of 0 on either side is no change of sign.
    return (step < 0 && previous > 0) || (step > 0 && previous < 0);
}

} // namespace

TwoAxisPlotView::TwoAxisPlotView(PlotDialogs dialogs, Background initial)
    : OneAxisPlotView(std::move(dialogs)), background(initial) {}

TwoAxisPlotView::TwoAxisPlotView(PlotStreamReader& stream, PlotDialogs dialogs)
    : OneAxisPlotView(stream, std::move(dialogs)), verticalAxis(PlotAxis::Direction::Vertical, stream),
      background(NoBackground) {
    // The base class and the vertical axis have already read their parts in the initialisers, so
    // the stream stands at the background. The order must match write.
    background = stream.i16();
    reservedByte = stream.u8();
    yLowerText = stream.string();
    yLower = stream.f32();
    yCentreText = stream.string();
    yCentre = stream.f32();
    // Earlier records end before the title, so both members keep their defaults.
    if (plotStreamVersion >= kTitleVersion) {
        yTitle = stream.string();
        yTitleHorizontal = stream.i16() != 0;
    }
}

void TwoAxisPlotView::write(PlotStreamWriter& stream) const {
    OneAxisPlotView::write(stream);
    verticalAxis.write(stream);
    stream.i16(background);
    stream.u8(reservedByte);
    stream.string(yLowerText);
    stream.f32(yLower);
    stream.string(yCentreText);
    stream.f32(yCentre);
    // Written without regard to the version that was read, so a record from here always carries
    // the title.
    stream.string(yTitle);
    stream.i16(yTitleHorizontal);
}

void TwoAxisPlotView::addSize(std::uint32_t& total) const {
    OneAxisPlotView::addSize(total);
    verticalAxis.addSize(total);
    // The background takes 2 bytes, the reserved byte 1, each of the two numbers 4 and the title
    // flag 2. The sum must stay equal to what write puts out.
    total +=
        2 + 1 + streamStringSize(yLowerText) + 4 + streamStringSize(yCentreText) + 4 + streamStringSize(yTitle) + 2;
}

bool TwoAxisPlotView::recomputeValues() {
    yLower = valueOf(yLowerText);
    yCentre = valueOf(yCentreText);
    // The result is kept until the base class has run, so a failing vertical unit does not stop
    // the horizontal values from being evaluated.
    const bool vertical = verticalAxis.updateUnitValue();
    return OneAxisPlotView::recomputeValues() && vertical;
}

void TwoAxisPlotView::setScale(double xScale, double yScale) {
    OneAxisPlotView::setScale(xScale, yScale);
    verticalAxis.setZoom(yScale);
}

void TwoAxisPlotView::setYLowerEndText(const MString& text) {
    yLowerText = text;
    yLower = valueOf(text);
}

void TwoAxisPlotView::setYCentreText(const MString& text) {
    yCentreText = text;
    yCentre = valueOf(text);
}

void TwoAxisPlotView::setAxisPenSize(gfx::Size size) {
    // Both axes share one pen, and draw takes the pen for both from the horizontal axis.
    horizontalAxis.penWidth = verticalAxis.penWidth = size.width;
    horizontalAxis.penHeight = verticalAxis.penHeight = size.height;
}

// Measures the labels after `first` up to and including `last`, at most 999 of them, so that a
// huge stored range cannot stall the layout. Gives 0 without a canvas, with label size 0 or with
// ticks less than a pixel apart.
int TwoAxisPlotView::maxTickLabelWidth(int first, int last) const {
    if (labelPointSize() == 0 || verticalAxis.pixelsPerTick < 1 || !canvas()) return 0;
    canvas()->setTextSize(labelPointSize());
    int widest = 0;
    MString numerator;
    MString denominator;
    for (int k = first + 1; k <= last && k - first < 1000; ++k) {
        verticalAxis.tickLabelText(k, false, false, numerator, denominator);
        widest = std::max(widest, verticalAxis.measureLabel(*canvas(), numerator, denominator).width);
    }
    return widest;
}

// Works in a fixed order: room for titles, origin, vertical pinning and ticks, horizontal pinning
// and ticks, and last the plot area. The horizontal part measures the vertical labels, so it needs
// the vertical tick numbers to be final.
void TwoAxisPlotView::layout(gfx::Point frameOrigin, gfx::Size frameSize) {
    PlotView::layout(frameOrigin, frameSize);
    if (canvas()) canvas()->setTextSize(labelPointSize());
    PlotAxis& hAxis = horizontalAxis;
    PlotAxis& vAxis = verticalAxis;
    const int pptX = hAxis.pixelsPerTick;
    const int pptY = vAxis.pixelsPerTick;
    const double uX = hAxis.unitValue;
    const double uY = vAxis.unitValue;
    const int T = hAxis.penWidth;
    // The margin grows with the pen: 4 for a pen of 1, 6 for a pen of 2.
    const int m = 2 * T + 2;

    const gfx::Size xTitle = measureText(title);
    const gfx::Size yTitleSize = measureText(yTitle);
    // A turned title needs its text width as height, plus 2; a missing title takes no room.
    const int t1 = xTitle.height == 0 ? 0 : titleHorizontal ? xTitle.height : xTitle.width + 2;
    const int t2 = yTitleSize.width == 0 ? 0 : yTitleHorizontal ? yTitleSize.width + 2 : yTitleSize.height;
    int ax = frame().left + t2;
    int ay = frame().top;
    int aw = frame().width() - t2;
    int ah = frame().height() - t1;

    MString numerator;
    MString denominator;
    // Label 1 stands in for the height of all horizontal labels.
    hAxis.tickLabelText(1, false, false, numerator, denominator);
    const int H = canvas() ? hAxis.measureLabel(*canvas(), numerator, denominator).height : 0;
    const bool lowerEnds = rangeMode == LowerEnds;
    int ox = 0;
    int oy = 0;
    if (lowerEnds) {
        // Places zero so that xLower falls one margin inside the left edge. With margin 4, 20
        // pixels per tick, unit 1 and xLower -2, it lies 44 pixels in.
        ox = ax + trunc(m - xLower * pptX / uX);
        const int firstRow = trunc(yLower / uY);
        const int W = maxTickLabelWidth(firstRow, firstRow + trunc(static_cast<double>(ah) / pptY) - 1);
        // Moves the origin right when the vertical labels would not fit beside it. With margin 4,
        // labels 20 wide and xLower 0, the origin at 4 lacks 20 and moves by 20 + 12 to 40 at
        // scale 1. The minimum limits the move for an origin far off to the left.
        if (const int d = (ax + m + W) - ox; d > 0) ox += std::min(d, W + m) + trunc(xScale() * kPinnedOffset);
        // The same for y with the signs turned, as rows grow downwards: a positive yLower puts the
        // origin below the bottom.
        oy = ay + ah + trunc(yLower * pptY / uY - m);
        if (const int d = oy - (ay + ah - H - m); d > 0) oy -= std::min(d, H + m) + trunc(yScale() * kPinnedOffset);
    } else {
        // Puts the centre value in the middle: with width 200, 20 pixels per tick, unit 1 and
        // xCentre 3, zero lies at 100 - 60 = 40.
        ox = trunc(aw / 2 - xCentre * pptX / uX + ax);
        oy = trunc(ah / 2 + yCentre * pptY / uY + ay);
    }
    ox = clampPixel(ox);
    oy = clampPixel(oy);
    // The origin stays where zero really is, even out of view, because the mapping depends on it.
    // From here on only the crossing point is moved.
    setOrigin({ox, oy});
    crossing_ = {ox, oy};
    xOffset_ = yOffset_ = 0;
    int yTop = ay + 2 * m + 2;
    int yLength = lowerEnds && yLower == 0 ? oy - yTop + 2 : ay + ah - yTop - 2 * m - 2;
    int xStart = lowerEnds && xLower == 0 ? ox : ax + 2 * m + 2;
    int xLength = ax + aw - xStart - 2 * m - 2;

    // The horizontal axis and its labels would fall below the bottom. With bottom 200, origin 230,
    // margin 4 and label height 12, r is -46, so the axis is pinned at 184 and the axes area ends
    // 12 above it, at 172.
    if (const int r = (ay + ah) - (oy + m + H); r < 0) {
        crossing_.y += r;
        yOffset_ = trunc(yScale() * -kPinnedOffset);
        ah = crossing_.y + yOffset_ - ay;
        yLength = ay + ah - yTop - 3;
    } else {
        const int labelHeight = vAxis.axisLabel.isEmpty() || !canvas() ? 0 : canvas()->textHeight();
        // The opposite case, an origin above the top: the axis is pinned below the vertical axis's
        // label and the area starts beneath it, keeping its bottom.
        if (const int r2 = oy - (frame().top + 2 * m + 1 + labelHeight); r2 < 0) {
            crossing_.y -= r2;
            yOffset_ = trunc(yScale() * kPinnedOffset);
            const int bottom = ay + ah;
            ay = crossing_.y + yOffset_;
            ah = bottom - ay;
            yTop = ay + hAxis.penHeight / 2 + 3;
            yLength = ay + ah - yTop - 2 * m - 2;
        }
    }
    // The first row at or below yTop that is a whole number of ticks from the origin. With origin
    // 180, yTop 10 and 20 pixels per tick it is 20, and firstTick is 8, the row index at which the
    // origin lies.
    gridStart_.y = oy - floorDiv(oy - yTop, pptY) * pptY;
    vAxis.firstTick = floorDiv(oy - gridStart_.y, pptY);
    // Counts the rows that fit, including the first: length 170 from yTop 10 with the grid
    // starting at 20 gives 160 / 20 + 1 = 9.
    vAxis.tickCount = std::max(trunc(static_cast<double>(yLength - (gridStart_.y - yTop)) / pptY) + 1, 0);
    // The remainder of firstTick by the label spacing, never negative for a positive spacing: 8
    // with spacing 3 gives 2. It keeps the labels counted from the origin.
    vAxis.labelPhase = vAxis.firstTick - floorDiv(vAxis.firstTick, vAxis.labelSpacing) * vAxis.labelSpacing;

    // Room needed to the right of the vertical axis, for whichever axis label asks for more.
    int N = std::max(canvas() ? canvas()->textWidth(hAxis.axisLabel) : 0, m);
    if (canvas()) N = std::max(N, canvas()->textWidth(vAxis.axisLabel) + m + 4);
    // Pins the vertical axis at the right edge, as above for the bottom.
    if (const int r = (ax + aw) - (ox + m + N); r < 0) {
        crossing_.x += r;
        xOffset_ = trunc(xScale() * -kPinnedOffset);
        aw = crossing_.x + xOffset_ - ax;
        xLength = ax + aw - xStart - 3;
    } else if (pptX > 0) {
        // The rows shown carry the numbers firstTick - tickCount + 1 to firstTick, which is just
        // what this call measures.
        const int W = maxTickLabelWidth(vAxis.firstTick - vAxis.tickCount, vAxis.firstTick);
        if (const int r2 = crossing_.x - (ax + W + 2 * T) - 3; r2 < 0) {
            crossing_.x -= r2;
            xOffset_ = trunc(xScale() * kPinnedOffset);
            const int right = ax + aw;
            ax = crossing_.x + xOffset_;
            aw = right - ax;
            xStart = ax + T / 2 + 3;
            xLength = ax + aw - xStart - 2 * m - 2;
        }
    }
    const int q = ox - xStart;
    // The first column, aligned to the origin like the rows: origin 95, start 10 and 20 pixels per
    // tick give 15. Half the pen is taken off here, and the grid drawing adds it back.
    gridStart_.x = xStart + (q - floorDiv(q, pptX) * pptX) - T / 2;
    hAxis.firstTick = floorDiv(ox - gridStart_.x, pptX);
    hAxis.tickCount = std::max(trunc(static_cast<double>(xLength - (gridStart_.x - xStart)) / pptX) + 1, 0);
    hAxis.labelPhase = hAxis.firstTick - floorDiv(hAxis.firstTick, hAxis.labelSpacing) * hAxis.labelSpacing;
    setAxesArea(gfx::Rect::at({ax, ay}, {aw, ah}));

    int px = 0;
    int py = 0;
    int pw = 0;
    int ph = 0;
    if (lowerEnds) {
        px = ax + 2 * m + 2;
        py = ay + 2 * m + 2;
        pw = ax + aw - px - 2 * m - 2;
        ph = ay + ah - py - 2 * m - 2;
        // With no negative x to show, the plot area begins at the vertical axis itself; the width
        // grows by the same amount, so the right edge stays.
        if (xLower >= 0) {
            const int start = crossing_.x + xOffset_;
            pw += px - start;
            px = start;
        }
        if (yLower >= 0) ph = crossing_.y + yOffset_ - py;
    } else {
        // Leaves an inset at each end, except on the side of a pinned axis, where the area's end
        // already keeps its distance. With margin 4 and length 200, the size is 180 without
        // pinning and 190 with it.
        const auto place = [&](int offset, int start, int length, int& position, int& size) {
            position = offset > 0 ? start : start + 2 * m + 2;
            size = offset == 0 ? length - 4 * m - 4 : length - 2 * m - 2;
        };
        place(xOffset_, ax, aw, px, pw);
        place(yOffset_, ay, ah, py, ph);
    }
    // Insets larger than a small frame would make the size negative, so it stops at 0.
    setPlotArea(gfx::Rect::at({px, py}, {std::max(pw, 0), std::max(ph, 0)}));
}

void TwoAxisPlotView::draw() {
    if (!canvas() || (isInvisible() && !showsInvisible())) return;
    // Origin, crossing, grid start and tick counts used below all come from here, at the current
    // scale and text size.
    layout(frame().topLeft(), frame().size());
    PlotCanvas& target = *canvas();
    if (!target.begin(frame())) return;
    target.setColours(foregroundColour());
    target.setTextSize(labelPointSize());
    target.setPenSize({1, 1});
    // Comes before the axes so that they lie on top. It may change the colour, which is set again
    // afterwards.
    drawGrid();
    target.setColours(foregroundColour());
    target.setPattern(gfx::kSolidPattern);
    target.setPenSize({horizontalAxis.penWidth, horizontalAxis.penHeight});
    const bool lowerEnds = rangeMode == LowerEnds;
    const gfx::Rect& area = axesArea();
    // Labels may stand anywhere in the frame: an axis pinned to an edge lies outside the axes area. Dense shading
    // would hide them, so it keeps clear of them.
    gfx::Region labels;
    horizontalAxis.draw(target, {area, origin().x, crossing_.x, crossing_.y, xOffset_, false, lowerEnds && xLower == 0,
                                 frame(), &labels});
    verticalAxis.draw(target, {area, origin().y, crossing_.y, crossing_.x, yOffset_, false, lowerEnds && yLower == 0,
                               frame(), &labels});
    // Both axes must have added their labels by now; the region then holds for the shading of the
    // statements drawn later.
    keepClearOfShading(std::move(labels));
    target.setPenSize({1, 1});
    if (!title.isEmpty()) {
        const gfx::Size size = measureText(title);
        // Applies when the axis sits at the lower edge of the range.
        const int shift = lowerEnds && yLower == 0 ? kTitleShift : 0;
        if (titleHorizontal)
            target.text({area.left + area.width() / 2 - size.width / 2, area.bottom + target.textAscent() - shift},
                        title);
        else
            target.turnedText(gfx::Rect::at({area.left + area.width() / 2 - size.height / 2, area.bottom + 2 - shift},
                                            {size.height, size.width}),
                              title);
    }
    if (!yTitle.isEmpty()) {
        const gfx::Size size = measureText(yTitle);
        const int shift = lowerEnds && xLower == 0 ? kTitleShift : 0;
        if (yTitleHorizontal)
            target.text({frame().left + shift, area.top + area.height() / 2 - size.height / 2 + target.textAscent()},
                        yTitle);
        else
            target.turnedText(gfx::Rect::at({frame().left + shift, area.top + area.height() / 2 - size.width / 2},
                                            {size.height, size.width}),
                              yTitle);
    }
    target.end();
}

// The inverse of plotToPixel, apart from rounding and clamping. With origin 100, 20 pixels per
// tick and unit 0.5, column 140 is x = 1.
PlotPoint TwoAxisPlotView::pixelToPlot(gfx::Point pixel) const {
    const double x =
        static_cast<double>(pixel.x - origin().x) / horizontalAxis.pixelsPerTick * horizontalAxis.unitValue;
    const double y = static_cast<double>(origin().y - pixel.y) / verticalAxis.pixelsPerTick * verticalAxis.unitValue;
    return {PlotValue::finite(x), PlotValue::finite(y)};
}

gfx::Point TwoAxisPlotView::plotToPixel(const PlotPoint& point) const {
    const double fx = horizontalAxis.pixelsPerTick / horizontalAxis.unitValue;
    const double fy = verticalAxis.pixelsPerTick / verticalAxis.unitValue;
    const int px = clampPixel(origin().x + static_cast<double>(plotRound(point.x.value * fx)));
    const int oy = origin().y;
    int py = oy;
    // Rows grow downwards, so plus infinity goes to the top limit and minus infinity to the bottom
    // one. Any other status that is not finite stays on the origin's row.
    switch (point.y.status) {
    case PlotValue::Status::PlusInfinity: py = -32000; break;
    case PlotValue::Status::MinusInfinity: py = 32000; break;
    case PlotValue::Status::Finite:
        // Compared in plot units first, so that a huge value is not rounded to an integer before
        // it is limited.
        if (point.y.value > (oy + 32000) / fy)
            py = -32000;
        else if (point.y.value < (oy - 32000) / fy)
            py = 32000;
        else
            py = clampPixel(oy - static_cast<double>(plotRound(point.y.value * fy)));
        break;
    default: break;
    }
    return {px, py};
}

PlotPoint TwoAxisPlotView::topLeftInPlot(bool ofCanvas) const {
    const gfx::Rect& area = ofCanvas ? frame() : plotArea();
    // One pixel before the area, to match the other corner, whose right and bottom already lie one
    // past the last pixel. The visible range thus covers the edge pixels whole.
    return pixelToPlot({area.left - 1, area.top - 1});
}

PlotPoint TwoAxisPlotView::bottomRightInPlot(bool ofCanvas) const {
    const gfx::Rect& area = ofCanvas ? frame() : plotArea();
    return pixelToPlot({area.right, area.bottom});
}

bool TwoAxisPlotView::beginDrawing(gfx::Color fore, gfx::Size pen, int dashLength, const gfx::Pattern& pattern,
                                   int sampleDensity) {
    // Otherwise the first moveTo would draw a segment left from an earlier drawing.
    penDown_ = false;
    return PlotView::beginDrawing(fore, pen, dashLength, pattern, sampleDensity);
}

void TwoAxisPlotView::moveTo(const PlotPoint& point) {
    // Draws the run that lineTo has held back before its start is forgotten.
    if (penDown_ && !(lastPixel_ == currentPixel_)) flush();
    // A point that is not finite leaves the pen up, so the next lineTo only starts anew.
    penDown_ = point.x.isFinite() && point.y.isFinite();
    lastPixel_ = currentPixel_ = plotToPixel(point);
    previousDx_ = previousDy_ = kNoStep;
}

// Extends the current segment while the curve stays in one row or column and close to its start,
// which saves drawing tiny pieces. From (10,10), the points (11,10) and (12,10) are held back, and
// (14,10) draws one line from (10,10).
void TwoAxisPlotView::lineTo(const PlotPoint& point) {
    if (!penDown_ || !point.x.isFinite() || !point.y.isFinite()) return moveTo(point);
    const gfx::Point previous = currentPixel_;
    currentPixel_ = plotToPixel(point);
    // Leaving both row and column ends the run at once, as the line would no longer be straight
    // along the pixels.
    if (currentPixel_.x != lastPixel_.x && currentPixel_.y != lastPixel_.y) return flush();
    const int dx = currentPixel_.x - lastPixel_.x;
    const int dy = currentPixel_.y - lastPixel_.y;
    if (std::abs(dx) < kShortStep && std::abs(dy) < kShortStep) {
        if (!passesJumpTest()) {
            // Steps back to the last accepted pixel, so that moveTo draws the run up to there and
            // starts again at the new point.
            currentPixel_ = previous;
            moveTo(point);
        }
        return;
    }
    flush();
}

// Tells a real stroke from a leap across a pole by a large turn between two steps. A step of 600
// followed by -500 differs by 1100 and fails; 600 followed by -300 passes. It also stores the step
// for the next test, so a call has an effect beyond its answer.
bool TwoAxisPlotView::passesJumpTest() {
    const int dx = currentPixel_.x - lastPixel_.x;
    const int dy = currentPixel_.y - lastPixel_.y;
    bool passes = true;
    // The first step after the pen is lifted has no step before it to turn back from.
    const bool followsAStep = previousDx_ != kNoStep && previousDy_ != kNoStep;
    if (followsAStep && changesSign(dy, previousDy_) && std::abs(dy - previousDy_) > kLargestJump) passes = false;
    if (followsAStep && changesSign(dx, previousDx_) && std::abs(dx - previousDx_) > kLargestJump) passes = false;
    // The bounds themselves fail, because a coordinate there has been clamped and a line to it
    // would have the wrong slope.
    const auto inside = [](int v) { return v > -32000 && v < 32000; };
    if (!inside(lastPixel_.x) || !inside(lastPixel_.y) || !inside(currentPixel_.x) || !inside(currentPixel_.y))
        passes = false;
    previousDx_ = dx;
    previousDy_ = dy;
    return passes;
}

void TwoAxisPlotView::flush() {
    // A rejected segment is skipped while the pen stays down, so the curve goes on from the new
    // point.
    if (!isCoarseStep() && !passesJumpTest()) {
        lastPixel_ = currentPixel_;
        return;
    }
    // Coarse steps skip the test for turns and are checked against the pixel limits alone.
    if (isCoarseStep()) {
        const auto inside = [](int v) { return v > -32000 && v < 32000; };
        if (!inside(lastPixel_.x) || !inside(lastPixel_.y) || !inside(currentPixel_.x) || !inside(currentPixel_.y)) {
            lastPixel_ = currentPixel_;
            return;
        }
    }
    if (canvas() && canvas()->isDrawing()) drawClippedLine(lastPixel_, currentPixel_);
    lastPixel_ = currentPixel_;
}

MString TwoAxisPlotView::describe(std::uint32_t property) const {
    return describeTwoAxisView(*this, property);
}

CartesianPlot::CartesianPlot(PlotDialogs dialogs) : TwoAxisPlotView(std::move(dialogs), NoBackground) {
    horizontalAxis.axisLabel = "x";
    verticalAxis.axisLabel = "y";
}

void CartesianPlot::drawGrid() {
    PlotCanvas& target = *canvas();
    // Adds back the half pen width that the layout took off, so the columns line up with the
    // origin.
    const int x0 = gridStart_.x + verticalAxis.penWidth / 2;
    const int y0 = gridStart_.y;
    const int pptX = horizontalAxis.pixelsPerTick;
    const int pptY = verticalAxis.pixelsPerTick;
    const int columns = horizontalAxis.tickCount;
    const int rows = verticalAxis.tickCount;
    // Only what falls in the frame is seen: stored axis settings can ask for far more ticks than it shows, and dots
    // for every pair of them would take as long as the two counts multiplied.
    const auto [firstColumn, endColumn] = stepsWithin(x0, pptX, columns, frame().left, frame().right);
    const auto [firstRow, endRow] = stepsWithin(y0, pptY, rows, frame().top, frame().bottom);
    if (background == Dots) {
        // A dot is a line whose two ends are the same pixel.
        for (int i = firstColumn; i < endColumn; ++i)
            for (int j = firstRow; j < endRow; ++j)
                target.line({x0 + i * pptX, y0 + j * pptY}, {x0 + i * pptX, y0 + j * pptY});
    } else if (background == GridLines) {
        // A dotted pen, not a grey pattern: on paper a pattern is as dark as a curve wherever its squares fall.
        const gfx::Pen previous = target.port().pen();
        target.setLineStyle(gfx::LineStyle::Dotted);
        // The column numbered firstTick runs through the origin, where the vertical axis is drawn,
        // so it is left out unless that axis has no pen. Each line spans all rows; only the
        // columns are limited to the frame.
        for (int i = firstColumn; i < endColumn; ++i)
            if (i != horizontalAxis.firstTick || verticalAxis.penWidth == 0)
                target.line({x0 + i * pptX, y0}, {x0 + i * pptX, y0 + pptY * (rows - 1)});
        for (int j = firstRow; j < endRow; ++j)
            if (j != verticalAxis.firstTick || horizontalAxis.penHeight == 0)
                target.line({x0, y0 + j * pptY}, {x0 + pptX * (columns - 1), y0 + j * pptY});
        // The axes are drawn next, and draw does not reset the line style, so they would come out
        // dotted.
        target.port().setPen(previous);
    }
}

PolarPlot::PolarPlot(PlotDialogs dialogs) : TwoAxisPlotView(std::move(dialogs), GridLines) {
    horizontalAxis.axisLabel = "r";
}

void PolarPlot::drawGrid() {
    if (background != GridLines) return;
    PlotCanvas& target = *canvas();
    const int half = verticalAxis.penWidth / 2;
    // The outermost radius is the farther of the two distances from the origin to the grid start.
    const int r = std::max(std::abs(gridStart_.x + half - origin().x), std::abs(gridStart_.y + half - origin().y));
    // At least one pixel, so that each ring is smaller than the last.
    const int pptX = std::max(horizontalAxis.pixelsPerTick, 1);
    const int pptY = std::max(verticalAxis.pixelsPerTick, 1);
    target.setColours(kPolarGridGrey);
    // The extra pixel centres the ring on the origin. With radius 60 and 20 pixels per tick the
    // widths are 121, 81, 41 and 1.
    gfx::Rect ring = gfx::Rect::at({origin().x - r, origin().y - r}, {2 * r + 1, 2 * r + 1});
    for (int guard = 0; ring.width() > 0 && ring.height() > 0 && guard < 2000; ++guard) {
        target.frameOval(ring);
        // Each axis shrinks by its own tick distance, so differing distances give ovals that still
        // pass through the ticks' spacing on both axes. The guard bounds the count when the origin
        // lies far off.
        ring = {ring.left + pptX, ring.top + pptY, ring.right - pptX, ring.bottom - pptY};
    }
}

} // namespace quillet
