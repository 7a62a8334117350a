#pragma once

#include "platform/gfx/Image.h"
#include "plot/FunctionPlot.h"
#include "plot/PlotStatementList.h"
#include "plot/views/PlotView.h"
#include "support/PlotFixtures.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace quillet::test {

inline constexpr std::int32_t kBlue = static_cast<std::int32_t>(PlotColour::Blue);

[[nodiscard]] bool isBlue(gfx::Color c);
[[nodiscard]] bool isWhite(gfx::Color c);
[[nodiscard]] bool isBlack(gfx::Color c);
/// The smallest rectangle round the dark pixels inside `box`.
[[nodiscard]] gfx::Rect inkWithin(const gfx::Image& image, const gfx::Rect& box);

/// A cartesian plot (or one of another kind) that statements are added to, drawn into an image whose pixels the
/// test reads at points of the plot.
class DrawnPlot {
public:
    explicit DrawnPlot(PlotKind kind = PlotKind::Cartesian) { plot_.createPlot(kind); }

    template <class Statement>
    Statement& add(std::unique_ptr<Statement> statement) {
        return addShown(plot_, std::move(statement));
    }

    /// (f(t), g(t)) for t from -`reach` to `reach`.
    void addBlueCurve(const MString& f, const MString& g, int reach);

    /// Completes the statements and draws the plot.
    const gfx::Image& draw();

    [[nodiscard]] gfx::Point pixelOf(double x, double y) const;
    [[nodiscard]] gfx::Color at(gfx::Point p) const { return gfx::toColor(image_.pixel(p.x, p.y)); }
    /// Whether any pixel of the 5 × 5 square round the point is so.
    [[nodiscard]] bool anyNear(gfx::Point p, const std::function<bool(gfx::Color)>& test) const;

    [[nodiscard]] PlotView& view() const { return *plot_.getPlot(); }
    [[nodiscard]] FunctionPlot& plot() { return plot_; }

private:
    FunctionPlot plot_;
    gfx::Image image_;
};

} // namespace quillet::test
