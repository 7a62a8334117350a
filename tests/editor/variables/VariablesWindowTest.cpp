/*
 * Checks the window in which variables are entered as a table of links and values and saved into a
 * question. The fixture makes a book with two questions; the tests type into cells, save, and look
 * at the table, the stored texts and the alerts. The question gets its variables through save(),
 * and a refused save leaves the window modified. An expected alert is queued before the action
 * that raises it.
 */
#include "editor/variables/VVarWin.h"

#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <set>

namespace quillet {
namespace {

const std::string kBullet = MString{std::u16string(1, VariableTable::kBullet)}.toUtf8();

class VariablesWindowTest : public test::ModelFixture {
protected:
    VariablesWindowTest() {
        bank.chapter().section();
        first = bank.add({.text = "What is the sum?", .answers = {"*1", "2"}});
        second = bank.add({.text = "What is the product?", .answers = {"*1", "2"}});
    }
    ~VariablesWindowTest() override {
        for (VVarWin* open : openWindows<VVarWin>()) {
            // A table still marked as modified would raise the save question on closing, and no
            // answer is queued for it here.
            open->markSaved();
            open->close();
        }
        ui.settle();
    }

    VVarWin& openOn(const MRefPtr<MNode>& node) {
        auto& window = openWindow<VVarWin>();
        window.setQuestionNode(node);
        ui.settle();
        return window;
    }
    // Return commits the entry. Column 2 holds the link and column 3 the values.
    void enterCell(int row, int column, const std::string& text) {
        ui.doubleClickCell("CLBox1", {row, column});
        ui.type(text);
        ui.press("Return");
    }
    MRefPtr<MCalcVariant> variablesOf(const MRefPtr<MNode>& node) const { return node->getQuestion()->getVariables(); }

