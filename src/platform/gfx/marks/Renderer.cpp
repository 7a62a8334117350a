/*
 * Draws marks on a QPainter by visiting each mark's variant and handing it, with a `Canvas`, to
 * the matching `draw` overload. There are two ways in. The free `render` wraps a mark in a save
 * and a restore, so nothing it sets on the painter lasts. `PageRenderer` skips that for most marks
 * and keeps clip, pen and brush from one to the next, changing the clip only when a mark's ink
 * might cross it. Marks inside a picture come back through `renderMark` with a mapping stretched
 * to the picture's place.
 */
#include "platform/gfx/marks/Renderer.h"

#include "platform/gfx/marks/Canvas.h"
#include "platform/gfx/qt/QtBridge.h"

#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace quillet::gfx {
namespace {

constexpr int kTileSide = 8;

// The top bit of a row is its leftmost pixel: a row of 0x81 sets x = 0 and x = 7.
QImage tileOf(const Pattern& pattern, QColor set, QColor clear) {
    QImage tile{kTileSide, kTileSide, QImage::Format_ARGB32};
    for (int y = 0; y < kTileSide; ++y) {
        for (int x = 0; x < kTileSide; ++x) {
            tile.setPixelColor(x, y, (pattern.rows[static_cast<std::size_t>(y)] & (0x80 >> x)) ? set : clear);
        }
    }
    return tile;
}

// Narrows a clip that is already on, so the marks of a nested picture cannot show outside the
// picture around them. The caller picks the mapping's origin to suit the coordinates the region is
// in.
void clipTo(QPainter& painter, const Mapping& map, const Region& region) {
    const Qt::ClipOperation operation = painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip;
    if (map.pixels) {
        painter.setClipRegion(map.snapped(region), operation);
        return;
    }
    QPainterPath path;
    // Under the winding rule an area that two rectangles share stays inside; the odd-even rule, a
    // path's default, would make a hole of it.
    path.setFillRule(Qt::WindingFill);
    for (const Rect& rect : region.rects()) path.addRect(map.snapped(rect));
    painter.setClipPath(path, operation);
}

// Only exact white turns clear; a pixel one shade off stays opaque. Rows are read as `Pixel`, so
// the image must have that layout. `scanLine` detaches the data, which leaves other copies of the
// image unchanged.
QImage withClearWhite(QImage image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* const row = reinterpret_cast<Pixel*>(image.scanLine(y));
        std::replace(row, row + image.width(), kWhitePixel, kClearPixel);
    }
    return image;
}

void draw(const Canvas& canvas, const Mark::Line& line) {
    drawLine(canvas, line.from, line.to);
}
void draw(const Canvas& canvas, const Mark::Frame& frame) {
    frameShape(canvas, frame.shape);
}
void draw(const Canvas& canvas, const Mark::Fill& fill) {
    fillShape(canvas, fill.shape, fill.ink);
}
void draw(const Canvas& canvas, const Mark::Text& text) {
    if (text.turn == 0) return drawText(canvas, text.units);
    // Turned in points, about where the text starts, so that a picture stretched unevenly turns it as it was drawn.
    QPainter& painter = canvas.painter;
    const PortState& state = canvas.state;
    const QPointF start = canvas.map.exact(state.penPosition.x + state.penFraction, state.penPosition.y);
    const QTransform before = painter.worldTransform();
    // Points pass through these steps from the last to the first: to the start, back to points,
    // turned, to device units, and back in place. With scales of 2 across and 1 down and a turn of
    // 90, a spot 10 units right of the start is 5 points away and ends 5 units above it.
    QTransform turned;
    turned.translate(start.x(), start.y());
    turned.scale(canvas.map.scaleX, canvas.map.scaleY);
    turned.rotate(-text.turn);
    turned.scale(1 / canvas.map.scaleX, 1 / canvas.map.scaleY);
    turned.translate(-start.x(), -start.y());
    painter.setWorldTransform(turned, true);
    drawText(canvas, text.units);
    painter.setWorldTransform(before);
}
// Leaves no ink, in keeping with the null rectangle that `reachOf` answers for a highlight.
void draw(const Canvas&, const Mark::Highlight&) {}

