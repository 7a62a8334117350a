/*
 * Drives the calculations window as a teacher would, by typing and clicking, and also through
 * direct calls such as storeTexts. A test opens it on a question of a small testbank, changes the
 * generation or the calculation text, and compares what the window shows, what the question's
 * variables hold and which alerts came up. Typed text is stored when its field is left, so a
 * helper types into one field and clicks the other. Alerts are announced to the driver before the
 * step that raises them. Calculations are in postfix form: \v2(\v1 2*) doubles v1.
 */
#include "editor/calculations/VIVarWin.h"

#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "platform/kit/Controls.h"
#include "platform/kit/ListBox.h"
#include "support/Algorithmic.h"
#include "support/BankWindow.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/WindowDriver.h"
#include "widgets/CommandIDs.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

constexpr gfx::Color kRed = gfx::Color::fromRgb(0xE00000);
constexpr gfx::Color kGreen = gfx::Color::fromRgb(0x00A000);

// Runs each pair both ways, so the two forms must convert into one another without loss. Two
// returns become four blanks. Where the number of blanks is odd, the pair next to the following
// statement is the break: three blanks give a blank and then a return. A text with no statement in
// it is left alone in both directions.
TEST(LineBreakFormsTest, TwoBlanksAtAStatementsEndAreOneLineBreakOnScreen) {
    struct Case {
        const char* display;
        const char* stored;
    };
    const Case cases[] = {
        {"?", "?"},
        {"before \\v1(1,9)\r\r\\v2(3,4)", "before \\v1(1,9)    \\v2(3,4)"},
        {"\\v1(1,9) \r\\v2(3,4)", "\\v1(1,9)   \\v2(3,4)"},
        // The backslashes of a list's elements stay in its statement.
        {"\\v$1({a\\x},{b\\x})\r\\v2(1,2)\r", "\\v$1({a\\x},{b\\x})  \\v2(1,2)  "},
        {"no statement\r", "no statement\r"},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(convertLineBreaks(MString{each.display}, LineBreakForm::Stored), MString{each.stored})
            << each.display;
        EXPECT_EQ(convertLineBreaks(MString{each.stored}, LineBreakForm::Display), MString{each.display})
            << each.stored;
    }
}

// Works on two questions: twice, which has variables, and plain, which has none until a test gives
// it some.
class CalculationsWindowTest : public test::ModelFixture {
protected:
    // The range 4 to 4 leaves the draw no choice, so v1 is 4 and v2 is 4 * 2 = 8 wherever the
    // tests compare values.
    CalculationsWindowTest() {
        bank.chapter().section();
        twice = bank.add({.text = R"(What is twice \v\o1\v?)", .answers = {R"(*\v\o2\v)", "1"}});
        test::makeAlgorithmic(*twice, R"(\v1(4,4))", R"(\v2(\v1 2*))");
        plain = bank.add({.text = "What is the product?", .answers = {"*1", "2"}});
    }
    // Some tests leave a window open with errors or unstored text. Before it is closed, the window
    // is marked saved and given the texts its variables already hold, or two empty ones if it has
    // no variables. This is done in the destructor's body because ui and bank still exist there.
    ~CalculationsWindowTest() override {
        for (VIVarWin* open : openWindows<VIVarWin>()) {
            open->markSaved();
            open->storeTexts(open->getVariables() ? open->getVariables()->getGenerationText() : MString{},
                             open->getVariables() ? open->getVariables()->getCalculationText() : MString{});
            open->close();
        }
        ui.settle();
    }

    VIVarWin& openOn(const MRefPtr<MNode>& node) {
        auto& window = openWindow<VIVarWin>();
        show(window, node);
        return window;
    }
    // A question without variables is shown with a fresh set from the document. That set is not
    // attached to the question here; it becomes the question's own when texts are first stored.
    // Nothing is shown anew if the window declines the node.
    void show(VIVarWin& window, const MRefPtr<MNode>& node) {
        if (window.setQuestionNode(node)) {
            const auto variables = node->getQuestion()->getVariables();
            window.showVariables(variables ? variables : bank.document->newCalcVariant());
        }
        ui.settle();
    }
    /// Types at the end of a field and leaves it for the other.
    void typeInto(std::string_view field, std::string_view other, const std::string& text) {
        // The click may put the caret anywhere in the text, so Ctrl+End follows it to make the
        // typing an addition at the end.
        ui.click(field);
        ui.press("Ctrl+End");
        ui.type(text);
        ui.click(other);
        ui.settle();
    }
    kit::Label& result() { return ui.get<kit::Label>("CTAreaChkVarResults"); }

