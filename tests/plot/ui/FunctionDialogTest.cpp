/*
 * Checks how formula and bound texts are judged, then works the dialogs for y =, x =, polar and
 * parametric curves as a user would. The fixture's create selects an empty slot in the plot's
 * statement list, queues a script for the dialog and starts the creation, which runs the script.
 * Its result says whether the statement was kept, which an earlier Apply can bring about even when
 * the dialog ends with Cancel. Reopening goes through edit() on the stored statement, again with
 * the script queued first.
 */
#include "plot/FunctionPlot.h"
#include "plot/statements/ParametricStatement.h"
#include "plot/statements/PolarStatement.h"
#include "plot/ui/FieldCheckList.h"
#include "plot/ui/statements/FunctionDialogs.h"
#include "plot/ui/statements/StatementDialogs.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(FieldCheckTest, FieldsAreJudgedByTheirValueOrTheirVariable) {
    struct Case {
        const char16_t* text;
        FieldKind kind;
        bool acceptable;
    };
    // An empty text fails even where infinity is allowed. Constant formulas such as 2*5 or π/2
    // count as numbers, while q has no value and fails. An equation has to be complete, so x^2+1
    // passes and x^2+ does not.
    const Case cases[] = {
        {u"", FieldKind::FiniteNumber, false},         {u"", FieldKind::NumberOrInfinity, false},
        {u"2*5", FieldKind::FiniteNumber, true},       {u"3/4", FieldKind::FiniteNumber, true},
        {u"π/2", FieldKind::FiniteNumber, true},       {u"q", FieldKind::FiniteNumber, false},
        {u"∞", FieldKind::FiniteNumber, false},        {u"∞", FieldKind::NumberOrInfinity, true},
        {u"-∞", FieldKind::NumberOrInfinity, true},    {u"x^2+1", FieldKind::EquationInX, true},
        {u"x^2+", FieldKind::EquationInX, false},      {u"y^2", FieldKind::EquationInY, true},
        {u"sin(θ)", FieldKind::EquationInTheta, true}, {u"cos(t)", FieldKind::EquationInT, true},
    };
    // One assertion serves the whole table, so the message names the text and the kind of the row
    // that failed.
    for (const Case& each : cases)
        EXPECT_EQ(isAcceptableFieldText(each.text, each.kind), each.acceptable)
            << MString(each.text).toUtf8() << " as kind " << static_cast<int>(each.kind);
}

TEST(FieldCheckTest, InfinitiesLieBeyondEveryNumberAndUndefinedComparesWithNothing) {
    using S = PlotValue::Status;
    const PlotValue minus{S::MinusInfinity}, plus{S::PlusInfinity}, undefined{}, two = PlotValue::finite(2);
    EXPECT_TRUE(comparisonHolds(plus, ComparisonCode::GreaterOrEqual, two));
    EXPECT_FALSE(comparisonHolds(minus, ComparisonCode::GreaterOrEqual, two));
    EXPECT_TRUE(comparisonHolds(minus, ComparisonCode::Less, two));
    EXPECT_FALSE(comparisonHolds(two, ComparisonCode::Less, two));
    // Two infinities of the same sign count as equal, although neither has a finite value.
    EXPECT_TRUE(comparisonHolds(plus, ComparisonCode::Equal, plus));
    // Even NotEqual is false for an undefined value, so it cannot be replaced by the negation of
    // Equal.
    EXPECT_FALSE(comparisonHolds(undefined, ComparisonCode::NotEqual, two));
}

class FunctionDialogTest : public ::testing::Test {
protected:
    FunctionDialogTest() {
        registerStatementDialogs();
        plot.createPlot(PlotKind::Cartesian);
    }

    PlotStatementList& list() { return *plot.getStatementList(); }

    /// A new statement of the type, made from the list as the list window makes it, while `script` works its dialog.
    bool create(StatementType type, const char* resource, const std::function<void()>& script) {
        // The type and the empty slot must be set before createStatementOfType, which takes
        // nothing but the list. The script is queued before that call as well, because the dialog
        // opens and closes inside it.
        list().setDefaultType(type);
        list().setCurrentIndex(list().indexOf(nullptr));
        ui.expectDialog(resource, script);
        return createStatementOfType(list());
    }

