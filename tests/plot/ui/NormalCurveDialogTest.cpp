/*
 * Works the dialog for normal curves, mainly its optional shading between two values. The
 * fixture's create makes a statement in an empty slot of the list while a script works the dialog,
 * and returns null when it was not kept. The shading check box decides whether the two limits can
 * be edited and whether they count. Their order is checked when OK is pressed, with an alert that
 * leaves the dialog open.
 */
#include "plot/ui/statements/NormalCurveDialog.h"
#include "plot/FunctionPlot.h"
#include "plot/statements/NormalCurveStatement.h"
#include "plot/ui/statements/StatementDialogs.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

class NormalCurveDialogTest : public ::testing::Test {
protected:
    NormalCurveDialogTest() {
        registerStatementDialogs();
        plot.createPlot(PlotKind::Cartesian);
    }

    NormalCurveStatement* create(const std::function<void()>& script) {
        PlotStatementList& list = *plot.getStatementList();
        list.setDefaultType(StatementType::NormalCurve);
        list.setCurrentIndex(list.indexOf(nullptr));
        // Read before the creation, so finding the new statement does not depend on where the
        // list's current index stands afterwards.
        const int slot = list.currentIndex();
        ui.expectDialog("GetNorm", script);
        return createStatementOfType(list) ? dynamic_cast<NormalCurveStatement*>(list.statementAt(slot)) : nullptr;
    }

    test::WindowDriver ui;
    FunctionPlot plot;
};

TEST_F(NormalCurveDialogTest, ANewCurveIsTheStandardOneUnshaded) {
    NormalCurveStatement* curve = create([&] {
        EXPECT_EQ(ui.text("TEdMean"), "0");
        EXPECT_EQ(ui.text("TEdStndDev"), "1");
        EXPECT_FALSE(ui.isChecked("CButShading"));
        // Without shading the limits are disabled, and being empty they do not hold back OK.
        EXPECT_FALSE(ui.isEnabled("TEdMin"));
        EXPECT_TRUE(ui.isEnabled("PButOK"));
        ui.click("PButOK");
    });
    ASSERT_NE(curve, nullptr);
    EXPECT_FALSE(curve->shading);
}

TEST_F(NormalCurveDialogTest, TheShadedAreaRunsFromTheLowerValueToTheHigher) {
    NormalCurveStatement* curve = create([&] {
        ui.setChecked("CButShading", true);
        // Checking the box makes the limits required, and both are still empty.
        EXPECT_FALSE(ui.isEnabled("PButOK"));
        ui.enter("TEdMin", "1");
        ui.enter("TEdMax", "-1");
        // The alert is queued before the click that raises it. OK is enabled here, since both
        // texts are valid numbers and just their order is wrong.
        ui.expectAlert("minimum shading value must be less");
        ui.click("PButOK");
        // Compared by value: π is above 1, and 3/4 below it.
        ui.enter("TEdMin", "π");
        ui.enter("TEdMax", "1");
        ui.expectAlert("minimum shading value must be less");
        ui.click("PButOK");
        // TEdMax still holds 1, so the area now runs from 0.75 to 1 and OK closes the dialog. The
        // text is stored as typed, next to its value.
        ui.enter("TEdMin", "3/4");
        ui.click("PButOK");
    });
    ASSERT_NE(curve, nullptr);
    EXPECT_TRUE(curve->shading);
    EXPECT_EQ(curve->shadingMinText, MString(u"3/4"));
    EXPECT_DOUBLE_EQ(curve->shadingMin.value, 0.75);
}

TEST_F(NormalCurveDialogTest, UncheckingTheShadingEmptiesItsFields) {
    NormalCurveStatement* curve = create([&] {
        ui.setChecked("CButShading", true);
        ui.enter("TEdMin", "-∞");
        ui.enter("TEdMax", "1");
        // Unchecking has to clear the limits at once, and the empty text must also reach the
        // statement after OK.
        ui.setChecked("CButShading", false);
        EXPECT_EQ(ui.text("TEdMin"), "");
        EXPECT_FALSE(ui.isEnabled("TEdMax"));
        ui.click("PButOK");
    });
    ASSERT_NE(curve, nullptr);
    EXPECT_FALSE(curve->shading);
    EXPECT_TRUE(curve->shadingMinText.isEmpty());
}

} // namespace
} // namespace quillet
