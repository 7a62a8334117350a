/*
 * Builds shaded areas out of vertical columns and holds the clamping and rounding they need. A
 * PlotBand has one PlotSpan for each step of x, and a span has one or more pieces that run from an
 * upper end `a` down to a lower end `b`. Two spans of a boundary make a strip, whose columns are
 * interpolated and then intersected with the band or united with it. Filling clamps each piece to
 * the visible box before it is drawn, so ends may stay infinite until then.
 */
#include "plot/geometry/PlotGeometry.h"

#include "plot/views/PlotView.h"

#include <cmath>

namespace quillet {
namespace {

using Status = PlotValue::Status;

/// A band of more columns than this is no drawing anybody could see.
constexpr double kMostColumns = 1 << 20;

PlotValue atLeast(PlotValue value, const PlotValue& bound) {
    raiseTo(value, bound);
    return value;
}

PlotValue atMost(PlotValue value, const PlotValue& bound) {
    lowerTo(value, bound);
    return value;
}

/// The common part of two column pieces; collapsed to its lower end when there is none.
PlotSegment intersectOne(PlotSegment piece, const PlotSegment& other) {
    lowerTo(piece.a.y, other.a.y);
    raiseTo(piece.b.y, other.b.y);
    if (piece.a.y < piece.b.y) piece.a.y = piece.b.y;
    return piece;
}

// An end that is infinite or undefined stays so through the whole strip, whatever the increment.
PlotValue interpolated(const PlotValue& from, double increment, int steps) {
    return from.isFinite() ? PlotValue::finite(from.value + increment * steps) : from;
}

// The change from one column to the next: from 2 to 6 over a dx of 1 with a step of 0.25 is 1 a
// column. An end that is not finite counts as 0 here.
double slope(const PlotValue& from, const PlotValue& to, double step, double dx) {
    const double a = from.isFinite() ? from.value : 0;
    const double b = to.isFinite() ? to.value : 0;
    return (b - a) * step / dx;
}

} // namespace

std::int32_t plotRound(double value) {
    constexpr double kLimit = 2147483647.0;
    const double rounded = std::floor(value + kPixelHalfUp);
    // Written as a negation so that NaN is caught too. The limits keep the cast within range, and
    // as the lowest answer is -2147483647, a result can be negated without overflow.
    if (!(rounded > -kLimit)) return -2147483647;
    return rounded < kLimit ? static_cast<std::int32_t>(rounded) : 2147483647;
}

// The angle is in radians. A negative r lands on the opposite side: r = -2 at angle 0 gives (-2,
// 0).
PlotPoint polarPoint(const PlotValue& r, const PlotValue& theta) {
    if (!r.isFinite() || !theta.isFinite()) return {PlotValue{}, PlotValue{}};
    return {PlotValue::finite(r.value * std::cos(theta.value)), PlotValue::finite(r.value * std::sin(theta.value))};
}

void raiseTo(PlotValue& value, const PlotValue& bound) {
    if (value < bound) value = bound;
}

void lowerTo(PlotValue& value, const PlotValue& bound) {
    if (value > bound) value = bound;
}

void clampToBox(PlotPoint& point, const PlotBox& box) {
    raiseTo(point.x, box.topLeft.x);
    lowerTo(point.x, box.bottomRight.x);
    // y grows upwards in plot values, so the top of the box is the upper limit and the bottom the
    // lower one.
    lowerTo(point.y, box.topLeft.y);
    raiseTo(point.y, box.bottomRight.y);
}

void PlotSegment::clampToBox(const PlotBox& box) {
    // A slanted segment is left alone, since moving its ends separately would change its slope.
    if (!(a.x == b.x) && !(a.y == b.y)) return;
    raiseTo(a.x, box.topLeft.x);
    lowerTo(a.y, box.topLeft.y);
    lowerTo(b.x, box.bottomRight.x);
    raiseTo(b.y, box.bottomRight.y);
    // The four steps above trim each end on its own side; these four catch a segment wholly
    // outside, which collapses onto the edge. In a box from 10 down to -10, a piece from 20 to 15
    // becomes 10 to 10 and counts for nothing.
    lowerTo(a.x, box.bottomRight.x);
    raiseTo(a.y, box.bottomRight.y);
    raiseTo(b.x, box.topLeft.x);
    lowerTo(b.y, box.topLeft.y);
}

bool PlotSpan::isEmpty() const {
    return std::ranges::all_of(parts_, &PlotSegment::isEmpty);
}

// One collapsed piece stays, because other methods read the first piece without a test and the
// band finds a column by its x.
void PlotSpan::makeEmpty() {
    PlotSegment collapsed = parts_.front();
    collapsed.a = collapsed.b;
    parts_.assign(1, collapsed);
}

void PlotSpan::intersect(const PlotSpan& other) {
    if (parts_.size() == 1 && other.parts_.size() == 1) {
        parts_.front() = intersectOne(parts_.front(), other.parts_.front());
        return;
    }
    std::vector<PlotSegment> common;
    // Each piece meets each other piece: 10 to 6 and 4 to 0, cut with 8 to 2, leave 8 to 6 and 4
    // to 2. The x stays that of this span's own piece.
    for (const PlotSegment& piece : parts_)
        for (const PlotSegment& otherPiece : other.parts_)
            if (const PlotSegment part = intersectOne(piece, otherPiece); !part.isEmpty()) common.push_back(part);
    if (common.empty()) return makeEmpty();
    parts_ = std::move(common);
}

// Works on the first piece of both spans, and the result is one piece. An addition that overlaps
// or touches widens it: 5 to 2 with 7 to 4 gives 7 to 2. One that lies apart, such as 9 to 8, is
// not taken in, as the gap would be covered too.
void PlotSpan::unite(const PlotSpan& other) {
    PlotSegment& piece = parts_.front();
    const PlotSegment& added = other.parts_.front();
    if (piece.isEmpty()) {
        piece.a.y = added.a.y;
        piece.b.y = added.b.y;
        return;
    }
    if (added.isEmpty()) return;
    const bool inside = !(added.a.y > piece.a.y) && !(added.b.y < piece.b.y);
    const bool above = added.b.y > piece.a.y;
    const bool below = added.a.y < piece.b.y;
    if (inside || above || below) return;
    piece.a.y = atLeast(piece.a.y, added.a.y);
    piece.b.y = atMost(piece.b.y, added.b.y);
}

// A full band starts with infinite columns, ready to be cut down; the other starts with columns
// collapsed at 0, ready to be united. From 0 to 10 in steps of 0.5 there are 20 columns, the last
// at 9.5. A step that is not positive, or too many columns, gives a band without columns, on which
// the other methods do nothing.
PlotBand::PlotBand(double xMin, double xMax, double step, bool startFull) : xMin_(std::min(xMin, xMax)), step_(step) {
    const double columns = step > 0 ? std::abs(xMax - xMin) / step : 0;
    const auto count = columns > 0 && columns < kMostColumns ? static_cast<std::size_t>(columns) : 0;
    const PlotValue top = startFull ? PlotValue{Status::PlusInfinity} : PlotValue::finite(0);
    const PlotValue bottom = startFull ? PlotValue{Status::MinusInfinity} : PlotValue::finite(0);
    columns_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Computed from the index, so rounding errors do not add up along the band.
        const PlotValue x = PlotValue::finite(xMin_ + static_cast<double>(i) * step);
        columns_.emplace_back(PlotPoint{x, top}, PlotPoint{x, bottom});
    }
}

