/*
 * Draws a point as a marker with an optional label, on a plane or, with dimension 1, on a number
 * line. isComplete passes the typed coordinates through the expression hook into the display
 * texts, which pointAt evaluates, so it has to run after an edit and before drawing. draw converts
 * the point to pixels once and hands that centre to drawMarker and drawLabel. The stream
 * constructor, write and addStoredSize share one field order.
 */
#include "plot/statements/PointStatement.h"

#include "calc/expression/ExpressionHook.h"
#include "plot/stream/PlotStream.h"

#include <array>
#include <cmath>

namespace quillet {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::uint32_t kLabelTextVersion = 2;
constexpr std::uint32_t kPolarFlagVersion = 3;
constexpr std::array kMarkerWords{"none", "emptycircle", "filledcircle", "parenthesis", "bracket", "arrow"};
constexpr std::array kDirectionWords{"right", "aboveright", "above", "aboveleft",
                                     "left",  "belowleft",  "below", "belowright"};

MString hooked(MString text) {
    applyExpressionTextHook(text);
    return text;
}

int half(int size) {
    return size / 2;
}

} // namespace

PointStatement::PointStatement(StatementType type, int dimension)
    : ClonedStatement(type), polar(type == StatementType::PolarPoint), dimension_(dimension) {}

PointStatement::PointStatement(PlotStreamReader& stream, StatementType type) : ClonedStatement(stream, type) {
    // Values below 2 become 1 and others 2, so 3 - dimension_ is 2 on a number line and 1 on a
    // plane.
    dimension_ = stream.i16() < 2 ? 1 : 2;
    xText = stream.string();
    xDisplay = stream.string();
    yText = stream.string();
    yDisplay = stream.string();
    // Before version 2 a label was a single Mac Roman byte, with 0 for none; that byte is read
    // even when it is 0, which keeps the following fields aligned.
    if (plotStreamVersion >= kLabelTextVersion)
        labelText = stream.string();
    else if (const std::uint8_t character = stream.u8(); character != 0)
        labelText = MString::fromMacRoman(std::string(1, static_cast<char>(character)));
    labelAngle = stream.i16();
    arrowAngle_ = stream.f32();
    markerStyle = stream.i16();
    labelKind = stream.i16();
    // The version test comes first, so nothing is read from an older record, which has no such
    // field.
    polar = plotStreamVersion >= kPolarFlagVersion && stream.i16() != 0;
}

void PointStatement::write(PlotStreamWriter& stream) const {
    PlotStatement::write(stream);
    stream.i16(dimension_);
    stream.string(xText);
    stream.string(xDisplay);
    stream.string(yText);
    stream.string(yDisplay);
    stream.string(labelText);
    stream.i16(labelAngle);
    stream.f32(arrowAngle_);
    stream.i16(markerStyle);
    stream.i16(labelKind);
    stream.i16(polar);
}

void PointStatement::addStoredSize(std::uint32_t& total) const {
    PlotStatement::addStoredSize(total);
    total += 2 + streamStringSize(xText) + streamStringSize(xDisplay) + streamStringSize(yText) +
             streamStringSize(yDisplay) + streamStringSize(labelText) + 2 + 4 + 2 + 2 + 2;
}

bool PointStatement::isComplete() {
    xDisplay = hooked(xText);
    yDisplay = hooked(yText);
    return !xDisplay.isEmpty() && (dimension_ < 2 || !yDisplay.isEmpty());
}

MString PointStatement::getText() const {
    if (xText.isEmpty()) return {};
    if (markerStyle == NoMarker) return "Label-" + labelText;
    return yText.isEmpty() ? "(" + xText + ")" : "(" + xText + ", " + yText + ")";
}

std::pair<double, double> PointStatement::getXRange(bool) const {
    const double x = evaluatePlotValue(xDisplay, true).value;
    return {x, x};
}

PlotPoint PointStatement::pointAt(double) const {
    const PlotValue first = evaluatePlotValue(xDisplay, true);
    // A number line point without a y text lies at 0 instead of having the empty text evaluated.
    const PlotValue second =
        dimension_ < 2 && yDisplay.isEmpty() ? PlotValue::finite(0) : evaluatePlotValue(yDisplay, true);
    return polar ? polarPoint(first, second) : PlotPoint{first, second};
}

