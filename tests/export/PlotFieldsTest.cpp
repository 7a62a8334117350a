/*
 * Resolves dotted field paths against one sine plot and compares the texts with what the plot's
 * view says of itself, so that an exported field and the displayed plot cannot drift apart. The
 * fixture lays the view out before a test reads it, and its small helpers put the view's answer
 * and the field's answer side by side. Paths count ticks and statements from one, while the view's
 * own functions count ticks from zero.
 */
#include "export/fields/PlotFields.h"

#include "export/fields/VariableDefinitions.h"
#include "plot/FunctionPlot.h"
#include "plot/LegacyPlotCode.h"
#include "plot/views/PlotDescription.h"
#include "support/ModelFixture.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

class PlotFieldsTest : public ModelFixture {
protected:
    // The plot member is built before this body runs. The size given here is what the width and
    // height cases read back as 300 and 200.
    PlotFieldsTest() { view().layout({}, {300, 200}); }

    PlotView& view() const { return *plot->getPlot(); }
    MString described(PlotProperty property) const { return view().describe(plotPropertyCode(property)); }
    MString field(const char* path) const { return resolvePlotField(*plot, path); }

    /// sin(x), with a tick every 4 units.
    std::unique_ptr<FunctionPlot> plot = buildInlinePlot("\"Xt4u1 tick\"VYo50\\v(\\v\\o49\\vs)j");
};

TEST_F(PlotFieldsTest, AxesGiveTheRangesTicksAndSizesThatThePlotShows) {
    MString numerator;
    MString denominator;
    // Tick 0 of the view is "ticks[1]" in a path. Without a label here the expected text below
    // would prove nothing, so the test stops.
    ASSERT_TRUE(hasHorizontalTickLabel(view(), 0, numerator, denominator));
    const struct {
        const char* path;
        MString expected;
    } cases[] = {
        {"width", "300"},
        {"height", "200"},
        {"grid_type", "0"},
        {"axis[x].minimum", described(PlotProperty::SmallestX)},
        {"axis[x].maximum", described(PlotProperty::LargestX)},
        {"axis[y].minimum", described(PlotProperty::SmallestY)},
        {"axis[y].maximum", described(PlotProperty::LargestY)},
        {"axis[x].length", MString{view().plotArea().width()}},
        {"axis[x].class", "x"},
        // Only "x" itself has a title row; the radial axis reads the same range as x.
        {"axis[r].title", ""},
        {"axis[r].minimum", described(PlotProperty::SmallestX)},
        {"axis[x].ticks[1].label", numerator},
        {"axis[x].ticks[1].position", horizontalTickValueText(view(), 0)},
        {"axis[x].ticks[9].label", ""},
        {"axis[x].colour", "Unknown tag: axis[x].colour"},
        {"axis[x].ticks.7", "7"},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(field(path), expected) << path;
    // Two empty texts would also compare equal above, so one range is checked to hold a value.
    EXPECT_FALSE(field("axis[x].minimum").isEmpty());
}

TEST_F(PlotFieldsTest, StatementsGiveTheirExpressionsAndNothingBeyondTheList) {
    EXPECT_EQ(field("graph_list[1].r_expression[TYPE_CM]"), plotExpression("sin(x)"));
    EXPECT_THAT(field("graph_list[1].r_expression[TYPE_CM]").toUtf8(), testing::HasSubstr("sin"));
    // The size counts the characters of the expression: "sin(x)" has 6.
    EXPECT_EQ(field("graph_list[1].r_expression.size"), "6");
    EXPECT_FALSE(field("graph_list[1].type").isEmpty());
    // An index past the last statement gives an empty text, not an "Unknown tag" message.
    EXPECT_EQ(field("graph_list[9].label"), "");
}

} // namespace
} // namespace quillet::test