int PlotBand::columnOf(double x) const {
    if (columns_.empty()) return -1;
    // The range is tested before the cast, so NaN and far-off values answer -1, and the callers
    // then skip the span.
    const double index = std::floor((x - xMin_) / step_ + kPixelHalfUp);
    return index >= 0 && index < static_cast<double>(columns_.size()) ? static_cast<int>(index) : -1;
}

void PlotBand::intersectSpan(const PlotSpan& span) {
    if (const int i = columnOf(span.a().x.value); i >= 0) columns_[static_cast<std::size_t>(i)].intersect(span);
}

void PlotBand::uniteSpan(const PlotSpan& span) {
    if (const int i = columnOf(span.a().x.value); i >= 0) columns_[static_cast<std::size_t>(i)].unite(span);
}

void PlotBand::emptyColumnAt(double x) {
    if (const int i = columnOf(x); i >= 0) columns_[static_cast<std::size_t>(i)].makeEmpty();
}

void PlotBand::intersectAll(const PlotSpan& span) {
    // Only the heights of a vertical span are used, cut into every column whatever its own x.
    if (!(span.a().x == span.b().x)) return;
    for (PlotSpan& column : columns_) column.intersect(span);
}

void PlotBand::intersectBand(const PlotBand& other) {
    // Columns meet by x and not by index, so bands that start at different places can be combined;
    // columns of this band that the other does not reach stay as they are.
    for (const PlotSpan& column : other.columns_) intersectSpan(column);
}

