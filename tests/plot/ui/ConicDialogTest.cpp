/*
 * Works the circle, ellipse, hyperbola and parabola dialogs through simulated clicks and typing,
 * then checks the controls and the statement that comes out. A test passes its script to create,
 * which runs it while the dialog is open and returns the new statement. To reopen a statement, the
 * script is queued with expectDialog first and edit() is called after it. A script has to finish
 * by closing the dialog with OK or Cancel.
 */
#include "plot/FunctionPlot.h"
#include "plot/statements/ConicStatements.h"
#include "plot/ui/PlotDialogTesting.h"
#include "plot/ui/statements/ConicDialogs.h"
#include "plot/ui/statements/StatementDialogs.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

class ConicDialogTest : public ::testing::Test {
protected:
    ConicDialogTest() {
        registerStatementDialogs();
        plot.createPlot(PlotKind::Cartesian);
    }

    /// Made as the list window makes it, while `script` works its dialog; null when it was not kept.
    PlotStatement* create(StatementType type, const char* resource, const std::function<void()>& script) {
        return test::createStatement(plot, ui, type, resource, script);
    }

    test::WindowDriver ui;
    FunctionPlot plot;
};

TEST_F(ConicDialogTest, OnlyTheFieldsOfTheChosenFormAreChecked) {
    create(StatementType::Circle, "GetCirc", [&] {
        ui.click("RButForm0");
        ui.enter("TEdR", "2");
        EXPECT_TRUE(ui.isEnabled("PButOK"));
        ui.click("RButForm1");
        // The second form also needs the centre, and TEdH and TEdK are still empty. The same empty
        // fields did not matter while the first form was chosen, so the radius 2 was enough there.
        EXPECT_FALSE(ui.isEnabled("PButOK"));
        EXPECT_FALSE(ui.isEnabled("PButApply"));
        ui.enter("TEdH", "1");
        ui.enter("TEdK", "-3/2");
        EXPECT_TRUE(ui.isEnabled("PButOK"));
        ui.click("PButCancel");
    });
}

TEST_F(ConicDialogTest, ASemiAxisOfZeroIsRefusedWhateverTheForm) {
    create(StatementType::Ellipse, "GetEll", [&] {
        ui.enter("TEdA", "0");
        ui.enter("TEdB", "2");
        // TEdB holds a valid 2, so the zero in TEdA is what keeps OK disabled, and it has to do so
        // in both forms.
        for (const char* form : {"RButForm0", "RButForm1"}) {
            ui.click(form);
            EXPECT_FALSE(ui.isEnabled("PButOK")) << form;
        }
        ui.click("PButCancel");
    });
}

TEST_F(ConicDialogTest, FormLabelsFollowTheChosenRelation) {
    create(StatementType::Circle, "GetCirc", [&] {
        EXPECT_EQ(ui.text("RButForm0"), "x² + y² = r²");
        ui.pick("CBoxRelation", "≥");
        EXPECT_EQ(ui.text("RButForm0"), "x² + y² ≥ r²");
        EXPECT_EQ(ui.text("RButForm1"), "(x − h)² + (y − k)² ≥ r²");
        ui.click("PButCancel");
    });
}

TEST_F(ConicDialogTest, FormsAndOffsetsComeBackAsTheyWereStored) {
    auto* hyperbola = dynamic_cast<HyperbolaStatement*>(create(StatementType::Hyperbola, "GetHyp", [&] {
        ui.click("RButForm2");
        ui.enter("TEdA", "1");
        ui.enter("TEdB", "2");
        ui.click("PButOK");
    }));
    ASSERT_NE(hyperbola, nullptr);
    // The buttons are not in code order: the third stands for the vertical hyperbola about the origin.
    EXPECT_EQ(hyperbola->form, 1);
    // Goes through the mapping in both directions: code 1 has to check the third button, and OK
    // has to turn that button back into 1. Taking the button's number for the code would give 2.
    ui.expectDialog("GetHyp", [&] {
        EXPECT_TRUE(ui.isChecked("RButForm2"));
        ui.click("PButOK");
    });
    hyperbola->edit();
    EXPECT_EQ(hyperbola->form, 1);

    auto* parabola = dynamic_cast<ParabolaStatement*>(create(StatementType::Parabola, "GetParab", [&] {
        ui.click("RButForm3");
        ui.enter("TEdA", "1");
        ui.enter("TEdH", "2");
        ui.enter("TEdK", "5");
        ui.click("PButOK");
    }));
    ASSERT_NE(parabola, nullptr);
    // The offsets 2 and 5 differ so that storing or showing them the wrong way round would be
    // noticed.
    EXPECT_EQ(parabola->squaredOffsetText, MString(u"2"));
    EXPECT_EQ(parabola->linearOffsetText, MString(u"5"));
    ui.expectDialog("GetParab", [&] {
        EXPECT_EQ(ui.text("TEdH"), "2");
        EXPECT_EQ(ui.text("TEdK"), "5");
        ui.click("PButCancel");
    });
    parabola->edit();
}

TEST_F(ConicDialogTest, AConicDrawnBeforeIsRedrawnInFullAfterApply) {
    auto* circle = create(StatementType::Circle, "GetCirc", [&] {
        ui.enter("TEdR", "1");
        ui.click("PButApply");
        // The first Apply adds a circle where none was drawn, so nothing old has to be removed.
        EXPECT_FALSE(plot.isFullRedrawPending());
        ui.click("PButOK");
    });
    ASSERT_NE(circle, nullptr);
    // Going from radius 1 to 2 leaves the old circle on the plot, which is why a full redraw must
    // be pending afterwards.
    ui.expectDialog("GetCirc", [&] {
        ui.enter("TEdR", "2");
        ui.click("PButOK");
    });
    circle->edit();
    EXPECT_TRUE(plot.isFullRedrawPending());
}

} // namespace
} // namespace quillet
