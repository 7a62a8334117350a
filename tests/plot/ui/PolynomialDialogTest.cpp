/*
 * Builds polynomials through the GetPoly dialog and checks the curve, the alerts for bad data and
 * the zeros construction. The fixture's create() aims the statement list at an empty slot, runs a
 * script against the dialog and returns what landed in that slot, while typePoint() fills one row
 * of the points grid. The first test goes on to draw the plot and look for ink where the curve
 * should pass.
 */
#include "plot/ui/statements/PolynomialDialog.h"
#include "plot/FunctionPlot.h"
#include "plot/statements/PolynomialStatement.h"
#include "plot/ui/statements/StatementDialogs.h"
#include "support/PlotFixtures.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillet {
namespace {

class PolynomialDialogTest : public ::testing::Test {
protected:
    PolynomialDialogTest() {
        registerStatementDialogs();
        plot.createPlot(PlotKind::Cartesian);
    }

    PolynomialStatement* create(const std::function<void()>& script) {
        PlotStatementList& list = *plot.getStatementList();
        list.setDefaultType(StatementType::Polynomial);
        // Looking up null finds the first empty slot. Its index is saved before the dialog runs,
        // because that is where the new statement is fetched from afterwards.
        list.setCurrentIndex(list.indexOf(nullptr));
        const int slot = list.currentIndex();
        ui.expectDialog("GetPoly", script);
        return createStatementOfType(list) ? dynamic_cast<PolynomialStatement*>(list.statementAt(slot)) : nullptr;
    }

    /// Types x and y into a row of the points grid, in place.
    void typePoint(int row, const char* x, const char* y) {
        // Cells are given as row and column, counted from 1. Column 2 holds x, Tab moves on to y
        // in column 3, and Return ends the editing.
        ui.clickCell("LBoxData5x9", {row, 2});
        ui.type(x);
        ui.press("Tab");
        ui.type(y);
        ui.press("Return");
    }

    test::WindowDriver ui;
    FunctionPlot plot;
};

TEST_F(PolynomialDialogTest, ThreePointsGiveACurveThroughThem) {
    PolynomialStatement* polynomial = create([&] {
        // Rows 2 and 4 stay empty on purpose: gaps are skipped, and the polynomial has three
        // points, not five.
        typePoint(1, "1", "2");
        typePoint(3, "2", "1");
        typePoint(5, "3", "3");
        ui.click("PButOK");
    });
    ASSERT_NE(polynomial, nullptr);
    ASSERT_EQ(polynomial->pointCount(), 3);
    polynomial->shown = true;
    // The dialog asked for the plot to be drawn again in full, which the window does.
    plot.refresh();
    const gfx::Image image = test::drawnPlot(plot);
    for (const auto& [x, y] : {std::pair{1.0, 2.0}, {2.0, 1.0}, {3.0, 3.0}}) {
        EXPECT_NEAR(polynomial->pointAt(x).y.value, y, 1e-9) << x;
        const gfx::Point pixel = plot.getPlot()->plotToPixel({PlotValue::finite(x), PlotValue::finite(y)});
        bool inked = false;
        // Searches the 5 by 5 pixels around the expected spot, which leaves room for rounding to
        // whole pixels. A pixel counts as ink when red, green and blue are all below 90.
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy) {
                const gfx::Color c = gfx::toColor(image.pixel(pixel.x + dx, pixel.y + dy));
                inked = inked || (c.red < 90 && c.green < 90 && c.blue < 90);
            }
        EXPECT_TRUE(inked) << "nothing drawn at x = " << x;
    }
}

TEST_F(PolynomialDialogTest, TheDataIsCheckedByValue) {
    EXPECT_NE(create([&] {
                  typePoint(1, "1", "2");
                  // 1 and 1.0 differ as text but are the same number, so the x values clash.
                  typePoint(2, "1.0", "1");
                  typePoint(3, "3", "3");
                  // An alert has to be expected before the click that raises it. The dialog stays
                  // open afterwards, and the script goes on to mend the data.
                  ui.expectAlert("x-coordinates must be distinct");
                  ui.click("PButOK");
                  // Emptying y in row 2 leaves an x without a partner, which Apply refuses just as
                  // OK does.
                  ui.clickCell("LBoxData5x9", {2, 3});
                  ui.press("Backspace Return");
                  ui.expectAlert("missing X or Y value");
                  ui.click("PButApply");
                  typePoint(2, "2", "1");
                  ui.enter("MinX", "3/4");
                  ui.enter("MaxX", "1");
                  ui.click("PButOK");
              }),
              nullptr);
    const auto* polynomial = dynamic_cast<const PolynomialStatement*>(plot.getStatementList()->statementAt(0));
    ASSERT_NE(polynomial, nullptr);
    EXPECT_DOUBLE_EQ(polynomial->domainMin.value, 0.75);

    create([&] {
        ui.pick("CBoxPolyChoice", "Critical points");
        ui.clickCell("LBoxData4x8", {1, 2});
        ui.type("0");
        ui.press("Return");
        // π is about 3.14 and so above the maximum of 1; the limits are compared as values, not as
        // text.
        ui.enter("MinX", "π");
        ui.enter("MaxX", "1");
        ui.expectAlert("minimum of the domain must be less");
        ui.click("PButOK");
        ui.enter("Scale", "q");
        EXPECT_FALSE(ui.isEnabled("PButOK"));
        ui.click("PButCancel");
    });
}

TEST_F(PolynomialDialogTest, ZerosFillTheirYValuesThemselves) {
    PolynomialStatement* polynomial = create([&] {
        ui.pick("CBoxPolyChoice", "Zeros");
        // Just x is typed in these rows; the dialog puts the 0 into the y column.
        for (int row = 1; row <= 3; ++row) {
            ui.clickCell("LBoxData5x9", {row, 2});
            ui.type(std::to_string(row));
            ui.press("Return");
        }
        EXPECT_EQ(ui.rows("LBoxData5x9", 3)[0], "0");
        ui.click("PanelStyle.RButClosed");
        ui.click("PButOK");
    });
    ASSERT_NE(polynomial, nullptr);
    EXPECT_EQ(polynomial->construction, PolynomialStatement::ByZeros);
    ASSERT_EQ(polynomial->pointCount(), 3);
    EXPECT_EQ(polynomial->pointAtIndex(2)->yText, MString(u"0"));
    EXPECT_EQ(polynomial->pointAtIndex(2)->markerStyle, PointStatement::FilledCircle);
}

} // namespace
} // namespace quillet
