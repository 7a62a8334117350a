/*
 * Draws lines, borders and filled shapes with a canvas's painter. Control enters at drawLine,
 * frameShape or fillShape; the last two let std::visit pick the overload for the shape's kind.
 * Rectangles, regions and lines along an axis end up as filled boxes, while curves, filled
 * polygons and slanted lines reach the painter as paths. Pen size and line style come from the
 * canvas's state, and nothing is remembered here between calls.
 */
#include "platform/gfx/marks/Canvas.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillet::gfx {
namespace {

constexpr int kFullTurn = 360;

/// In pen widths.
struct Dashes {
    double on;
    double off;
};

// Styles other than Dashed get the one-to-one pattern, Solid too, so callers rule out Solid first.
Dashes dashesOf(LineStyle style) {
    return style == LineStyle::Dashed ? Dashes{4, 3} : Dashes{1, 1};
}

bool draws(const Pen& pen) {
    return pen.size.width > 0 && pen.size.height > 0;
}

void fillBox(const Canvas& canvas, const QRectF& box, const QBrush& brush) {
    if (box.isEmpty()) return;
    if (canvas.map.pixels) {
        canvas.painter.fillRect(box.toRect() & canvas.painter.window(), brush);
    } else {
        canvas.painter.fillRect(box, brush);
    }
}

void stroke(const Canvas& canvas, const QPainterPath& path) {
    const Pen& pen = canvas.state.pen;
    const QSizeF size = canvas.map.penSize(pen.size);
    QPen qtPen{canvas.take(penInk(canvas.state)), (size.width() + size.height()) / 2, Qt::SolidLine, Qt::RoundCap,
               Qt::RoundJoin};
    if (pen.style != LineStyle::Solid) {
        const Dashes dashes = dashesOf(pen.style);
        qtPen.setDashPattern({dashes.on, dashes.off});
        // Round caps would lengthen each dash by half a pen width at both ends and close the gaps
        // of a one-to-one pattern.
        qtPen.setCapStyle(Qt::FlatCap);
    }
    canvas.stroke(path, qtPen);
}

/// A horizontal or vertical line, given as the box that the pen sweeps.
void drawRule(const Canvas& canvas, const QRectF& box, bool horizontal) {
    const QBrush brush = canvas.take(penInk(canvas.state));
    if (canvas.state.pen.style == LineStyle::Solid) return fillBox(canvas, box, brush);

    const Dashes dashes = dashesOf(canvas.state.pen.style);
    // The floor keeps the period above zero, without which the loop below would never advance.
    const double thickness = std::max(horizontal ? box.height() : box.width(), 0.1);
    const double period = (dashes.on + dashes.off) * thickness;
    const QRectF shown = box & QRectF{canvas.painter.window()};
    const double start = horizontal ? box.left() : box.top();
    const double first = horizontal ? shown.left() : shown.top();
    const double end = horizontal ? shown.right() : shown.bottom();
    // Starts at the last period boundary at or before the visible part, so the pattern stays tied
    // to the rule's own start however much is cut off. With a start of 10, thickness 2 and dashes
    // of 4 and 3, the period is 14; if the window begins at 100, the first dash starts at 100 - 6
    // = 94.
    for (double at = first - std::fmod(first - start, period); at < end && !shown.isEmpty(); at += period) {
        const double length = std::min(dashes.on * thickness, end - at);
        fillBox(canvas,
                horizontal ? QRectF{at, box.top(), length, box.height()} : QRectF{box.left(), at, box.width(), length},
                brush);
    }
}

QRectF insetBy(const QRectF& box, QSizeF by) {
    return box.adjusted(by.width(), by.height(), -by.width(), -by.height());
}

// Each curved shape as a path in `box`, its corners tightened by the `inset` that the box has from its bounds.

QPainterPath outline(const Mapping&, const Oval&, const QRectF& box, QSizeF) {
    QPainterPath path;
    path.addEllipse(box);
    return path;
}

QPainterPath outline(const Mapping& map, const RoundRect& shape, const QRectF& box, QSizeF inset) {
    QPainterPath path;
    // The corner holds full diameters, hence the halving. Taking off the inset keeps inner and
    // outer curves concentric: a radius of 8 becomes 5 inside a pen of 3, and a pen wider than the
    // radius leaves a square corner.
    path.addRoundedRect(box, std::max(shape.corner.width * map.scaleX / 2 - inset.width(), 0.0),
                        std::max(shape.corner.height * map.scaleY / 2 - inset.height(), 0.0));
    return path;
}

/// Qt's angles run anticlockwise from three o'clock.
double qtStart(const Arc& arc) {
    // Arc angles run clockwise from twelve o'clock: 0 becomes 90, and 90 becomes 0.
    return 90 - arc.startAngle % kFullTurn;
}
double qtSweep(const Arc& arc) {
    return -std::clamp(arc.sweepAngle, -kFullTurn, kFullTurn);
}

template <class Curved>
void frame(const Canvas& canvas, const Curved& shape) {
    const QRectF box = canvas.map.snapped(shape.bounds);
    if (box.isEmpty()) return;
    const QSizeF pen = canvas.map.penSize(canvas.state.pen.size);
    const QRectF hole = insetBy(box, pen);
    if (canvas.state.pen.style != LineStyle::Solid && !hole.isEmpty()) {
        // A pen centred half its size inside the box sweeps the same band that a solid frame
        // fills.
        return stroke(canvas, outline(canvas.map, shape, insetBy(box, pen / 2), pen / 2));
    }
    // The path keeps Qt's default odd-even rule, so the inner outline cuts a hole. A pen that
    // leaves no hole fills the whole shape, whatever the line style.
    QPainterPath ring = outline(canvas.map, shape, box, {0, 0});
    if (!hole.isEmpty()) ring.addPath(outline(canvas.map, shape, hole, pen));
    canvas.painter.fillPath(ring, canvas.take(penInk(canvas.state)));
}

void frame(const Canvas& canvas, const Rect& rect) {
    const QRectF box = canvas.map.snapped(rect);
    if (box.isEmpty()) return;
    const QRectF hole = insetBy(box, canvas.map.penSize(canvas.state.pen.size));
    if (hole.isEmpty()) return fillBox(canvas, box, canvas.take(penInk(canvas.state)));
    // Top and bottom take the corners, and the sides run only between them, so no spot is painted
    // twice, which would show with an ink that inverts.
    drawRule(canvas, {box.topLeft(), QPointF{box.right(), hole.top()}}, true);
    drawRule(canvas, {QPointF{box.left(), hole.bottom()}, box.bottomRight()}, true);
    drawRule(canvas, {QPointF{box.left(), hole.top()}, hole.bottomLeft()}, false);
    drawRule(canvas, {hole.topRight(), QPointF{box.right(), hole.bottom()}}, false);
}

void frame(const Canvas& canvas, const Arc& arc) {
    const QRectF box = insetBy(canvas.map.snapped(arc.bounds), canvas.map.penSize(canvas.state.pen.size) / 2);
    // A box of zero width or height may still be drawn; a negative one means that the pen is
    // larger than the bounds.
    if (box.width() < 0 || box.height() < 0 || arc.sweepAngle == 0) return;
    QPainterPath path;
    path.arcMoveTo(box, qtStart(arc));
    path.arcTo(box, qtStart(arc), qtSweep(arc));
    stroke(canvas, path);
}

// Joins successive points only: the edge back to the first is drawn only if the points repeat it.
// Fewer than two points draw nothing.
void frame(const Canvas& canvas, const Polygon& polygon) {
    for (std::size_t i = 1; i < polygon.points.size(); ++i) drawLine(canvas, polygon.points[i - 1], polygon.points[i]);
}

void frame(const Canvas& canvas, const Region& region) {
    const Size pen = canvas.state.pen.size;
    // Keeps what stays in the region when shifted a pen's width either way: a span from 0 to 10
    // with a pen of 2 leaves 2 to 8. The vertical step starts from this result, so diagonal shifts
    // count too and inward corners are framed as well.
    Region inside = region & region.translated({pen.width, 0}) & region.translated({-pen.width, 0});
    inside = inside & inside.translated({0, pen.height}) & inside.translated({0, -pen.height});
    fillShape(canvas, region - inside, penInk(canvas.state));
}

template <class Curved>
void fill(const Canvas& canvas, const Curved& shape, const QBrush& brush) {
    const QRectF box = canvas.map.snapped(shape.bounds);
    if (!box.isEmpty()) canvas.painter.fillPath(outline(canvas.map, shape, box, {0, 0}), brush);
}

void fill(const Canvas& canvas, const Rect& rect, const QBrush& brush) {
    fillBox(canvas, canvas.map.snapped(rect), brush);
}

void fill(const Canvas& canvas, const Region& region, const QBrush& brush) {
    for (const Rect& rect : region.rects()) fill(canvas, rect, brush);
}

void fill(const Canvas& canvas, const Arc& arc, const QBrush& brush) {
    const QRectF box = canvas.map.snapped(arc.bounds);
    // Starting at the centre makes arcTo add the first radius; filling closes the second.
    QPainterPath wedge{box.center()};
    wedge.arcTo(box, qtStart(arc), qtSweep(arc));
    canvas.painter.fillPath(wedge, brush);
}

void fill(const Canvas& canvas, const Polygon& polygon, const QBrush& brush) {
    QPolygonF corners;
    for (const Point point : polygon.points) corners << canvas.map.snapped(point.x, point.y);
    QPainterPath path;
    // Filling closes the outline by itself, and under the odd-even rule areas that the polygon
    // covers twice stay empty.
    path.addPolygon(corners);
    canvas.painter.fillPath(path, brush);
}

} // namespace

