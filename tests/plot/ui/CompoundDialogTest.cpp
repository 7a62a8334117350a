/*
 * Scripts the dialog that builds a compound statement from inequalities already in the list. The
 * fixture fills slots 0 to 2 with y > x, y = 1 and y < 2, so the middle one is the curve that must
 * not be offered. createCompound() runs the dialog for the first empty slot and returns the
 * compound left there, or null if none was kept.
 */
#include "plot/ui/statements/CompoundDialog.h"
#include "plot/FunctionPlot.h"
#include "plot/statements/CompoundStatement.h"
#include "plot/statements/CurveStatement.h"
#include "plot/ui/statements/StatementDialogs.h"
#include "support/ModelFixture.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

class CompoundDialogTest : public ::testing::Test {
protected:
    CompoundDialogTest() {
        registerStatementDialogs();
        plot.createPlot(PlotKind::Cartesian);
        addCurve(u"x", Relation::Greater);
        addCurve(u"1", Relation::Equal);
        addCurve(u"2", Relation::Less);
    }

    PlotStatementList& list() { return *plot.getStatementList(); }

    void addCurve(const char16_t* expression, Relation relation) {
        auto curve = std::make_unique<YEqualsStatement>(StatementType::YEquals);
        curve->expressionText = expression;
        curve->relation = relation;
        // Expression and relation are set before this call, so it judges the finished statement.
        curve->isComplete();
        curve->shown = true;
        list().addStatement(std::move(curve));
    }

    CompoundStatement* createCompound(const std::function<void()>& script) {
        list().setDefaultType(StatementType::Compound);
        list().setCurrentIndex(list().indexOf(nullptr));
        // The slot is noted before the dialog runs, since the new compound is looked up there
        // afterwards. The script, too, must be queued before createStatementOfType() opens the
        // dialog.
        const int slot = list().currentIndex();
        ui.expectDialog("CompIneq", script);
        return createStatementOfType(list()) ? dynamic_cast<CompoundStatement*>(list().statementAt(slot)) : nullptr;
    }

    test::ModelEnvironment environment;
    test::WindowDriver ui;
    FunctionPlot plot;
};

TEST_F(CompoundDialogTest, OnlyInequalitiesAreOfferedAndOneMustBeChecked) {
    CompoundStatement* compound = createCompound([&] {
        // Column 1 shows statement numbers counted from one. The equation takes up no row, so
        // slots 0 and 2 fill the first two rows and the third is empty.
        EXPECT_EQ(ui.rows("LBoxMembers", 1)[0], "1");
        EXPECT_EQ(ui.rows("LBoxMembers", 1)[1], "3");
        EXPECT_EQ(ui.rows("LBoxMembers", 1)[2], "");
        EXPECT_FALSE(ui.isEnabled("PButOK"));
        // Cells are given as row, then column. Column 3 of row 2 checks nothing and neither does
        // the empty row 3, so the buttons stay off until column 2 of row 2 is clicked.
        ui.clickCell("LBoxMembers", {2, 3});
        ui.clickCell("LBoxMembers", {3, 2});
        EXPECT_FALSE(ui.isEnabled("PButApply"));
        ui.clickCell("LBoxMembers", {2, 2});
        EXPECT_TRUE(ui.isEnabled("PButOK"));
        ui.clickCell("LBoxMembers", {1, 2});
        ui.click("PButOK");
    });
    ASSERT_NE(compound, nullptr);
    ASSERT_EQ(compound->componentCount(), 2);
    // Row 2 was checked before row 1, yet the components come in list order.
    EXPECT_EQ(compound->componentAt(0), list().statementAt(0));
    EXPECT_EQ(compound->componentAt(1), list().statementAt(2));
}

TEST_F(CompoundDialogTest, ApplyThenCancelKeepsTheMembersAndCancelAloneKeepsNoCompound) {
    // Cancel without an Apply leaves the slot empty, so the second call gets the same slot 3
    // again.
    EXPECT_EQ(createCompound([&] {
                  ui.clickCell("LBoxMembers", {1, 2});
                  ui.click("PButCancel");
              }),
              nullptr);
    CompoundStatement* compound = createCompound([&] {
        ui.clickCell("LBoxMembers", {1, 2});
        ui.click("PButApply");
        ui.click("PButCancel");
    });
    // Apply has stored the member, and the Cancel after it does not undo that, so the creation
    // counts as successful.
    ASSERT_NE(compound, nullptr);
    EXPECT_EQ(compound->componentCount(), 1);
    EXPECT_TRUE(compound->shown);
}

} // namespace
} // namespace quillet
