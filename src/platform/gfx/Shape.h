#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Region.h"

#include <variant>
#include <vector>

namespace quillet::gfx {

/// A rectangle whose corners are the quarters of an oval of size `corner`.
struct RoundRect {
    Rect bounds;
    Size corner;
};

struct Oval {
    Rect bounds;
};

/// A stretch of the oval in `bounds`: framed it is a curve, filled a wedge. Degrees run clockwise from twelve o'clock
/// and stretch with the oval, so 45 always points at the top right corner.
struct Arc {
    Rect bounds;
    int startAngle = 0;
    int sweepAngle = 0;
};

/// Framing draws lines from point to point and does not close them; filling does, by the even-odd rule.
struct Polygon {
    std::vector<Point> points;
};

using Shape = std::variant<Rect, RoundRect, Oval, Arc, Polygon, Region>;

} // namespace quillet::gfx
