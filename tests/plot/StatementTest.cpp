/*
 * Checks plot statements without any window: the formulas they write and compile, the list of
 * slots that owns them, their creation through registered editors, and the texts that statements
 * and views give for markup. Formula tests fill in the typed fields, run isComplete(), and only
 * then sample points or read the written expression. List tests go through a FunctionPlot, which
 * needs createPlot() before its list or view is used. Compounds refer to other statements of the
 * same list, so deleting a part also reaches the compounds built on it.
 */
#include "plot/FunctionPlot.h"
#include "plot/statements/CompoundStatement.h"
#include "plot/statements/ConicStatements.h"
#include "plot/statements/NormalCurveStatement.h"
#include "plot/statements/PolynomialStatement.h"
#include "plot/statements/SegmentStatement.h"
#include "plot/views/PlotDescription.h"
#include "plot/views/TwoAxisPlotView.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

/// The value at `x` of what the statement's formula compiled to.
double valueAt(const YEqualsStatement& statement, double x) {
    // Callers run isComplete() first, so the typed texts have become a formula by the time a point
    // is asked for.
    return statement.pointAt(x).y.value;
}

TEST(StatementTest, TypedTextsStayWholeOperandsOfTheFormulasThatStatementsWrite) {
    PolynomialStatement zeros;
    zeros.construction = PolynomialStatement::ByZeros;
    // Sums as factor and as zero show up missing brackets: (1+1)*(4-(1+2)) is 2, while 1+1*(4-1+2)
    // would be 6.
    zeros.leadingFactorText = "1+1";
    zeros.addPoint();
    zeros.pointAtIndex(0)->xText = "1+2";
    ASSERT_TRUE(zeros.isComplete());
    EXPECT_DOUBLE_EQ(valueAt(zeros, 3), 0) << zeros.expressionText;
    EXPECT_DOUBLE_EQ(valueAt(zeros, 4), 2);

    PolynomialStatement through;
    // The points are 200000 apart and the slope is (5-1)/200000 = 0.00002, so digits lost in
    // writing the formula would show at the midpoint, where the line is at 3.
    for (const auto& [x, y] : {std::pair{"100000", "1"}, std::pair{"300000", "5"}}) {
        through.addPoint();
        through.pointAtIndex(through.pointCount() - 1)->xText = x;
        through.pointAtIndex(through.pointCount() - 1)->yText = y;
    }
    ASSERT_TRUE(through.isComplete()) << through.expressionText;
    EXPECT_NEAR(valueAt(through, 200000), 3, 1e-9);

    PolynomialStatement close;
    for (const auto& [x, y] : {std::pair{"0", "0"}, std::pair{"0.0000001", "1"}}) {
        close.addPoint();
        close.pointAtIndex(close.pointCount() - 1)->xText = x;
        close.pointAtIndex(close.pointCount() - 1)->yText = y;
    }
    ASSERT_TRUE(close.isComplete()) << close.expressionText;
    EXPECT_NEAR(valueAt(close, 0.0000001), 1, 1e-6) << "a small divisor is not written as 0.000000";

    PolynomialStatement critical;
    critical.construction = PolynomialStatement::ByCriticalPoints;
    critical.addPoint();
    critical.pointAtIndex(0)->xText = "0";
    ASSERT_TRUE(critical.isComplete());
    // The critical point 0 makes the derivative 1*(x-0), which integrates to 0 for x^1 and 0.5 for
    // x^2. The exact text is compared, so the zero term and the added constant count too.
    EXPECT_EQ(critical.expressionText, "0*1*x^1+0.5*1*x^2+0");

    NormalCurveStatement normal;
    normal.meanText = "1+1";
    normal.deviationText = "0+1";
    ASSERT_TRUE(normal.isComplete());
    // Mean 2 and deviation 1 give a peak of 1/sqrt(2*pi), about 0.398942.
    EXPECT_NEAR(valueAt(normal, 2), 0.398942, 1e-6) << "peaks at the mean 2";

    ParabolaStatement parabola;
    parabola.form = 1;
    parabola.pText = "0.5+0.5";
    ASSERT_TRUE(parabola.isComplete());
    // p is 0.5+0.5 = 1, and y = x^2/(4p) gives 4/4 = 1 at x = 2; a sum without brackets would
    // change the quotient.
    EXPECT_NEAR(parabola.pointAt(2).y.value, 1, 1e-12) << parabola.gText;
}

