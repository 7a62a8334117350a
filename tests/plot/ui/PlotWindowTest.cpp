/*
 * Opens the plot window on stored plots and checks what its toolbar, menus, keys and canvas do,
 * and above all when edits are kept. Most tests call edit, which queues a script and runs the
 * window on a PlotDefinition; Done writes the plot back, while answering No or closing without
 * keeping leaves the definition untouched. Results are read by rebuilding a plot from the
 * definition. The trace test runs the window on a live plot instead, so that it can look at the
 * trace itself. Dialogs, alerts and menu choices are queued before the action that opens them.
 */
#include "plot/ui/PlotWindow.h"
#include "commands/graphics/PlotCommands.h"
#include "embed/ui/PlotEditing.h"
#include "plot/FunctionPlot.h"
#include "plot/PlotHooks.h"
#include "plot/statements/PlotStatement.h"
#include "plot/ui/PlotResizeDialog.h"
#include "plot/ui/statements/StatementDialogs.h"
#include "plot/views/TwoAxisPlotView.h"
#include "support/ModelFixture.h"
#include "support/PlotFixtures.h"
#include "support/WindowDriver.h"
#include "widgets/CommandIDs.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

class PlotWindowTest : public ::testing::Test {
protected:
    PlotWindowTest() { registerPlotWindow(); }
    // Takes the plot editor out again, so that it does not stay set for tests that run later.
    ~PlotWindowTest() override { setPlotEditor({}); }

    /// Edits the stored plot while `script` works the window.
    bool edit(PlotDefinition& definition, const std::function<void()>& script) {
        // editPlot returns after the window has closed, so the script must be waiting before the
        // call and has to close the window itself.
        ui.expectDialog("PlotWindow", script);
        return editPlot(definition);
    }

    /// From the File or New menu of the toolbar.
    void choose(VPlotWindow::Command command) {
        // The choice is queued first, because the click on the tool opens the menu that needs it.
        ui.expectPopupMenu(command);
        // Print and closing without keeping are looked for in the File menu, and any other command
        // in the New menu. A command from elsewhere would need a case of its own.
        ui.clickTool("PlotToolbar", command == VPlotWindow::Print || command == VPlotWindow::CloseWithoutKeeping
                                        ? kFileTool
                                        : kNewTool);
    }

    static constexpr int kFileTool = 1;
    static constexpr int kNewTool = 2;
    static constexpr int kDoneTool = 3;
    static constexpr int kStatementsTool = 4;
    static constexpr int kAxesTool = 5;
    static constexpr int kViewTool = 6;
    static constexpr int kZoomTool = 7;

    // The plot lives until storedPlot has returned, and the definition is all that remains of it.
    static PlotDefinition storedCartesianOfEveryType() { return storedPlot(*test::cartesianPlotOfEveryType()); }

    test::WindowDriver ui;
};

TEST_F(PlotWindowTest, DoneKeepsThePlotWithoutAsking) {
    PlotDefinition definition = storedCartesianOfEveryType();
    const PlotDefinition before = definition;
    EXPECT_TRUE(edit(definition, [&] { ui.clickTool("PlotToolbar", kDoneTool); }));
    // Rebuilt from the definition, so the checks see what was stored and not what the window
    // showed.
    const std::unique_ptr<FunctionPlot> plot = plotOf(definition);
    EXPECT_EQ(plot->getPlot()->kind(), PlotKind::Cartesian);
    EXPECT_EQ(plot->getStatementList()->count(), plotOf(before)->getStatementList()->count());
    EXPECT_EQ(definition.size, before.size);
}

