#include "platform/gfx/marks/Mapping.h"

#include <algorithm>
#include <cmath>

namespace quillet::gfx {
namespace {

/// Far outside every surface, and still safe for the fixed-point arithmetic of Qt's rasteriser.
constexpr double kFar = 1 << 22;
/// Keeps a product such as 3 x 4/3 from falling just short of a boundary in one place and not in another.
constexpr double kSlack = 1e-6;

} // namespace

QPointF Mapping::exact(double x, double y) const {
    return {std::clamp(offset.x() + (x - origin.x) * scaleX, -kFar, kFar),
            std::clamp(offset.y() + (y - origin.y) * scaleY, -kFar, kFar)};
}

QPointF Mapping::snapped(double x, double y) const {
    const QPointF point = exact(x, y);
    return pixels ? QPointF{std::floor(point.x() + 0.5 + kSlack), std::floor(point.y() + 0.5 + kSlack)} : point;
}

QRectF Mapping::snapped(const Rect& rect) const {
    return rect.isEmpty() ? QRectF{} : QRectF{snapped(rect.left, rect.top), snapped(rect.right, rect.bottom)};
}

QRegion Mapping::snapped(const Region& region) const {
    QRegion covered;
    for (const Rect& rect : region.rects()) covered += snapped(rect).toRect();
    return covered;
}

QSizeF Mapping::penSize(Size pen) const {
    const QSizeF size{std::min(pen.width * scaleX, kFar), std::min(pen.height * scaleY, kFar)};
    if (!pixels) return size;
    return {std::max(std::floor(size.width() + kSlack), 1.0), std::max(std::floor(size.height() + kSlack), 1.0)};
}

} // namespace quillet::gfx