    test::WindowDriver ui;
    FunctionPlot plot;
};

TEST_F(FunctionDialogTest, InvalidInputDisablesOkAndApplyAtOnce) {
    create(StatementType::YEquals, "GetF", [&] {
        EXPECT_FALSE(ui.isEnabled("PButOK"));
        EXPECT_FALSE(ui.isEnabled("PButApply"));
        ui.enter("TEdExpression", "x^2");
        EXPECT_TRUE(ui.isEnabled("PButOK"));
        // Typing goes on at the caret, so the field now reads x^2+, which is incomplete. The
        // Backspace below restores x^2, leaving the bounds as the one reason for the next refusal.
        ui.type("+");
        EXPECT_FALSE(ui.isEnabled("PButOK"));
        EXPECT_FALSE(ui.isEnabled("PButApply"));
        ui.press("Backspace");
        ui.enter("PanelBounds.TEdMin", "3");
        ui.enter("PanelBounds.TEdMax", "3");
        // Equal bounds are refused: from 3 to 3 there is no interval. With ∞ as the upper bound, 3
        // lies below it and the buttons come back.
        EXPECT_FALSE(ui.isEnabled("PButOK"));
        ui.enter("PanelBounds.TEdMax", "∞");
        EXPECT_TRUE(ui.isEnabled("PButApply"));
        ui.click("PButCancel");
    });
}

TEST_F(FunctionDialogTest, CtrlKeysTypeSymbolsIntoAFormulaField) {
    create(StatementType::YEquals, "GetF", [&] {
        ui.enter("TEdExpression", "2");
        ui.press("Ctrl+P");
        ui.type("x");
        EXPECT_EQ(ui.text("TEdExpression"), "2πx");
        ui.press("Ctrl+A Ctrl+I");
        EXPECT_EQ(ui.text("TEdExpression"), "∞");
        // A Ctrl key without a symbol must leave the text alone and not type its letter.
        ui.press("Ctrl+Q");
        EXPECT_EQ(ui.text("TEdExpression"), "∞");
        ui.click("PButCancel");
    });
}

TEST_F(FunctionDialogTest, ApplyThenCancelKeepsTheChangeAndCancelAloneKeepsNoStatement) {
    EXPECT_FALSE(create(StatementType::YEquals, "GetF", [&] {
        ui.enter("TEdExpression", "x+1");
        ui.click("PButCancel");
    }));
    EXPECT_EQ(list().count(), 0);

    EXPECT_TRUE(create(StatementType::YEquals, "GetF", [&] {
        ui.enter("TEdExpression", "x+1");
        // Apply already puts the statement into the list, so the Cancel that follows closes the
        // dialog without taking it out again, and create returns true.
        ui.click("PButApply");
        ui.click("PButCancel");
    }));
    ASSERT_EQ(list().count(), 1);
    // Refers to the statement inside the list, so the last check below sees whatever the reopened
    // dialog did to it.
    const auto& kept = dynamic_cast<const YEqualsStatement&>(*list().statementAt(0));
    EXPECT_EQ(kept.expressionText, MString(u"x+1"));
    EXPECT_TRUE(kept.shown);

    // Reopened, the dialog shows what was kept; Cancel leaves the statement as it was.
    ui.expectDialog("GetF", [&] {
        EXPECT_EQ(ui.text("TEdExpression"), "x+1");
        ui.enter("TEdExpression", "x+2");
        ui.click("PButCancel");
    });
    // The result is 0 because Cancel came without an Apply, and x+2 is dropped.
    EXPECT_EQ(list().statementAt(0)->edit(), 0);
    EXPECT_EQ(kept.expressionText, MString(u"x+1"));
}

TEST_F(FunctionDialogTest, TheRelationSymbolFollowsTheChosenRelation) {
    ASSERT_TRUE(create(StatementType::YEquals, "GetF", [&] {
        EXPECT_EQ(ui.text("LblRelation"), "=");
        ui.enter("TEdExpression", "x");
        ui.pick("CBoxRelation", "<");
        EXPECT_EQ(ui.text("LblRelation"), "<");
        ui.click("PButOK");
    }));
    // On reopening nothing is picked, so the symbol has to come from the stored relation.
    ui.expectDialog("GetF", [&] {
        EXPECT_EQ(ui.text("LblRelation"), "<");
        ui.click("PButCancel");
    });
    list().statementAt(0)->edit();
}

