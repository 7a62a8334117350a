#pragma once

#include "plot/statements/ClonedStatement.h"
#include "plot/statements/CurveStatement.h"

namespace quillet {

/// The bell curve of a normal distribution, optionally with the area under it shaded between two x values.
class NormalCurveStatement final : public ClonedStatement<NormalCurveStatement, YEqualsStatement> {
public:
    explicit NormalCurveStatement(StatementType type = StatementType::NormalCurve);
    NormalCurveStatement(PlotStreamReader& stream, StatementType type);

    void write(PlotStreamWriter& stream) const override;
    void addStoredSize(std::uint32_t& total) const override;
    int edit() override { return runEditor(1); }
    void draw() override;
    bool isComplete() override;
    [[nodiscard]] MString getText() const override { return "Normal curve"; }
    [[nodiscard]] StatementKind getKind() const override { return StatementKind::Other; }
    [[nodiscard]] MString getAttribute(AttributeTag tag) const override;
    [[nodiscard]] bool equals(const NormalCurveStatement& other) const;

    /// The density's text from the mean and standard deviation texts.
    void buildDensityText();

    double mean = 0;
    MString meanText{"0"};
    double deviation = 1;
    MString deviationText{"1"};
    bool shading = false;
    PlotValue shadingMin = PlotValue::finite(0);
    MString shadingMinText;
    PlotValue shadingMax = PlotValue::finite(0);
    MString shadingMaxText;

private:
    friend ClonedStatement;
    NormalCurveStatement(const NormalCurveStatement&) = default;
    void evaluateTexts();
};

} // namespace quillet
