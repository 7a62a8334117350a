/*
 * Draws marks into a picture in memory, at a scale from points to pixels, and reports each changed
 * pixel rectangle to a listener. `put` either renders a mark into the pixels or toggles a
 * highlight, and `moveContent` shifts both together. Highlights are a separate region that `show`
 * lays over the pixels, for `image` and for `qt::present`. `resize` must have given the port an
 * area before marks have any effect.
 */
#include "platform/gfx/ImagePort.h"

#include "platform/gfx/marks/Renderer.h"
#include "platform/gfx/qt/Application.h"
#include "platform/gfx/qt/ImageAccess.h"
#include "platform/gfx/qt/QtBridge.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quillet::gfx {

/// Highlights lie over the pixels instead of in them: smoothed text cannot be tinted in place and then got back.
struct ImagePort::Surface {
    Size size;
    double scale = 1;
    QImage pixels;
    // In pixels, not points, and kept within the picture by `resize`.
    QRegion highlighted;
    // One colour serves the whole region, so the latest highlight recolours the earlier ones.
    QColor highlightColor;
    std::function<void(const Rect&)> damageListener;

    [[nodiscard]] Mapping mapping() const { return {.scaleX = scale, .scaleY = scale, .pixels = true}; }

    void damage(const QRect& area) const {
        if (damageListener && !area.isEmpty()) damageListener(qt::fromQt(area));
    }

    void show(QPainter& painter) const {
        painter.drawImage(0, 0, pixels);
        // Multiplying turns white into the highlight colour and leaves black text black. The mode
        // stays set on the painter, so callers must restore or discard it.
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        for (const QRect& rect : highlighted) painter.fillRect(rect, highlightColor);
    }
};

struct ImagePortAccess {
    static const auto& surfaceOf(const ImagePort& port) { return *port.surface_; }
};

namespace {

/// The area that a mark covers whatever was there, for the marks that clear whole areas.
Region coveredBy(const Mark& mark) {
    const auto* fill = std::get_if<Mark::Fill>(&mark.what);
    // Other modes may let the old content show through, so they must not clear highlights.
    if (fill == nullptr || fill->ink.mode != Transfer::Copy) return {};
    if (const auto* rect = std::get_if<Rect>(&fill->shape)) return *rect;
    if (const auto* region = std::get_if<Region>(&fill->shape)) return *region;
    return {};
}

/// A rectangle that holds all that the mark changes. It is tight only for the caret, which changes all the time.
Rect reachOf(const Mark& mark, const PortState& state, const Rect& clip) {
    const auto* line = std::get_if<Mark::Line>(&mark.what);
    if (line == nullptr || !clip.contains(line->from) || !clip.contains(line->to)) return clip;
    // Limiting the pen to the clip keeps the sums below small even for a huge pen.
    const Size pen{std::min(state.pen.size.width, clip.width()), std::min(state.pen.size.height, clip.height())};
    const std::int32_t spread = std::max({pen.width, pen.height, 1});
    // A line from (10, 10) to (10, 20) with a 1 by 1 pen spans (10, 10) to (11, 21), and (9, 9) to
    // (12, 22) with the margin.
    return Rect::at(line->from, pen).united(Rect::at(line->to, pen)).inset(-spread, -spread).intersected(clip);
}

bool isWhole(double value) {
    // The tolerance absorbs the rounding errors of multiplying by a fractional scale.
    return std::abs(value - std::round(value)) < 1e-6;
}

} // namespace

ImagePort::ImagePort(Size size, double scale) : surface_(std::make_unique<Surface>()) {
    qt::ensureApplication();
    resize(size, scale);
}

ImagePort::~ImagePort() = default;

Size ImagePort::size() const {
    return surface_->size;
}

double ImagePort::scale() const {
    return surface_->scale;
}

void ImagePort::resize(Size size, double scale) {
    Surface& surface = *surface_;
    if (size == surface.size && scale == surface.scale) return;

    const Mapping mapping{.scaleX = scale, .scaleY = scale, .pixels = true};
    // May throw, so it runs before the surface is touched and a failure leaves the port as it was.
    QImage pixels = newPixels(qt::fromQt(mapping.snapped(Rect::at({}, size)).toRect()).size(), QImage::Format_RGB32);
    pixels.fill(qt::toQt(backColor()));
    // Pixels and highlights of another scale no longer fit and are dropped. At the same scale the
    // old picture stays at the top left, and added room shows the back colour.
    if (scale != surface.scale) {
        surface.highlighted = {};
    } else if (!pixels.isNull()) {
        // The temporary painter ends with this statement, before `pixels` is moved.
        QPainter{&pixels}.drawImage(0, 0, surface.pixels);
    }
    surface.highlighted &= pixels.rect();
    surface.pixels = std::move(pixels);
    surface.size = size;
    surface.scale = scale;
    surface.damage(surface.pixels.rect());
}