void draw(const Canvas& canvas, const Path& path) {
    const bool onGrid = path.crisp && canvas.map.pixels;
    double width = path.strokeWidth * canvas.map.scaleY;
    if (onGrid) width = std::max(std::round(width), 1.0);
    const auto place = [&](const Path::Node& node) {
        const QPointF exact = canvas.map.exact(node.point.x, node.point.y);
        // Puts the edges of the stroke, not its centre, on pixel boundaries. At width 1, 10.3
        // becomes 10.5 and the line covers 10 to 11; at width 2 it becomes 10 and covers 9 to 11.
        const auto snapped = [&](double value) { return std::round(value - width / 2) + width / 2; };
        return onGrid ? QPointF{snapped(exact.x()), snapped(exact.y())} : exact;
    };

    QPainterPath outline;
    const std::vector<Path::Node>& nodes = path.nodes;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        switch (nodes[i].step) {
        case Path::Step::Move: outline.moveTo(place(nodes[i])); break;
        case Path::Step::Line: outline.lineTo(place(nodes[i])); break;
        case Path::Step::Close: outline.closeSubpath(); break;
        case Path::Step::Curve:
            // A curve takes three nodes, two control points and its end, and only the first one's
            // step is looked at. A curve cut short at the end of the list is dropped.
            if (i + 2 < nodes.size()) outline.cubicTo(place(nodes[i]), place(nodes[i + 1]), place(nodes[i + 2]));
            i += 2;
            break;
        }
    }
    // This ink has the default mode and pattern, so the port's pen mode and pen pattern play no
    // part in a path.
    const QColor color = canvas.takeSolid({canvas.state.foreColor});
    if (path.filled) canvas.painter.fillPath(outline, color);
    if (width > 0) canvas.stroke(outline, QPen{color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin});
}

