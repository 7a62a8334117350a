/*
 * Draws the lines, curves, polygons, boxes and arcs of a metafile, and fills and strokes its
 * paths. Coordinates are read from the record and taken through the mapping; line, curve, polygon
 * and box records then either add to path_, while one is being traced, or draw on the port with
 * the selected pen and brush. The current position is kept twice, unrounded in current_ and
 * rounded as the port's pen position, and methods that move the port's pen for their own strokes
 * put it back. A call to usePen is followed by resetPen, so that the pen's size does not leak into
 * later drawing.
 */
#include "richtext/metafile/MetaPlayer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillet {
namespace {

using gfx::Point;
using gfx::Rect;

// Indexed by the brush's hatch number, so the order must stay that of the format: 0 is horizontal,
// 2 falling, 5 the diagonal cross.
constexpr gfx::Pattern kHatches[] = {gfx::kHorizontalHatch, gfx::kVerticalHatch, gfx::kFallingHatch,
                                     gfx::kRisingHatch,     gfx::kCrossHatch,    gfx::kDiagonalCrossHatch};

/// An angle in degrees clockwise from twelve o'clock, stretched with the box.
int angleInBox(const Rect& box, Point point) {
    // At least 1, so that a flat box does not divide by zero below.
    const double halfWidth = std::max(1, box.width()) / 2.0;
    const double halfHeight = std::max(1, box.height()) / 2.0;
    // Dividing by the half sizes turns the box into a square. In a box 100 wide and 50 high, its
    // top right corner gives dx = 1 and dy = -1, hence 45 degrees, whatever the box's proportions.
    const double dx = (point.x - (box.left + halfWidth)) / halfWidth;
    const double dy = (point.y - (box.top + halfHeight)) / halfHeight;
    if (dx == 0 && dy == 0) return 0;
    // Passing dx first and -dy second puts zero at the top and lets angles grow clockwise, as y
    // grows downwards. The result lies between -180 and 180.
    const int degrees = static_cast<int>(std::lround(std::atan2(dx, -dy) * 180 / std::numbers::pi));
    // Brings negative angles into 0 to 359: -90, which is nine o'clock, becomes 270.
    return (degrees + 360) % 360;
}

/// Where the ray from the box's centre through `point` meets the ellipse in the box; the centre for the centre.
Point onEllipse(const Rect& box, Point point) {
    const double halfWidth = box.width() / 2.0, halfHeight = box.height() / 2.0;
    const gfx::FinePoint centre{box.left + halfWidth, box.top + halfHeight};
    const double dx = point.x - centre.x, dy = point.y - centre.y;
    // A flat box has no ellipse to meet and the centre has no direction; both would divide by zero
    // below.
    if (halfWidth <= 0 || halfHeight <= 0 || (dx == 0 && dy == 0)) return rtRounded(centre);
    // The factor that brings the point onto the ellipse. For a box of 100 by 50 at the origin and
    // the point (110, 65), dx and dy are 60 and 40, the scaled parts 1.2 and 1.6, their length 2
    // and the reach 0.5, which gives (80, 45).
    const double reach = 1 / std::hypot(dx / halfWidth, dy / halfHeight);
    return rtRounded({centre.x + dx * reach, centre.y + dy * reach});
}

} // namespace

std::vector<gfx::FinePoint> RtMetaPlayer::finePointsAt(const RtMetaRecord& record, std::size_t at, std::size_t count,
                                                       PointWidth width) const {
    const std::size_t pointSize = width == Short ? 4 : 8;
    // Counts whole points, and tests the size first because the unsigned subtraction would wrap.
    // With 50 bytes and points from 28, short points have room for 22 / 4 = 5.
    const std::size_t room = record.bytes.size() > at ? (record.bytes.size() - at) / pointSize : 0;
    // The count comes from the record, so it is cut down before it decides how much memory is
    // reserved.
    count = std::min(count, room);
    std::vector<gfx::FinePoint> points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t point = at + i * pointSize;
        points.push_back(width == Short ? mapping_.fine(record.shortAt(point), record.shortAt(point + 2))
                                        : mapping_.fine(record.signedWord(point), record.signedWord(point + 4)));
    }
    return points;
}

