#pragma once

#include "plot/statements/ClonedStatement.h"
#include "plot/statements/PointStatement.h"

namespace quillet {

/// A straight piece between two endpoints that it owns: a segment in the plane (type 10), or on a number line a
/// segment (14), a ray (15, one end at infinity) or the whole line (16). The endpoints draw their markers; the line
/// between them stops short of circle markers, and an infinite end lies on the border of what the view shows.
class SegmentStatement final : public ClonedStatement<SegmentStatement, PlotStatement> {
public:
    SegmentStatement(StatementType type, int dimension);
    SegmentStatement(PlotStreamReader& stream, StatementType type);

    void write(PlotStreamWriter& stream) const override;
    void addStoredSize(std::uint32_t& total) const override;
    void draw() override;
    bool isComplete() override;
    [[nodiscard]] MString getText() const override;
    [[nodiscard]] std::pair<double, double> getXRange(bool ofCanvas) const override;
    [[nodiscard]] PlotPoint pointAt(double x) const override;
    [[nodiscard]] StatementKind getKind() const override { return StatementKind::Other; }
    [[nodiscard]] MString getAttribute(AttributeTag tag) const override;
    void setPlot(PlotView* view) override;
    void setColor(std::int32_t code) override;

    [[nodiscard]] bool equals(const SegmentStatement& other) const;
    [[nodiscard]] PointStatement& start() { return *start_; }
    [[nodiscard]] PointStatement& end() { return *end_; }
    [[nodiscard]] const PointStatement& start() const { return *start_; }
    [[nodiscard]] const PointStatement& end() const { return *end_; }
    void setStart(std::unique_ptr<PointStatement> point);
    void setEnd(std::unique_ptr<PointStatement> point);

private:
    friend ClonedStatement;
    SegmentStatement(const SegmentStatement& other);

    std::unique_ptr<PointStatement> start_;
    std::unique_ptr<PointStatement> end_;
};

} // namespace quillet