    // Declared before the nodes and the driver, so that it exists before the constructor's body
    // fills it and outlives them when the fixture is destroyed.
    test::TestBank bank{pathOf("Calc.BOK")};
    MRefPtr<MNode> twice, plain;
    test::WindowDriver ui;
};

// Values are addressed in two ways: valueLines counts from 0, so v2 is at index 1, while the cells
// of the list box count rows and columns from 1, so v2 is at {2, 1}.
TEST_F(CalculationsWindowTest, StoringUpdatesTheValuesAndAnUndefinedVariableIsReportedInRed) {
    VIVarWin& window = openOn(twice);
    EXPECT_EQ(window.valueLines()[0], MString{"v1 = 4"});
    EXPECT_EQ(window.valueLines()[1], MString{"v2 = 8"});
    EXPECT_EQ(ui.get<kit::ListBox>("CLBoxVarDef").cellText({2, 1}), u"v2 = 8");
    EXPECT_EQ(result().text(), u"No errors in variables.");
    EXPECT_EQ(result().color(), kGreen);

    ui.expectAlert("Calculation uses undefined variable: v9.");
    ui.expectAlert("Calculation terminated!");
    window.storeTexts(R"(\v1(5,5))", R"(\v2(\v1 \v9 *))");
    // The draw of v1 still counts although the calculation after it fails.
    EXPECT_EQ(window.valueLines()[0], MString{"v1 = 5"});
    EXPECT_EQ(result().text(), uR"(
ERROR: Undefined Variable --> \v9)");
    EXPECT_EQ(result().color(), kRed);
    // A faulty text is stored as typed, so the teacher can go on correcting it. The error is held
    // against leaving the window, not against storing.
    EXPECT_EQ(twice->getQuestion()->getVariables()->getCalculationText(), MString{R"(\v2(\v1 \v9 *))"});

    ui.expectAlert("This item has errors. Are you sure you want to leave?", "Cancel");
    EXPECT_FALSE(window.confirmClose());
}

// With a testbank window open as well, the same mistake could be told by both. The two alerts
// about the calculation are therefore expected a single time, followed by the testbank window's
// own summary.
TEST_F(CalculationsWindowTest, AMistakeIsToldOnceWhenTheTestbankWindowDrawsTheNewValues) {
    makeWindow<test::BankWindow>(bank.document);
    VIVarWin& window = openOn(twice);
    ui.expectAlert("Calculation uses undefined variable: v9.");
    ui.expectAlert("Calculation terminated!");
    ui.expectAlert("Some questions could not be given new values");
    window.storeTexts(R"(\v1(5,5))", R"(\v2(\v1 \v9 *))");
    ui.settle();
    EXPECT_EQ(result().text(), uR"(
ERROR: Undefined Variable --> \v9)");

    // A text that draws well is drawn by that window alone.
    window.storeTexts(R"(\v1(6,6))", R"(\v2(\v1 2*))");
    ui.settle();
    // The new draw gives v1 = 6, and 6 * 2 = 12 shows that the values reached this window although
    // the other one drew them.
    EXPECT_EQ(window.valueLines()[1], MString{"v2 = 12"});
}

TEST_F(CalculationsWindowTest, AStringVariableShowsItsTextInTheValueTable) {
    // As the Variables window writes them: a string list, and a number of the same number as another string.
    test::makeAlgorithmic(*plain, R"(\v$1({red\x})\v$3({blue\x})\v3(6,6))", "");
    VIVarWin& window = openOn(plain);
    // Here the index is the variable's number less one, whether or not the text defines it: the
    // missing v2 shows as 0. Number 3 is defined both as a string and as a number, and this list
    // gives the number.
    EXPECT_EQ(window.valueLines()[0], MString{"v$1 = red"});
    EXPECT_EQ(window.valueLines()[1], MString{"v2 = 0"});
    EXPECT_EQ(window.valueLines()[2], MString{"v3 = 6"});
    // The table lists only what the text defines, the string and the number of the same number apart.
    const auto& list = ui.get<kit::ListBox>("CLBoxVarDef");
    std::vector<std::u16string> listed;
    for (int row = 1; row <= list.rowCount(); ++row) listed.push_back(list.cellText({row, 1}));
    EXPECT_EQ(listed[0], u"v$1 = red");
    EXPECT_EQ(listed[1], u"v3 = 6");
    EXPECT_EQ(listed[2], u"v$3 = blue");
    EXPECT_EQ(listed[3], u"");
    EXPECT_EQ(list.cellText({1, 2}), u"");
}

