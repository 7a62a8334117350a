#include "richtext/metafile/MetafilePlayer.h"

#include "platform/gfx/Path.h"
#include "platform/gfx/PictureRecorder.h"
#include "platform/gfx/Port.h"
#include "platform/os/Unicode.h"
#include "richtext/metafile/MetaBitmaps.h"
#include "richtext/metafile/MetaObjects.h"
#include "richtext/metafile/MetaPath.h"
#include "richtext/metafile/MetaStream.h"
#include "richtext/metafile/WindowsMetafile.h"
#include "util/Errors.h"

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace quillet {
namespace {

using gfx::Point;
using gfx::Rect;

enum BackgroundMode : std::uint16_t { Transparent = 1, Opaque = 2 };

/// Text alignment bits that place the reference point on the text's baseline or below it.
constexpr std::uint32_t kAlignBottom = 8;
constexpr std::uint32_t kAlignBaseline = 24;
/// The bits that place it at the text's right end, or its middle, rather than its left.
constexpr std::uint32_t kAlignAcross = 6;
constexpr std::uint32_t kAlignRight = 2;
constexpr std::uint32_t kAlignCentre = 6;

/// A turn of text smaller than this, in degrees, leaves it upright.
constexpr double kUpright = 0.05;

constexpr gfx::Pattern kHatches[] = {gfx::kHorizontalHatch, gfx::kVerticalHatch, gfx::kFallingHatch,
                                     gfx::kRisingHatch,     gfx::kCrossHatch,    gfx::kDiagonalCrossHatch};

/// An angle in degrees clockwise from twelve o'clock, stretched with the box.
int angleInBox(const Rect& box, Point point) {
    const double halfWidth = std::max(1, box.width()) / 2.0;
    const double halfHeight = std::max(1, box.height()) / 2.0;
    const double dx = (point.x - (box.left + halfWidth)) / halfWidth;
    const double dy = (point.y - (box.top + halfHeight)) / halfHeight;
    if (dx == 0 && dy == 0) return 0;
    const int degrees = static_cast<int>(std::lround(std::atan2(dx, -dy) * 180 / std::numbers::pi));
    return (degrees + 360) % 360;
}

class Player {
public:
    Player(gfx::Port& port, const Rect& destination, const RtMetaHeader& header)
        : port_(port), handles_(header.handleCount != 0 ? header.handleCount : 0xFFFF),
          mapping_(header.device, destination.size()), outerClip_(port.state().clip) {}

    /// Whether any record drew, or would have drawn with another pen or brush.
    [[nodiscard]] bool drewAnything() const { return drew_; }

    /// False when the record fails the playback.
    void play(const RtMetaRecord& record) {
        switch (record.kind()) {
        case EmrType::Polygon: polygon(record, Wide); break;
        case EmrType::Polygon16: polygon(record, Short); break;
        case EmrType::Polyline: polyline(record, Wide); break;
        case EmrType::Polyline16: polyline(record, Short); break;
        case EmrType::PolylineTo: polylineTo(record, Wide); break;
        case EmrType::PolylineTo16: polylineTo(record, Short); break;
        case EmrType::PolyBezier: bezier(record, Wide, FromFirstPoint); break;
        case EmrType::PolyBezier16: bezier(record, Short, FromFirstPoint); break;
        case EmrType::PolyBezierTo: bezier(record, Wide, FromCurrentPosition); break;
        case EmrType::PolyBezierTo16: bezier(record, Short, FromCurrentPosition); break;
        case EmrType::PolyPolygon: polyPolygon(record, Wide, Closed); break;
        case EmrType::PolyPolygon16: polyPolygon(record, Short, Closed); break;
        case EmrType::PolyPolyline: polyPolygon(record, Wide, Open); break;
        case EmrType::PolyPolyline16: polyPolygon(record, Short, Open); break;
        case EmrType::SetWorldTransform: mapping_.setWorldTransform(transformAt(record, 8)); break;
        case EmrType::ModifyWorldTransform:
            mapping_.modifyWorldTransform(transformAt(record, 8), record.word(32));
            break;
        case EmrType::BeginPath: path_.emplace(); break;
        case EmrType::EndPath: endPath(); break;
        case EmrType::AbortPath: path_.reset(), closedPath_ = {}; break;
        case EmrType::CloseFigure:
            if (path_) path_->close();
            break;
        case EmrType::FillPath: usePath(Fill); break;
        case EmrType::StrokePath: usePath(Stroke); break;
        case EmrType::StrokeAndFillPath: usePath(Fill | Stroke); break;
        case EmrType::SelectClipPath: clipToPath(record.word(8)); break;
        case EmrType::SetMapMode: mapping_.setMapMode(record.word(8)); break;
        case EmrType::SetWindowExtEx: mapping_.setWindowExtent(pairAt(record, 8)); break;
        case EmrType::SetWindowOrgEx: mapping_.setWindowOrigin(pairAt(record, 8)); break;
        case EmrType::SetViewportExtEx: mapping_.setViewportExtent(pairAt(record, 8)); break;
        case EmrType::SetViewportOrgEx: mapping_.setViewportOrigin(pairAt(record, 8)); break;
        case EmrType::SetBkMode: backgroundMode_ = static_cast<std::uint16_t>(record.word(8)); break;
        case EmrType::SetTextAlign: textAlign_ = record.word(8); break;
        case EmrType::SetTextColor: textColor_ = rtColorRef(record.word(8)); break;
        case EmrType::SetBkColor: backColor_ = rtColorRef(record.word(8)); break;
        case EmrType::MoveToEx: moveTo(record); break;
        case EmrType::LineTo: lineTo(record); break;
        case EmrType::IntersectClipRect: port_.clipTo(rectAt(record, 8)); break;
        case EmrType::ExcludeClipRect: combineClip(Diff, rectAt(record, 8)); break;
        case EmrType::ExtSelectClipRgn: selectClipRegion(record); break;
        case EmrType::SaveDc: saved_.push_back({port_.state().clip, mapping_}); break;
        case EmrType::RestoreDc: restore(record.signedWord(8)); break;
        case EmrType::SelectObject: handles_.select(record.word(8), selection_); break;
        case EmrType::DeleteObject:
            if (!(record.word(8) & RtMetaHandles::kStockBit)) handles_.free(record.word(8) & 0xFFFF);
            break;
        case EmrType::CreatePen: handles_.create(record.word(8), rtReadMetaPen(record)); break;
        case EmrType::ExtCreatePen: handles_.create(record.word(8), rtReadMetaExtendedPen(record)); break;
        case EmrType::CreateBrushIndirect: handles_.create(record.word(8), rtReadMetaBrush(record)); break;
        case EmrType::ExtCreateFontIndirectW: handles_.create(record.word(8), rtReadMetaFont(record)); break;
        case EmrType::CreatePalette: handles_.create(record.word(8), RtMetaPalette{++palettes_}); break;
        // Objects that are not drawn still take their handle, so that it names nothing that went before.
        case EmrType::CreateMonoBrush: handles_.free(record.word(8)); break;
        case EmrType::CreateDibPatternBrushPt: createPatternBrush(record); break;
        case EmrType::Ellipse: ellipse(record); break;
        case EmrType::Rectangle: rectangle(record); break;
        case EmrType::RoundRect: roundRect(record); break;
        case EmrType::Arc: arc(record); break;
        case EmrType::Pie: pie(record); break;
        case EmrType::StretchDiBits:
            drawBitmap(record, {.x = 24, .y = 28, .width = 72, .height = 76, .rop = 68, .info = 48, .bits = 56});
            break;
        // A copy without stretching gives its destination's size as a stretching one does.
        case EmrType::BitBlt:
        case EmrType::StretchBlt:
            drawBitmap(record, {.x = 24, .y = 28, .width = 32, .height = 36, .rop = 40, .info = 84, .bits = 92});
            break;
        case EmrType::ExtTextOutA: drawText(record, TextUnits::Bytes); break;
        case EmrType::PolyTextOutA: port_.setFont(textFont()); break;
        case EmrType::ExtTextOutW: drawText(record, TextUnits::Wide); break;
        default: break;
        }
    }

private:
    /// Where a bitmap record keeps its destination and its bitmap.
    struct BitmapFields {
        std::size_t x, y, width, height, rop, info, bits;
    };

    /// How wide the coordinates of a record's points are.
    enum PointWidth { Wide, Short };
    /// Where a record's curves start.
    enum CurveStart { FromFirstPoint, FromCurrentPosition };
    enum Closing { Open, Closed };
    /// What is done with the path.
    enum PathUse { Fill = 1, Stroke = 2 };

    static Point pointAt(const RtMetaRecord& record, std::size_t at) {
        return {record.signedWord(at), record.signedWord(at + 4)};
    }

    /// An extent or an origin, 32-bit as every coordinate of the format.
    static Point pairAt(const RtMetaRecord& record, std::size_t at) { return pointAt(record, at); }

    static RtMetaTransform transformAt(const RtMetaRecord& record, std::size_t at) {
        return {.m11 = record.floatAt(at),
                .m12 = record.floatAt(at + 4),
                .m21 = record.floatAt(at + 8),
                .m22 = record.floatAt(at + 12),
                .dx = record.floatAt(at + 16),
                .dy = record.floatAt(at + 20)};
    }

    Rect rectAt(const RtMetaRecord& record, std::size_t at) const {
        return mapping_.mapRect(record.signedWord(at), record.signedWord(at + 4), record.signedWord(at + 8),
                                record.signedWord(at + 12));
    }

    static Rect boxAt(const RtMetaRecord& record, std::size_t at) {
        return {record.signedWord(at), record.signedWord(at + 4), record.signedWord(at + 8),
                record.signedWord(at + 12)};
    }

    /// Corners scale with the mapping, and so does a pen, with the mapping in force when it draws.
    gfx::Size scaled(Point size) const { return {mapping_.width(size.x, 1), mapping_.height(size.y, 1)}; }

    /// `count` points from `at`, on the picture; fewer when the record ends first.
    std::vector<gfx::FinePoint> finePointsAt(const RtMetaRecord& record, std::size_t at, std::size_t count,
                                             PointWidth width) const {
        const std::size_t pointSize = width == Short ? 4 : 8;
        const std::size_t room = record.bytes.size() > at ? (record.bytes.size() - at) / pointSize : 0;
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

    /// The points of a record that holds its bounds, a count and the points.
    std::vector<gfx::FinePoint> finePointsOf(const RtMetaRecord& record, PointWidth width) const {
        constexpr std::size_t kCountAt = 24;
        constexpr std::size_t kPointsAt = 28;
        return finePointsAt(record, kPointsAt, record.word(kCountAt), width);
    }

    std::vector<Point> pointsOf(const RtMetaRecord& record, PointWidth width) const {
        std::vector<Point> points;
        for (const gfx::FinePoint point : finePointsOf(record, width)) points.push_back(rtRounded(point));
        return points;
    }

    void usePen() {
        port_.setForeColor(selection_.pen.color);
        const std::int32_t width = selection_.pen.width;
        const gfx::Size size = width == 0 ? gfx::Size{1, 1} : scaled({width, width});
        port_.setPenSize(size.width, size.height);
    }

    void resetPen() { port_.setPenSize(1, 1); }

    void setCurrent(gfx::FinePoint point) {
        current_ = point;
        port_.moveTo(rtRounded(point));
    }

    void moveTo(const RtMetaRecord& record) {
        const Point to = pointAt(record, 8);
        setCurrent(mapping_.fine(to.x, to.y));
        if (path_) path_->moveTo(current_);
    }

    void lineTo(const RtMetaRecord& record) {
        const Point logical = pointAt(record, 8);
        const gfx::FinePoint to = mapping_.fine(logical.x, logical.y);
        drew_ = true;
        if (path_) {
            path_->lineTo(to, current_);
            return setCurrent(to);
        }
        if (selection_.pen.isNull()) return setCurrent(to);
        usePen();
        port_.lineTo(rtRounded(to));
        current_ = to;
        resetPen();
    }

    /// Lines through the points with the pen, from the first, or from the current position.
    void strokeLines(const std::vector<Point>& points, bool fromCurrent) {
        if (points.empty() || selection_.pen.isNull()) return;
        usePen();
        if (!fromCurrent) port_.moveTo(points.front());
        for (std::size_t i = fromCurrent ? 0 : 1; i < points.size(); ++i) port_.lineTo(points[i]);
        resetPen();
    }

    void polyline(const RtMetaRecord& record, PointWidth width) {
        drew_ = true;
        const std::vector<Point> points = pointsOf(record, width);
        if (points.empty()) return;
        if (path_) return path_->addFigure({points, false});
        // A polyline leaves the current position where it was.
        const Point before = port_.penPosition();
        strokeLines(points, false);
        port_.moveTo(before);
    }

    void polylineTo(const RtMetaRecord& record, PointWidth width) {
        drew_ = true;
        const std::vector<gfx::FinePoint> points = finePointsOf(record, width);
        if (points.empty()) return;
        if (path_) {
            for (const gfx::FinePoint point : points) path_->lineTo(point, current_);
        } else {
            std::vector<Point> rounded;
            for (const gfx::FinePoint point : points) rounded.push_back(rtRounded(point));
            port_.moveTo(rtRounded(current_));
            strokeLines(rounded, true);
        }
        setCurrent(points.back());
    }

    /// Cubic curves, each of two control points and an end, from the record's first point or the current position.
    void bezier(const RtMetaRecord& record, PointWidth width, CurveStart start) {
        drew_ = true;
        std::vector<gfx::FinePoint> points = finePointsOf(record, width);
        if (start == FromCurrentPosition) points.insert(points.begin(), current_);
        if (points.size() < 4) return;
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

    /// Drawn as curves rather than lines, so that they stay smooth however large the picture is shown. The pen hangs
    /// below and right of the curve, as it does of a line.
    void strokeCurves(const std::vector<gfx::FinePoint>& points, std::size_t curves) {
        if (selection_.pen.isNull()) return;
        const std::int32_t width = selection_.pen.width;
        const gfx::Size pen = width == 0 ? gfx::Size{1, 1} : scaled({width, width});
        const auto hanging = [&](gfx::FinePoint point) {
            return gfx::FinePoint{point.x + pen.width / 2.0, point.y + pen.height / 2.0};
        };
        gfx::Path path{.strokeWidth = static_cast<double>(std::max(pen.width, pen.height))};
        path.moveTo(hanging(points.front()));
        for (std::size_t i = 0; i < curves; ++i)
            path.curveTo(hanging(points[3 * i + 1]), hanging(points[3 * i + 2]), hanging(points[3 * i + 3]));
        const gfx::SavedPortState saved{port_};
        port_.setForeColor(selection_.pen.color);
        port_.drawPath(std::move(path));
    }

    void polygon(const RtMetaRecord& record, PointWidth width) {
        drew_ = true;
        std::vector<Point> points = pointsOf(record, width);
        if (points.empty()) return;
        if (path_) return path_->addFigure({std::move(points), true});
        if (points.back() != points.front()) points.push_back(points.front());
        drawShape(gfx::Polygon{std::move(points)});
    }

    /// Several polygons filled as one, by the even-odd rule, or several polylines.
    void polyPolygon(const RtMetaRecord& record, PointWidth width, Closing closing) {
        constexpr std::size_t kFiguresAt = 24, kTotalAt = 28, kCountsAt = 32;
        drew_ = true;
        const std::size_t figures = record.word(kFiguresAt);
        if (figures == 0 || figures > (record.bytes.size() - std::min(record.bytes.size(), kCountsAt)) / 4) return;
        const std::size_t firstPoint = kCountsAt + 4 * figures;
        const std::vector<gfx::FinePoint> all = finePointsAt(record, firstPoint, record.word(kTotalAt), width);
        RtMetaPath outline;
        std::size_t next = 0;
        for (std::size_t figure = 0; figure < figures && next < all.size(); ++figure) {
            const std::size_t count = std::min<std::size_t>(record.word(kCountsAt + 4 * figure), all.size() - next);
            RtMetaPath::Figure points{{}, closing == Closed};
            for (std::size_t i = next; i < next + count; ++i) points.points.push_back(rtRounded(all[i]));
            next += count;
            (path_ ? *path_ : outline).addFigure(std::move(points));
        }
        if (!path_) drawOutline(outline, closing == Closed ? Fill | Stroke : Stroke);
    }

    /// Fills what the figures enclose with the brush and strokes them with the pen, as a shape is drawn.
    void drawOutline(const RtMetaPath& outline, int use) {
        if (outline.isEmpty()) return;
        if (use & Fill) {
            const gfx::Shape area = outline.area();
            if (paintsBackground(area)) port_.fill(area, backColor_);
            fillShape(area);
        }
        if ((use & Stroke) && !selection_.pen.isNull()) {
            usePen();
            for (const RtMetaPath::Figure& figure : outline.figures()) {
                port_.moveTo(figure.points.front());
                for (const Point point : figure.points) port_.lineTo(point);
                if (figure.closed || (use & Fill)) port_.lineTo(figure.points.front());
            }
        }
        resetPen();
        port_.moveTo(rtRounded(current_));
    }

    /// A shape that the mapping keeps along the axes is drawn as itself; a turned one, or one in a path, as its
    /// outline.
    template <class Shape, class Outline>
    void drawBox(Shape shape, Outline outline) {
        drew_ = true;
        if (!path_ && mapping_.keepsAxes()) return drawShape(shape());
        RtMetaPath::Figure figure = outline();
        if (path_) return path_->addFigure(std::move(figure));
        RtMetaPath turned;
        turned.addFigure(std::move(figure));
        drawOutline(turned, Fill | Stroke);
    }

    void rectangle(const RtMetaRecord& record) {
        drawBox([&] { return gfx::Shape{rectAt(record, 8)}; },
                [&] { return rtRectangleFigure(mapping_, boxAt(record, 8)); });
    }

    void ellipse(const RtMetaRecord& record) {
        drawBox([&] { return gfx::Shape{gfx::Oval{rectAt(record, 8)}}; },
                [&] { return rtEllipseFigure(mapping_, boxAt(record, 8)); });
    }

    void roundRect(const RtMetaRecord& record) {
        const Point corner = pointAt(record, 24);
        drawBox(
            [&] {
                return gfx::Shape{gfx::RoundRect{rectAt(record, 8), scaled(corner)}};
            },
            [&] { return rtRoundRectFigure(mapping_, boxAt(record, 8), corner); });
    }

    /// The path is kept for the record that uses it, its last figure closed.
    void endPath() {
        if (!path_) return;
        closedPath_ = std::move(*path_);
        path_.reset();
    }

    void usePath(int use) {
        drew_ = true;
        if (path_) endPath();
        drawOutline(closedPath_, use);
        closedPath_ = {};
    }

    /// How a path or a region is combined with the clip, by the format's numbers.
    enum ClipCombination : std::uint32_t { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

    /// The clip becomes the combination, and never reaches beyond the clip that the picture was played in.
    void combineClip(std::uint32_t combination, const gfx::Region& area) {
        const gfx::Region clip = port_.clip();
        gfx::Region combined;
        switch (combination) {
        case And: combined = clip & area; break;
        case Or: combined = clip | area; break;
        case Xor: combined = clip ^ area; break;
        case Diff: combined = clip - area; break;
        case Copy: combined = area; break;
        default: return;
        }
        port_.setClip(outerClip_ ? combined & outerClip_->translated(port_.state().origin) : combined);
    }

    /// Back to the clip that the picture was played in.
    void resetClip() {
        gfx::PortState state = port_.state();
        state.clip = outerClip_;
        port_.setState(std::move(state));
    }

    void clipToPath(std::uint32_t combination) {
        if (path_) endPath();
        const gfx::Region area = closedPath_.region();
        closedPath_ = {};
        combineClip(combination, area);
    }

    /// A region's rectangles are in pixels of the recording device. Copying no region is how its writer takes the
    /// clip away.
    void selectClipRegion(const RtMetaRecord& record) {
        constexpr std::size_t kLengthAt = 8, kModeAt = 12, kRegionAt = 16;
        constexpr std::size_t kHeaderLengthAt = kRegionAt, kCountAt = kRegionAt + 8, kRectSize = 16;
        const std::uint32_t combination = record.word(kModeAt);
        const std::size_t room = record.bytes.size() - std::min(record.bytes.size(), kRegionAt);
        const std::size_t length = std::min<std::size_t>(record.word(kLengthAt), room);
        if (length == 0) {
            if (combination == Copy) resetClip();
            return;
        }
        const std::size_t first = kRegionAt + record.word(kHeaderLengthAt);
        const std::size_t end = kRegionAt + length;
        std::size_t count = record.word(kCountAt);
        if (first > end) return;
        count = std::min(count, (end - first) / kRectSize);
        gfx::Region area;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = first + i * kRectSize;
            area |= mapping_.mapDeviceRect(record.signedWord(at), record.signedWord(at + 4), record.signedWord(at + 8),
                                           record.signedWord(at + 12));
        }
        combineClip(combination, area);
    }

    bool paintsBackground(const gfx::Shape& shape) const {
        const std::uint16_t brush = selection_.brush.style;
        const bool penDashed = selection_.pen.style != RtMetaPen::Solid && !selection_.pen.isNull();
        const bool opaque = backgroundMode_ == Opaque;
        if (std::holds_alternative<Rect>(shape))
            return brush != RtMetaBrush::Null &&
                   ((opaque && (brush == RtMetaBrush::Hatched || brush == RtMetaBrush::Pattern)) || penDashed);
        const bool patterned = std::holds_alternative<gfx::Arc>(shape)
                                   ? brush == RtMetaBrush::Hatched
                                   : brush == RtMetaBrush::Hatched || brush == RtMetaBrush::Pattern;
        return opaque && (patterned || penDashed);
    }

    void fillShape(const gfx::Shape& shape) {
        const RtMetaBrush& brush = selection_.brush;
        port_.setForeColor(brush.color);
        port_.setBackColor(backColor_);
        switch (brush.style) {
        case RtMetaBrush::Solid: port_.fill(shape, brush.color); break;
        case RtMetaBrush::Hatched:
            if (brush.hatch < std::size(kHatches)) port_.fill(shape, kHatches[brush.hatch]);
            break;
        case RtMetaBrush::Pattern: port_.fill(shape, brush.pattern); break;
        default: break;
        }
    }

    void drawShape(const gfx::Shape& shape) {
        if (paintsBackground(shape)) port_.fill(shape, backColor_);
        fillShape(shape);
        if (!selection_.pen.isNull()) {
            usePen();
            port_.frame(shape);
        }
        resetPen();
    }

    /// The box and the sweep from the start point counter-clockwise to the end point; none when they coincide.
    std::optional<gfx::Arc> arcOf(const RtMetaRecord& record, Point& start, Point& end) const {
        const Rect box = rectAt(record, 8);
        start = mapping_.map(pointAt(record, 24));
        end = mapping_.map(pointAt(record, 32));
        const int a = angleInBox(box, start);
        const int b = angleInBox(box, end);
        if (a == b) return std::nullopt;
        return gfx::Arc{box, a - 360, a >= b ? b - a : b - a - 360};
    }

    void arc(const RtMetaRecord& record) {
        drew_ = true;
        Point start, end;
        const auto shape = arcOf(record, start, end);
        if (!shape || selection_.pen.isNull()) return;
        usePen();
        port_.frame(*shape);
        resetPen();
    }

    void pie(const RtMetaRecord& record) {
        drew_ = true;
        Point start, end;
        const auto shape = arcOf(record, start, end);
        if (!shape) return;
        if (paintsBackground(*shape)) port_.fill(*shape, backColor_);
        fillShape(*shape);
        if (!selection_.pen.isNull()) {
            usePen();
            port_.frame(*shape);
            const Point centre = shape->bounds.center();
            port_.drawLine(centre, start);
            port_.drawLine(centre, end);
        }
        resetPen();
    }

    /// A brush whose bitmap cannot be read is not made, as its writer's system makes none; its handle names nothing.
    void createPatternBrush(const RtMetaRecord& record) {
        const auto bitmap =
            rtReadDIB(slice(record, record.word(16), record.word(20)), slice(record, record.word(24), record.word(28)));
        if (!bitmap) {
            handles_.free(record.word(8));
            return leaveOutBitmap();
        }
        handles_.create(
            record.word(8),
            RtMetaBrush{.style = RtMetaBrush::Pattern, .color = textColor_, .pattern = rtMakeDIBPattern(*bitmap)});
    }

    /// A bitmap that cannot be drawn is left out, as its writer's system leaves it out, and the rest of the picture
    /// is drawn; the log says so once for the picture.
    void leaveOutBitmap() {
        if (std::exchange(leftOutBitmap_, true)) return;
        appendErrorLog("A picture holds a bitmap that cannot be drawn; the rest of the picture is drawn without it.\n");
    }

    /// Raster operations of a copy without a bitmap that paint its destination.
    enum RasterFill : std::uint32_t { Blackness = 0x00000042, PatternCopy = 0x00F00021, Whiteness = 0x00FF0062 };

    void fillWithRaster(const Rect& target, std::uint32_t rop) {
        switch (rop) {
        case Blackness: port_.fill(target, gfx::kBlack); break;
        case Whiteness: port_.fill(target, gfx::kWhite); break;
        case PatternCopy: fillShape(target); break;
        default: return;
        }
        drew_ = true;
    }

    static ByteSpan slice(const RtMetaRecord& record, std::size_t offset, std::size_t length) {
        if (offset >= record.bytes.size()) return {};
        return record.bytes.subspan(offset, std::min(length, record.bytes.size() - offset));
    }

    void drawBitmap(const RtMetaRecord& record, const BitmapFields& fields) {
        const Point corner = pointAt(record, fields.x);
        const std::int32_t width = record.signedWord(fields.width);
        const std::int32_t height = record.signedWord(fields.height);
        const auto farEdge = [](std::int32_t from, std::int32_t length) {
            return static_cast<std::int32_t>(
                std::clamp(std::int64_t{from} + length, std::int64_t{INT32_MIN}, std::int64_t{INT32_MAX}));
        };
        const Rect target = mapping_.mapRect(corner.x, corner.y, farEdge(corner.x, width), farEdge(corner.y, height));
        const std::uint32_t infoLength = record.word(fields.info + 4);
        if (infoLength == 0) return fillWithRaster(target, record.word(fields.rop));
        const auto bitmap = rtReadDIB(slice(record, record.word(fields.info), infoLength),
                                      slice(record, record.word(fields.bits), record.word(fields.bits + 4)));
        if (!bitmap) return leaveOutBitmap();
        drew_ = true;
        // Rows are stored bottom first; a destination whose mapped height runs upwards shows them as stored.
        const bool upwards = (height < 0) != (mapping_.yFactor() < 0);
        const gfx::Image image = rtDIBImage(*bitmap, !upwards);
        if (!image.isEmpty()) port_.drawImage(image, target);
    }

    gfx::Font textFont(double size = 12) const { return rtEmfTextFont(selection_.font, size); }

    /// How a text record spells its characters: in the Windows code page, or in whole UTF-16 units.
    enum class TextUnits { Bytes, Wide };

    static std::u16string textOf(const RtMetaRecord& record, std::uint32_t count, std::size_t offset, TextUnits units) {
        std::u16string text;
        if (units == TextUnits::Bytes) {
            for (std::uint32_t i = 0; i < count && offset + i < record.bytes.size(); ++i)
                text += decodeByte(CodePage::Windows1252, record.bytes[offset + i]);
            return text;
        }
        for (std::uint32_t i = 0; i < count && offset + 2 * std::size_t{i} + 1 < record.bytes.size(); ++i)
            text += static_cast<char16_t>(rtGetLE16(record.bytes, offset + 2 * std::size_t{i}));
        return text;
    }

    /// The width that the advances of a text record give its `count` characters on the picture; 0 where the
    /// record holds none.
    std::int32_t recordedWidth(const RtMetaRecord& record, std::uint32_t count) const {
        constexpr std::size_t kOptionsAt = 52, kAdvancesAt = 72;
        constexpr std::uint32_t kVerticalAdvancesToo = 0x2000;
        const std::size_t step = (record.word(kOptionsAt) & kVerticalAdvancesToo) != 0 ? 8 : 4;
        const std::size_t first = record.word(kAdvancesAt);
        if (first == 0 || first > record.bytes.size() || (record.bytes.size() - first) / step < count) return 0;
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < count; ++i) sum += record.signedWord(first + i * step);
        return mapping_.width(static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, INT32_MAX)));
    }

    /// What a text record does with its rectangle, by the format's bits.
    enum TextOptions : std::uint32_t { Opaque = 0x0002, Clipped = 0x0004 };

    /// The text record's rectangle on the picture, turned with the mapping.
    gfx::Shape textBox(const RtMetaRecord& record, std::size_t at) const {
        const auto [left, top, right, bottom] = boxAt(record, at);
        if (mapping_.keepsAxes()) return rectAt(record, at);
        return gfx::Polygon{mapping_.mapCorners(left, top, right, bottom)};
    }

    void drawText(const RtMetaRecord& record, TextUnits units) {
        constexpr std::size_t kTextAt = 36, kOptionsAt = kTextAt + 16, kBoxAt = kTextAt + 20;
        drew_ = true;
        const Point reference = pointAt(record, kTextAt);
        const std::u16string text = textOf(record, record.word(kTextAt + 8), record.word(kTextAt + 12), units);
        const std::uint32_t options = record.word(kOptionsAt);
        // With no characters at all, this is how its writer paints a background.
        if (options & Opaque) port_.fill(textBox(record, kBoxAt), backColor_);

        std::int32_t size = mapping_.height(selection_.font.height);
        if (selection_.font.underline) size += 2;
        if (text.empty() || size <= 0) return;

        const gfx::SavedPortState saved{port_};
        if (options & Clipped) port_.clipTo(gfx::Region{rectAt(record, kBoxAt)});
        // A face wider than the writer's would run into what it drew beside the text.
        gfx::Font font = textFont(size);
        const std::int32_t recorded = recordedWidth(record, static_cast<std::uint32_t>(text.size()));
        if (const double natural = font.exactWidth(text); recorded > 0 && natural > recorded)
            font = font.withSize(size * static_cast<double>(recorded) / natural);
        port_.setFont(font);
        port_.setForeColor(textColor_);

        // Where the baseline starts, from the reference point, along the text and down from it.
        const bool onBaseline = (textAlign_ & (kAlignBaseline | kAlignBottom)) != 0;
        std::uint32_t across = textAlign_ & kAlignAcross;
        if (mapping_.reversesText() && across != kAlignCentre) across = across == kAlignRight ? 0 : kAlignRight;
        const std::int32_t width = across == kAlignRight || across == kAlignCentre ? port_.textWidth(text) : 0;
        const double along = -(across == kAlignCentre ? width / 2 : width);
        const double down = onBaseline ? 0 : size;
        const gfx::FinePoint at = mapping_.fine(reference.x, reference.y);
        const double degrees = std::remainder(selection_.font.escapement / 10.0 + mapping_.turn(), 360);
        if (std::abs(degrees) < kUpright) return port_.drawText(rtRounded({at.x + along, at.y + down}), text);
        const double radians = degrees * std::numbers::pi / 180;
        const double cos = std::cos(radians), sin = std::sin(radians);
        port_.drawTurnedText(rtRounded({at.x + along * cos + down * sin, at.y - along * sin + down * cos}), text,
                             degrees);
    }

    void restore(std::int32_t level) {
        // A negative level counts saves back from the last; any other goes back one.
        std::size_t levels = level < 0 ? static_cast<std::size_t>(-static_cast<std::int64_t>(level)) : 1;
        if (saved_.empty()) return;
        levels = std::min(levels, saved_.size());
        Saved& saved = saved_[saved_.size() - levels];
        gfx::PortState state = port_.state();
        state.clip = std::move(saved.clip);
        mapping_ = saved.mapping;
        saved_.resize(saved_.size() - levels);
        port_.setState(std::move(state));
    }

    /// What a save keeps: the clip and the mapping.
    struct Saved {
        std::optional<gfx::Region> clip;
        RtMetaMapping mapping;
    };

    gfx::Port& port_;
    RtMetaHandles handles_;
    RtMetaMapping mapping_;
    RtMetaSelection selection_;
    std::uint16_t backgroundMode_ = Opaque;
    std::uint32_t textAlign_ = 0;
    gfx::Color backColor_ = gfx::kWhite;
    gfx::Color textColor_ = gfx::kBlack;
    std::uint16_t palettes_ = 0;
    std::vector<Saved> saved_;
    /// The clip of the port before the playback, on its surface.
    std::optional<gfx::Region> outerClip_;
    /// The path being traced, from EMR_BEGINPATH to EMR_ENDPATH, and the last one traced, until it is used.
    std::optional<RtMetaPath> path_;
    RtMetaPath closedPath_;
    /// The current position, on the picture.
    gfx::FinePoint current_;
    bool drew_ = false;
    bool leftOutBitmap_ = false;
};

/// How a playback ended.
enum class Playback { Refused, Blank, Drawn };

Playback playRecords(ByteSpan metafile, gfx::Port& port, const gfx::Rect& destination) {
    RtMetaHeader header;
    auto cursor = RtMetaCursor::open(metafile, &header);
    if (!cursor) return Playback::Refused;

    const gfx::SavedPortState saved{port};
    port.setForeColor(gfx::kBlack);
    port.setBackColor(gfx::kWhite);
    port.setPenSize(1, 1);
    Player player{port, destination, header};
    while (const auto record = cursor->next()) {
        if (record->kind() == EmrType::Eof) break;
        player.play(*record);
    }
    return player.drewAnything() ? Playback::Drawn : Playback::Blank;
}

} // namespace

bool rtPlayMetafile(ByteSpan metafile, gfx::Port& port, const gfx::Rect& destination) {
    return playRecords(metafile, port, destination) != Playback::Refused;
}

gfx::Picture rtMetafileToPicture(ByteSpan metafile, const gfx::Rect& frame) {
    if (frame.isEmpty()) return {};
    // An older metafile is played as the enhanced one that draws the same.
    if (!RtMetaCursor::open(metafile))
        if (const std::optional<Bytes> enhanced = rtEnhancedFromWindowsMetafile(metafile))
            return rtMetafileToPicture(*enhanced, frame);
    if (metafile.size() < RtMetaHeader::kMinSize) return {};
    gfx::PictureRecorder recorder{frame};
    recorder.setOrigin({0, 0});
    switch (playRecords(metafile, recorder, Rect::at({}, frame.size()))) {
    case Playback::Refused: return {};
    // A white frame would look like a drawing; nothing in it was one that could be read.
    case Playback::Blank: return gfx::Picture::placeholder(frame);
    case Playback::Drawn: break;
    }
    return recorder.takePicture();
}

} // namespace quillet