TEST_F(PlotWindowTest, TheCloseBoxAsksAndNoLeavesTheStoredPlotAsItWas) {
    PlotDefinition definition = storedCartesianOfEveryType();
    const PlotDefinition before = definition;
    EXPECT_FALSE(edit(definition, [&] {
        // A change to lose: with No the stored plot must still equal the copy, and with Yes below
        // it must have become polar.
        choose(VPlotWindow::NewPolar);
        ui.expectAlert("save any changes", "No");
        ui.closeWindow();
    }));
    EXPECT_EQ(definition, before);

    EXPECT_TRUE(edit(definition, [&] {
        choose(VPlotWindow::NewPolar);
        ui.expectAlert("save any changes", "Yes");
        ui.closeWindow();
    }));
    EXPECT_EQ(plotOf(definition)->getPlot()->kind(), PlotKind::Polar);
}

TEST_F(PlotWindowTest, EscapeOnTheCanvasAsksAsTheCloseBoxDoes) {
    PlotDefinition definition = storedCartesianOfEveryType();
    EXPECT_FALSE(edit(definition, [&] {
        // The click puts the focus on the canvas, so that Escape is handled there.
        ui.clickAt("PlotCanvas", {5, 5});
        ui.expectAlert("save any changes", "No");
        ui.press("Escape");
    }));
}

TEST_F(PlotWindowTest, TheToolbarIsWorkedByAltLetters) {
    // A letter presses its button as a click does, a moment later.
    const auto pressAndWaitForTheEnd = [&](const char* keys) {
        // Taken before the key is pressed, while the canvas can still be looked up in the open
        // window.
        kit::Window& window = ui.get<kit::Canvas>("PlotCanvas").window();
        ui.press(keys);
        // Waits for the window's modal run to end, since the button acts some time after the key.
        // Returning at once would end the script with the window still open.
        ui.waitUntil([&] { return !window.isRunningModal(); });
    };
    PlotDefinition definition = storedCartesianOfEveryType();
    const PlotDefinition before = definition;
    EXPECT_FALSE(edit(definition, [&] {
        ui.clickAt("PlotCanvas", {5, 5});
        // Alt+F opens the File menu, which then picks this command. No alert is expected on the
        // way.
        ui.expectPopupMenu(VPlotWindow::CloseWithoutKeeping);
        pressAndWaitForTheEnd("Alt+F");
    }));
    EXPECT_EQ(definition, before);
    EXPECT_TRUE(edit(definition, [&] { pressAndWaitForTheEnd("Alt+D"); }));
}

TEST_F(PlotWindowTest, ClosingWithoutKeepingDropsTheEditsWithoutAsking) {
    PlotDefinition definition = storedCartesianOfEveryType();
    const PlotDefinition before = definition;
    EXPECT_FALSE(edit(definition, [&] {
        choose(VPlotWindow::NewNumberLine);
        // No alert is queued, although the new number line is an unsaved change.
        choose(VPlotWindow::CloseWithoutKeeping);
    }));
    EXPECT_EQ(definition, before);
}

TEST_F(PlotWindowTest, ANewPlotOfTheSameKindKeepsTheStatementsAndAnotherKindDropsThem) {
    PlotDefinition definition = storedCartesianOfEveryType();
    const int statements = plotOf(definition)->getStatementList()->count();
    // With no statements at the start, keeping them and dropping them would look the same.
    ASSERT_GT(statements, 0);
    EXPECT_TRUE(edit(definition, [&] {
        choose(VPlotWindow::NewCartesian);
        EXPECT_EQ(ui.frontWindow().title(), u"Cartesian");
        ui.clickTool("PlotToolbar", kDoneTool);
    }));
    EXPECT_EQ(plotOf(definition)->getStatementList()->count(), statements);

    // Starts from the plot stored by the first edit, which still has its statements, so the count
    // of 0 below comes from the change of kind.
    EXPECT_TRUE(edit(definition, [&] {
        choose(VPlotWindow::NewNumberLine);
        EXPECT_EQ(ui.frontWindow().title(), u"Number Line");
        ui.clickTool("PlotToolbar", kDoneTool);
    }));
    const std::unique_ptr<FunctionPlot> plot = plotOf(definition);
    EXPECT_EQ(plot->getPlot()->kind(), PlotKind::NumberLine);
    EXPECT_EQ(plot->getStatementList()->count(), 0);
}