TEST_F(FunctionDialogTest, TheRelationStandsRightAfterItsVariableAsROfThetaDoes) {
    // How far "r =" keeps the expression field from the label's left edge.
    int polarIndent = 0;
    create(StatementType::Polar, "GetR", [&] {
        // Screen coordinates make the distance comparable between dialogs, wherever their windows
        // stand.
        polarIndent = ui.widget("TEdExpression").screenRect().left - ui.widget("LblVariable").screenRect().left;
        ui.click("PButCancel");
    });
    // Relies on the polar dialog having been measured first: with polarIndent still 0, the limit
    // below would be just 4 pixels.
    for (const auto& [type, resource] : {std::pair{StatementType::YEquals, "GetF"}, {StatementType::XEquals, "GetX"}})
        create(type, resource, [&] {
            const gfx::Rect variable = ui.widget("LblVariable").screenRect();
            const gfx::Rect relation = ui.widget("LblRelation").screenRect();
            const gfx::Rect field = ui.widget("TEdExpression").screenRect();
            EXPECT_LT(variable.right, relation.left) << resource;
            // The field may start at most 4 pixels further right than in the polar dialog, so the
            // separate relation label must not push it away.
            EXPECT_LE(field.left - variable.left, polarIndent + 4) << resource;
            ui.click("PButCancel");
        });
}

TEST_F(FunctionDialogTest, PolarAndParametricBoundsMustBeFinite) {
    create(StatementType::Polar, "GetR", [&] {
        ui.enter("TEdExpression", "sin(θ)");
        // The expression alone is enough, so the bounds the dialog opens with are already finite.
        // Changing one of them to an infinity is then what disables OK.
        EXPECT_TRUE(ui.isEnabled("PButOK"));
        ui.enter("PanelBounds.TEdMax", "∞");
        EXPECT_FALSE(ui.isEnabled("PButOK"));
        ui.click("PButCancel");
    });
    create(StatementType::Parametric, "GetParm", [&] {
        ui.enter("TEdFirst", "cos(t)");
        ui.enter("TEdSecond", "sin(t)");
        EXPECT_TRUE(ui.isEnabled("PButOK"));
        ui.enter("PanelBounds.TEdMin", "-∞");
        EXPECT_FALSE(ui.isEnabled("PButOK"));
        ui.click("PButCancel");
    });
}

TEST_F(FunctionDialogTest, AReadyMadeExpressionGoesIntoTheFieldLastInUse) {
    ASSERT_TRUE(create(StatementType::Parametric, "GetParm", [&] {
        // The first field has the focus when the dialog opens.
        ui.clickCell("LBoxExpressions", {3, 1});
        EXPECT_EQ(ui.text("TEdFirst"), "2 cos(t)");
        // Clicking into the second field makes it the target of the next list click. Without this
        // step sin(t) would replace the text of the first field.
        ui.click("TEdSecond");
        ui.clickCell("LBoxExpressions", {2, 1});
        EXPECT_EQ(ui.text("TEdSecond"), "sin(t)");
        ui.click("PButOK");
    }));
    const auto& curve = dynamic_cast<const ParametricStatement&>(*list().statementAt(0));
    EXPECT_EQ(curve.fText, MString(u"2 cos(t)"));
    EXPECT_EQ(curve.gText, MString(u"sin(t)"));

    create(StatementType::YEquals, "GetF", [&] {
        ui.clickCell("LBoxExpressions", {4, 1});
        EXPECT_EQ(ui.text("TEdExpression"), "abs(x)");
        // The caret stays inside the brackets.
        ui.type("+1");
        EXPECT_EQ(ui.text("TEdExpression"), "abs(x+1)");
        ui.click("PButCancel");
    });
}

