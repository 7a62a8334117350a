/*
 * Runs the axis, view and zoom dialogs of a plot from scripts, and checks both their controls and
 * what reaches the view. A script is queued with expectDialog() under a resource name before the
 * call that opens the dialog, and has to close the dialog itself. The result of that call tells
 * whether the dialog was confirmed. A canvas that counts redraws separates an Apply that stored a
 * change from one that found nothing to do. Derived fixtures choose the plot kind through the base
 * constructor.
 */
#include "platform/gfx/ImagePort.h"
#include "plot/FunctionPlot.h"
#include "plot/canvas/PlotCanvas.h"
#include "plot/ui/PlotDialogTesting.h"
#include "plot/ui/PlotWindow.h"
#include "plot/views/TwoAxisPlotView.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using test::CountingCanvas;

/// A plot of one kind with its toolbar dialogs, drawn on a canvas that counts redraws.
class PlotDialogTest : public ::testing::Test {
protected:
    explicit PlotDialogTest(PlotKind kind = PlotKind::Cartesian) {
        registerPlotWindow();
        // The view exists only once the plot has been created, so layout and canvas follow. The
        // canvas is attached after layout(), with no redraw counted yet when a test begins.
        plot.createPlot(kind);
        view().layout({}, {225, 225});
        view().attachCanvas(&canvas);
    }
    ~PlotDialogTest() override { view().attachCanvas(nullptr); }

    [[nodiscard]] OneAxisPlotView& view() const { return dynamic_cast<OneAxisPlotView&>(*plot.getPlot()); }
    // A reference cast throws std::bad_cast for a plot of another kind, so this is for tests whose
    // fixture makes a cartesian plot.
    [[nodiscard]] CartesianPlot& cartesian() const { return dynamic_cast<CartesianPlot&>(*plot.getPlot()); }

    void expectOkAndApply(bool enabled, const std::string& why) {
        EXPECT_EQ(ui.isEnabled("PButOK"), enabled) << why;
        EXPECT_EQ(ui.isEnabled("PButApply"), enabled) << why;
    }

    test::WindowDriver ui;
    gfx::ImagePort port{{225, 225}};
    CountingCanvas canvas{port};
    FunctionPlot plot;
};

TEST_F(PlotDialogTest, OkAndApplyNeedEveryFieldOfTheAxisDialogToPassAtOnce) {
    struct Case {
        const char* field;
        const char* text;
        bool valid;
    };
    // The pairs mark the limits: tick spacing starts at 2 and stops short of 99999, label spacing
    // starts at 1, and label size runs from 10 to 24. Arithmetic is accepted when its result fits,
    // as with 2*5.
    const Case cases[] = {
        {"HPixPerTick", "1", false}, {"HPixPerTick", "2", true},  {"HPixPerTick", "2*5", true},
        {"HPixPerTick", "x", false}, {"VPixPerTick", "1", false}, {"HLblSpc", "0", false},
        {"VLblSpc", "1/2", false},   {"HLblSpc", "1", true},      {"HUnit", "", false},
        {"VUnit", "\u03C0/2", true}, {"LblPntSz", "9", false},    {"LblPntSz", "25", false},
        {"LblPntSz", "10", true},    {"LblPntSz", "24", true},    {"HPixPerTick", "99999", false},
    };
    ui.expectDialog("PlotAxisSettings", [&] {
        expectOkAndApply(true, "as opened");
        for (const Case& each : cases) {
            // Fields that start with V are on the second tab; the rest are reached from the first.
            ui.clickTab("AxisTabs", each.field[0] == 'V' ? 1 : 0);
            ui.enter(each.field, each.text);
            expectOkAndApply(each.valid, std::string(each.field) + " " + each.text);
            // 12 is valid in every one of these fields, so the next case starts from a dialog with
            // no other mistake in it.
            ui.enter(each.field, "12");
        }
        // A label size in range does not make up for a tick spacing out of it, nor the other way round.
        ui.clickTab("AxisTabs", 0);
        ui.enter("HPixPerTick", "1");
        ui.enter("LblPntSz", "10");
        expectOkAndApply(false, "spacing 1, size 10");
        ui.enter("HPixPerTick", "20");
        ui.enter("LblPntSz", "30");
        expectOkAndApply(false, "spacing 20, size 30");
        ui.click("PButCanl");
    });
    // The script runs inside this call. It ends in Cancel without an Apply, so the result is false
    // and nothing is redrawn.
    EXPECT_FALSE(view().runAxisDialog());
    EXPECT_EQ(canvas.redraws, 0);
}