TEST_F(PlotWindowTest, TheCanvasTakesThePlotsSizeAndARightClickResizesIt) {
    PlotDefinition definition = storedCartesianOfEveryType();
    EXPECT_TRUE(edit(definition, [&] {
        EXPECT_EQ(ui.widget("PlotCanvas").rect().size(), (gfx::Size{225, 225}));
        ui.expectDialog("PlotResize", [&] {
            ui.enter("CSTEdWidth", "19");
            // A width of 19 is too small, while 300 is accepted.
            EXPECT_FALSE(ui.isEnabled("CPButOK"));
            ui.enter("CSTEdWidth", "300");
            EXPECT_TRUE(ui.isEnabled("CPButOK"));
            // Each side is checked with the other.
            ui.enter("CSTEdHeight", "19");
            // The width is a valid 300 by now, so the height of 19 alone disables OK.
            EXPECT_FALSE(ui.isEnabled("CPButOK"));
            ui.enter("CSTEdHeight", "180");
            EXPECT_EQ(ui.text("CSTEdHeight"), "180");
            EXPECT_TRUE(ui.isEnabled("CPButOK"));
            ui.click("CPButOK");
        });
        // The right click opens the resize dialog and runs the script above, so the canvas already
        // has its new size when the next check reads it.
        ui.rightClickAt("PlotCanvas", {10, 10});
        EXPECT_EQ(ui.widget("PlotCanvas").rect().size(), (gfx::Size{300, 180}));
        ui.clickTool("PlotToolbar", kDoneTool);
    }));
    EXPECT_EQ(plotOf(definition)->getPlot()->frame().size(), (gfx::Size{300, 180}));
}

TEST_F(PlotWindowTest, ANewNumberLineOpensOnlyAsHighAsItNeedsAndIsResizedAsAGraphIs) {
    FunctionPlot inserted;
    inserted.createPlot(PlotKind::NumberLine);
    PlotDefinition definition = storedPlot(inserted);
    // The size a fresh number line gets on its own, used below as the measure for one made inside
    // the window.
    const gfx::Size opened = inserted.getPlot()->frame().size();
    EXPECT_EQ(opened.width, 225);
    EXPECT_LT(opened.height, 60) << "a number line has no vertical extent";

    definition = storedCartesianOfEveryType();
    EXPECT_TRUE(edit(definition, [&] {
        choose(VPlotWindow::NewNumberLine);
        // The window held a canvas of 225 by 225 before, and the number line must not inherit that
        // height.
        EXPECT_EQ(ui.widget("PlotCanvas").rect().size(), opened) << "in a window that held a graph";
        // The window adjusts its own height later than the canvas does, so pending work has to
        // finish before its size is read.
        ui.settle();
        EXPECT_LT(ui.frontWindow().size().height, 225) << "and the window closes up round it";
        ui.expectDialog("PlotResize", [&] {
            EXPECT_EQ(ui.text("CSTEdHeight"), std::to_string(opened.height));
            ui.enter("CSTEdWidth", "320");
            // 60 is more than the height a number line opens with, so a size chosen by hand has to
            // be kept as it is.
            ui.enter("CSTEdHeight", "60");
            ui.click("CPButOK");
        });
        ui.rightClickAt("PlotCanvas", {10, 10});
        ui.clickTool("PlotToolbar", kDoneTool);
    }));
    EXPECT_EQ(plotOf(definition)->getPlot()->frame().size(), (gfx::Size{320, 60}));
}