bool PointStatement::equals(const PointStatement& other) const {
    return getColorObject() == other.getColorObject() && xText == other.xText && yText == other.yText &&
           labelAngle == other.labelAngle && labelKind == other.labelKind && markerStyle == other.markerStyle &&
           (labelKind != OwnText || labelText == other.labelText);
}

void PointStatement::setArrowAngle(double radians) {
    // Brings angles of pi or more below pi: 3 pi / 2 becomes -pi / 2. Negative angles are kept.
    // The guard ends the loop for infinite or huge values, which subtraction cannot bring down.
    for (int guard = 0; radians >= kPi && guard < 1000; ++guard) radians -= 2 * kPi;
    arrowAngle_ = radians;
}

// Before scaling, a plane point gives (2 + 5) / 2 = 3 and a number line point (4 + 5) / 2 = 4;
// markers other than circles count as 0.
int PointStatement::markerRadius() const {
    if (markerStyle != EmptyCircle && markerStyle != FilledCircle) return 0;
    const int weight = plot() ? plot()->scaleSize(3 - dimension_) : 3 - dimension_;
    return (2 * weight + 5) / 2;
}

MString PointStatement::getAttribute(AttributeTag tag) const {
    switch (tag) {
    case AttributeTag::TypeWord: return dimension_ < 2 ? "nlpoint" : "fpoint";
    case AttributeTag::PointX: return evaluatePlotValue(xDisplay, true).isFinite() ? xText : MString();
    case AttributeTag::PointY: return yText.isEmpty() ? MString("0") : yText;
    case AttributeTag::Marker:
        return markerStyle >= 0 && markerStyle < 6 ? MString(kMarkerWords[static_cast<std::size_t>(markerStyle)])
                                                   : MString();
    case AttributeTag::LabelDirection:
        // 135 / 45 = 3 picks aboveleft. Angles outside 0 to 359 or between the eight directions
        // give an empty text, though drawLabel accepts them.
        return labelAngle >= 0 && labelAngle < 360 && labelAngle % 45 == 0
                   ? MString(kDirectionWords[static_cast<std::size_t>(labelAngle / 45)])
                   : MString();
    case AttributeTag::PointReserved: return "0";
    case AttributeTag::PointLabel:
        return labelKind == Coordinates ? getText() : labelKind == OwnText ? labelText : MString();
    default: return PlotStatement::getAttribute(tag);
    }
}

void PointStatement::draw() {
    PlotView* view = plot();
    if (!shown || !view) return;
    PlotPoint point = pointAt(0);
    if (point.x.status == PlotValue::Status::Undefined || point.y.status == PlotValue::Status::Undefined) return;
    const int weight = view->scaleSize(3 - dimension_);
    // A point at infinity in x is brought to the visible range, so its marker can still be drawn.
    if (!point.x.isFinite()) clampToBox(point, view->visibleRange());
    const gfx::Pattern& fill = markerStyle == FilledCircle ? gfx::kSolidPattern : gfx::kEmptyPattern;
    if (!view->beginDrawing(getColorObject(), {1, 1}, dashStyle, fill, 0)) return;
    // drawMarker changes the pen, so the size in force after beginDrawing is kept here and
    // restored before the label.
    const gfx::Size pen = view->getPenSize();
    const gfx::Point centre = view->plotToPixel(point);
    drawMarker(*view, centre, weight);
    view->setPenSize(pen);
    drawLabel(*view, centre, weight);
    view->endDrawing();
}