void draw(const Canvas& canvas, const Mark::ImageCopy& copy) {
    QPainter& painter = canvas.painter;
    const QRectF target = canvas.map.snapped(copy.destination);
    QImage image = qt::toQt(copy.image.cropped(copy.source));
    if (target.isEmpty() || image.isNull()) return;

    // Opacity, hints and composition mode are not put back here. The restore in `renderMark` does
    // that, which is why images have to be drawn through it.
    if (copy.mode == Transfer::Dim) painter.setOpacity(0.5);
    if (!canvas.map.pixels) {
        painter.drawImage(target, copy.mode == Transfer::Copy ? image : withClearWhite(image));
        return;
    }
    // A painter samples only four neighbours, which makes thin lines vanish from an image shown much smaller.
    if (target.width() < image.width() && target.height() < image.height()) {
        image = image.scaled(target.size().toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // Whole multiples are drawn without smoothing, so pixels stay sharp: 16 wide shown at 32
    // leaves no remainder, while at 40 it leaves 8 and is smoothed. An image shrunk above already
    // has the target's size and is copied one to one.
    const bool wholeMultiple =
        std::fmod(target.width(), image.width()) == 0 && std::fmod(target.height(), image.height()) == 0;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !wholeMultiple);
    if (copy.mode == Transfer::Invert) {
        // Difference with white inverts what is below and with black leaves it. Inverting the
        // image first makes its black pixels the ones that invert.
        image.invertPixels();
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
    } else if (copy.mode != Transfer::Copy) {
        // Multiplying by white changes nothing, so the image's white background lets through what
        // is below.
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    }
    painter.drawImage(target, image);
}

// Declared ahead because a picture draws its marks through it, and those may be pictures too.
void renderMark(QPainter& painter, const Mapping& toDevice, const Mark& mark, const PortState& state,
                ThreadFonts* fonts);

void draw(const Canvas& canvas, const Mark::PictureCopy& copy) {
    const auto& content = PictureAccess::contentOf(copy.picture);
    const QRectF target = canvas.map.snapped(copy.destination);
    // The surface's sides are divisors below.
    if (target.isEmpty() || content.surface.width <= 0 || content.surface.height <= 0) return;

    clipTo(canvas.painter, canvas.map, copy.destination);
    // Scales come from the snapped target, so the picture fills exactly the pixels it was given: a
    // surface 200 wide on a target of 100 gets 0.5. The origin stays zero, as each recorded state
    // brings its own.
    const Mapping stretched{.scaleX = target.width() / content.surface.width,
                            .scaleY = target.height() / content.surface.height,
                            .offset = target.topLeft(),
                            .pixels = canvas.map.pixels};
    for (const RecordedMark& recorded : content.marks)
        renderMark(canvas.painter, stretched, recorded.mark, recorded.state, canvas.fonts);
}

/// A device rectangle that holds all the ink of the marks that are not left to `render`; none when that is not known.
/// Generous by a unit all round, since pens are centred and curves are flattened.
std::optional<QRectF> reachOf(const Canvas& canvas, const Mark& mark) {
    const Mapping& map = canvas.map;
    const QSizeF pen = map.penSize(canvas.state.pen.size);
    const double spread = std::max(pen.width(), pen.height()) + 1;
    const auto around = [&](const QRectF& box, double by) { return box.adjusted(-by, -by, by, by); };
    const auto bounds = [&](const Shape& shape) {
        return std::visit(
            [&](const auto& kind) {
                using Kind = std::decay_t<decltype(kind)>;
                if constexpr (std::is_same_v<Kind, Polygon>) {
                    QRectF box;
                    for (const Point point : kind.points) box |= QRectF{map.snapped(point.x, point.y), pen};
                    return around(box, spread);
                } else if constexpr (std::is_same_v<Kind, Region>) {
                    // Just one unit is added here and for the kinds below, so a frame's pen has to
                    // stay within the shape's bounds.
                    return around(map.snapped(kind.bounds()), 1);
                } else if constexpr (std::is_same_v<Kind, Rect>) {
                    return around(map.snapped(kind), 1);
                } else {
                    return around(map.snapped(kind.bounds), 1);
                }
            },
            shape);
    };
    if (const auto* line = std::get_if<Mark::Line>(&mark.what)) {
        const QRectF ends =
            QRectF{map.snapped(line->from.x, line->from.y), pen} | QRectF{map.snapped(line->to.x, line->to.y), pen};
        return around(ends, spread);
    }
    if (const auto* frame = std::get_if<Mark::Frame>(&mark.what)) return bounds(frame->shape);
    if (const auto* fill = std::get_if<Mark::Fill>(&mark.what)) return bounds(fill->shape);
    // Null, not none: `cover` then leaves the clip alone, where none would make it set the clip.
    if (std::holds_alternative<Mark::Highlight>(mark.what)) return QRectF{};
    if (const auto* path = std::get_if<Path>(&mark.what)) {
        if (path->nodes.empty()) return QRectF{};
        const QPointF first = map.exact(path->nodes.front().point.x, path->nodes.front().point.y);
        QPointF least = first;
        QPointF most = first;
        for (const Path::Node& node : path->nodes) {
            const QPointF corner = map.exact(node.point.x, node.point.y);
            least = {std::min(least.x(), corner.x()), std::min(least.y(), corner.y())};
            most = {std::max(most.x(), corner.x()), std::max(most.y(), corner.y())};
        }
        // Control points are in the box too, and a curve never leaves the hull of its points. The
        // full width is added though a stroke reaches out by half, which leaves room for crisp
        // paths: 1.5 wide is drawn 2 wide and may shift by half a pixel, reaching 1.5 where 2.5 is
        // allowed.
        return around({least, most}, path->strokeWidth * map.scaleY + 1);
    }
    // Text, images and pictures end here; `PageRenderer::render` asks for none of them.
    return std::nullopt;
}

/// How far ahead of the mark being drawn the marks to come are fetched from memory, and then what they point to. A
/// page's marks were recorded long before and lie far from the cache, and drawing each takes too long for the processor
/// to see the next coming.
constexpr std::size_t kMarksAhead = 8;
// Smaller than `kMarksAhead`, because a mark must have arrived before its pointers can be read
// without a wait. Mark 8 is fetched while mark 0 is drawn, and its content while mark 4 is.
constexpr std::size_t kContentAhead = 4;
constexpr std::size_t kCacheLine = 64;

void fetchSoon(const void* at, std::size_t size) {
    const auto* const bytes = static_cast<const char*>(at);
    for (std::size_t offset = 0; offset < size; offset += kCacheLine) __builtin_prefetch(bytes + offset);
}

/// What the mark keeps apart from itself: the characters of its text, the nodes of its path.
void fetchContentSoon(const Mark& mark) {
    if (const auto* text = std::get_if<Mark::Text>(&mark.what)) {
        fetchSoon(text->units.data(), text->units.size() * sizeof(char16_t));
    } else if (const auto* path = std::get_if<Path>(&mark.what)) {
        fetchSoon(path->nodes.data(), path->nodes.size() * sizeof(Path::Node));
    }
}

/// Marks that change more of the painter than `Canvas` allows for, or carry a clip of their own.
bool drawnOnItsOwn(const Mark& mark) {
    const auto* text = std::get_if<Mark::Text>(&mark.what);
    return std::holds_alternative<Mark::ImageCopy>(mark.what) || std::holds_alternative<Mark::PictureCopy>(mark.what) ||
           (text && text->turn != 0);
}

bool within(const QRectF& reach, const std::vector<QRectF>& rects) {
    // The reach must fit in a single rectangle. One that spans two neighbours answers false, which
    // costs a clip but never shows ink that should be cut.
    return std::ranges::any_of(rects, [&](const QRectF& rect) { return rect.contains(reach); });
}

void renderMark(QPainter& painter, const Mapping& toDevice, const Mark& mark, const PortState& state,
                ThreadFonts* fonts) {
    // An empty clip hides everything, whereas no clip at all means unclipped.
    if (state.clip && state.clip->isEmpty()) return;
    painter.save();
    // The clip is not in the port's coordinates, so it is mapped with a zero origin, unlike the
    // mark itself.
    if (state.clip) clipTo(painter, toDevice.withOrigin({}), *state.clip);
    const Canvas canvas{painter, toDevice.withOrigin(state.origin), state, nullptr, nullptr, fonts};
    std::visit([&](const auto& what) { draw(canvas, what); }, mark.what);
    painter.restore();
}

} // namespace