std::vector<gfx::FinePoint> RtMetaPlayer::finePointsOf(const RtMetaRecord& record, PointWidth width) const {
    // The bounds take the 16 bytes from offset 8 and are not read here.
    constexpr std::size_t kCountAt = 24;
    constexpr std::size_t kPointsAt = 28;
    return finePointsAt(record, kPointsAt, record.word(kCountAt), width);
}

std::vector<Point> RtMetaPlayer::pointsOf(const RtMetaRecord& record, PointWidth width) const {
    std::vector<Point> points;
    for (const gfx::FinePoint point : finePointsOf(record, width)) points.push_back(rtRounded(point));
    return points;
}

// Callers test for a null pen first, since this sets a colour and size for any pen. Width 0 is the
// thinnest line, one unit of the port whatever the mapping; other widths are logical and scale
// with it.
void RtMetaPlayer::usePen() {
    port_.setForeColor(selection_.pen.color);
    const std::int32_t width = selection_.pen.width;
    const gfx::Size size = width == 0 ? gfx::Size{1, 1} : scaled({width, width});
    port_.setPenSize(size.width, size.height);
}

void RtMetaPlayer::setCurrent(gfx::FinePoint point) {
    // The unrounded position is kept so that curves and lines that continue from here do not add
    // up rounding errors.
    current_ = point;
    port_.moveTo(rtRounded(point));
}

void RtMetaPlayer::moveTo(const RtMetaRecord& record) {
    const Point to = pointAt(record, 8);
    setCurrent(mapping_.fine(to.x, to.y));
    if (path_) path_->moveTo(current_);
}

void RtMetaPlayer::lineTo(const RtMetaRecord& record) {
    const Point logical = pointAt(record, 8);
    const gfx::FinePoint to = mapping_.fine(logical.x, logical.y);
    // Set before the pen is looked at, because a line with a null pen still counts as one that
    // another pen would have drawn.
    drew_ = true;
    if (path_) {
        // The path uses current_ when no figure is open, as after a closed one, and ignores it
        // otherwise.
        path_->lineTo(to, current_);
        return setCurrent(to);
    }
    if (selection_.pen.isNull()) return setCurrent(to);
    usePen();
    port_.lineTo(rtRounded(to));
    current_ = to;
    resetPen();
}

void RtMetaPlayer::strokeLines(const std::vector<Point>& points, bool fromCurrent) {
    if (points.empty() || selection_.pen.isNull()) return;
    usePen();
    if (!fromCurrent) port_.moveTo(points.front());
    // From the current position the first point is already a line's end; otherwise it is where the
    // pen was just put. The caller that passes fromCurrent must have placed the port's pen.
    for (std::size_t i = fromCurrent ? 0 : 1; i < points.size(); ++i) port_.lineTo(points[i]);
    resetPen();
}

void RtMetaPlayer::polyline(const RtMetaRecord& record, PointWidth width) {
    drew_ = true;
    const std::vector<Point> points = pointsOf(record, width);
    if (points.empty()) return;
    // Added whole, which also ends any open figure: a later line in the path starts a new one at
    // the current position.
    if (path_) return path_->addFigure({points, false});
    // A polyline leaves the current position where it was.
    const Point before = port_.penPosition();
    strokeLines(points, false);
    port_.moveTo(before);
}

void RtMetaPlayer::polylineTo(const RtMetaRecord& record, PointWidth width) {
    drew_ = true;
    const std::vector<gfx::FinePoint> points = finePointsOf(record, width);
    if (points.empty()) return;
    if (path_) {
        for (const gfx::FinePoint point : points) path_->lineTo(point, current_);
    } else {
        std::vector<Point> rounded;
        for (const gfx::FinePoint point : points) rounded.push_back(rtRounded(point));
        // Puts the port's pen where strokeLines expects it for lines from the current position.
        port_.moveTo(rtRounded(current_));
        strokeLines(rounded, true);
    }
    // Done here for both branches, because strokeLines draws and moves nothing with a null pen.
    setCurrent(points.back());
}

