/*
 * Exercises the window that lists the statements of a plot: its layout per plot kind, making,
 * hiding and deleting statements, its remembered position and the trace keys. A last group of
 * cases covers statementMarkup, which turns statement text into typeset markup. Window tests put
 * curves in the list with addCurve(), then hand openWith() a script that must end by closing the
 * window. Rows and columns in clicks count from 1, but rows() results and list slots count from 0.
 */
#include "plot/ui/statements/StatementListWindow.h"
#include "platform/gfx/ImagePort.h"
#include "plot/FunctionPlot.h"
#include "plot/canvas/PlotCanvas.h"
#include "plot/statements/CurveStatement.h"
#include "plot/ui/statements/StatementDialogs.h"
#include "plot/ui/statements/StatementText.h"
#include "support/ModelFixture.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

class StatementListWindowTest : public ::testing::Test {
protected:
    StatementListWindowTest() {
        registerStatementDialogs();
        plot.createPlot(PlotKind::Cartesian);
    }

    PlotStatementList& list() { return *plot.getStatementList(); }

    /// A shown y = f(x) statement in the first empty slot.
    YEqualsStatement& addCurve(const char16_t* expression) {
        auto curve = std::make_unique<YEqualsStatement>(StatementType::YEquals);
        curve->expressionText = expression;
        curve->isComplete();
        curve->shown = true;
        // The reference is taken before the move, since the pointer is empty afterwards. The list
        // then owns the curve, so the reference lasts as long as the statement stays in the list.
        YEqualsStatement& kept = *curve;
        list().addStatement(std::move(curve));
        return kept;
    }

    void openWith(const char* resource, const std::function<void()>& script, PlotKind kind = PlotKind::Cartesian) {
        // The script has to be queued first, as it runs while the window is open.
        ui.expectDialog(resource, script);
        openStatementListWindow(list(), kind);
    }

    // Declared first, so it is set up before the driver and the plot and outlives both.
    test::ModelEnvironment environment;
    test::WindowDriver ui;
    FunctionPlot plot;
};

TEST_F(StatementListWindowTest, ControlsKeepTheirPlacesAmongTheWindowsChildren) {
    struct Case {
        const char* resource;
        PlotKind kind;
        std::vector<std::pair<int, const char*>> children;
    };
    // The numbers are positions among the window's children. They shift with the kind: the polar
    // window has Trace at 5, where the Cartesian one has Compound, and the number-line window goes
    // from Compound at 5 straight to Apply at 6.
    const Case cases[] = {
        {"FuncList",
         PlotKind::Cartesian,
         {{0, "LBoxStatements"},
          {2, "CBoxType"},
          {3, "PButEdit"},
          {4, "PButDelete"},
          {5, "PButCompound"},
          {6, "PButTrace"},
          {7, "PButApply"},
          {8, "PButCancel"},
          {9, "PButOK"}}},
        {"PolList", PlotKind::Polar, {{0, "LBoxStatements"}, {5, "PButTrace"}, {6, "PButApply"}, {8, "PButOK"}}},
        {"NLinList", PlotKind::NumberLine, {{5, "PButCompound"}, {6, "PButApply"}, {7, "PButCancel"}}},
    };
    for (const Case& each : cases) {
        // The new plot brings its own statement list, which openWith() picks up through list().
        plot.createPlot(each.kind);
        openWith(
            each.resource,
            [&] {
                const kit::Window& window = *ui.findWindow(each.resource);
                for (const auto& [index, name] : each.children) EXPECT_EQ(window.child(index).name(), name);
                // A number line has nothing to join into a compound inequality.
                if (each.kind != PlotKind::Polar) {
                    EXPECT_EQ(ui.isEnabled("PButCompound"), each.kind == PlotKind::Cartesian) << each.resource;
                }
                ui.click("PButCancel");
            },
            each.kind);
    }
}