TEST_F(PlotWindowTest, TheArrowsAndTabMoveATraceOnTheCanvasAndClosingEndsIt) {
    const std::unique_ptr<FunctionPlot> plot = test::cartesianPlotOfEveryType();
    PlotStatementList& list = *plot->getStatementList();
    const int hyperbola = 8;
    // The index depends on the order in which the fixture adds its statements. If that order
    // changes, this stops the test before the key presses below lose their meaning.
    ASSERT_EQ(list.statementAt(hyperbola)->type(), StatementType::Hyperbola);
    ui.expectDialog("PlotWindow", [&] {
        // As the statement list's Trace button starts it.
        plot->startTrace().setStatement(list.statementAt(0));
        EXPECT_EQ(ui.text("PlotTraceCaption"), "Trace coordinates:");
        EXPECT_EQ(ui.text("PlotTraceCoordinates"), "(0, 0)");
        // Gives the canvas the focus, without which the arrow keys would not reach the trace.
        ui.clickAt("PlotCanvas", {5, 5});
        ui.press("Right");
        EXPECT_EQ(ui.text("PlotTraceCoordinates"), "(0.05, 0.05)");
        ui.press("Shift+Left");
        // Shift makes a step five times as long: from 0.05, a move of 5 × 0.05 = 0.25 to the left
        // ends at -0.2.
        EXPECT_EQ(ui.text("PlotTraceCoordinates"), "(-0.2, -0.2)");
        ui.press("Up");
        // Up on the first statement stays there and does not wrap round to the last.
        EXPECT_EQ(plot->trace()->statement(), list.statementAt(0));
        // One Down moves on by one statement, so eight of them lead from index 0 to index 8.
        for (int i = 0; i < hyperbola; ++i) ui.press("Down");
        EXPECT_EQ(plot->trace()->statement(), list.statementAt(hyperbola));
        const double x = plot->trace()->markedPoint().x.value;
        ui.press("Tab");
        EXPECT_EQ(ui.focus(), "PlotCanvas");
        // Tab jumps to the point with the opposite x on the hyperbola, and the focus stays on the
        // canvas instead of moving to the next control.
        EXPECT_DOUBLE_EQ(plot->trace()->markedPoint().x.value, -x);
        ui.clickTool("PlotToolbar", kDoneTool);
    });
    EXPECT_TRUE(runPlotWindow(*plot));
    // Closing the window ends the trace even though the plot itself lives on.
    EXPECT_EQ(plot->trace(), nullptr);
}

TEST_F(PlotWindowTest, AxisViewZoomAndSizeChangesAreKeptWithDoneAndDroppedWithNo) {
    PlotDefinition definition = storedCartesianOfEveryType();
    const PlotDefinition before = definition;
    // Shared by both runs, so that the one answered with No drops the same changes that the other
    // keeps with Done.
    const auto changeEverything = [&] {
        ui.expectDialog("PlotAxisSettings", [&] {
            ui.enter("HPixPerTick", "30");
            ui.click("PButOK");
        });
        ui.clickTool("PlotToolbar", kAxesTool);
        ui.expectDialog("PlotViewRange", [&] {
            ui.enter("CentreX", "2");
            ui.click("PButOK");
        });
        ui.clickTool("PlotToolbar", kViewTool);
        ui.expectDialog("PlotZoom", [&] {
            ui.click("CPButZoomOut");
            ui.click("CPButDone");
        });
        ui.clickTool("PlotToolbar", kZoomTool);
        ui.expectDialog("PlotResize", [&] {
            ui.enter("CSTEdWidth", "300");
            ui.click("CPButOK");
        });
        ui.rightClickAt("PlotCanvas", {10, 10});
    };
    EXPECT_FALSE(edit(definition, [&] {
        changeEverything();
        ui.expectAlert("save any changes", "No");
        ui.closeWindow();
    }));
    // Compares the whole definition, so a single setting that slipped through from the axis, view,
    // zoom or resize dialog would be noticed.
    EXPECT_EQ(definition, before);

    EXPECT_TRUE(edit(definition, [&] {
        changeEverything();
        ui.clickTool("PlotToolbar", kDoneTool);
    }));
    const std::unique_ptr<FunctionPlot> plot = plotOf(definition);
    const auto& view = dynamic_cast<const TwoAxisPlotView&>(*plot->getPlot());
    EXPECT_EQ(view.horizontalAxis.pixelsPerTick, 30);
    EXPECT_EQ(view.xCentre, 2);
    // The zoom dialog was used for one step outwards, after which both axes have a unit of 2,
    // stored as text with six decimals.
    EXPECT_EQ(view.horizontalAxis.unitText, u"2.000000");
    EXPECT_EQ(view.verticalAxis.unitText, u"2.000000");
    EXPECT_EQ(view.frame().width(), 300);
}