QColor Canvas::takeSolid(const Ink& ink) const {
    const bool inverts = ink.mode == Transfer::Invert && map.pixels;
    if (inverts) painter.setCompositionMode(QPainter::CompositionMode_Difference);
    // Half-covered pixels could not be inverted back. A hint set again costs a PDF its brush once more.
    if (painter.testRenderHint(QPainter::Antialiasing) == inverts)
        painter.setRenderHint(QPainter::Antialiasing, !inverts);

    const auto halfWay = [](int a, int b) { return (a + b) / 2; };
    // White under Difference turns each channel c into 255 - c, so the same mark drawn twice
    // brings back what was there. Without pixels, Invert falls back to the ink's own colour.
    QColor color = inverts ? QColor{Qt::white} : qt::toQt(ink.color);
    if (ink.mode == Transfer::Dim) {
        color.setRgb(halfWay(ink.color.red, ink.blank.red), halfWay(ink.color.green, ink.blank.green),
                     halfWay(ink.color.blue, ink.blank.blue));
    }
    return color;
}

QBrush Canvas::take(const Ink& ink) const {
    // Comes before the pattern is looked at, since it also sets up the painter, which the empty
    // pattern needs as well.
    const QColor color = takeSolid(ink);
    if (ink.pattern == kSolidPattern) return color;

    const QColor blank = ink.mode == Transfer::Copy ? qt::toQt(ink.blank) : QColor{Qt::transparent};
    if (ink.pattern == kEmptyPattern) return blank;
    QBrush tiled{tileOf(ink.pattern, color, blank)};
    // Each pattern bit covers as much as a pen of one point, and tiles are counted from the port's
    // origin, so patterns of neighbouring areas join. Whole tiles are dropped from the offset:
    // with cells of 2 a tile is 16 wide, and an anchor at 37 gives 5.
    const QSizeF cell = map.penSize({1, 1});
    const QPointF anchor = map.snapped(0, 0);
    tiled.setTransform({cell.width(), 0, 0, cell.height(), std::fmod(anchor.x(), kTileSide * cell.width()),
                        std::fmod(anchor.y(), kTileSide * cell.height())});
    return tiled;
}

void Canvas::stroke(const QPainterPath& path, const QPen& pen) const {
    // `drawPath` would also fill the outline with whatever brush the painter holds.
    if (painter.brush().style() != Qt::NoBrush) painter.setBrush(Qt::NoBrush);
    painter.setPen(pen);
    painter.drawPath(path);
}