TEST_F(StatementListWindowTest, ADoubleClickOnAnEmptyRowMakesAStatementThere) {
    addCurve(u"x");
    openWith("FuncList", [&] {
        // No row is current at first: Edit does nothing.
        ui.click("PButEdit");
        // Expected before the double click, because that click opens the GetF dialog and this
        // inner script runs inside it.
        ui.expectDialog("GetF", [&] {
            ui.enter("TEdExpression", "x^2");
            ui.click("PButOK");
        });
        // Row 3 is slot 2. Row 2 is empty as well and must stay so: a double click fills the row
        // it hits, not the first free one.
        ui.doubleClickCell("LBoxStatements", {3, 3});
        EXPECT_EQ(ui.rows("LBoxStatements", 3)[2], "y = x^2");
        EXPECT_EQ(ui.rows("LBoxStatements", 3)[1], "");
        ui.click("PButOK");
    });
    ASSERT_NE(list().statementAt(2), nullptr);
    EXPECT_TRUE(list().statementAt(2)->shown);
    EXPECT_EQ(list().statementAt(1), nullptr);
}

TEST_F(StatementListWindowTest, CheckBoxesReachTheStatementsOnlyWithApplyOrOk) {
    YEqualsStatement& curve = addCurve(u"x");
    openWith("FuncList", [&] {
        // Column 2 holds the check box. The click changes the window's copy, which Cancel throws
        // away.
        ui.clickCell("LBoxStatements", {1, 2});
        ui.click("PButCancel");
    });
    EXPECT_TRUE(curve.shown);

    openWith("FuncList", [&] {
        ui.clickCell("LBoxStatements", {1, 2});
        // Apply writes the box through to the curve and leaves the window open, so a second click
        // and OK can turn it on again.
        ui.click("PButApply");
        EXPECT_FALSE(curve.shown);
        ui.clickCell("LBoxStatements", {1, 2});
        ui.click("PButOK");
    });
    EXPECT_TRUE(curve.shown);
}

TEST_F(StatementListWindowTest, ANewStatementOfAChosenTypeTakesTheFirstEmptyRow) {
    addCurve(u"x");
    openWith("FuncList", [&] {
        // Row 1 is occupied and selected, which shows that the new statement goes to the first
        // empty row and does not replace the current one.
        ui.clickCell("LBoxStatements", {1, 3});
        ui.expectDialog("GetX", [&] {
            ui.enter("TEdExpression", "y^2");
            ui.click("PButOK");
        });
        // Choosing a type is enough to open its dialog, so GetX had to be expected before this
        // line.
        ui.pick("CBoxType", "x = f(y)");
        ui.click("PButOK");
    });
    ASSERT_NE(list().statementAt(1), nullptr);
    EXPECT_EQ(list().statementAt(1)->type(), StatementType::XEquals);
}

TEST_F(StatementListWindowTest, DeletingAStatementEmptiesItsRow) {
    addCurve(u"x");
    addCurve(u"2x");
    openWith("FuncList", [&] {
        ui.clickCell("LBoxStatements", {2, 3});
        ui.click("PButDelete");
        EXPECT_EQ(ui.rows("LBoxStatements", 3)[1], "");
        ui.click("PButOK");
    });
    EXPECT_EQ(list().count(), 1);
}

TEST(StatementTextTest, PowersAreRaisedAndMinusSignsTypesetAndSpacedOnlyBetweenOperands) {
    struct Case {
        const char16_t* text;
        const char16_t* markup;
    };
    // A power is written as the base after \o^, then the exponent between two \x marks, with \~
    // around the whole. Thus e^(x+1) gives \o^e\xx + 1\x: the x following the first mark is the
    // variable, and the brackets are gone. A caret with no exponent stays as typed. A minus gets
    // spaces after an operand, as in x^2-3, but none after =, ^ or an opening bracket, where it is
    // a sign.
    const Case cases[] = {
        // Powers over their bases, the brackets of an exponent dropped.
        {u"y = x^2", u"y = \\~\\o^x\\x2\\x\\~"},
        {u"y = (x-1)^2+3", u"y = \\~\\o^(x \u2212 1)\\x2\\x\\~ + 3"},
        {u"y = e^(x+1)", u"y = \\~\\o^e\\xx + 1\\x\\~"},
        {u"y = x^", u"y = x^"},
        // Minus signs, spaced between operands and against what they sign.
        {u"y = x^2-3", u"y = \\~\\o^x\\x2\\x\\~ \u2212 3"},
        {u"y \u2264 -2x+1", u"y \u2264 \u22122x + 1"},
        {u"x = -y^2", u"x = \u2212\\~\\o^y\\x2\\x\\~"},
        {u"r = 1 -  cos(\u03B8)", u"r = 1 \u2212 cos(\u03B8)"},
        {u"y = e^-x", u"y = \\~\\o^e\\x\u2212x\\x\\~"},
        {u"y = 2^(x-1)", u"y = \\~\\o^2\\xx \u2212 1\\x\\~"},
        {u"y = |-x|-(-1)", u"y = |\u2212x| \u2212 (\u22121)"},
        {u"f(t) = cos(t)-1; g(t) = -t", u"f(t) = cos(t) \u2212 1; g(t) = \u2212t"},
        // Points and number-line pieces.
        {u"(1, -2)", u"(1, \u22122)"},
        {u"(-\u221E); (-2.5)", u"(\u2212\u221E); (\u22122.5)"},
        {u"(x - 2)^2 + (y + 1)^2 = 4", u"\\~\\o^(x \u2212 2)\\x2\\x\\~ + \\~\\o^(y + 1)\\x2\\x\\~ = 4"},
        // A label is a word: its hyphens stay.
        {u"Label-x-intercept", u"Label-x-intercept"},
    };
    for (const Case& each : cases) EXPECT_EQ(statementMarkup(each.text), MString(each.markup)) << MString(each.text);
}