TEST(StatementTest, APolynomialThroughClosePointsPassesThroughEachOfThem) {
    // The divisors of the middle points are a few millionths, which six decimals would round by up to a half.
    const std::vector<std::pair<const char*, double>> points{{"0.05", 1},  {"0.1", -2}, {"0.15", 3}, {"0.2", 0.5},
                                                             {"0.25", -1}, {"0.3", 2},  {"0.35", 4}, {"0.4", -3}};
    PolynomialStatement through;
    for (const auto& [x, y] : points) {
        through.addPoint();
        through.pointAtIndex(through.pointCount() - 1)->xText = x;
        through.pointAtIndex(through.pointCount() - 1)->yText = MString(y);
    }
    ASSERT_TRUE(through.isComplete()) << through.expressionText;
    // stod() reads the same text that the statement was given, so the curve is sampled at the
    // typed x itself.
    for (const auto& [x, y] : points) EXPECT_NEAR(valueAt(through, std::stod(x)), y, 1e-6) << "at x = " << x;
}

TEST(StatementTest, SamplingACurveLeavesOtherExpressionsTheirOwnVariables) {
    // This tree is never given an x, so its variable stays at 0. If sampling kept x in a place
    // that both trees share, it would evaluate to 7 after pointAt(7).
    const ExprTree elsewhere = parseCompiled(compileExpression("x", u"x"));
    ASSERT_NE(elsewhere, nullptr);
    YEqualsStatement curve(StatementType::YEquals);
    curve.expressionText = "x";
    ASSERT_TRUE(curve.isComplete());
    EXPECT_DOUBLE_EQ(curve.pointAt(7).y.value, 7);
    EXPECT_EQ(elsewhere->evaluate(), 0) << "no longer the curve's x";
}

TEST(StatementTest, TheListKeepsItsSlotsAndDeletingAPartDeletesTheCompoundsBuiltOnIt) {
    FunctionPlot plot;
    plot.createPlot(PlotKind::Cartesian);
    PlotStatementList& list = *plot.getStatementList();
    // Looking up null finds the first empty slot: 0 in an empty list and, further down, -1 in a
    // full one.
    EXPECT_EQ(list.indexOf(nullptr), 0);
    // Slots 3, 5 and 9 are filled with gaps between them, so compact() has something to close up.
    list.setCurrentIndex(3);
    list.setCurrentStatement(makeStatement(StatementType::YEquals));
    list.setCurrentIndex(5);
    list.setCurrentStatement(makeStatement(StatementType::Circle));
    list.setCurrentIndex(9);
    list.setCurrentStatement(makeStatement(StatementType::Compound));
    // The reference stays good across compact(), which moves statements to other slots without
    // replacing the objects.
    auto& compound = static_cast<CompoundStatement&>(*list.statementAt(9));
    compound.addComponent(list.statementAt(3));
    compound.addComponent(list.statementAt(5));
    // Parts are numbered from one, so slots 3 and 5 read as 4 and 6. The text follows the parts:
    // once compact() has moved them to slots 0 and 1 it reads 1 AND 2.
    EXPECT_EQ(compound.getText(), "4 AND 6");
    list.compact();
    EXPECT_EQ(compound.getText(), "1 AND 2");
    EXPECT_EQ(list.indexOf(&compound), 2);
    EXPECT_FALSE(list.setCurrentIndex(15));

    std::vector<int> rows;
    list.rowChanged = [&](int row) { rows.push_back(row); };
    // Slot 1 holds the circle, a part of the compound in slot 2. Rows are reported counted from
    // one, hence 3 for the compound and 2 for the circle. The compound reference must not be used
    // from here on.
    list.deleteStatement(1);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(rows, (std::vector<int>{3, 2})) << "the compound goes first, then the circle";
    EXPECT_EQ(list.statementAt(0)->dependentCount(), 0);

    // One statement is still in the list, so the last of these additions already finds no room and
    // is handed back.
    for (int i = 0; i < PlotStatementList::kSlotCount; ++i)
        (void)list.addStatement(makeStatement(StatementType::Point));
    EXPECT_EQ(list.indexOf(nullptr), -1);
    EXPECT_NE(list.addStatement(makeStatement(StatementType::Point)), nullptr) << "a full list hands it back";
}

TEST(StatementTest, DeletingAPartOfTwoCompoundsDeletesBothAndLeavesTheOtherParts) {
    FunctionPlot plot;
    plot.createPlot(PlotKind::Cartesian);
    PlotStatementList& list = *plot.getStatementList();
    for (const StatementType type : {StatementType::YEquals, StatementType::YEquals, StatementType::Circle,
                                     StatementType::Compound, StatementType::Compound})
        (void)list.addStatement(makeStatement(type));
    auto& first = static_cast<CompoundStatement&>(*list.statementAt(3));
    auto& second = static_cast<CompoundStatement&>(*list.statementAt(4));
    first.addComponent(list.statementAt(0));
    first.addComponent(list.statementAt(1));
    second.addComponent(list.statementAt(0));
    second.addComponent(list.statementAt(2));
    // Statement 0 belongs to both compounds, in slots 3 and 4, so three of the five go. The other
    // parts keep slots 1 and 2, as nothing is compacted, and no longer count any dependents.
    list.deleteStatement(0);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.statementAt(1)->dependentCount(), 0);
    EXPECT_EQ(list.statementAt(2)->dependentCount(), 0);
}

