/*
 * Collects boxes, paths and text for one template and grows its extent with each addition. Only
 * `padLeft` moves what is already there, so anything added after it must allow for the shift it
 * answers.
 */
#include "embed/equations/Figure.h"

#include <algorithm>
#include <cmath>

namespace quillet {
namespace {

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
std::int32_t whole(double value) {
    return static_cast<std::int32_t>(std::lround(value));
}

} // namespace

gfx::FineRect Figure::place(const MathBox& box, double x, double y) {
    const gfx::Point origin{whole(x), whole(y)};
    placed.push_back({box, origin});
    const gfx::FineRect bounds{1.0 * origin.x, origin.y - box.ascent, origin.x + box.width, origin.y + box.descent};
    cover({bounds.left, bounds.top});
    cover({bounds.right, bounds.bottom});
    return bounds;
}

void Figure::draw(gfx::Path path) {
    const double half = path.strokeWidth / 2;
    for (const gfx::Path::Node& node : path.nodes) {
        cover({node.point.x, node.point.y - half});
        cover({node.point.x, node.point.y + half});
    }
    paths.push_back(std::move(path));
}

gfx::FineRect Figure::write(const gfx::Font& font, std::u16string text, double x, double y) {
    const gfx::Point origin{whole(x), whole(y)};
    const gfx::FineRect ink = gfx::glyphBounds(font, text);
    const gfx::FineRect bounds{origin.x + ink.left, origin.y + ink.top, origin.x + ink.right, origin.y + ink.bottom};
    cover({bounds.left, bounds.top});
    cover({bounds.right, bounds.bottom});
    glyphs.push_back({font, std::move(text), origin});
    return bounds;
}

int Figure::padLeft(double room) {
    // Paths could move by fractions, but they take the same rounded step as the text so that both
    // stay aligned.
    const std::int32_t by = whole(room);
    for (Placed& box : placed) box.origin.x += by;
    for (Glyphs& run : glyphs) run.origin.x += by;
    for (gfx::Path& path : paths) path.transform([by](gfx::FinePoint p) { return gfx::FinePoint{p.x + by, p.y}; });
    width += by;
    return by;
}

// Starts from 0 and never shrinks. Points left of 0 add no width; `padLeft` has to make room for
// them.
void Figure::cover(gfx::FinePoint point) {
    width = std::max(width, point.x);
    ascent = std::max(ascent, -point.y);
    descent = std::max(descent, point.y);
}

} // namespace quillet
