/*
 * Checks the window that lists a question's variables with link, definition and value, and the two
 * functions that turn definition and clause codes into readable text. The fixture builds a book
 * with two algorithmic questions; the window tests open a question through viewVariableInfo() and
 * drive it by mouse and keyboard. Results are read from the window's rows, the question's stored
 * variables and cells drawn into an image. Rows count from 0 in rows() but from 1 in list cells
 * and separatorRow(), so rows()[3] sits in list row 4.
 */
#include "editor/variableinfo/VVarInfo.h"

#include "embed/ui/CRichText.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "platform/gfx/ImagePort.h"
#include "platform/kit/ListBox.h"
#include "support/Algorithmic.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/Pixels.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(VariableDescriptionTest, DefinitionsAndClausesReadAsTheTeacherWroteThem) {
    EXPECT_EQ(describeDefinition(R"(rand(1,10))", false, 0, false), MString{"rand(1:10)"});
    EXPECT_EQ(describeDefinition(R"(rand(0,1,-2))", false, 0, false), MString{"rand(0:1;-2)"});
    // Position 1 counts from 0, so the second element is taken from each brace group: 2 from {1,2}
    // and 4 from {3,4}.
    EXPECT_EQ(describeDefinition(R"(({1,2}{3,4}))", true, 1, false), MString{u"2 \u2022 4"});
    EXPECT_EQ(describeDefinition(R"(({a\x,\v\o1\v feet\x}))", true, 1, true), MString{"v1 feet"});
    EXPECT_EQ(describeClause(R"(n(\v1=2))"), MString{"n(v1 = 2)"});
}

class VariableInfoWindowTest : public test::ModelFixture {
protected:
    VariableInfoWindowTest() {
        bank.chapter().section();
        sum = bank.add({.text = R"(\v\o1\v + \v\o2\v = ?)", .answers = {R"(*\v\o3\v)", "0"}});
        // The first text generates v1 and v2; the second calculates v3 from them in postfix order,
        // with the operands before the plus sign.
        test::makeAlgorithmic(*sum, R"(\v1(1,10) \v2(1,10))", R"(\v3(\v1 \v2 +))");
        pairs = bank.add({.text = R"(\v\o1\v \v\o2\v \v\o$1\v)", .answers = {"*1", "2"}});
        // v1 and v2 share one statement, so a draw takes both from the same brace group, while v$1
        // is a string variable with a list of its own.
        test::makeAlgorithmic(*pairs, R"(\v1,\v2({1,2}{3,4}) \v$1({a\x}{b\x}))");
    }
    // Closes the windows while bank and ui still exist; members are destroyed only after this body
    // has run.
    ~VariableInfoWindowTest() override {
        for (VVarInfo* open : openWindows<VVarInfo>()) open->close();
        ui.settle();
    }
    VVarInfo& window() { return *findWindow<VVarInfo>(); }
    /// What the list draws in the cell.
    gfx::Image drawn(kit::Cell cell) {
        auto& list = ui.get<kit::ListBox>("CLBoxVarInfo");
        // The port is only as large as the cell, so the draw message gets the port's own bounds
        // and not the cell's place in the list.
        gfx::ImagePort port{list.cellRect(cell).size()};
        port.erase(port.bounds());
        kit::Message draw{kit::Msg::DrawCell};
        draw.cell = cell;
        draw.port = &port;
        draw.rect = port.bounds();
        list.send(draw);
        return port.image();
    }

    test::TestBank bank{pathOf("Info.BOK")};
    MRefPtr<MNode> sum, pairs;
    test::WindowDriver ui;
};

TEST_F(VariableInfoWindowTest, GeneratedThenCalculatedVariablesAndATypedValueComputesTheRest) {
    viewVariableInfo(sum, true);
    ui.settle();
    const auto& rows = window().rows();
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_EQ(rows[0].name, MString{"v1"});
    EXPECT_EQ(rows[0].link, MString{"--"});
    EXPECT_EQ(rows[0].definition, MString{"rand(1:10)"});
    EXPECT_EQ(rows[1].name, MString{"v2"});
    EXPECT_EQ(window().separatorRow(), 3);
    EXPECT_EQ(rows[3].name, MString{"v3"});

    ui.doubleClickCell("CLBoxVarInfo", {1, 4});
    ui.press("Ctrl+A");
    ui.type("7");
    ui.press("Return");
    const auto variables = sum->getQuestion()->getVariables();
    EXPECT_EQ(variables->valueText(R"(\v\o1\v)"), MString{"7"});
    EXPECT_EQ(window().rows()[0].value, MString{"7"});
    // v2 was drawn at random, so its stored value is read back: if it is 5, v3 must show 12.
    const int second = std::stoi(variables->valueText(R"(\v\o2\v)").toUtf8());
    EXPECT_EQ(variables->valueText(R"(\v\o3\v)"), MString{7 + second});
    EXPECT_EQ(window().rows()[3].value, MString{7 + second});

    // Values below the blank row are not typed over.
    EXPECT_FALSE(window().applyValue(4, "1"));
}

