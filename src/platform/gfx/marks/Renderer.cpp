#include "platform/gfx/marks/Renderer.h"

#include "platform/gfx/marks/Canvas.h"
#include "platform/gfx/qt/QtBridge.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillet::gfx {
namespace {

constexpr int kTileSide = 8;

QImage tileOf(const Pattern& pattern, QColor set, QColor clear) {
    QImage tile{kTileSide, kTileSide, QImage::Format_ARGB32};
    for (int y = 0; y < kTileSide; ++y) {
        for (int x = 0; x < kTileSide; ++x) {
            tile.setPixelColor(x, y, (pattern.rows[static_cast<std::size_t>(y)] & (0x80 >> x)) ? set : clear);
        }
    }
    return tile;
}

void clipTo(QPainter& painter, const Mapping& map, const Region& region) {
    const Qt::ClipOperation operation = painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip;
    if (map.pixels) {
        painter.setClipRegion(map.snapped(region), operation);
        return;
    }
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const Rect& rect : region.rects()) path.addRect(map.snapped(rect));
    painter.setClipPath(path, operation);
}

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
    drawText(canvas, text.units);
}
void draw(const Canvas&, const Mark::Highlight&) {}

void draw(const Canvas& canvas, const Path& path) {
    const bool onGrid = path.crisp && canvas.map.pixels;
    double width = path.strokeWidth * canvas.map.scaleY;
    if (onGrid) width = std::max(std::round(width), 1.0);
    const auto place = [&](const Path::Node& node) {
        const QPointF exact = canvas.map.exact(node.point.x, node.point.y);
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
            if (i + 2 < nodes.size()) outline.cubicTo(place(nodes[i]), place(nodes[i + 1]), place(nodes[i + 2]));
            i += 2;
            break;
        }
    }
    const QBrush brush = canvas.take({canvas.state.foreColor});
    if (path.filled) canvas.painter.fillPath(outline, brush);
    if (width > 0) canvas.painter.strokePath(outline, QPen{brush, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin});
}

void draw(const Canvas& canvas, const Mark::ImageCopy& copy) {
    QPainter& painter = canvas.painter;
    const QRectF target = canvas.map.snapped(copy.destination);
    QImage image = qt::toQt(copy.image.cropped(copy.source));
    if (target.isEmpty() || image.isNull()) return;

    if (copy.mode == Transfer::Dim) painter.setOpacity(0.5);
    if (!canvas.map.pixels) {
        painter.drawImage(target, copy.mode == Transfer::Copy ? image : withClearWhite(image));
        return;
    }
    // A painter samples only four neighbours, which makes thin lines vanish from an image shown much smaller.
    if (target.width() < image.width() && target.height() < image.height()) {
        image = image.scaled(target.size().toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const bool wholeMultiple =
        std::fmod(target.width(), image.width()) == 0 && std::fmod(target.height(), image.height()) == 0;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !wholeMultiple);
    if (copy.mode == Transfer::Invert) {
        image.invertPixels();
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
    } else if (copy.mode != Transfer::Copy) {
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    }
    painter.drawImage(target, image);
}

void draw(const Canvas& canvas, const Mark::PictureCopy& copy) {
    const auto& content = PictureAccess::contentOf(copy.picture);
    const QRectF target = canvas.map.snapped(copy.destination);
    if (target.isEmpty() || content.surface.width <= 0 || content.surface.height <= 0) return;

    clipTo(canvas.painter, canvas.map, copy.destination);
    const Mapping stretched{.scaleX = target.width() / content.surface.width,
                            .scaleY = target.height() / content.surface.height,
                            .offset = target.topLeft(),
                            .pixels = canvas.map.pixels};
    for (const RecordedMark& recorded : content.marks) render(canvas.painter, stretched, recorded.mark, recorded.state);
}

} // namespace

QBrush Canvas::take(const Ink& ink) const {
    const bool inverts = ink.mode == Transfer::Invert && map.pixels;
    if (inverts) painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.setRenderHint(QPainter::Antialiasing, !inverts); // half-covered pixels could not be inverted back

    const auto halfWay = [](int a, int b) { return (a + b) / 2; };
    QColor color = inverts ? QColor{Qt::white} : qt::toQt(ink.color);
    if (ink.mode == Transfer::Dim) {
        color.setRgb(halfWay(ink.color.red, ink.blank.red), halfWay(ink.color.green, ink.blank.green),
                     halfWay(ink.color.blue, ink.blank.blue));
    }
    if (ink.pattern == kSolidPattern) return color;

    const QColor blank = ink.mode == Transfer::Copy ? qt::toQt(ink.blank) : QColor{Qt::transparent};
    if (ink.pattern == kEmptyPattern) return blank;
    QBrush tiled{tileOf(ink.pattern, color, blank)};
    const QSizeF cell = map.penSize({1, 1});
    const QPointF anchor = map.snapped(0, 0);
    tiled.setTransform({cell.width(), 0, 0, cell.height(), std::fmod(anchor.x(), kTileSide * cell.width()),
                        std::fmod(anchor.y(), kTileSide * cell.height())});
    return tiled;
}

void render(QPainter& painter, const Mapping& toDevice, const Mark& mark, const PortState& state) {
    if (state.clip && state.clip->isEmpty()) return;
    painter.save();
    if (state.clip) clipTo(painter, toDevice.withOrigin({}), *state.clip);
    const Canvas canvas{painter, toDevice.withOrigin(state.origin), state};
    std::visit([&](const auto& what) { draw(canvas, what); }, mark.what);
    painter.restore();
}

} // namespace quillet::gfx