void drawLine(const Canvas& canvas, Point from, Point to) {
    const Pen& pen = canvas.state.pen;
    if (!draws(pen)) return;
    const QSizeF size = canvas.map.penSize(pen.size);
    const QRectF first{canvas.map.snapped(from.x, from.y), size};
    const QRectF last{canvas.map.snapped(to.x, to.y), size};
    // The pen hangs right and down from each point, so the box reaches past the far end: at one
    // pixel to the unit, (10, 20) to (50, 20) with a 2 by 2 pen covers 10 to 52 across and 20 to
    // 22 down. Equal points give a single pen-sized box.
    if (from.x == to.x || from.y == to.y) return drawRule(canvas, first | last, from.y == to.y);

    QPainterPath path{first.center()};
    path.lineTo(last.center());
    stroke(canvas, path);
}

void frameShape(const Canvas& canvas, const Shape& shape) {
    if (draws(canvas.state.pen)) std::visit([&](const auto& kind) { frame(canvas, kind); }, shape);
}

void fillShape(const Canvas& canvas, const Shape& shape, const Ink& ink) {
    // Taken once, so that all rectangles of a region share one brush.
    const QBrush brush = canvas.take(ink);
    std::visit([&](const auto& kind) { fill(canvas, kind, brush); }, shape);
}

} // namespace quillet::gfx