TEST_F(VariableInfoWindowTest, AFormulaIsDrawnAsItReadsInTheQuestionInARowTallEnoughForIt) {
    const auto ratio = bank.add({.text = R"(\v\o3\v)", .answers = {R"(*\v\o3\v)", "0"}});
    test::makeAlgorithmic(*ratio, R"(\v1(1,10) \v2(1,10))", R"(\v3(\v1 \v2 /))");
    viewVariableInfo(ratio, true);
    ui.settle();
    ASSERT_EQ(window().separatorRow(), 3);
    EXPECT_EQ(window().rows()[3].definition, MString{R"(\f\ov1\xv2\x\f)"});
    const auto& list = ui.get<kit::ListBox>("CLBoxVarInfo");
    // The blank separator is a thin row with a height of its own; row 4 holds the fraction and
    // must outgrow the plain text of row 1.
    EXPECT_EQ(list.rowHeight(3), 5);
    EXPECT_GT(list.rowHeight(4), list.rowHeight(1));

    // The numerator stands above the denominator, not beside it.
    const gfx::Rect range = test::inkBounds(drawn({1, 3}));
    const gfx::Rect fraction = test::inkBounds(drawn({4, 3}));
    // The product comes before the integer division: range ink 10 pixels high gives 15, so the
    // fraction needs at least 16.
    EXPECT_GT(fraction.height(), range.height() * 3 / 2);
    EXPECT_LT(fraction.width(), range.width());
    const gfx::Image rule = drawn({3, 2});
    EXPECT_EQ(test::inkBounds(rule).size(), rule.size());
}

TEST_F(VariableInfoWindowTest, AListShowsEachVariablesOwnElementsAndStringsAreNotEdited) {
    viewVariableInfo(pairs, true);
    ui.settle();
    const auto& rows = window().rows();
    ASSERT_GE(rows.size(), 3U);
    EXPECT_EQ(rows[0].link, MString{"1"});
    EXPECT_EQ(rows[1].link, MString{"1"});
    // v1 owns the first element of each group in {1,2}{3,4} and v2 the second, though both come
    // from one statement.
    EXPECT_EQ(rows[0].definition, MString{u"1 \u2022 3"});
    EXPECT_EQ(rows[1].definition, MString{u"2 \u2022 4"});
    EXPECT_EQ(rows[2].name, MString{"v$1"});

    ui.expectAlert("Sorry, string variables are not editable.");
    ui.doubleClickCell("CLBoxVarInfo", {3, 4});
    // Row 0 stands for no cell being edited, as list rows start at 1.
    EXPECT_EQ(ui.get<kit::ListBox>("CLBoxVarInfo").editedCell().row, 0);
}

TEST_F(VariableInfoWindowTest, ADefinitionOpensAsRichTextOverItsCellAndWhatIsTypedThereIsDropped) {
    viewVariableInfo(sum, true);
    ui.settle();
    auto& list = ui.get<kit::ListBox>("CLBoxVarInfo");
    const auto variables = sum->getQuestion()->getVariables();
    const MString generation = variables->getGenerationText();
    // Double-clicks a cell and returns the editor the window then holds, or null when none was
    // opened.
    const auto opened = [&](kit::Cell cell) {
        ui.doubleClickCell("CLBoxVarInfo", cell);
        ui.settle();
        return window().definitionEditor();
    };

    // The blank row has nothing to show.
    EXPECT_EQ(opened({3, 3}), nullptr);

    CRichText* editor = opened({1, 3});
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getText()->getPlainText(), MString{"rand(1:10)"});
    const gfx::Rect cell = list.cellRect({1, 3});
    const gfx::Rect placed = editor->canvas().rect();
    EXPECT_EQ(placed.left, cell.left - 1);
    EXPECT_EQ(placed.right, cell.right + 1);
    EXPECT_EQ(placed.top, cell.top + 7);
    EXPECT_TRUE(editor->canvas().hasFocus());

    // Escape drops the typing: the definition, the generation text and the row stay as they were.
    ui.type("99");
    // Makes sure the typing arrived; otherwise the checks after Escape would pass with nothing to
    // drop.
    EXPECT_NE(editor->getText()->getPlainText(), MString{"rand(1:10)"});
    ui.press("Escape");
    EXPECT_EQ(window().definitionEditor(), nullptr);
    // The pointer is used after the window has let go of the editor, so closing must hide the
    // field and keep the object alive at least until here.
    EXPECT_FALSE(editor->canvas().isShown());
    EXPECT_EQ(variables->getGenerationText(), generation);
    EXPECT_EQ(window().rows()[0].definition, MString{"rand(1:10)"});

    // A calculated formula opens too; clicking elsewhere in the list closes it the same way.
    ASSERT_NE(opened({4, 3}), nullptr);
    ui.type("1");
    ui.clickCell("CLBoxVarInfo", {2, 1});
    ui.settle();
    EXPECT_EQ(window().definitionEditor(), nullptr);
    EXPECT_EQ(variables->getGenerationText(), generation);

    // The value column still opens its own entry.
    ui.doubleClickCell("CLBoxVarInfo", {1, 4});
    EXPECT_EQ(list.editedCell().row, 1);
    EXPECT_EQ(window().definitionEditor(), nullptr);
}

} // namespace
} // namespace quillet
