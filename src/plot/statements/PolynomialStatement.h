#pragma once

#include "plot/statements/ClonedStatement.h"
#include "plot/statements/CurveStatement.h"
#include "plot/statements/PointStatement.h"

#include <vector>

namespace quillet {

/// A y = f(x) curve whose formula the statement writes itself from up to eight points: the polynomial through them,
/// with them as zeros, as critical points, or as zeros of its second derivative. The points are drawn over the curve.
class PolynomialStatement final : public ClonedStatement<PolynomialStatement, YEqualsStatement> {
public:
    enum Construction : std::int32_t { ThroughPoints = 0, ByZeros, ByCriticalPoints, BySecondDerivativeZeros };
    static constexpr int kMostPoints = 8;

    explicit PolynomialStatement(StatementType type = StatementType::Polynomial);
    PolynomialStatement(PlotStreamReader& stream, StatementType type);

    void write(PlotStreamWriter& stream) const override;
    void addStoredSize(std::uint32_t& total) const override;
    int edit() override { return runEditor(1); }
    void draw() override;
    bool isComplete() override;
    [[nodiscard]] MString getText() const override;
    [[nodiscard]] StatementKind getKind() const override { return StatementKind::Other; }
    [[nodiscard]] MString getAttribute(AttributeTag tag) const override;
    void setPlot(PlotView* view) override;
    [[nodiscard]] bool equals(const PolynomialStatement& other) const;

    [[nodiscard]] int pointCount() const { return static_cast<int>(points_.size()); }
    [[nodiscard]] PointStatement* pointAtIndex(int index) const;
    /// False, changing nothing, when eight points are there.
    bool addPoint();
    void deletePoints() { points_.clear(); }

    std::int32_t construction = ThroughPoints;
    double leadingFactor = 1;
    MString leadingFactorText{"1"};
    double constant = 0;
    MString constantText{"0"};
    double linearCoefficient = 1;
    MString linearText{"1"};

private:
    friend ClonedStatement;
    PolynomialStatement(const PolynomialStatement& other);
    /// The formula of the construction; nothing when it cannot be written.
    [[nodiscard]] std::optional<MString> formula() const;

    std::vector<std::unique_ptr<PointStatement>> points_;
};

} // namespace quillet
