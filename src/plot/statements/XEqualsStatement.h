#pragma once

#include "plot/statements/ClonedStatement.h"
#include "plot/statements/CurveStatement.h"

namespace quillet {

/// x = f(y) over a range of y, as a curve or as a region shaded to the left or right.
class XEqualsStatement final : public ClonedStatement<XEqualsStatement, CurveStatement> {
public:
    explicit XEqualsStatement(StatementType type = StatementType::XEquals);
    XEqualsStatement(PlotStreamReader& stream, StatementType type);

    void write(PlotStreamWriter& stream) const override;
    void addStoredSize(std::uint32_t& total) const override;
    void draw() override;
    bool isComplete() override;
    [[nodiscard]] MString getText() const override;
    /// The range of y to draw: what the view shows, cut to the bounds.
    [[nodiscard]] std::pair<double, double> getXRange(bool ofCanvas) const override;
    [[nodiscard]] PlotPoint pointAt(double y) const override;
    [[nodiscard]] StatementKind getKind() const override { return StatementKind::EquationCurve; }
    [[nodiscard]] MString getAttribute(AttributeTag tag) const override;

    MString expressionText;
    MString compiledExpression;
    PlotValue upperBound{PlotValue::Status::PlusInfinity};
    PlotValue lowerBound{PlotValue::Status::MinusInfinity};
    MString upperBoundText{u"\u221E"};
    MString lowerBoundText{u"-\u221E"};

private:
    friend ClonedStatement;
    XEqualsStatement(const XEqualsStatement&) = default;
};

} // namespace quillet