// With the decimal 3.141592654 the key of sin 10000° would be -0.984807749.
TEST_F(CalculationsWindowTest, TheInsertMenuGivesACalculationItsConstantsAndARangeTheirDecimals) {
    VIVarWin& window = openOn(plain);
    ui.click("CRichTextCalc");
    ui.type(R"(\v2(10000 )");
    ui.chooseMenu(Cmd::InsertPi);
    ui.type(R"( * 180 / s) \v3()");
    ui.chooseMenu(Cmd::InsertE);
    ui.type(" 2 ^)");
    ui.click("CRichTextGen");
    ui.type(R"(\v1(1,)");
    ui.chooseMenu(Cmd::InsertPi);
    ui.type(")");
    ui.click("CRichTextCalc");
    // The click just before left the generation field, which stores its text; the calculation was
    // stored when the generation field was clicked.
    ui.settle();
    const auto variables = plain->getQuestion()->getVariables();
    EXPECT_EQ(variables->getCalculationText(), MString{u"\\v2(10000 \u03C0 * 180 / s) \\v3(\u212F 2 ^)"});
    EXPECT_EQ(variables->getGenerationText(), MString{R"(\v1(1,3.141592654))"});
    // 10000 * pi / 180 turns degrees into radians, and 10000° is 27 full turns and 280°, whose
    // sine is -0.984807753. The last digits show whether the rounded pi was used.
    EXPECT_EQ(window.valueLines()[1], MString{"v2 = -0.984807753"});
    EXPECT_EQ(window.valueLines()[2], MString{"v3 = 7.3890561"});
}

TEST_F(CalculationsWindowTest, TheValueTableShowsTheWidestValuesWholeFromItsFirstRow) {
    VIVarWin& window = openOn(plain);
    // Twelve variables fill more rows than the table shows at once.
    window.storeTexts(R"(\v1(1,1) \v2(2,2) \v3(3,3) \v4(4,4) \v5(5,5) \v6(6,6) \v7(7,7) \v8(8,8) \v9(9,9))",
                      R"(\v10(40 ! i) \v48(0.5 60 ^ i) \v49(10 200 ^ 1.45277004 * i) \v50(999999998.25 i))");
    auto& list = ui.get<kit::ListBox>("CLBoxVarDef");
    // Values run down the first column and then down the second. v10 ends the first column at row
    // 10, v48 and v49 open the second, and v50 comes third there. The i turns the sign, so 40!
    // appears as -8.15915283e+47.
    EXPECT_EQ(list.cellText({10, 1}), u"v10 = -8.15915283e+47");
    EXPECT_EQ(list.cellText({3, 2}), u"v50 = -999,999,998.25");
    for (int row = 1; row <= list.rowCount(); ++row)
        for (int column = 1; column <= list.columnCount(); ++column)
            EXPECT_TRUE(list.showsCellTextWhole({row, column})) << MString{list.cellText({row, column})}.toUtf8();

    // A table left scrolled to its end shows the first rows of the next values.
    list.scrollToY(list.rowRect(list.rowCount()).bottom);
    // Without this the last check would prove nothing, since a table that had not scrolled is at 0
    // anyway.
    ASSERT_GT(list.scrollPosition().y, 0);
    window.storeTexts(R"(\v1(2,2))", "");
    EXPECT_EQ(list.cellText({1, 1}), u"v1 = 2");
    EXPECT_EQ(list.scrollPosition().y, 0);
}

// A field of a fixed height took back each key that would have made its text taller, so that a long calculation
// lost what was typed past its fourth line.
TEST_F(CalculationsWindowTest, AFieldGrowsWithItsTextSoThatALongCalculationIsKeptWhole) {
    VIVarWin& window = openOn(plain);
    std::string text;
    for (int n = 3; n <= 30; ++n) text += "\\v" + std::to_string(n) + "(0.5 60 ^ 3 Z) ";
    typeInto("CRichTextCalc", "CRichTextGen", text);
    // The comparison includes the blank after the last statement. It is a single one, so it is no
    // line break and comes back unchanged.
    EXPECT_EQ(plain->getQuestion()->getVariables()->getCalculationText().toUtf8(), text);
    // 0.5 to the power 60 is about 8.6736e-19, and the 3 Z at the end leaves three significant
    // digits of it, 8.67e-19.
    EXPECT_EQ(window.valueLines()[29], MString{"v30 = 8.670000000e-19"});
}

