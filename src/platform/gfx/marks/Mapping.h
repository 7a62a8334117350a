#pragma once

#include "platform/gfx/Region.h"

#include <QPointF>
#include <QRectF>
#include <QRegion>

namespace quillet::gfx {

/// From a port's points to a device's units. On a device with pixels, edges land on pixel boundaries by one rule, so
/// areas that meet in points meet in pixels too.
struct Mapping {
    double scaleX = 1;
    double scaleY = 1;
    QPointF offset; ///< where the surface's corner is on the device
    Point origin;   ///< the port's coordinates of that corner
    bool pixels = false;

    [[nodiscard]] Mapping withOrigin(Point newOrigin) const { return {scaleX, scaleY, offset, newOrigin, pixels}; }

    [[nodiscard]] QPointF exact(double x, double y) const;
    [[nodiscard]] QPointF snapped(double x, double y) const;
    /// Empty for an empty rectangle.
    [[nodiscard]] QRectF snapped(const Rect& rect) const;
    /// Only for devices with pixels.
    [[nodiscard]] QRegion snapped(const Region& region) const;
    /// The same number of pixels wherever the pen is, and never more than the area under it has.
    [[nodiscard]] QSizeF penSize(Size pen) const;
};

} // namespace quillet::gfx