TEST_F(StatementListWindowTest, TheCartesianWindowComesBackWhereItWas) {
    gfx::Rect first;
    openWith("FuncList", [&] {
        kit::Window& window = *ui.findWindow("FuncList");
        window.moveTo({window.screenRect().left + 40, window.screenRect().top + 30});
        window.resize({window.size().width + 60, window.size().height + 20});
        // Lets the move and resize take effect before the rectangle is recorded for comparison.
        ui.settle();
        first = window.screenRect();
        ui.click("PButCancel");
    });
    openWith("FuncList", [&] {
        // The first window was closed with Cancel, so its place is kept even when changes to
        // statements are not.
        EXPECT_EQ(ui.findWindow("FuncList")->screenRect(), first);
        ui.click("PButCancel");
    });
}

TEST_F(StatementListWindowTest, TheArrowKeysAndTabMoveTheTraceOnlyWhileItRuns) {
    YEqualsStatement& curve = addCurve(u"x");
    addCurve(u"2x");
    // As the plot window shows it: 225 pixels square, on a canvas.
    gfx::ImagePort port{{225, 225}};
    PlotCanvas canvas{port};
    // The layout has to match the size of the port, so that the trace is drawn within the canvas.
    plot.getPlot()->layout({}, {225, 225});
    plot.getPlot()->attachCanvas(&canvas);
    openWith("FuncList", [&] {
        ui.clickCell("LBoxStatements", {1, 3});
        ui.press("Left Right Tab");
        EXPECT_EQ(plot.trace(), nullptr);
        // The caption tells the present state, not what a click would do: Off while there is no
        // trace.
        EXPECT_EQ(ui.text("PButTrace"), "&Trace Off");
        ui.click("PButTrace");
        EXPECT_EQ(ui.text("PButTrace"), "&Trace On");
        ASSERT_NE(plot.trace(), nullptr);
        EXPECT_EQ(plot.trace()->statement(), &curve);
        ui.clickCell("LBoxStatements", {1, 3});
        const double start = plot.trace()->x();
        ui.press("Left");
        // The width of one step is measured rather than assumed; the next check builds on it.
        const double step = start - plot.trace()->x();
        EXPECT_GT(step, 0);
        ui.press("Shift+Right");
        // The trace stands one step left of the start, so a jump of kJumpSteps ends kJumpSteps - 1
        // steps to its right. If a jump were 5 steps, that would be 4.
        EXPECT_NEAR(plot.trace()->x() - start, (TraceState::kJumpSteps - 1) * step, 1e-9);
        ui.press("Tab");
        // While the trace runs, Tab must not carry the focus out of the list.
        EXPECT_EQ(ui.focus(), "LBoxStatements");
        // Up and Down move the row and the trace with it.
        ui.press("Down");
        EXPECT_EQ(plot.trace()->statement(), list().statementAt(1));
        ui.click("PButTrace");
        EXPECT_EQ(plot.trace(), nullptr);
        ui.click("PButCancel");
    });
    // The canvas is local and dies with this test body, while the plot belongs to the fixture and
    // lives on, so the plot has to let go of it here.
    plot.getPlot()->attachCanvas(nullptr);
}

} // namespace
} // namespace quillet
