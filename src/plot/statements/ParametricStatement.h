#pragma once

#include "plot/statements/ClonedStatement.h"
#include "plot/statements/CurveStatement.h"

namespace quillet {

/// x = f(t), y = g(t) over a range of t, as a curve or, with an inequality, as a region: shaded above or below the
/// curve, or symmetrically about the line y = centreY, which is how the conics shade their inside or outside.
class ParametricStatement : public ClonedStatement<ParametricStatement, CurveStatement> {
public:
    explicit ParametricStatement(StatementType type);
    ParametricStatement(PlotStreamReader& stream, StatementType type);

    void write(PlotStreamWriter& stream) const override;
    void addStoredSize(std::uint32_t& total) const override;
    void draw() override;
    bool isComplete() override;
    [[nodiscard]] MString getText() const override;
    [[nodiscard]] std::pair<double, double> getXRange(bool ofCanvas) const override;
    [[nodiscard]] PlotPoint pointAt(double t) const override;
    [[nodiscard]] StatementKind getKind() const override;
    [[nodiscard]] MString getAttribute(AttributeTag tag) const override;
    [[nodiscard]] bool equals(const ParametricStatement& other) const;

    MString fText;
    MString gText;
    MString fCompiled;
    MString gCompiled;
    double centreX = 0;
    double centreY = 0;
    bool symmetricShading = true;
    double tMin = -20;
    double tMax = 20;
    MString tMinText{"-20"};
    MString tMaxText{"20"};

protected:
    friend ClonedStatement;
    ParametricStatement(const ParametricStatement&) = default;
    /// Samples and shades as the class says; the caller has begun nothing.
    void drawParametric();
};

} // namespace quillet