void RtMetaPlayer::bezier(const RtMetaRecord& record, PointWidth width, CurveStart start) {
    drew_ = true;
    std::vector<gfx::FinePoint> points = finePointsOf(record, width);
    // With the current position in front, both kinds of record have the same layout: a start, then
    // three points for each curve.
    if (start == FromCurrentPosition) points.insert(points.begin(), current_);
    if (points.size() < 4) return;
    // Points that do not complete a curve are ignored: 9 points make (9 - 1) / 3 = 2 curves, which
    // end at index 6.
    const std::size_t curves = (points.size() - 1) / 3;
    if (path_) {
        if (start == FromFirstPoint) path_->moveTo(points.front());
        for (std::size_t i = 0; i < curves; ++i)
            path_->curveTo(points[3 * i + 1], points[3 * i + 2], points[3 * i + 3], current_);
    } else {
        strokeCurves(points, curves);
    }
    if (start == FromCurrentPosition) setCurrent(points[3 * curves]);
}

void RtMetaPlayer::strokeCurves(const std::vector<gfx::FinePoint>& points, std::size_t curves) {
    if (selection_.pen.isNull()) return;
    const std::int32_t width = selection_.pen.width;
    const gfx::Size pen = width == 0 ? gfx::Size{1, 1} : scaled({width, width});
    // A path's stroke is centred on its line, while the port's pen hangs below and right of it.
    // Half the pen's size makes up the difference: a pen of 4 by 4 shifts the curve by 2 each way.
    const auto hanging = [&](gfx::FinePoint point) {
        return gfx::FinePoint{point.x + pen.width / 2.0, point.y + pen.height / 2.0};
    };
    // A path has a single stroke width, so a pen that scales unevenly takes its larger side.
    gfx::Path path{.strokeWidth = static_cast<double>(std::max(pen.width, pen.height))};
    path.moveTo(hanging(points.front()));
    for (std::size_t i = 0; i < curves; ++i)
        path.curveTo(hanging(points[3 * i + 1]), hanging(points[3 * i + 2]), hanging(points[3 * i + 3]));
    // Puts the port's state back on leaving, so the pen's colour set next does not outlast the
    // curve.
    const gfx::SavedPortState saved{port_};
    port_.setForeColor(selection_.pen.color);
    port_.drawPath(std::move(path));
}

void RtMetaPlayer::polygon(const RtMetaRecord& record, PointWidth width) {
    drew_ = true;
    std::vector<Point> points = pointsOf(record, width);
    if (points.empty()) return;
    if (path_) return path_->addFigure({std::move(points), true});
    // The polygon carries its closing point itself, so a triangle of 3 points becomes 4 unless the
    // record already repeats the first. In a path the closed flag does this instead.
    if (points.back() != points.front()) points.push_back(points.front());
    drawShape(gfx::Polygon{std::move(points)});
}

void RtMetaPlayer::polyPolygon(const RtMetaRecord& record, PointWidth width, Closing closing) {
    constexpr std::size_t kFiguresAt = 24, kTotalAt = 28, kCountsAt = 32;
    drew_ = true;
    const std::size_t figures = record.word(kFiguresAt);
    // The counts must fit in the record: one of 40 bytes has room for (40 - 32) / 4 = 2. Dividing
    // the room, rather than multiplying the count, cannot overflow.
    if (figures == 0 || figures > (record.bytes.size() - std::min(record.bytes.size(), kCountsAt)) / 4) return;
    // The points follow the counts, so with 3 figures they start at 32 + 4 * 3 = 44.
    const std::size_t firstPoint = kCountsAt + 4 * figures;
    const std::vector<gfx::FinePoint> all = finePointsAt(record, firstPoint, record.word(kTotalAt), width);
    RtMetaPath outline;
    std::size_t next = 0;
    for (std::size_t figure = 0; figure < figures && next < all.size(); ++figure) {
        // A figure whose points run out keeps those that are left. A count of 0 gives an empty
        // figure, which addFigure drops.
        const std::size_t count = std::min<std::size_t>(record.word(kCountsAt + 4 * figure), all.size() - next);
        RtMetaPath::Figure points{{}, closing == Closed};
        for (std::size_t i = next; i < next + count; ++i) points.points.push_back(rtRounded(all[i]));
        next += count;
        (path_ ? *path_ : outline).addFigure(std::move(points));
    }
    if (!path_) drawOutline(outline, closing == Closed ? Fill | Stroke : Stroke);
}

