#pragma once

#include "plot/statements/ClonedStatement.h"
#include "plot/statements/ParametricStatement.h"

namespace quillet {

/// A parabola in one of four standard forms: y^2 = 4(p)x, x^2 = 4(p)y, and the two with the vertex at an offset.
class ParabolaStatement final : public ClonedStatement<ParabolaStatement, ParametricStatement> {
public:
    explicit ParabolaStatement(StatementType type = StatementType::Parabola);
    ParabolaStatement(PlotStreamReader& stream, StatementType type);

    void write(PlotStreamWriter& stream) const override;
    void addStoredSize(std::uint32_t& total) const override;
    void draw() override;
    bool isComplete() override;
    [[nodiscard]] MString getText() const override;
    /// The values of t that reach the view.
    [[nodiscard]] std::pair<double, double> getXRange(bool ofCanvas) const override;
    [[nodiscard]] MString getAttribute(AttributeTag tag) const override;

    MString pText;
    double p = 1.0;
    MString linearOffsetText;
    MString squaredOffsetText;
    std::int32_t form = 1;

private:
    friend ClonedStatement;
    ParabolaStatement(const ParabolaStatement&) = default;
};

/// An ellipse centred at the origin or at (h, k); the circle is the ellipse whose two semi-axes are its radius.
class EllipseStatement : public ClonedStatement<EllipseStatement, ParametricStatement> {
public:
    explicit EllipseStatement(StatementType type = StatementType::Ellipse);
    EllipseStatement(PlotStreamReader& stream, StatementType type);

    void write(PlotStreamWriter& stream) const override;
    void addStoredSize(std::uint32_t& total) const override;
    void draw() override;
    bool isComplete() override;
    [[nodiscard]] MString getText() const override;
    [[nodiscard]] MString getAttribute(AttributeTag tag) const override;

    MString aText;
    MString bText;
    MString hText;
    MString kText;
    std::int32_t form = 0;

protected:
    friend ClonedStatement;
    EllipseStatement(const EllipseStatement&) = default;

private:
    /// The parameter's range of one whole turn, and the sampling of an ellipse not yet drawn.
    void startWholeTurn();
};

class CircleStatement final : public ClonedStatement<CircleStatement, EllipseStatement> {
public:
    explicit CircleStatement(StatementType type = StatementType::Circle) : ClonedStatement(type) {}
    CircleStatement(PlotStreamReader& stream, StatementType type) : ClonedStatement(stream, type) {}

    [[nodiscard]] MString getText() const override;
    [[nodiscard]] MString getAttribute(AttributeTag tag) const override;

private:
    friend ClonedStatement;
    CircleStatement(const CircleStatement&) = default;
};

/// A hyperbola with its two branches; the trace steps from one to the other.
class HyperbolaStatement final : public ClonedStatement<HyperbolaStatement, ParametricStatement> {
public:
    explicit HyperbolaStatement(StatementType type = StatementType::Hyperbola);
    HyperbolaStatement(PlotStreamReader& stream, StatementType type);

    void write(PlotStreamWriter& stream) const override;
    void addStoredSize(std::uint32_t& total) const override;
    void draw() override;
    bool isComplete() override;
    [[nodiscard]] MString getText() const override;
    [[nodiscard]] std::pair<double, double> getXRange(bool ofCanvas) const override;
    PlotStatement& nextTracePart() override;
    [[nodiscard]] MString getAttribute(AttributeTag tag) const override;

    MString aText;
    MString bText;
    double a = 1.0;
    double b = 1.0;
    MString hText;
    MString kText;
    std::int32_t form = 0;

private:
    friend ClonedStatement;
    HyperbolaStatement(const HyperbolaStatement&) = default;
    void drawBranch(bool flippedBranch);

    bool flipped_ = false;
};

/// Less and greater trade places, and so do their "or equal" forms.
[[nodiscard]] Relation mirrorRelation(Relation relation);

} // namespace quillet