TEST_F(PlotWindowTest, AStoredPlotListsItsStatementsInTheWindowOfItsKind) {
    // Has to exist before the statement list opens and stay until the window has closed, so it is
    // held for the whole test.
    const test::ModelEnvironment typesetting;
    registerStatementDialogs();
    PlotDefinition definition = storedCartesianOfEveryType();
    EXPECT_TRUE(edit(definition, [&] {
        ui.expectDialog("FuncList", [&] {
            EXPECT_EQ(ui.rows("LBoxStatements", 3)[0], "y > x");
            ui.click("PButCancel");
        });
        // Opens the statement list, which runs the script above. The list is cancelled, and Done
        // then still keeps the plot.
        ui.clickTool("PlotToolbar", kStatementsTool);
        ui.clickTool("PlotToolbar", kDoneTool);
    }));
}

TEST_F(PlotWindowTest, TheStatementListStartsATraceThatItsKeysAndThenTheCanvasesMove) {
    const test::ModelEnvironment typesetting;
    registerStatementDialogs();
    PlotDefinition definition = storedCartesianOfEveryType();
    // The name includes the window, because the readout belongs to the plot window and is also
    // read while the statement list is in front of it.
    const auto coordinates = [&] { return ui.text("PlotWindow.PlotTraceCoordinates"); };
    EXPECT_TRUE(edit(definition, [&] {
        ui.expectDialog("FuncList", [&] {
            ui.clickCell("LBoxStatements", {1, 3});
            ui.click("PButTrace");
            EXPECT_EQ(ui.text("PlotWindow.PlotTraceCaption"), "Trace coordinates:");
            EXPECT_EQ(coordinates(), "(0, 0)");
            // Clicking the row again puts the focus back on the list after the Trace button was
            // pressed, so that the list receives the keys.
            ui.clickCell("LBoxStatements", {1, 3});
            ui.press("Right");
            EXPECT_EQ(coordinates(), "(0.05, 0.05)");
            ui.press("Tab");
            // Tab changes x from 0.05 to -0.05, and y follows because the traced boundary is y =
            // x.
            EXPECT_EQ(coordinates(), "(-0.05, -0.05)");
            ui.click("PButOK");
        });
        ui.clickTool("PlotToolbar", kStatementsTool);
        ui.clickAt("PlotCanvas", {5, 5});
        ui.press("Left");
        // The trace outlives the list: from -0.05, one step of 0.05 to the left gives -0.1, now
        // moved by the canvas.
        EXPECT_EQ(coordinates(), "(-0.1, -0.1)");
        ui.clickTool("PlotToolbar", kDoneTool);
    }));
}

TEST(InsertFunctionPlotTest, EachInsertCommandMakesItsKindAndOthersNone) {
    EXPECT_EQ(plotKindOfCommand(Cmd::CartesianPlot), PlotKind::Cartesian);
    EXPECT_EQ(plotKindOfCommand(Cmd::PolarPlot), PlotKind::Polar);
    EXPECT_EQ(plotKindOfCommand(Cmd::NumberLinePlot), PlotKind::NumberLine);
    // The general command carries no kind of its own, so the answer is empty and not some default.
    EXPECT_EQ(plotKindOfCommand(Cmd::InsertPlot), std::nullopt);
}

TEST(InsertFunctionPlotTest, WithoutATextNothingHappensAndItSucceeds) {
    test::WindowDriver ui;
    // The null stands for the missing text. No dialog is queued, so the command has to return
    // success without opening one.
    EXPECT_TRUE(runCommand<CInsertFunctionPlot>(nullptr, PlotKind::Polar));
}

} // namespace
} // namespace quillet
