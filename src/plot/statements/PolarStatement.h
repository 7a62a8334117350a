#pragma once

#include "plot/statements/ClonedStatement.h"
#include "plot/statements/CurveStatement.h"

namespace quillet {

/// r = f(θ) over a range of angles; always a plain curve.
class PolarStatement final : public ClonedStatement<PolarStatement, CurveStatement> {
public:
    explicit PolarStatement(StatementType type = StatementType::Polar);
    PolarStatement(PlotStreamReader& stream, StatementType type);

    void write(PlotStreamWriter& stream) const override;
    void addStoredSize(std::uint32_t& total) const override;
    void draw() override;
    bool isComplete() override;
    [[nodiscard]] MString getText() const override;
    [[nodiscard]] std::pair<double, double> getXRange(bool ofCanvas) const override;
    /// The cartesian point of (f(θ), θ).
    [[nodiscard]] PlotPoint pointAt(double theta) const override;
    [[nodiscard]] StatementKind getKind() const override { return StatementKind::EquationCurve; }
    [[nodiscard]] MString getAttribute(AttributeTag tag) const override;
    [[nodiscard]] bool equals(const PolarStatement& other) const;

    MString rText;
    MString rCompiled;
    double thetaMin = 0;
    double thetaMax = 0;
    MString thetaMinText{"0"};
    MString thetaMaxText{u"2\u03C0"};

private:
    friend ClonedStatement;
    PolarStatement(const PolarStatement&) = default;
    /// How many steps the range of angles takes on the view: as many as the setting asks, and more where the plot is
    /// large enough that a step would be longer than a pixel.
    [[nodiscard]] double sampleCountFor(const PlotView& view) const;
};

} // namespace quillet
