/*
 * Checks how a zoom rescales the unit text of a plot axis, first through zoomedUnitText alone,
 * then through the PlotZoom dialog of a Cartesian plot. The dialog tests queue a script with
 * expectDialog before runZoomDialog opens the window, and read the axes once that call has
 * returned.
 */
#include "plot/ui/PlotZoom.h"
#include "plot/FunctionPlot.h"
#include "plot/PlotHooks.h"
#include "plot/ui/PlotWindow.h"
#include "plot/views/TwoAxisPlotView.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(PlotZoomTest, UnitsKeepTheirFormWhenZoomed) {
    struct Case {
        const char16_t* unit;
        double factor;
        bool zoomIn;
        const char16_t* zoomed;
    };
    // Zooming in divides by the factor, zooming out multiplies: π/2 in by 3 is π/6, out by 4 is
    // 2π. Fractions and multiples of π keep their form, while 1 and 0.5 come back with six
    // decimals.
    const Case cases[] = {
        {u"1", 2, true, u"0.500000"}, {u"1", 2.5, false, u"2.500000"}, {u"0.5", 4, true, u"0.125000"},
        {u"π/2", 2, true, u"π/4"},    {u"π/2", 2, false, u"π"},        {u"π/2", 4, false, u"2π"},
        {u"π/2", 3, true, u"π/6"},    {u"2π", 2, true, u"π"},          {u"3/4", 2, false, u"3/2"},
        {u"π", 1.5, false, u"1.5π"},
    };
    for (const Case& each : cases)
        EXPECT_EQ(zoomedUnitText(each.unit, each.factor, each.zoomIn), MString(each.zoomed))
            << MString(each.unit).toUtf8() << (each.zoomIn ? " in by " : " out by ") << each.factor;
}

TEST(PlotZoomTest, ASmallUnitKeepsEveryDigitInPlainDecimals) {
    // Half of 0.000003 needs seven decimals; cut to six it would be 0.000002 or 0.000001, a third
    // off either way.
    EXPECT_EQ(zoomedUnitText(u"0.000003", 2, true), MString(u"0.0000015")) << "not rounded by a third";
    EXPECT_EQ(zoomedUnitText(u"π", 0.0000001, false), MString(u"0.0000001π")) << "an axis reads no exponent";
    PlotAxis axis{PlotAxis::Direction::Horizontal};
    // 0.000001 / 10 would read 0.000000 with six decimals, so the text must grow for unitValue to
    // stay above zero.
    axis.setUnitText(zoomedUnitText(u"0.000001", 10, true));
    EXPECT_EQ(axis.unitText, MString(u"0.0000001"));
    EXPECT_NEAR(axis.unitValue, 1e-7, 1e-16) << "not 0, which an axis reads as 1";
}

class PlotZoomDialogTest : public ::testing::Test {
protected:
    PlotZoomDialogTest() {
        registerPlotWindow();
        plot.createPlot(PlotKind::Cartesian);
    }

    CartesianPlot& view() { return dynamic_cast<CartesianPlot&>(*plot.getPlot()); }

    test::WindowDriver ui;
    FunctionPlot plot;
};

TEST_F(PlotZoomDialogTest, ZoomingTwiceThenCancellingKeepsBothZoomsOfBothAxes) {
    view().verticalAxis.setUnitText(u"π/2");
    ui.expectDialog("PlotZoom", [&] {
        ui.click("CPButZoomIn");
        ui.click("CPButZoomIn");
        ui.click("CPButCancel");
    });
    // Cancel returns false but takes nothing back: with the offered factor 2, the axes go from 1
    // to 0.25 and from π/2 to π/8.
    EXPECT_FALSE(view().runZoomDialog());
    EXPECT_EQ(view().horizontalAxis.unitText, MString(u"0.250000"));
    EXPECT_DOUBLE_EQ(view().horizontalAxis.unitValue, 0.25);
    EXPECT_EQ(view().verticalAxis.unitText, MString(u"π/8"));
}

TEST_F(PlotZoomDialogTest, AFactorThatIsNotAboveZeroChangesNothingAndTheLastOneIsOfferedAgain) {
    for (const char* factor : {"0", "-2", "x"}) {
        ui.expectDialog("PlotZoom", [&] {
            ui.enter("CSTEdZoomFactor", factor);
            ui.click("CPButZoomOut");
            ui.click("CPButCancel");
        });
        (void)view().runZoomDialog();
        EXPECT_EQ(view().horizontalAxis.unitText, MString(u"1")) << factor;
    }
    ui.expectDialog("PlotZoom", [&] {
        // The rejected factors were not remembered, whereas the 3 used below is offered next time.
        EXPECT_EQ(ui.text("CSTEdZoomFactor"), "2");
        ui.enter("CSTEdZoomFactor", "3");
        ui.click("CPButZoomOut");
        ui.click("CPButDone");
    });
    EXPECT_TRUE(view().runZoomDialog());
    EXPECT_EQ(view().horizontalAxis.unitText, MString(u"3.000000"));
    ui.expectDialog("PlotZoom", [&] {
        EXPECT_EQ(ui.text("CSTEdZoomFactor"), "3");
        ui.enter("CSTEdZoomFactor", "");
        EXPECT_FALSE(ui.isEnabled("CPButDone"));
        ui.click("CPButCancel");
    });
    (void)view().runZoomDialog();
}

} // namespace
} // namespace quillet