TEST_F(FunctionDialogTest, AFormulaThatNamesWhatFormulasDoNotKnowIsRefusedWithTheName) {
    create(StatementType::YEquals, "GetF", [&] {
        EXPECT_EQ(ui.text("LblProblem"), "");
        for (const char* unknown : {"exp(x)", "e^x"}) {
            ui.enter("TEdExpression", unknown);
            EXPECT_FALSE(ui.isEnabled("PButOK")) << unknown;
            // Cuts the text at the first bracket or power sign, so exp(x) gives exp and e^x gives
            // e.
            const std::string name = std::string(unknown).substr(0, std::string(unknown).find_first_of("(^"));
            // The name is looked for together with its curly quotes. A bare e would be found in
            // almost any message.
            EXPECT_NE(ui.text("LblProblem").find("\u201C" + name + "\u201D"), std::string::npos)
                << ui.text("LblProblem");
            EXPECT_NE(ui.text("LblProblem").find("\u212F"), std::string::npos) << "the sign of Euler's number";
        }
        // The same power written with the proper sign is accepted, and the earlier message has to
        // disappear with it.
        ui.enter("TEdExpression", "\u212F^x");
        EXPECT_TRUE(ui.isEnabled("PButOK"));
        EXPECT_EQ(ui.text("LblProblem"), "");
        ui.enter("TEdExpression", "x^2+");
        // This formula is unfinished but contains no unknown name, so OK is disabled while the
        // message stays empty.
        EXPECT_FALSE(ui.isEnabled("PButOK"));
        EXPECT_EQ(ui.text("LblProblem"), "") << "only what is not known is named";
        ui.click("PButCancel");
    });
}

TEST_F(FunctionDialogTest, EveryReadyMadeExpressionIsOneThatFormulasRead) {
    struct Dialog {
        StatementType type;
        const char* resource;
        FieldKind kind;
    };
    // The kind names the variable the expressions are written in, not the one they define: the
    // dialog for x = takes formulas in y.
    for (const Dialog& dialog : {Dialog{StatementType::YEquals, "GetF", FieldKind::EquationInX},
                                 Dialog{StatementType::XEquals, "GetX", FieldKind::EquationInY},
                                 Dialog{StatementType::Parametric, "GetParm", FieldKind::EquationInT},
                                 Dialog{StatementType::Polar, "GetR", FieldKind::EquationInTheta}})
        create(dialog.type, dialog.resource, [&] {
            // The rows are read from the open dialog and put through the check used for typed
            // text, so an expression added to a list is covered without a change here.
            for (const std::string& expression : ui.rows("LBoxExpressions"))
                EXPECT_TRUE(isAcceptableFieldText(MString::fromUtf8(expression), dialog.kind))
                    << dialog.resource << ": " << expression;
            ui.click("PButCancel");
        });
}

TEST_F(FunctionDialogTest, TheStyleBoxesWriteIntoTheStatementAndEnterAndEscapeWork) {
    ASSERT_TRUE(create(StatementType::YEquals, "GetF", [&] {
        ui.enter("TEdExpression", "x");
        ui.pick("CBoxColor", "Cyan");
        ui.pick("CBoxPattern", "Solid");
        ui.pick("CBoxDash", "Fine");
        // Return has to act as OK, otherwise create would not report a kept statement.
        ui.press("Return");
    }));
    PlotStatement& curve = *list().statementAt(0);
    EXPECT_EQ(curve.colourCode(), 5);
    EXPECT_EQ(curve.fillPatternCode(), kSolidFill);
    EXPECT_EQ(curve.dashStyle, kFineDashed);

    // A dash the box does not offer stays as it is.
    curve.dashStyle = 5;
    // Escape has to act as Cancel: edit() gives 0, and the 2x typed here must not reach the
    // statement.
    ui.expectDialog("GetF", [&] {
        ui.enter("TEdExpression", "2x");
        ui.press("Escape");
    });
    EXPECT_EQ(curve.edit(), 0);
    // OK without touching a control still writes the dialog back. The dash box has no entry for 5,
    // so this shows that the stored style is not overwritten by what the box happens to display.
    ui.expectDialog("GetF", [&] { ui.click("PButOK"); });
    curve.edit();
    EXPECT_EQ(curve.dashStyle, 5);
    EXPECT_EQ(dynamic_cast<const YEqualsStatement&>(curve).expressionText, MString(u"x"));
}

} // namespace
} // namespace quillet