// The calculation has two faults, an opening parenthesis too many and the undefined v9. The report
// must start with the parenthesis; what follows the arrow is left open.
TEST_F(CalculationsWindowTest, OnlyTheFirstKindOfFindingIsReported) {
    VIVarWin& window = openOn(twice);
    ui.expectAlert("");
    ui.expectAlert("");
    window.storeTexts(R"(\v1(5,5))", R"(\v2((\v1 \v9 *))");
    EXPECT_TRUE(result().text().starts_with(u"\nERROR: Missing Paren --> ")) << MString{result().text()}.toUtf8();
    EXPECT_TRUE(window.hasErrors());
}

TEST_F(CalculationsWindowTest, LeavingAFieldStoresWhatWasTypedAndDrawsNewValues) {
    VIVarWin& window = openOn(twice);
    typeInto("CRichTextGen", "CRichTextCalc", " \\v3(7,7)");
    EXPECT_EQ(twice->getQuestion()->getVariables()->getGenerationText(), MString{R"(\v1(4,4) \v3(7,7))"});
    EXPECT_EQ(window.valueLines()[2], MString{"v3 = 7"});
    // An unused variable is a remark, not an error, so the line lacks the word ERROR that other
    // findings start with.
    EXPECT_TRUE(result().text().starts_with(u"\nUnused Variable --> \\v3"));
}

// As when another question's definitions are pasted after a question's own: the later ones would silently change
// the stem and the key.
TEST_F(CalculationsWindowTest, AVariableDefinedTwiceIsAnErrorThatTheLineNamesOnLeavingTheField) {
    struct Case {
        std::string_view field, other;
        std::string typed;
    };
    const Case cases[] = {
        {"CRichTextGen", "CRichTextCalc", " \\v1(9,9)"},
        // A calculation that gives a drawn variable a value of its own defines it a second time too.
        {"CRichTextCalc", "CRichTextGen", " \\v1(\\v2 1+)"},
    };
    for (const Case& each : cases) {
        VIVarWin& window = openOn(twice);
        typeInto(each.field, each.other, each.typed);
        EXPECT_EQ(result().text(), u"\nERROR: Variable Defined Twice --> \\v1") << each.typed;
        EXPECT_EQ(result().color(), kRed);
        ui.expectAlert("This item has errors. Are you sure you want to leave?", "Cancel");
        EXPECT_FALSE(window.confirmClose());
        // Cancelling puts the question's first texts back. The next case needs this, because it
        // must start with v1 defined once to show that its own typing causes the error.
        window.doCommand(Cmd::CancelEditor);
        ui.settle();
    }
}

// No other field is clicked after the typing, so the click on OK must itself store the text and
// find the error before the window may go. Answering Cancel keeps the window open with the error
// named; answering OK closes it in spite of the error.
TEST_F(CalculationsWindowTest, OkStraightAfterTypingADefinitionTwiceAsksBeforeLeaving) {
    openOn(twice);
    ui.click("CRichTextCalc");
    ui.press("Ctrl+End");
    ui.type(" \\v2(\\v1 1+)");
    ui.expectAlert("This item has errors. Are you sure you want to leave?", "Cancel");
    ui.click("CPButOK");
    ui.settle();
    EXPECT_EQ(openWindows<VIVarWin>().size(), 1U);
    EXPECT_EQ(result().text(), u"\nERROR: Variable Defined Twice --> \\v2");
    ui.expectAlert("This item has errors. Are you sure you want to leave?", "OK");
    ui.click("CPButOK");
    ui.settle();
    EXPECT_TRUE(openWindows<VIVarWin>().empty());
}

// The mark USER ITEM stands where a calculation would be. It must survive as long as the field is
// left empty, and must vanish once something is typed.
TEST_F(CalculationsWindowTest, VariablesFromTheTableShowAnEmptyCalculationReadyForOne) {
    // Variables with the Variables table's mark in place of a calculation.
    test::makeAlgorithmic(*plain, R"(\v1(2,2))", "USER ITEM");
    openOn(plain);
    // Leaving the empty field after a change elsewhere keeps the mark, so the table still edits them.
    typeInto("CRichTextGen", "CRichTextCalc", " \\v3(7,7)");
    EXPECT_EQ(plain->getQuestion()->getVariables()->getCalculationText(), MString{"USER ITEM"});

    // What the teacher types is the whole calculation, with nothing of the mark before it.
    typeInto("CRichTextCalc", "CRichTextGen", "\\v2(\\v1 3*)");
    const auto variables = plain->getQuestion()->getVariables();
    EXPECT_EQ(variables->getCalculationText(), MString{R"(\v2(\v1 3*))"});
    // The reference to v2 is replaced by its value, 2 * 3 = 6. v3 is defined but not used, so the
    // next check rules out an error without asking for an empty report.
    EXPECT_EQ(variables->valueText(R"(\v\o2\v)"), MString{"6"});
    EXPECT_FALSE(result().text().starts_with(u"\nERROR")) << MString{result().text()}.toUtf8();
}

