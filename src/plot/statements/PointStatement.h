#pragma once

#include "plot/statements/ClonedStatement.h"
#include "plot/statements/PlotStatement.h"

namespace quillet {

/// A single point: in the plane (type 4), in polar coordinates (17), on a number line (12), or a free text label
/// (20). It is also the endpoint of segments and rays and the defining point of polynomial curves. It carries the
/// coordinates as typed, a marker, and an optional label in one of eight directions.
class PointStatement final : public ClonedStatement<PointStatement, PlotStatement> {
public:
    enum Marker : std::int32_t { NoMarker = 0, EmptyCircle, FilledCircle, Parenthesis, Bracket, Arrow };
    enum LabelKind : std::int32_t { NoLabel = 0, Coordinates, OwnText };

    /// `dimension` is 1 on a number line and 2 in the plane.
    PointStatement(StatementType type, int dimension);
    PointStatement(PlotStreamReader& stream, StatementType type);

    void write(PlotStreamWriter& stream) const override;
    void addStoredSize(std::uint32_t& total) const override;
    void draw() override;
    bool isComplete() override;
    [[nodiscard]] MString getText() const override;
    [[nodiscard]] std::pair<double, double> getXRange(bool ofCanvas) const override;
    [[nodiscard]] PlotPoint pointAt(double x) const override;
    [[nodiscard]] StatementKind getKind() const override { return StatementKind::Other; }
    [[nodiscard]] MString getAttribute(AttributeTag tag) const override;

    [[nodiscard]] bool equals(const PointStatement& other) const;
    /// Reduced into [-π, π).
    void setArrowAngle(double radians);
    [[nodiscard]] double arrowAngle() const { return arrowAngle_; }
    /// Half the circle marker, scaled to the view; 0 for the other markers.
    [[nodiscard]] int markerRadius() const;
    [[nodiscard]] int dimension() const { return dimension_; }

    MString xText;
    MString yText;
    MString xDisplay;
    MString yDisplay;
    MString labelText;
    std::int32_t labelKind = NoLabel;
    std::int32_t labelAngle = 0;
    std::int32_t markerStyle = FilledCircle;
    bool polar = false;

private:
    friend ClonedStatement;
    PointStatement(const PointStatement&) = default;
    void drawMarker(PlotView& view, gfx::Point centre, int weight) const;
    void drawLabel(PlotView& view, gfx::Point centre, int weight) const;

    double arrowAngle_ = 0;
    int dimension_;
};

} // namespace quillet