TEST_F(PlotDialogTest, TheAxisDialogStoresWhatDiffersAndRedrawsOnlyThen) {
    cartesian().horizontalAxis.setUnitText(u"1/2");
    ui.expectDialog("PlotAxisSettings", [&] {
        EXPECT_EQ(ui.text("HUnit"), "1/2");
        // 0.5 equals the stored 1/2, so this Apply finds no change: there is no redraw, and the
        // text is still 1/2 at the end.
        ui.enter("HUnit", "0.5");
        ui.click("PButApply");
        EXPECT_EQ(canvas.redraws, 0);
        ui.enter("HPixPerTick", "2*15");
        ui.clickTab("AxisTabs", 1);
        ui.enter("VLabel", "height");
        ui.enter("STEdVTitle", "Metres");
        ui.click("RButHOriV");
        ui.click("RButLined");
        ui.click("RButSz3");
        ui.setChecked("CButShowTopVArrow", false);
        ui.enter("LblPntSz", "14");
        ui.click("PButApply");
        // All the edits since the first Apply are stored together and cost a single redraw.
        EXPECT_EQ(canvas.redraws, 1);
        EXPECT_EQ(cartesian().horizontalAxis.pixelsPerTick, 30);
        // What Apply stored stays when the dialog is cancelled.
        ui.enter("VPixPerTick", "40");
        ui.click("PButCanl");
    });
    // Cancel decides the result, even though an Apply before it stored changes.
    EXPECT_FALSE(view().runAxisDialog());
    const CartesianPlot& view = cartesian();
    EXPECT_EQ(view.horizontalAxis.unitText, u"1/2");
    EXPECT_EQ(view.horizontalAxis.pixelsPerTick, 30);
    // The 40 typed after the last Apply was never stored, so the spacing is still 20.
    EXPECT_EQ(view.verticalAxis.pixelsPerTick, 20);
    EXPECT_EQ(view.verticalAxis.axisLabel, u"height");
    EXPECT_EQ(view.yTitle, u"Metres");
    EXPECT_TRUE(view.yTitleHorizontal);
    EXPECT_EQ(view.background, TwoAxisPlotView::GridLines);
    EXPECT_EQ(view.verticalAxis.penHeight, 3);
    EXPECT_FALSE(view.verticalAxis.highArrow);
    EXPECT_EQ(view.labelPointSize(), 14);
}

TEST_F(PlotDialogTest, TheViewDialogChecksOnlyTheChosenModeAndCountsAModeChangeAsAChange) {
    ui.expectDialog("PlotViewRange", [&] {
        EXPECT_TRUE(ui.isChecked("RButCentre"));
        EXPECT_FALSE(ui.isEnabled("LowerX"));
        ui.click("RButLowerEnds");
        EXPECT_FALSE(ui.isEnabled("CentreY"));
        EXPECT_TRUE(ui.isEnabled("LowerY"));
        ui.click("PButApply");
        // No value has been edited; the new mode is enough for a redraw.
        EXPECT_EQ(canvas.redraws, 1);
        ui.enter("LowerY", "z");
        expectOkAndApply(false, "lower y z");
        // Going back to the centred mode puts the lower ends out of use, so the z left in LowerY
        // no longer blocks the buttons.
        ui.click("RButCentre");
        expectOkAndApply(true, "centred, with a lower y that is not a number");
        ui.enter("CentreY", "3/2");
        ui.click("PButOK");
    });
    EXPECT_TRUE(view().runViewDialog());
    EXPECT_EQ(canvas.redraws, 2);
    EXPECT_EQ(view().rangeMode, OneAxisPlotView::Centred);
    // Value and text are both kept: 1.5 for calculating, and 3/2 as it was typed.
    EXPECT_EQ(cartesian().yCentre, 1.5);
    EXPECT_EQ(cartesian().yCentreText, u"3/2");
}

