#pragma once

#include "calc/expression/PlotValue.h"

#include <cstdint>
#include <vector>

/// Points, column spans and shading bands in plot units. y grows upwards.
namespace quillet {

/// What a plot value is raised by before it is floored to a pixel: a half, and a little more, so that a value that
/// misses a half of a pixel only by the error of the doubles it was drawn with still goes up. Pixels only: a key is
/// never computed in doubles (see `Number`).
inline constexpr double kPixelHalfUp = 0.5000000005;

/// Rounding of plot values to pixels, half up, clamped to 32 bits.
[[nodiscard]] std::int32_t plotRound(double value);

struct PlotPoint {
    PlotValue x = PlotValue::finite(0);
    PlotValue y = PlotValue::finite(0);

    friend bool operator==(const PlotPoint&, const PlotPoint&) = default;
};

/// The cartesian point of polar coordinates; undefined unless both are finite.
[[nodiscard]] PlotPoint polarPoint(const PlotValue& r, const PlotValue& theta);

/// What a view shows: the top-left corner has the larger y.
struct PlotBox {
    PlotPoint topLeft;
    PlotPoint bottomRight;
};

/// Only a comparison that holds replaces the value, so an undefined operand changes nothing and an undefined value
/// is never replaced.
void raiseTo(PlotValue& value, const PlotValue& bound);
void lowerTo(PlotValue& value, const PlotValue& bound);

/// Infinite coordinates end on the box's edges; undefined ones stay.
void clampToBox(PlotPoint& point, const PlotBox& box);

/// A piece of one column from the upper end `a` down to the lower end `b`, or a horizontal piece of one row.
struct PlotSegment {
    PlotPoint a;
    PlotPoint b;

    [[nodiscard]] bool isEmpty() const { return a == b && a.x.status == b.x.status && a.y.status == b.y.status; }
    /// Only a vertical or horizontal piece is clamped.
    void clampToBox(const PlotBox& box);
};

/// One column's share of a shaded region: one or more pieces at the same x, the first standing for the whole when
/// there is one.
class PlotSpan {
public:
    PlotSpan() : parts_(1) {}
    PlotSpan(const PlotPoint& upper, const PlotPoint& lower) : parts_{{upper, lower}} {}

    [[nodiscard]] const PlotPoint& a() const { return parts_.front().a; }
    [[nodiscard]] const PlotPoint& b() const { return parts_.front().b; }
    [[nodiscard]] const std::vector<PlotSegment>& parts() const { return parts_; }
    /// Adds a further piece at the same x.
    void addPart(const PlotPoint& upper, const PlotPoint& lower) { parts_.push_back({upper, lower}); }
    [[nodiscard]] bool isEmpty() const;
    /// Collapses to an empty span at its x.
    void makeEmpty();

    /// The common part of the two, with as many pieces as it has; empty when they share nothing.
    void intersect(const PlotSpan& other);
    /// Takes in the other's first piece when it overlaps or touches the first piece, or when this one is empty.
    void unite(const PlotSpan& other);

private:
    std::vector<PlotSegment> parts_;
};

class PlotView;

/// A region shaded column by column over [xMin, xMax), one column per `step`.
class PlotBand {
public:
    /// Full columns run from plus to minus infinity; empty ones hold nothing.
    PlotBand(double xMin, double xMax, double step, bool startFull);

    [[nodiscard]] int count() const { return static_cast<int>(columns_.size()); }
    [[nodiscard]] const PlotSpan& column(int index) const { return columns_.at(static_cast<std::size_t>(index)); }
    /// The column that a span at `x` lands in; -1 outside the band.
    [[nodiscard]] int columnOf(double x) const;

    void intersectSpan(const PlotSpan& span);
    void uniteSpan(const PlotSpan& span);
    /// Empties the column at `x`: a sample there holds nowhere.
    void emptyColumnAt(double x);
    /// Every column, with a span whose ends share their x.
    void intersectAll(const PlotSpan& span);
    void intersectBand(const PlotBand& other);
    void uniteBand(const PlotBand& other);
    /// Fills the columns between two samples, both included, with spans interpolated between them.
    void intersectStrip(const PlotSpan& previous, const PlotSpan& current);
    void uniteStrip(const PlotSpan& previous, const PlotSpan& current);

    /// Shades every column on the view.
    void fill(PlotView& view) const;

private:
    template <class Apply>
    void strip(const PlotSpan& previous, const PlotSpan& current, bool withParts, Apply apply);

    double xMin_;
    double step_;
    std::vector<PlotSpan> columns_;
};

/// The cross that marks the traced point: drawn a second time at the same place, it is gone again.
struct PlotMarker {
    PlotPoint point;
    int halfSize = 4;

    /// Nothing unless both coordinates are finite.
    void draw(PlotView& view) const;
};

/// Draws a span's pieces on the view, clamped to what it shows.
void fillSpan(const PlotSpan& span, PlotView& view);

} // namespace quillet
