#pragma once

#include "plot/views/PlotView.h"

#include <functional>
#include <optional>
#include <vector>

namespace quillet {

/// Draws a curve through a view, sample after sample of its variable. Where the curve stops being drawable between
/// two samples (it is not defined there, or lies beyond what pixels can hold) while the drawable one is still inside
/// the plot, the gap between them is halved again and again, so that the curve runs on to the edge of the plot or to
/// its own end, and begins there, rather than at the last or first sample.
class CurveTracer {
public:
    /// The curve's point at a value of its variable.
    using PointAt = std::function<PlotPoint(double)>;

    CurveTracer(PlotView& view, PointAt at) : view_(view), at_(std::move(at)) {}

    /// Lifts the pen to the point at `v`, which the next sample follows.
    PlotPoint moveTo(double v);
    /// Draws on to the point at `v`, or lifts the pen there where the curve is not defined; answers the point.
    PlotPoint visit(double v);

private:
    [[nodiscard]] bool drawable(const PlotPoint& point) const;
    [[nodiscard]] bool inPlot(const PlotPoint& point) const;
    /// From `from`, where the curve is drawable, toward `to`, where it is not: points ever nearer its end, the last
    /// of them outside the plot when the curve leaves it first.
    [[nodiscard]] std::vector<PlotPoint> towardEnd(double from, double to) const;

    PlotView& view_;
    PointAt at_;
    std::optional<std::pair<double, PlotPoint>> previous_;
};

} // namespace quillet