void RtMetaPlayer::drawOutline(const RtMetaPath& outline, int use) {
    if (outline.isEmpty()) return;
    if (use & Fill) {
        // One polygon for all figures, so that a figure inside another leaves a hole rather than
        // being painted over.
        const gfx::Shape area = outline.area();
        if (paintsBackground(area)) port_.fill(area, backColor_);
        fillShape(area);
    }
    if ((use & Stroke) && !selection_.pen.isNull()) {
        usePen();
        for (const RtMetaPath::Figure& figure : outline.figures()) {
            // Figures hold at least one point, as moveTo adds one and addFigure refuses empty
            // ones, so front() needs no test.
            port_.moveTo(figure.points.front());
            for (const Point point : figure.points) port_.lineTo(point);
            // Filling closes each figure, so when the same use also strokes, open figures get
            // their closing line too.
            if (figure.closed || (use & Fill)) port_.lineTo(figure.points.front());
        }
    }
    resetPen();
    port_.moveTo(rtRounded(current_));
}

// Both forms come as functions, so that just the one needed is worked out.
template <class Shape, class Outline>
void RtMetaPlayer::drawBox(Shape shape, Outline outline) {
    drew_ = true;
    if (!path_ && mapping_.keepsAxes()) return drawShape(shape());
    RtMetaPath::Figure figure = outline();
    if (path_) return path_->addFigure(std::move(figure));
    RtMetaPath turned;
    turned.addFigure(std::move(figure));
    drawOutline(turned, Fill | Stroke);
}

void RtMetaPlayer::rectangle(const RtMetaRecord& record) {
    drawBox([&] { return gfx::Shape{rectAt(record, 8)}; },
            [&] { return rtRectangleFigure(mapping_, boxAt(record, 8)); });
}

void RtMetaPlayer::ellipse(const RtMetaRecord& record) {
    drawBox([&] { return gfx::Shape{gfx::Oval{rectAt(record, 8)}}; },
            [&] { return rtEllipseFigure(mapping_, boxAt(record, 8)); });
}

void RtMetaPlayer::roundRect(const RtMetaRecord& record) {
    // Kept in logical units: the upright shape scales it, while the outline takes it as it is and
    // maps its points afterwards.
    const Point corner = pointAt(record, 24);
    drawBox(
        [&] {
            return gfx::Shape{gfx::RoundRect{rectAt(record, 8), scaled(corner)}};
        },
        [&] { return rtRoundRectFigure(mapping_, boxAt(record, 8), corner); });
}

void RtMetaPlayer::endPath() {
    if (!path_) return;
    closedPath_ = std::move(*path_);
    // Moving the path out leaves path_ still holding a value, so without the reset later shapes
    // would go on being added to it.
    path_.reset();
}

void RtMetaPlayer::usePath(int use) {
    drew_ = true;
    // A path used without an EMR_ENDPATH is ended first; otherwise the previous finished path
    // would be drawn.
    if (path_) endPath();
    drawOutline(closedPath_, use);
    // A path is used once; a second use finds it empty and drawOutline returns at once.
    closedPath_ = {};
}