void PointStatement::drawMarker(PlotView& view, gfx::Point c, int weight) const {
    PlotCanvas& canvas = *view.canvas();
    const double a = arrowAngle_;
    switch (markerStyle) {
    case EmptyCircle:
    case FilledCircle: {
        const int d = view.scaleSize(2 * (3 - dimension_) + 5);
        const gfx::Rect box = gfx::Rect::at({c.x - half(d), c.y - half(d)}, {d, d});
        if (markerStyle == FilledCircle) {
            canvas.setPattern(gfx::kSolidPattern);
            canvas.paintOval(box);
        } else {
            // An open circle stands for a missing point: nothing shows through it.
            const gfx::Color ink = canvas.foreColour();
            canvas.setColours(gfx::kWhite);
            canvas.paintOval(box);
            canvas.setColours(ink);
        }
        canvas.setPenSize({weight, weight});
        canvas.frameOval(box);
        break;
    }
    case Parenthesis: {
        canvas.setPenSize({weight, weight});
        const int d = view.scaleSize(2 * (3 - dimension_) + 25);
        const int r = half(d);
        // Places the circle so that its edge in direction a meets the centre point. For a = 0 the
        // box ends at c.x, and the arc from 60 to 120 degrees looks like a closing parenthesis.
        const gfx::Point corner{c.x - static_cast<int>(r * std::cos(a) + r),
                                c.y - static_cast<int>(r * std::sin(a) + r)};
        // Arc angles run clockwise from twelve o'clock; the direction a runs from three o'clock with y downwards.
        const int degrees = static_cast<int>(std::lround(a * 180 / 3.1415)) + 90;
        canvas.frameArc(gfx::Rect::at(corner, {d, d}), degrees - 30, 60);
        break;
    }
    case Bracket: {
        canvas.setPenSize({weight, weight});
        const int s = view.scaleSize(2 * (3 - dimension_) + 4);
        const int h = half(s);
        // Half extents of the spine: a = 0 gives u = 0 and v = h, a vertical line; a quarter turn
        // gives a horizontal one.
        const int u = std::abs(plotRound(h * std::sin(a)));
        const int v = std::abs(plotRound(h * std::cos(a)));
        gfx::Point from{c.x - u, c.y - v};
        gfx::Point to{c.x + u, c.y + v};
        // On an axis where the spine has no extent, both ends shift by half the pen, so the line
        // stays straight.
        from.x -= half(weight);
        from.y -= half(weight);
        if (u == 0) to.x -= half(weight);
        if (v == 0) to.y -= half(weight);
        const gfx::Point serif{plotRound(h * std::cos(a)), plotRound(h * std::sin(a))};
        canvas.line(from, to);
        // The serifs run against direction a: for a = 0 they point left, forming a closing
        // bracket.
        canvas.line(from, from - serif);
        canvas.line(to, to - serif);
        break;
    }
    case Arrow: {
        const int length = view.scaleSize(8);
        const gfx::Rect& frame = view.frame();
        // The passes below step the arrow left one pixel at a time, so the lower limit leaves
        // weight - 1 pixels for the tip to stay inside the frame.
        gfx::Point tip{std::clamp(c.x, frame.left + weight - 1, frame.right), c.y};
        // Adds 45 degrees in radians. For a = 0 the two strokes run back to the upper and lower
        // left, so the arrow points right.
        const double b = a + 45.0 / 57.2958;
        gfx::Point p{tip.x - plotRound(length * std::sin(b)), tip.y - plotRound(length * std::cos(b))};
        canvas.setPenSize({1, 1});
        for (int pass = 0; pass < std::max(weight, 1); ++pass) {
            const gfx::Point mirrored{p.x, 2 * tip.y - p.y};
            canvas.line(tip, p);
            canvas.line(tip, mirrored);
            tip.x -= 1;
            p.x -= 1;
        }
        break;
    }
    default: break;
    }
}

void PointStatement::drawLabel(PlotView& view, gfx::Point c, int weight) const {
    MString text;
    if (labelKind == OwnText)
        text = labelText;
    else if (labelKind == Coordinates)
        text = yDisplay.isEmpty() ? "(" + xDisplay + ")" : "(" + xDisplay + ", " + yDisplay + ")";
    // Label kinds other than the two above leave the text empty, and nothing is drawn.
    if (text.isEmpty()) return;
    const int d = 2 * weight + 4;
    const double a = labelAngle * 3.14 / 180;
    // The sine is subtracted because pixel rows grow downwards, so 90 puts the label above the
    // point.
    const gfx::Point anchor{c.x + static_cast<int>(d * std::cos(a)), c.y - static_cast<int>(d * std::sin(a))};
    // The remainder keeps its sign in C++, so 360 is added before the second one: -45 becomes 315.
    const int angle = ((labelAngle % 360) + 360) % 360;
    // The text grows away from the marker: at 0 it starts at the anchor, at 180 it ends there.
    // Angles off the eight directions are centred both ways.
    const TextAnchor horizontal = angle == 0 || angle == 45 || angle == 315      ? TextAnchor::Start
                                  : angle == 135 || angle == 180 || angle == 225 ? TextAnchor::End
                                                                                 : TextAnchor::Centre;
    const TextBaseline vertical = angle == 45 || angle == 90 || angle == 135     ? TextBaseline::Baseline
                                  : angle == 225 || angle == 270 || angle == 315 ? TextBaseline::Hanging
                                                                                 : TextBaseline::Middle;
    view.drawPlotText(text, anchor, horizontal, vertical);
}

} // namespace quillet
