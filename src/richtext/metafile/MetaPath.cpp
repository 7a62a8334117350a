#include "richtext/metafile/MetaPath.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillet {
namespace {

/// A curve is cut into lines about this long, and never into more than `kMostSteps`.
constexpr double kStepLength = 1.5;
constexpr int kMostSteps = 256;
/// Coordinates stay well within what a region holds.
constexpr double kFarOff = 1 << 24;
/// No region is traced over more rows than a picture could have.
constexpr std::int32_t kMostRows = 1 << 15;

double distance(gfx::FinePoint a, gfx::FinePoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

/// Where the figure's edges cross the line across the picture at `y`, from left to right.
void crossings(const std::vector<gfx::Point>& points, double y, std::vector<double>& xs) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        const gfx::Point a = points[i], b = points[(i + 1) % points.size()];
        if ((a.y <= y) == (b.y <= y)) continue;
        xs.push_back(a.x + (y - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
    }
}

} // namespace

gfx::Point rtRounded(gfx::FinePoint point) {
    const auto round = [](double value) {
        return static_cast<std::int32_t>(std::floor(std::clamp(value, -kFarOff, kFarOff) + 0.5));
    };
    return {round(point.x), round(point.y)};
}

void rtFlattenCurve(gfx::FinePoint from, gfx::FinePoint control1, gfx::FinePoint control2, gfx::FinePoint to,
                    std::vector<gfx::Point>& points) {
    const double length = distance(from, control1) + distance(control1, control2) + distance(control2, to);
    const int steps =
        std::isfinite(length) ? static_cast<int>(std::clamp(length / kStepLength, 1.0, double{kMostSteps})) : 1;
    for (int step = 1; step <= steps; ++step) {
        const double t = static_cast<double>(step) / steps, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        points.push_back(rtRounded({a * from.x + b * control1.x + c * control2.x + d * to.x,
                                    a * from.y + b * control1.y + c * control2.y + d * to.y}));
    }
}

RtMetaPath::Figure& RtMetaPath::open(gfx::FinePoint start) {
    if (!figureOpen_) moveTo(start);
    return figures_.back();
}

void RtMetaPath::moveTo(gfx::FinePoint point) {
    figures_.push_back({{rtRounded(point)}, false});
    figureOpen_ = true;
}

void RtMetaPath::lineTo(gfx::FinePoint point, gfx::FinePoint start) {
    open(start).points.push_back(rtRounded(point));
}

void RtMetaPath::curveTo(gfx::FinePoint control1, gfx::FinePoint control2, gfx::FinePoint end, gfx::FinePoint start) {
    Figure& figure = open(start);
    const gfx::Point last = figure.points.back();
    rtFlattenCurve({double(last.x), double(last.y)}, control1, control2, end, figure.points);
}

void RtMetaPath::close() {
    if (!figureOpen_) return;
    figures_.back().closed = true;
    figureOpen_ = false;
}

void RtMetaPath::addFigure(Figure figure) {
    if (figure.points.empty()) return;
    figures_.push_back(std::move(figure));
    figureOpen_ = false;
}

// Each figure starts and ends at the first point of all: the line there and the line back cancel out under the
// even-odd rule, and so do not show when the polygon is filled.
gfx::Polygon RtMetaPath::area() const {
    gfx::Polygon polygon;
    for (const Figure& figure : figures_) {
        if (figure.points.size() < 2) continue;
        polygon.points.insert(polygon.points.end(), figure.points.begin(), figure.points.end());
        polygon.points.push_back(figure.points.front());
        if (polygon.points.front() != figure.points.front()) polygon.points.push_back(polygon.points.front());
    }
    return polygon;
}

RtMetaPath::Figure rtRectangleFigure(const RtMetaMapping& mapping, const gfx::Rect& box) {
    return {mapping.mapCorners(box.left, box.top, box.right, box.bottom), true};
}

RtMetaPath::Figure rtEllipseFigure(const RtMetaMapping& mapping, const gfx::Rect& box) {
    return rtRoundRectFigure(mapping, box, {box.right - box.left, box.bottom - box.top});
}

// Each corner is a quarter of the oval, drawn as the cubic curve that stays closest to it.
RtMetaPath::Figure rtRoundRectFigure(const RtMetaMapping& mapping, const gfx::Rect& box, gfx::Point corner) {
    constexpr double kQuarterCurve = 0.5522847498;
    const double left = std::min(box.left, box.right), right = std::max(box.left, box.right);
    const double top = std::min(box.top, box.bottom), bottom = std::max(box.top, box.bottom);
    const double rx = std::min(std::abs(corner.x) / 2.0, (right - left) / 2);
    const double ry = std::min(std::abs(corner.y) / 2.0, (bottom - top) / 2);
    const double cx = rx * kQuarterCurve, cy = ry * kQuarterCurve;
    const auto at = [&](double x, double y) { return mapping.fine(x, y); };

    RtMetaPath path;
    path.moveTo(at(left + rx, top));
    const auto line = [&](double x, double y) { path.lineTo(at(x, y), {}); };
    const auto curve = [&](double x1, double y1, double x2, double y2, double x, double y) {
        path.curveTo(at(x1, y1), at(x2, y2), at(x, y), {});
    };
    line(right - rx, top);
    curve(right - rx + cx, top, right, top + ry - cy, right, top + ry);
    line(right, bottom - ry);
    curve(right, bottom - ry + cy, right - rx + cx, bottom, right - rx, bottom);
    line(left + rx, bottom);
    curve(left + rx - cx, bottom, left, bottom - ry + cy, left, bottom - ry);
    line(left, top + ry);
    curve(left, top + ry - cy, left + rx - cx, top, left + rx, top);
    RtMetaPath::Figure figure = path.figures().front();
    figure.closed = true;
    return figure;
}

// Rows that cross the figures alike make one band, so that a region of a few shapes holds a few rectangles.
gfx::Region RtMetaPath::region() const {
    gfx::Region region;
    std::int32_t top = INT32_MAX, bottom = INT32_MIN;
    for (const Figure& figure : figures_)
        for (const gfx::Point point : figure.points) top = std::min(top, point.y), bottom = std::max(bottom, point.y);
    if (top >= bottom) return region;
    bottom = std::min(bottom, top + kMostRows);

    std::vector<double> xs;
    std::vector<std::pair<std::int32_t, std::int32_t>> spans, band;
    std::int32_t bandTop = top;
    const auto flush = [&](std::int32_t end) {
        for (const auto& [left, right] : band) region |= gfx::Rect{left, bandTop, right, end};
        bandTop = end;
    };
    for (std::int32_t row = top; row < bottom; ++row) {
        xs.clear();
        spans.clear();
        for (const Figure& figure : figures_) crossings(figure.points, row + 0.5, xs);
        std::ranges::sort(xs);
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            const auto left = static_cast<std::int32_t>(std::lround(xs[i]));
            const auto right = static_cast<std::int32_t>(std::lround(xs[i + 1]));
            if (left < right) spans.emplace_back(left, right);
        }
        if (spans != band) {
            flush(row);
            band = spans;
        }
    }
    flush(bottom);
    return region;
}

} // namespace quillet