    test::TestBank bank{pathOf("Vars.BOK")};
    MRefPtr<MNode> first, second;
    test::WindowDriver ui;
};

TEST_F(VariablesWindowTest, TwoLinkedListsAreStoredAndAlwaysDrawnAsPairs) {
    VVarWin& window = openOn(first);
    enterCell(1, 3, "1" + kBullet + "2" + kBullet + "3");
    enterCell(1, 2, "4");
    enterCell(2, 3, "10" + kBullet + "20" + kBullet + "30");
    enterCell(2, 2, "4");
    EXPECT_TRUE(window.isModified());
    ASSERT_TRUE(window.save());
    EXPECT_FALSE(window.isModified());

    const auto variables = variablesOf(first);
    ASSERT_TRUE(variables);
    // Elements at the same position go into one brace group, so 1 is stored with 10, 2 with 20 and
    // 3 with 30.
    EXPECT_EQ(variables->getGenerationText(), MString{R"(\v$1,\v$2({1\x,10\x},{2\x,20\x},{3\x,30\x}))"});
    EXPECT_EQ(variables->getCalculationText(), MString{"USER ITEM"});
    std::set<std::string> pairs;
    // Thirty draws must show all three pairs and no mixed one such as 1/20. If the pairs are
    // equally likely, one of them stays unseen in about 3 * (2/3)^30 of the runs, roughly 1 in
    // 64,000.
    for (int draw = 0; draw < 30; ++draw) {
        ASSERT_TRUE(variables->regenerate());
        pairs.insert(variables->valueText(R"(\v\o$1\v)").toUtf8() + "/" + variables->valueText(R"(\v\o$2\v)").toUtf8());
    }
    EXPECT_EQ(pairs, (std::set<std::string>{"1/10", "2/20", "3/30"}));
}

TEST_F(VariablesWindowTest, CtrlBackslashTypesTheSeparatorBetweenTwoValues) {
    VVarWin& window = openOn(first);
    ui.doubleClickCell("CLBox1", {1, 3});
    ui.type("7");
    ui.press("Ctrl+\\");
    ui.type("8");
    ui.press("Return");
    EXPECT_EQ(window.getTable().row(1).values.toUtf8(), "7" + kBullet + "8");
}

TEST_F(VariablesWindowTest, InsertingWithoutATextBeingEditedSaysWhereTheVariableGoes) {
    openOn(first);
    // The first click meets an empty row and the second a filled one with no text open for
    // editing, so each stops at a different alert and the question text stays as it was.
    ui.expectAlert("Please enter the variable value(s) before inserting into question.");
    ui.click("CPButInsertVar");
    enterCell(1, 3, "7");
    ui.expectAlert("Double-click the text where the variable goes");
    ui.click("CPButInsertVar");
    EXPECT_EQ(first->getQuestion()->getText()->getPlainText(), "What is the sum?");
}

TEST_F(VariablesWindowTest, LinkedListsOfDifferentLengthsAreNotStored) {
    VVarWin& window = openOn(first);
    enterCell(1, 3, "1" + kBullet + "2");
    enterCell(1, 2, "1");
    enterCell(3, 3, "1" + kBullet + "2" + kBullet + "3");
    enterCell(3, 2, "1");
    // Row 1 has two elements and row 3 has three. save() names the two rows, reports the failed
    // write and stores nothing.
    ui.expectAlert("Linked variables V1 and V3 contain a different number of elements.");
    ui.expectAlert("A problem was encountered writing variables to question.");
    EXPECT_FALSE(window.save());
    EXPECT_FALSE(variablesOf(first));
    EXPECT_TRUE(window.isModified());

    ui.expectAlert("Link must be a value from 1 to 9.");
    enterCell(3, 2, "0");
    ui.press("Return");
    EXPECT_EQ(window.getTable().row(3).link, MString{"1"});
}

TEST_F(VariablesWindowTest, ALinkTakesOneDigitAndRefusesZeroAsItIsTyped) {
    VVarWin& window = openOn(first);
    ui.doubleClickCell("CLBox1", {2, 2});
    ui.type("x12");
    auto& field = ui.get<kit::ListBox>("CLBox1").editField();
    // Of x12 only the 1 is kept: x is no digit, and 2 would be a second one.
    EXPECT_EQ(field.text(), u"1");
    // Empties the field, so that the 0 is refused for its value and not for being a second digit.
    ui.press("Backspace");
    ui.expectAlert("Link must be a value from 1 to 9.");
    ui.type("0");
    EXPECT_EQ(field.text(), u"");
    ui.type("7");
    ui.press("Return");
    EXPECT_EQ(window.getTable().row(2).link, MString{"7"});
}

TEST_F(VariablesWindowTest, FormulasWrittenElsewhereAreReplacedOnlyWhenTheUserAgrees) {
    const auto formulas = bank.document->newCalcVariant();
    formulas->setTexts(R"(\v1(1,9))", R"(\v2(\v1 2 *))");
    first->getQuestion()->setVariables(formulas);

    VVarWin& window = openOn(first);
    // The table shows none of them; closing it untouched asks nothing and keeps them.
    EXPECT_TRUE(window.getTable().row(1).values.isEmpty());
    // An unmodified table has nothing to write, so save() succeeds without asking and the formulas
    // survive.
    EXPECT_TRUE(window.save());
    EXPECT_EQ(variablesOf(first)->getGenerationText(), MString{R"(\v1(1,9))"});

    enterCell(1, 3, "5" + kBullet + "6");
    // Cancel makes save() fail and leaves the calculation text alone; only OK lets the table
    // replace it with USER ITEM.
    ui.expectAlert("written as formulas", "Cancel");
    EXPECT_FALSE(window.save());
    EXPECT_EQ(variablesOf(first)->getCalculationText(), MString{R"(\v2(\v1 2 *))"});

    ui.expectAlert("written as formulas", "OK");
    EXPECT_TRUE(window.save());
    EXPECT_EQ(variablesOf(first)->getCalculationText(), MString{"USER ITEM"});
}

TEST_F(VariablesWindowTest, AnotherQuestionIsShownOnlyAfterTheChangedTableIsDealtWith) {
    VVarWin& window = openOn(first);
    enterCell(1, 3, "7" + kBullet + "8");
    // Cancel keeps the window on the first question. Yes saves the table into that question before
    // the second one is shown.
    ui.expectAlert("Do you want to save changes", "Cancel");
    EXPECT_FALSE(window.setQuestionNode(second));
    EXPECT_EQ(window.getQuestionNode(), first);

    ui.expectAlert("Do you want to save changes", "Yes");
    EXPECT_TRUE(window.setQuestionNode(second));
    EXPECT_EQ(window.getQuestionNode(), second);
    EXPECT_TRUE(window.getTable().row(1).values.isEmpty());
    ASSERT_TRUE(variablesOf(first));
    EXPECT_EQ(variablesOf(first)->getGenerationText(), MString{R"(\v$1({7\x},{8\x}))"});
}

} // namespace
} // namespace quillet

namespace quillet {
namespace {

TEST_F(VariablesWindowTest, ValuesTooLongToStoreAreRefusedAndStayOpenForEditing) {
    VVarWin& window = openOn(first);
    const std::string tooLong(255, '7');
    ui.expectAlert("Text is too long to edit.");
    enterCell(1, 3, tooLong);
    auto& list = ui.get<kit::ListBox>("CLBox1");
    // The refused entry keeps its cell and its text, so one Backspace brings the 255 characters
    // down to 254, which are accepted.
    EXPECT_EQ(list.editedCell(), (kit::Cell{1, 3}));
    EXPECT_EQ(MString{list.editField().text()}.toUtf8(), tooLong);

    ui.press("Backspace Return");
    EXPECT_FALSE(list.editedCell());
    ASSERT_TRUE(window.save());
    EXPECT_NE(variablesOf(first)->getGenerationText().toUtf8().find(std::string(254, '7')), std::string::npos);
}

} // namespace
} // namespace quillet
