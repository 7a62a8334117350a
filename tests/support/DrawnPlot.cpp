/*
 * Draws a plot into an image and classes its pixels by colour, so that tests can ask what appears
 * at a point of the plot. Statements are added first, then `draw` completes them and fills the
 * image. `at` and `anyNear` read that stored image, so they need a `draw` before them.
 */
#include "support/DrawnPlot.h"

#include "plot/statements/ParametricStatement.h"

#include <algorithm>

namespace quillet::test {

bool isBlue(gfx::Color c) {
    // The bounds leave gaps between the three classes: a mid grey such as (200, 200, 200) belongs
    // to none.
    return c.blue > 160 && c.red < 120 && c.green < 120;
}

bool isWhite(gfx::Color c) {
    return c.red > 240 && c.green > 240 && c.blue > 240;
}

bool isBlack(gfx::Color c) {
    return c.red < 90 && c.green < 90 && c.blue < 90;
}

gfx::Rect inkWithin(const gfx::Image& image, const gfx::Rect& box) {
    // Starts inside out, so the first dark pixel sets all four sides. A lone one at (4, 6) gives
    // {4, 6, 5, 7}, right and bottom being exclusive; with none, left stays at the box's right.
    gfx::Rect ink{box.right, box.bottom, box.left, box.top};
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (isBlack(gfx::toColor(image.pixel(x, y))))
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                       std::max(ink.bottom, y + 1)};
    return ink;
}

void DrawnPlot::addBlueCurve(const MString& f, const MString& g, int reach) {
    auto& curve = add(std::make_unique<ParametricStatement>(StatementType::Parametric));
    curve.fText = f;
    curve.gText = g;
    curve.tMinText = MString{-reach};
    curve.tMaxText = MString{reach};
    curve.setColor(kBlue);
}

const gfx::Image& DrawnPlot::draw() {
    PlotStatementList& list = *plot_.getStatementList();
    // The answer of `isComplete` is dropped; it is called for its effect on the statement, ahead
    // of the drawing.
    for (int slot = 0; slot < PlotStatementList::kSlotCount; ++slot)
        if (PlotStatement* statement = list.statementAt(slot)) statement->isComplete();
    image_ = drawnPlot(plot_);
    return image_;
}

gfx::Point DrawnPlot::pixelOf(double x, double y) const {
    return view().plotToPixel({PlotValue::finite(x), PlotValue::finite(y)});
}

bool DrawnPlot::anyNear(gfx::Point p, const std::function<bool(gfx::Color)>& test) const {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (test(at({p.x + dx, p.y + dy}))) return true;
    return false;
}

} // namespace quillet::test
