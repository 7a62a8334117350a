/*
 * Puts one label at (1, 2) into a Cartesian plot with a counting canvas and checks how the label
 * dialog reads, changes and redraws it. Most tests queue a script and call runLabelDialog on that
 * label, whose result is 1 once something was applied and 0 after a plain Cancel. One test goes
 * through the statement list window instead, to see a second label being made. The canvas counts
 * redraw requests, while the plot itself tells whether a full redraw is pending.
 */
#include "plot/ui/LabelDialog.h"
#include "platform/gfx/ImagePort.h"
#include "plot/FunctionPlot.h"
#include "plot/canvas/PlotCanvas.h"
#include "plot/statements/PointStatement.h"
#include "plot/ui/PlotDialogTesting.h"
#include "plot/ui/statements/StatementDialogs.h"
#include "plot/ui/statements/StatementListWindow.h"
#include "support/ModelFixture.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using test::CountingCanvas;

class LabelDialogTest : public ::testing::Test {
protected:
    LabelDialogTest() {
        plot.createPlot(PlotKind::Cartesian);
        plot.getPlot()->layout({}, {225, 225});
        plot.getPlot()->attachCanvas(&canvas);
        // The list takes ownership a few lines below, so label is a plain pointer that stays valid
        // while the plot keeps the statement.
        auto made = std::make_unique<PointStatement>(StatementType::Label, 2);
        label = made.get();
        label->xText = u"1";
        label->yText = u"2";
        label->labelText = u"A";
        label->labelKind = PointStatement::OwnText;
        label->markerStyle = PointStatement::NoMarker;
        label->shown = true;
        (void)plot.getStatementList()->addStatement(std::move(made));
        label->isComplete();
    }
    // Runs before the members are destroyed, so the plot no longer refers to the canvas when
    // either of them goes.
    ~LabelDialogTest() override { plot.getPlot()->attachCanvas(nullptr); }

    test::ModelEnvironment environment;
    test::WindowDriver ui;
    // The order of these members matters: the canvas is built on the port, and the plot, declared
    // after both, is destroyed before them.
    gfx::ImagePort port{{225, 225}};
    CountingCanvas canvas{port};
    FunctionPlot plot;
    PointStatement* label = nullptr;
};

TEST_F(LabelDialogTest, TheStatementListMakesALabelThroughItsControlsInTheirPlaces) {
    registerStatementDialogs();
    registerLabelDialog();
    ui.expectDialog("FuncList", [&] {
        // Queued inside the outer script, before the list is worked, because choosing Label and
        // pressing OK there leads to this second dialog.
        ui.expectDialog("PlotLabel", [&] {
            // Pairs a child's index in the dialog with its name. Inserting a control ahead of
            // others shifts their indexes and makes this fail.
            const std::pair<int, const char*> places[] = {
                {0, "LabelX"},   {1, "LabelY"},    {2, "PButApply"},   {3, "PButOK"},      {4, "PButCancel"},
                {6, "CBoxDash"}, {7, "CBoxColor"}, {8, "CBoxPattern"}, {10, "LabelPlace"}, {12, "LabelText"},
            };
            for (const auto& [index, name] : places) EXPECT_EQ(ui.frontWindow().child(index).name(), name);
            EXPECT_FALSE(ui.isEnabled("CBoxDash"));
            ui.enter("LabelText", "Vertex");
            ui.enter("LabelX", "2");
            ui.enter("LabelY", "π");
            ui.click("PButOK");
        });
        ui.pick("CBoxType", "Label");
        ui.click("PButOK");
    });
    openStatementListWindow(*plot.getStatementList(), PlotKind::Cartesian);
    // Slot 0 holds the fixture's label, so the new one is in slot 1.
    const auto* made = dynamic_cast<const PointStatement*>(plot.getStatementList()->statementAt(1));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->type(), StatementType::Label);
    EXPECT_EQ(made->labelText, u"Vertex");
    EXPECT_EQ(made->labelKind, PointStatement::OwnText);
    EXPECT_EQ(made->markerStyle, PointStatement::NoMarker);
}

TEST_F(LabelDialogTest, ItOpensOnThePlaceOfTheStoredAngleOrOnTheRight) {
    // The places go round in steps of 45 degrees: 90 is place 2 and 315 is place 7. An angle of 30
    // matches none of them and falls back to place 0, on the right.
    for (const auto& [angle, place] : {std::pair{90, "RButPlace2"}, {315, "RButPlace7"}, {30, "RButPlace0"}}) {
        label->labelAngle = angle;
        ui.expectDialog("PlotLabel", [&, place = place] {
            EXPECT_TRUE(ui.isChecked(place)) << angle;
            ui.click("PButCancel");
        });
        EXPECT_EQ(runLabelDialog(*label), 0);
    }
}

TEST_F(LabelDialogTest, OkStoresTheTextPointAndPlaceAndRedrawsTheOldLabelAway) {
    ui.expectDialog("PlotLabel", [&] {
        EXPECT_EQ(ui.text("LabelText"), "A");
        // A coordinate has to be a number, so the variable y disables both buttons, while the
        // fraction -3/2 is accepted below.
        ui.enter("LabelX", "y");
        EXPECT_FALSE(ui.isEnabled("PButOK"));
        EXPECT_FALSE(ui.isEnabled("PButApply"));
        ui.enter("LabelX", "-3/2");
        ui.enter("LabelText", "Peak");
        ui.click("RButPlace3");
        ui.pick("CBoxColor", "Red");
        ui.click("PButOK");
    });
    EXPECT_EQ(runLabelDialog(*label), 1);
    EXPECT_EQ(label->xText, u"-3/2");
    EXPECT_EQ(label->labelText, u"Peak");
    // Place 3 times 45 degrees gives 135.
    EXPECT_EQ(label->labelAngle, 135);
    EXPECT_EQ(label->colourCode(), static_cast<std::int32_t>(PlotColour::Red));
    EXPECT_TRUE(plot.isFullRedrawPending());
}

TEST_F(LabelDialogTest, ApplyWithoutChangesRedrawsNothingAndShowsAHiddenLabelAndCancelKeepsIt) {
    ui.expectDialog("PlotLabel", [&] {
        ui.click("PButApply");
        EXPECT_EQ(canvas.redraws, 0);
        EXPECT_FALSE(plot.isFullRedrawPending());
        ui.click("PButCancel");
    });
    // The result is 1 although nothing changed: Apply counts as keeping, and the Cancel after it
    // does not take that back.
    EXPECT_EQ(runLabelDialog(*label), 1);

    // Hidden on purpose, so that the check of shown below proves that Apply brings the label back.
    label->shown = false;
    ui.expectDialog("PlotLabel", [&] {
        ui.enter("LabelY", "3");
        ui.click("PButApply");
        ui.click("PButCancel");
    });
    EXPECT_EQ(runLabelDialog(*label), 1);
    EXPECT_TRUE(label->shown);
    EXPECT_EQ(label->yText, u"3");
}

} // namespace
} // namespace quillet