TEST_F(PlotDialogTest, EachDialogOpensWhereItWasLastClosed) {
    const gfx::Point moved{140, 120};
    // Two scripts wait for each dialog, in the order in which the loops below open them: the first
    // moves the window and closes it, the second expects it at that place. They run after this
    // loop has ended, so resource is captured by value.
    for (const char* resource : {"PlotAxisSettings", "PlotViewRange", "PlotZoom"}) {
        ui.expectDialog(resource, [this, moved] {
            ui.frontWindow().moveTo(moved);
            ui.press("Escape");
        });
        ui.expectDialog(resource, [this, moved, resource] {
            EXPECT_EQ(ui.frontWindow().rect().topLeft(), moved) << resource;
            ui.press("Escape");
        });
    }
    for (int twice = 0; twice < 2; ++twice) (void)view().runAxisDialog();
    for (int twice = 0; twice < 2; ++twice) (void)view().runViewDialog();
    for (int twice = 0; twice < 2; ++twice) (void)view().runZoomDialog();
}

class PolarDialogTest : public PlotDialogTest {
protected:
    PolarDialogTest() : PlotDialogTest(PlotKind::Polar) {}
};

TEST_F(PolarDialogTest, OneSpacingAndUnitServeBothAxes) {
    ui.expectDialog("PlotPolarAxes", [&] {
        // Only the H fields are filled in; the checks read the vertical axis to see that it got
        // the same spacing and unit.
        ui.enter("HPixPerTick", "25");
        ui.enter("HUnit", "\u03C0/4");
        ui.click("RButBlank");
        ui.click("PButOK");
    });
    EXPECT_TRUE(view().runAxisDialog());
    const auto& polar = dynamic_cast<const TwoAxisPlotView&>(view());
    EXPECT_EQ(polar.verticalAxis.pixelsPerTick, 25);
    EXPECT_EQ(polar.verticalAxis.unitText, u"\u03C0/4");
    EXPECT_EQ(polar.background, TwoAxisPlotView::NoBackground);
    EXPECT_EQ(canvas.redraws, 1);
}

class NumberLineDialogTest : public PlotDialogTest {
protected:
    NumberLineDialogTest() : PlotDialogTest(PlotKind::NumberLine) {}
};

TEST_F(NumberLineDialogTest, TheAxisDialogSetsTheTitleAndTheViewDialogTheLeftEnd) {
    ui.expectDialog("PlotNumberLineAxis", [&] {
        ui.enter("STEdTitle", "Temperature");
        ui.click("RButVertical");
        // The bad spacing has to be replaced before the click on OK, which is disabled while it
        // stands.
        ui.enter("HLblSpc", "0");
        expectOkAndApply(false, "label spacing 0");
        ui.enter("HLblSpc", "2");
        ui.click("PButOK");
    });
    EXPECT_TRUE(view().runAxisDialog());
    EXPECT_EQ(view().title, u"Temperature");
    EXPECT_FALSE(view().titleHorizontal);
    EXPECT_EQ(view().horizontalAxis.labelSpacing, 2);

    ui.expectDialog("PlotNumberLineRange", [&] {
        // The button comes first, as lower ends can be edited only in the mode that uses them.
        ui.click("RButLowerEnds");
        ui.enter("LowerX", "-10");
        ui.click("PButOK");
    });
    EXPECT_TRUE(view().runViewDialog());
    EXPECT_EQ(view().rangeMode, OneAxisPlotView::LowerEnds);
    EXPECT_EQ(view().xLower, -10);
}

} // namespace
} // namespace quillet
