/*
 * Samples a curve and feeds the view pen moves and lines, keeping the last sample to compare with
 * the next. When just one of two neighbouring samples is drawable and it lies in the plot, a
 * search by halving finds points near the break. moveTo starts a stretch, and visit continues it
 * from there.
 */
#include "plot/statements/CurveTracer.h"

#include <ranges>

namespace quillet {
namespace {

/// Halving a gap of doubles this often reaches the precision of the doubles themselves.
constexpr int kMostHalvings = 64;
/// Pixels at or beyond this are where the view puts what it cannot show.
constexpr int kPixelLimit = 32000;

bool isFinite(const PlotPoint& point) {
    return point.x.isFinite() && point.y.isFinite();
}

} // namespace

PlotPoint CurveTracer::moveTo(double v) {
    const PlotPoint point = at_(v);
    view_.moveTo(point);
    previous_ = {v, point};
    return point;
}

PlotPoint CurveTracer::visit(double v) {
    const PlotPoint point = at_(v);
    if (previous_ && drawable(previous_->second) != drawable(point)) {
        const auto& [before, last] = *previous_;
        if (drawable(last) && inPlot(last)) {
            for (const PlotPoint& nearer : towardEnd(before, v)) view_.lineTo(nearer);
        } else if (drawable(point) && inPlot(point)) {
            // The search starts at the drawable sample, so its points run backwards: the pen goes
            // to the last one found, then draws through the others in reverse.
            const std::vector<PlotPoint> path = towardEnd(v, before);
            if (!path.empty()) view_.moveTo(path.back());
            for (const PlotPoint& nearer : path | std::views::reverse | std::views::drop(1)) view_.lineTo(nearer);
        }
    }
    isFinite(point) ? view_.lineTo(point) : view_.moveTo(point);
    previous_ = {v, point};
    return point;
}

bool CurveTracer::drawable(const PlotPoint& point) const {
    if (!isFinite(point)) return false;
    const gfx::Point pixel = view_.plotToPixel(point);
    const auto within = [](int v) { return v > -kPixelLimit && v < kPixelLimit; };
    return within(pixel.x) && within(pixel.y);
}

bool CurveTracer::inPlot(const PlotPoint& point) const {
    return view_.plotArea().contains(view_.plotToPixel(point));
}

// For a square root going from 1 toward -1, the middle 0 is kept and the later ones fail, so the
// path is that one point.
std::vector<PlotPoint> CurveTracer::towardEnd(double from, double to) const {
    std::vector<PlotPoint> points;
    double drawn = from;
    double undrawn = to;
    for (int i = 0; i < kMostHalvings; ++i) {
        const double middle = drawn + (undrawn - drawn) / 2;
        // No double lies between the two ends any more.
        if (middle == drawn || middle == undrawn) break;
        const PlotPoint point = at_(middle);
        if (!drawable(point)) {
            undrawn = middle;
            continue;
        }
        drawn = middle;
        points.push_back(point);
        if (!inPlot(point)) break;
    }
    return points;
}

} // namespace quillet