void PlotBand::uniteBand(const PlotBand& other) {
    for (const PlotSpan& column : other.columns_) uniteSpan(column);
}

// Applies the left span, the columns interpolated between, and the right span. The two may come in
// either order, since a curve can run backwards in x. Strips in a row share a span, which is then
// applied twice; a second cut or union with the same span changes nothing.
template <class Apply>
void PlotBand::strip(const PlotSpan& previous, const PlotSpan& current, bool withParts, Apply apply) {
    const bool inOrder = !(current.a().x < previous.a().x);
    const PlotSpan& left = inOrder ? previous : current;
    const PlotSpan& right = inOrder ? current : previous;
    apply(left);
    const double dx = right.a().x.value - left.a().x.value;
    // Spans at the same x have nothing between them, and the upper bound keeps the step count
    // within an int.
    if (dx > 0 && step_ > 0 && dx / step_ < kMostColumns) {
        // A dx of 1 with a step of 0.25 gives 3 columns, at 0.25, 0.5 and 0.75; the ends are
        // applied apart from these.
        const int steps = static_cast<int>(std::ceil(dx / step_)) - 1;
        const auto increments = [&](std::size_t part) {
            const PlotSegment& from = left.parts()[part];
            // A piece without a partner on the right is paired with itself and so runs level.
            const PlotSegment& to = part < right.parts().size() ? right.parts()[part] : from;
            return std::pair{slope(from.a.y, to.a.y, step_, dx), slope(from.b.y, to.b.y, step_, dx)};
        };
        const std::size_t partCount = withParts ? left.parts().size() : 1;
        for (int k = 1; k <= steps; ++k) {
            const PlotValue x = PlotValue::finite(left.a().x.value + k * step_);
            PlotSpan between;
            for (std::size_t part = 0; part < partCount; ++part) {
                const auto [upper, lower] = increments(part);
                const PlotSegment& from = left.parts()[part];
                const PlotPoint a{x, interpolated(from.a.y, upper, k)};
                const PlotPoint b{x, interpolated(from.b.y, lower, k)};
                part == 0 ? void(between = PlotSpan(a, b)) : between.addPart(a, b);
            }
            apply(between);
        }
    }
    apply(right);
}

void PlotBand::intersectStrip(const PlotSpan& previous, const PlotSpan& current) {
    strip(previous, current, true, [this](const PlotSpan& span) { intersectSpan(span); });
}

void PlotBand::uniteStrip(const PlotSpan& previous, const PlotSpan& current) {
    // The union looks at first pieces alone, so further pieces need not be interpolated.
    strip(previous, current, false, [this](const PlotSpan& span) { uniteSpan(span); });
}

void PlotBand::fill(PlotView& view) const {
    for (const PlotSpan& column : columns_) fillSpan(column, view);
}

void PlotMarker::draw(PlotView& view) const {
    if (!point.x.isFinite() || !point.y.isFinite()) return;
    if (!view.beginDrawing(gfx::kBlack, {1, 1}, 0, gfx::kEmptyPattern, 0)) return;
    PlotCanvas& canvas = *view.canvas();
    // With the inverting pen, drawing the marker again at the same place takes it off the screen,
    // without redrawing the plot.
    canvas.setInverting(true);
    const gfx::Point c = view.plotToPixel(point);
    canvas.line({c.x - halfSize, c.y}, {c.x + halfSize, c.y});
    canvas.line({c.x, c.y - halfSize}, {c.x, c.y + halfSize});
    view.endDrawing();
}

void fillSpan(const PlotSpan& span, PlotView& view) {
    // The view is asked once for each vertical span and can refuse its column; slanted spans are
    // not asked about.
    if (span.a().x == span.b().x && !view.takeShadingColumn(span.a().x)) return;
    const PlotBox box = view.visibleRange();
    const auto known = [](const PlotPoint& p) {
        return p.x.status != PlotValue::Status::Undefined && p.y.status != PlotValue::Status::Undefined;
    };
    for (PlotSegment piece : span.parts()) {
        // Undefined ends cannot be placed, but infinite ones can, as clamping brings those of a
        // vertical piece to the edge of the box. `piece` is a copy, so the span keeps its real
        // ends.
        if (!known(piece.a) || !known(piece.b)) continue;
        piece.clampToBox(box);
        if (!piece.isEmpty()) view.eraseLine(piece.a, piece.b);
    }
}

} // namespace quillet