void Canvas::textPen(const QColor& color) const {
    // Text is filled, so the width, ends and dashes of a pen play no part in it; its colour and its brush do.
    const QPen& pen = painter.pen();
    const bool fits = pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern && pen.color() == color &&
                      pen.widthF() > 0 && !pen.isCosmetic();
    if (!fits) painter.setPen(color);
}

void render(QPainter& painter, const Mapping& toDevice, const Mark& mark, const PortState& state) {
    renderMark(painter, toDevice, mark, state, nullptr);
}

void PageRenderer::render(const Mark& mark, const PortState& state) {
    if (state.clip && state.clip->isEmpty()) return;
    if (drawnOnItsOwn(mark)) {
        // `renderMark` intersects with the clip it finds, so one kept from an earlier mark would
        // cut this one.
        setClip(nullptr);
        return renderMark(painter_, toDevice_, mark, state, fonts_);
    }
    // Must be set before anything is drawn, because `cover` and `keeps` read the wanted clip
    // through it.
    state_ = &state;
    const Canvas canvas{painter_, toDevice_.withOrigin(state.origin), state, this, &textRoom_, fonts_};
    if (!std::holds_alternative<Mark::Text>(mark.what)) cover(reachOf(canvas, mark));
    std::visit([&](const auto& what) { draw(canvas, what); }, mark.what);
}

void PageRenderer::render(std::span<const RecordedMark> marks) {
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (i + kMarksAhead < marks.size()) fetchSoon(&marks[i + kMarksAhead], sizeof(RecordedMark));
        if (i + kContentAhead < marks.size()) fetchContentSoon(marks[i + kContentAhead].mark);
        render(marks[i].mark, marks[i].state);
    }
}

void PageRenderer::cover(const std::optional<QRectF>& reach) {
    if (reach && reach->isNull()) return; // draws nothing
    const std::optional<Region>& wanted = state_->clip;
    // Past this line the wanted clip would cut nothing and is not set. An older clip may still be
    // on, and goes only if it would cut the mark: with 0 to 50 on, ink at 10 to 20 leaves it, and
    // ink at 60 to 70 removes it.
    if (wanted && !(reach && within(*reach, onDevice(*wanted)))) return setClip(&*wanted);
    if (clip_ && !(reach && within(*reach, clipRects_))) setClip(nullptr);
}

// Makes the same tests as `cover`, so the two must change together. False means only that `cover`
// has to be called; it may still find the right clip already set.
bool PageRenderer::keeps(const QRectF& reach) {
    if (reach.isNull()) return true;
    const std::optional<Region>& wanted = state_->clip;
    return (!wanted || within(reach, onDevice(*wanted))) && (!clip_ || within(reach, clipRects_));
}

void PageRenderer::setClip(const Region* clip) {
    if (clip == nullptr) {
        if (clip_) painter_.setClipping(false);
        clip_.reset();
        clipRects_.clear();
        return;
    }
    // Neighbouring marks often share a clip, and setting it again would be wasted work.
    if (clip_ == *clip) return;
    clip_ = *clip;
    // `clipRects_` must match `clip_` at all times, since `cover`, `keeps` and `onDevice` take it
    // for the clip in force.
    deviceRects(*clip, clipRects_);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const QRectF& rect : clipRects_) path.addRect(rect);
    painter_.setClipPath(path, Qt::ReplaceClip);
}

// The answer may sit in a slot that a later call refills, so use it at once. Slots are refilled in
// turn, the oldest first.
const std::vector<QRectF>& PageRenderer::onDevice(const Region& region) {
    if (clip_ == region) return clipRects_;
    for (const AskedClip& asked : asked_) {
        if (asked.region == region) return asked.rects;
    }
    AskedClip& asked = asked_[nextAsked_];
    nextAsked_ = (nextAsked_ + 1) % kAskedClips;
    asked.region = region;
    deviceRects(region, asked.rects);
    return asked.rects;
}

// Uses `toDevice_` without any port's origin, so one region gives the same rectangles for every
// mark. That is what lets `onDevice` look them up by region alone.
void PageRenderer::deviceRects(const Region& region, std::vector<QRectF>& rects) const {
    rects.clear();
    for (const Rect& rect : region.rects()) rects.push_back(toDevice_.snapped(rect));
}

} // namespace quillet::gfx