bool RtMetaPlayer::paintsBackground(const gfx::Shape& shape) const {
    const std::uint16_t brush = selection_.brush.style;
    const bool penDashed = selection_.pen.style != RtMetaPen::Solid && !selection_.pen.isNull();
    const bool opaque = backgroundMode_ == Opaque;
    // Rectangles follow a rule of their own: a dashed pen brings the background even in
    // transparent mode, but a null brush keeps it away. Other shapes need opaque mode, and there a
    // dashed pen is enough even with a null brush. A turned rectangle arrives as a polygon and
    // follows the second rule.
    if (std::holds_alternative<Rect>(shape))
        return brush != RtMetaBrush::Null &&
               ((opaque && (brush == RtMetaBrush::Hatched || brush == RtMetaBrush::Pattern)) || penDashed);
    const bool patterned = std::holds_alternative<gfx::Arc>(shape)
                               ? brush == RtMetaBrush::Hatched
                               : brush == RtMetaBrush::Hatched || brush == RtMetaBrush::Pattern;
    return opaque && (patterned || penDashed);
}

void RtMetaPlayer::fillShape(const gfx::Shape& shape) {
    const RtMetaBrush& brush = selection_.brush;
    // The hatch fills below pass no colour, so the port's two colours must be set before them.
    port_.setForeColor(brush.color);
    port_.setBackColor(backColor_);
    switch (brush.style) {
    case RtMetaBrush::Solid: port_.fill(shape, brush.color); break;
    case RtMetaBrush::Hatched:
        // Hatch numbers from 6 up lie outside the table and paint nothing.
        if (brush.hatch < std::size(kHatches)) port_.fill(shape, kHatches[brush.hatch]);
        break;
    case RtMetaBrush::Pattern: port_.fill(shape, brush.pattern); break;
    default: break;
    }
}

void RtMetaPlayer::drawShape(const gfx::Shape& shape) {
    // The order matters: background first, then the brush, then the frame on top of both.
    if (paintsBackground(shape)) port_.fill(shape, backColor_);
    fillShape(shape);
    if (!selection_.pen.isNull()) {
        usePen();
        port_.frame(shape);
    }
    resetPen();
}

std::optional<gfx::Arc> RtMetaPlayer::arcOf(const RtMetaRecord& record, Point& start, Point& end) const {
    const Rect box = rectAt(record, 8);
    start = mapping_.map(pointAt(record, 24));
    end = mapping_.map(pointAt(record, 32));
    const int a = angleInBox(box, start);
    const int b = angleInBox(box, end);
    // Angles are whole degrees, so points that round to the same degree count as coinciding.
    if (a == b) return std::nullopt;
    // Angles grow clockwise, so a counter-clockwise sweep is negative. From 90 to 0 it is -90;
    // from 0 to 90 it goes the long way round, 90 - 0 - 360 = -270. Taking 360 off the start
    // leaves its direction unchanged.
    return gfx::Arc{box, a - 360, a >= b ? b - a : b - a - 360};
}

void RtMetaPlayer::arc(const RtMetaRecord& record) {
    drew_ = true;
    Point start, end;
    const auto shape = arcOf(record, start, end);
    // An arc is just a line, so neither the brush nor the background plays a part.
    if (!shape || selection_.pen.isNull()) return;
    usePen();
    port_.frame(*shape);
    resetPen();
}

void RtMetaPlayer::pie(const RtMetaRecord& record) {
    drew_ = true;
    Point start, end;
    const auto shape = arcOf(record, start, end);
    if (!shape) return;
    if (paintsBackground(*shape)) port_.fill(*shape, backColor_);
    fillShape(*shape);
    if (!selection_.pen.isNull()) {
        usePen();
        port_.frame(*shape);
        // The radials end on the ellipse, wherever the record's points lie on their rays.
        const Point centre = shape->bounds.center();
        // Drawn before resetPen, so that the radials have the same width as the curve.
        port_.drawLine(centre, onEllipse(shape->bounds, start));
        port_.drawLine(centre, onEllipse(shape->bounds, end));
    }
    resetPen();
}

} // namespace quillet