TEST(StatementTest, ANewStatementStaysOnlyWhenItsDialogConfirmedAndItIsComplete) {
    FunctionPlot plot;
    plot.createPlot(PlotKind::NumberLine);
    PlotStatementList& list = *plot.getStatementList();
    list.setDefaultType(StatementType::NumberLineRay);
    // The editor takes the place of the dialog: 1 confirms and 0 cancels. The ray's end is already
    // filled in when it runs, so supplying the start is enough to complete the statement.
    setStatementEditor(StatementType::NumberLineRay, [](PlotStatement& statement) {
        auto& ray = static_cast<SegmentStatement&>(statement);
        EXPECT_EQ(ray.end().xText, u"\u221E");
        EXPECT_EQ(ray.end().markerStyle, PointStatement::Arrow);
        ray.start().xText = "2";
        return 1;
    });
    EXPECT_TRUE(createStatementOfType(list));
    EXPECT_EQ(list.statementAt(0)->getText(), u"(2); (\u221E)");
    setStatementEditor(StatementType::NumberLineRay, [](PlotStatement&) { return 0; });
    // Slot 1 is made current so that the cancelled attempt is kept apart from the ray in slot 0.
    list.setCurrentIndex(1);
    EXPECT_FALSE(createStatementOfType(list));
    EXPECT_EQ(list.statementAt(1), nullptr);
    // Editors are registered outside the plot, so the entry is emptied here instead of being left
    // for a later test.
    setStatementEditor(StatementType::NumberLineRay, {});
}

TEST(StatementTest, TheMarkupExportReadsAttributesAndTheViewsProperties) {
    auto segment = makeStatement(StatementType::Segment);
    EXPECT_EQ(segment->getAttribute(AttributeTag::TypeWord), "nlsegment");
    segment->setColor(0);
    EXPECT_EQ(segment->getAttribute(AttributeTag::Colour), "0xFFFFFF");
    segment->setFillPattern(8);
    EXPECT_EQ(segment->getAttribute(AttributeTag::FillPattern), "solid");
    segment->dashStyle = 5;
    EXPECT_EQ(segment->getAttribute(AttributeTag::DashStyle), "");

    FunctionPlot plot;
    plot.createPlot(PlotKind::Cartesian);
    auto& view = dynamic_cast<TwoAxisPlotView&>(*plot.getPlot());
    view.layout({}, {225, 225});
    // 225 pixels at 20 to a unit show about 5.6 units on either side of the centre. A text that is
    // not a number counts as 0 and fails the comparison.
    EXPECT_LT(view.describe(plotPropertyCode(PlotProperty::SmallestX)).toDouble().value_or(0), -4);
    view.setCentreText(R"(\v\o1\v)");
    // With markup as its centre, the view writes the lower end as a difference that begins with
    // the centre's own text, not as a number.
    const MString symbolic = view.describe(plotPropertyCode(PlotProperty::SmallestX));
    EXPECT_TRUE(symbolic.startsWith(R"(\v\o1\v - )")) << symbolic;
    EXPECT_EQ(view.describe(plotPropertyCode(PlotProperty::Background)), "none");
    EXPECT_EQ(view.describe(plotPropertyCode(PlotProperty::HorizontalLabel)), "x");

    // The ticks are set directly, after layout(), so that tick 0 is one with a label.
    view.verticalAxis.firstTick = 5;
    view.verticalAxis.tickCount = 11;
    view.verticalAxis.labelPhase = 0;
    MString numerator;
    MString denominator;
    ASSERT_TRUE(hasVerticalTickLabel(view, 0, numerator, denominator));
    EXPECT_TRUE(denominator.isEmpty());
    EXPECT_FALSE(verticalTickValueText(view, 0).isEmpty()) << "a whole tick has its value";
    EXPECT_FALSE(verticalTickEquation(view, 0).isEmpty());

    FunctionPlot line;
    line.createPlot(PlotKind::NumberLine);
    line.getPlot()->layout({}, {225, 60});
    // The far value is cut off at pixel 32000, so plot values way outside the frame still give a
    // bounded coordinate.
    EXPECT_EQ(line.getPlot()->plotToPixel({PlotValue::finite(1e9), PlotValue::finite(0)}).x, 32000);
    // A number line has no vertical axis; asking about one gives an empty text, not a failure.
    EXPECT_EQ(line.getPlot()->describe(plotPropertyCode(PlotProperty::VerticalAxisShown)), "");
}

} // namespace
} // namespace quillet
