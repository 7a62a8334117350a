/*
 * Fills in the dialogs for points, rays and number-line pieces by script and checks the statement
 * that comes out. The fixture's create() readies a plot of the right kind and passes the script
 * on; the tests then cast the result to the statement class they expect and compare its texts,
 * markers and label settings.
 */
#include "plot/FunctionPlot.h"
#include "plot/statements/SegmentStatement.h"
#include "plot/ui/PlotDialogTesting.h"
#include "plot/ui/statements/PointDialogs.h"
#include "plot/ui/statements/StatementDialogs.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

class PointDialogTest : public ::testing::Test {
protected:
    PointDialogTest() { registerStatementDialogs(); }

    /// Made as the list window makes it in a plot of that kind; null when it was not kept.
    PlotStatement* create(PlotKind kind, StatementType type, const char* resource,
                          const std::function<void()>& script) {
        // A plot of the same kind is kept, so a second create() in one test adds to the plot that
        // already holds the first statement.
        if (!plot.getPlot() || plot.getPlot()->kind() != kind) plot.createPlot(kind);
        return test::createStatement(plot, ui, type, resource, script);
    }

    test::WindowDriver ui;
    FunctionPlot plot;
};

TEST_F(PointDialogTest, APointKeepsItsCoordinatesMarkerAndLabel) {
    // The cast of a null result is null too, so the ASSERT_NE below catches both a statement that
    // was not kept and one of the wrong class.
    auto* point = dynamic_cast<PointStatement*>(create(PlotKind::Cartesian, StatementType::Point, "GetPnt", [&] {
        EXPECT_EQ(ui.text("LblX"), "x =");
        ui.enter("XCoord", "1/2");
        // One coordinate is not enough: OK stays disabled while y is empty.
        EXPECT_FALSE(ui.isEnabled("PButOK"));
        ui.enter("YCoord", "π");
        ui.click("PanelMarker.RBut1");
        ui.click("PanelLabel.RButLetter");
        ui.enter("PanelLabel.TEdLabel", "A");
        ui.click("PanelLabLoc.RBut3");
        ui.click("PButOK");
    }));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->xText, MString(u"1/2"));
    EXPECT_EQ(point->yText, MString(u"π"));
    EXPECT_EQ(point->markerStyle, PointStatement::EmptyCircle);
    EXPECT_EQ(point->labelKind, PointStatement::OwnText);
    EXPECT_EQ(point->labelText, MString(u"A"));
    EXPECT_EQ(point->labelAngle, 135);
}

TEST_F(PointDialogTest, APolarPointAsksForRAndTheta) {
    create(PlotKind::Polar, StatementType::PolarPoint, "GetPnt", [&] {
        EXPECT_EQ(ui.text("LblX"), "r =");
        EXPECT_EQ(ui.text("TAREA4"), "θ =");
        EXPECT_EQ(ui.text("RButXY"), "(r, θ)");
        ui.click("PButCancel");
    });
}

TEST_F(PointDialogTest, ARayRunsWhereItsDirectionSays) {
    auto* ray =
        dynamic_cast<SegmentStatement*>(create(PlotKind::NumberLine, StatementType::NumberLineRay, "GetNlnRy", [&] {
            // Right is the preset direction, so the script has to choose Left to get a ray ending
            // at -∞.
            EXPECT_TRUE(ui.isChecked("PanelDirection.RButRight"));
            ui.enter("XCoord1", "2");
            ui.click("PanelDirection.RButLeft");
            ui.click("PButOK");
        }));
    ASSERT_NE(ray, nullptr);
    EXPECT_EQ(ray->start().xText, MString(u"2"));
    // The typed coordinate is the start of the ray; the chosen direction supplies the end as text.
    EXPECT_EQ(ray->end().xText, MString(u"-∞"));
}

TEST_F(PointDialogTest, ANumberLineSegmentLiesOnTheLineAndTheWholeLineNeedsNothing) {
    auto* segment =
        dynamic_cast<SegmentStatement*>(create(PlotKind::NumberLine, StatementType::NumberLineSegment, "GetNlnSg", [&] {
            ui.enter("XCoord1", "-1");
            ui.enter("XCoord2", "3");
            ui.click("PanelMarker2.RBut3");
            ui.click("PButOK");
        }));
    ASSERT_NE(segment, nullptr);
    // The script types x values alone, and the dialog sets both y texts to 0.
    EXPECT_EQ(segment->start().yText, MString(u"0"));
    EXPECT_EQ(segment->end().yText, MString(u"0"));
    EXPECT_EQ(segment->end().markerStyle, PointStatement::Bracket);

    EXPECT_NE(create(PlotKind::NumberLine, StatementType::NumberLine, "GetNlnLn",
                     [&] {
                         // Nothing has been typed yet, and OK is already enabled because a whole
                         // line has no coordinates to give.
                         EXPECT_TRUE(ui.isEnabled("PButOK"));
                         ui.click("PButOK");
                     }),
              nullptr);
}

} // namespace
} // namespace quillet