Image ImagePort::image() const {
    // Shares the pixels until the painter writes, so the highlights never enter the surface
    // itself.
    QImage shown = surface_->pixels;
    if (!surface_->highlighted.isEmpty()) {
        QPainter painter{&shown};
        surface_->show(painter);
    }
    return qt::fromQt(shown);
}

void ImagePort::setDamageListener(std::function<void(const Rect&)> listener) {
    surface_->damageListener = std::move(listener);
}

void ImagePort::put(Mark&& mark, const PortState& state) {
    Surface& surface = *surface_;
    const Region shown = clip();
    if (shown.isEmpty() || surface.pixels.isNull()) return;
    const Mapping mapping = surface.mapping().withOrigin(state.origin);

    if (const auto* highlight = std::get_if<Mark::Highlight>(&mark.what)) {
        const QRegion area = mapping.snapped(highlight->area & shown);
        // Exclusive or: highlighting the same area a second time removes the highlight.
        surface.highlighted ^= area;
        surface.highlightColor = qt::toQt(state.highlightColor);
        surface.damage(area.boundingRect());
        return;
    }
    if (!surface.highlighted.isEmpty()) surface.highlighted -= mapping.snapped(coveredBy(mark) & shown);
    {
        // The inner block ends the painter before `damage` runs, so the listener finds the pixels
        // free to read.
        QPainter painter{&surface.pixels};
        render(painter, mapping, mark, state);
    }
    surface.damage(mapping.snapped(reachOf(mark, state, shown.bounds())).toRect());
}

// Answers false, with nothing changed, when the shift is no whole number of pixels: at scale 1.5,
// moving by 1 point is 1.5 pixels and fails, while 2 points are 3 pixels and work.
bool ImagePort::moveContent(const Rect& area, Point by) {
    Surface& surface = *surface_;
    const QPointF exactShift{by.x * surface.scale, by.y * surface.scale};
    if (!isWhole(exactShift.x()) || !isWhole(exactShift.y())) return false;

    const QPoint shift = exactShift.toPoint();
    const QRect whole = surface.mapping().snapped(area).toRect() & surface.pixels.rect();
    // Only pixels whose source also lies in the area: 100 columns shifted right by 10 fill columns
    // 10 to 99. Columns 0 to 9 keep their old content for the caller to redraw.
    const QRect target = whole & whole.translated(shift);
    constexpr std::size_t kPixelBytes = sizeof(Pixel);
    for (int row = 0; row < target.height(); ++row) {
        // Moving down starts at the bottom, so each row is read before it is overwritten.
        // `QRect::bottom` is the last row inside, not the one after it.
        const int y = shift.y() > 0 ? target.bottom() - row : target.top() + row;
        // `scanLine` may detach the pixels from a shared copy, so it has to come before the source
        // pointer is taken.
        uchar* const to = surface.pixels.scanLine(y) + kPixelBytes * target.left();
        const uchar* const from =
            surface.pixels.constScanLine(y - shift.y()) + kPixelBytes * (target.left() - shift.x());
        // In a sideways move, source and target overlap within one row, which `memcpy` does not
        // allow.
        std::memmove(to, from, kPixelBytes * target.width());
    }
    // Highlights outside the area stay put; those inside move along and are cut off at its edge.
    surface.highlighted = (surface.highlighted - whole) | (surface.highlighted.translated(shift) & target);
    surface.damage(whole);
    return true;
}

void qt::present(QPainter& painter, const ImagePort& port) {
    // The surface already holds device pixels. At a ratio of 2, scaling by one half cancels the
    // painter's own doubling, so the picture is not enlarged twice.
    const double ratio = painter.device()->devicePixelRatio();
    painter.save();
    painter.scale(1 / ratio, 1 / ratio);
    ImagePortAccess::surfaceOf(port).show(painter);
    painter.restore();
}

} // namespace quillet::gfx
