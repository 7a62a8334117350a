#pragma once

#include "calc/expression/ExprNode.h"
#include "plot/statements/ClonedStatement.h"
#include "plot/statements/PlotStatement.h"

#include <optional>

namespace quillet {

/// How finely a curve is sampled.
enum SamplingMode : std::int32_t { kPerPixel = 0, kByExpression = 1, kFine = 2 };

/// The base of every equation or inequality in one variable: its comparison (=, ≠, <, ≤, >, ≥) and how finely it is
/// sampled.
class CurveStatement : public PlotStatement {
public:
    explicit CurveStatement(StatementType type) : PlotStatement(type) {}
    CurveStatement(PlotStreamReader& stream, StatementType type);

    void write(PlotStreamWriter& stream) const override;
    void addStoredSize(std::uint32_t& total) const override;
    [[nodiscard]] MString getAttribute(AttributeTag tag) const override;
    [[nodiscard]] bool equals(const CurveStatement& other) const;

    std::int32_t samplingMode = kByExpression;
    /// With fine sampling the view samples every 1/(10 × factor) of a pixel; never below 1.
    std::int32_t fineSamplingFactor = 1;
    Relation relation = Relation::Equal;

protected:
    CurveStatement(const CurveStatement&) = default;
};

/// Compiles a typed expression in the given free variables; empty when it is no expression.
[[nodiscard]] MString compileExpression(const MString& text, std::u16string_view variables);
/// The tree of compiled code; null when there is none.
[[nodiscard]] ExprTree parseCompiled(const MString& code);
/// The value at `v` of the free variable, with the status that the evaluator's error gives it.
[[nodiscard]] PlotValue evaluateAt(const ExprNode& tree, double v);
/// How many steps of `step` fit from `from` below `to`; loops are bounded by it, so a step that is lost in rounding
/// cannot run forever.
[[nodiscard]] int sampleCount(double from, double to, double step);

/// y = f(x) over an optional domain, as a curve or as a region shaded above or below it, on the view or into the
/// band of a compound statement.
class YEqualsStatement : public ClonedStatement<YEqualsStatement, CurveStatement> {
public:
    explicit YEqualsStatement(StatementType type);
    YEqualsStatement(PlotStreamReader& stream, StatementType type);

    void write(PlotStreamWriter& stream) const override;
    void addStoredSize(std::uint32_t& total) const override;
    void draw() override;
    bool isComplete() override;
    [[nodiscard]] MString getText() const override;
    /// What the view shows, cut to the domain.
    [[nodiscard]] std::pair<double, double> getXRange(bool ofCanvas) const override;
    [[nodiscard]] PlotPoint pointAt(double x) const override;
    [[nodiscard]] StatementKind getKind() const override;
    [[nodiscard]] MString getAttribute(AttributeTag tag) const override;
    [[nodiscard]] bool equals(const YEqualsStatement& other) const;

    PlotValue domainMin{PlotValue::Status::MinusInfinity};
    PlotValue domainMax{PlotValue::Status::PlusInfinity};
    MString domainMinText{u"-\u221E"};
    MString domainMaxText{u"\u221E"};
    MString expressionText;
    MString compiledExpression;

protected:
    friend ClonedStatement;
    YEqualsStatement(const YEqualsStatement&) = default;
    /// The curve and its shading, whatever `shown` says once the caller has checked it.
    void drawCurve();
    /// Narrows the band by the region of the inequality, one sample per pixel column, drawing nothing.
    void shadeInto(PlotBand& band) const;
};

} // namespace quillet