TEST_F(CalculationsWindowTest, CancelPutsBackTheTextsShownWhenTheWindowOpened) {
    VIVarWin& window = openOn(twice);
    typeInto("CRichTextGen", "CRichTextCalc", " \\v3(7,7)");
    typeInto("CRichTextCalc", "CRichTextGen", " \\v4(\\v3 1+)");
    // Makes sure that both edits had reached the question, so that the cancel below has stored
    // texts to take back.
    ASSERT_EQ(twice->getQuestion()->getVariables()->getCalculationText(), MString{R"(\v2(\v1 2*) \v4(\v3 1+))"});

    window.doCommand(Cmd::CancelEditor);
    ui.settle();
    const auto variables = twice->getQuestion()->getVariables();
    EXPECT_EQ(variables->getGenerationText(), MString{R"(\v1(4,4))"});
    EXPECT_EQ(variables->getCalculationText(), MString{R"(\v2(\v1 2*))"});
    EXPECT_EQ(variables->valueText(R"(\v\o2\v)"), MString{"8"});
}

// With a million possible values a new draw would almost surely differ, so finding the same values
// and stem after the cancel means that the old ones were kept and given back, not drawn again from
// the old range.
TEST_F(CalculationsWindowTest, CancelGivesBackTheValuesThatWereShownRatherThanANewDraw) {
    const auto year = bank.add({.text = R"(In \v\o1\v?)", .answers = {R"(*\v\o2\v)", "1"}});
    test::makeAlgorithmic(*year, R"(\v1(1,1000000))", R"(\v2(\v1 1+))");
    const MString shown = year->getQuestion()->getText()->getPlainText();
    const StoredValues values = year->getQuestion()->getVariables()->getValues();
    VIVarWin& window = openOn(year);
    typeInto("CRichTextGen", "CRichTextCalc", " \\v3(7,7)");
    ASSERT_NE(year->getQuestion()->getText()->getPlainText(), shown) << "storing the texts draws anew";

    window.doCommand(Cmd::CancelEditor);
    ui.settle();
    const auto variables = year->getQuestion()->getVariables();
    EXPECT_EQ(variables->getGenerationText(), MString{R"(\v1(1,1000000))"});
    EXPECT_EQ(variables->getValues(), values);
    EXPECT_EQ(year->getQuestion()->getText()->getPlainText(), shown);
}

// Clicking a button also takes the focus from the field, which would normally store the text and
// report the undefined v9. No alert is expected here, so Cancel has to act before that happens.
TEST_F(CalculationsWindowTest, CancelDoesNotFirstStoreAndDrawTheTextsItThrowsAway) {
    makeWindow<test::BankWindow>(bank.document);
    openOn(twice);
    ui.click("CRichTextCalc");
    ui.press("Ctrl+End");
    ui.type(" \\v3(\\v9 1+)");
    // Not a word of the mistake that is being cancelled.
    ui.click("CPButCancel");
    ui.settle();
    EXPECT_EQ(twice->getQuestion()->getVariables()->getCalculationText(), MString{R"(\v2(\v1 2*))"});
    EXPECT_TRUE(openWindows<VIVarWin>().empty());
}

TEST_F(CalculationsWindowTest, AnotherQuestionIsShownOnlyAfterTheEditsAreStored) {
    VIVarWin& window = openOn(twice);
    ui.click("CRichTextCalc");
    ui.press("Ctrl+End");
    ui.type(" \\v3(\\v2 1+)");
    // The field has not been left, so the window itself must store the pending text in the old
    // question before it takes the new one. Otherwise the edit would be lost or land in the wrong
    // question.
    show(window, plain);
    EXPECT_EQ(twice->getQuestion()->getVariables()->getCalculationText(), MString{R"(\v2(\v1 2*) \v3(\v2 1+))"});
    EXPECT_EQ(window.getQuestionNode(), plain);
    // The fresh variables have not been drawn yet, which shows as NaN.
    EXPECT_EQ(window.valueLines()[0], MString{"v1 = NaN"});

    // The first texts stored for a question without variables give it some.
    EXPECT_FALSE(plain->getQuestion()->getVariables());
    window.storeTexts(R"(\v1(3,3))", "");
    ASSERT_TRUE(plain->getQuestion()->getVariables());
    EXPECT_EQ(plain->getQuestion()->getVariables()->valueText(R"(\v\o1\v)"), MString{"3"});
    EXPECT_EQ(window.valueLines()[0], MString{"v1 = 3"});
}

} // namespace
} // namespace quillet
