#include "editor/calculations/VIVarWin.h"
#include "model/base/ChangeBatch.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "platform/kit/Controls.h"
#include "platform/kit/ListBox.h"
#include "platform/kit/Window.h"
#include "plot/FunctionPlot.h"
#include "plot/PlotHooks.h"
#include "plot/statements/CurveStatement.h"
#include "support/Algorithmic.h"
#include "support/AppFixture.h"
#include "support/OutlinePoints.h"
#include "support/PlotFixtures.h"
#include "widgets/CommandIDs.h"
#include "windows/book/VBookWin.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using test::pointOn;

/// The Calculations window as a teacher uses it: beside the testbank window, inserting into the question's texts.
class CalculationsBesideTheTestbankTest : public test::EditingAppFixture {
protected:
    /// One section of one algorithmic question, expanded, with its texts shown, and its Calculations window open.
    VBookWin& openOn(const test::QuestionSpec& spec, const MString& generation, const MString& calculation,
                     bool withGraph = false) {
        test::TestBank bank{pathOf("Chemistry.BOK")};
        bank.chapter("Moles").section("Mass");
        const auto question = test::makeAlgorithmic(*bank.add(spec), generation, calculation);
        if (withGraph) test::addInlineGraph(*question->getText());
        bank.close();
        auto& window = dynamic_cast<VBookWin&>(open(bank.path));
        ui.setChecked("CCButQuestionText", true);
        for (const int row : {1, 2}) ui.clickExpandControl("OutlineList", row);
        ui.clickCell("OutlineList", {3});
        ui.chooseMenu(Cmd::Calculations);
        ui.settle();
        return window;
    }

    /// Types at the end of the calculation, after taking back `erased` characters, and leaves it as an entry.
    void appendToCalculation(const std::string& typed, int erased = 0) {
        ui.click("VVarEdit.CRichTextCalc");
        ui.press("Ctrl+End");
        for (int n = 0; n < erased; ++n) ui.press("Backspace");
        ui.type(typed);
        ui.click("VVarEdit.CRichTextGen");
        ui.settle();
    }

    /// Puts the `nth` variable of the list at the caret of the `nth` choice of the question.
    void insertIntoChoice(VBookWin& window, int choice, int variable) {
        ui.doubleClickAt("OutlineList", pointOn(window, QuestionTag::Answer, choice));
        ui.press("Ctrl+End");
        ui.clickCell("VVarEdit.CLBoxVarDef", {variable, 1});
        ui.click("VVarEdit.CPButInsertVar");
        ui.settle();
    }

    std::string checkLine() const { return ui.text("VVarEdit.CTAreaChkVarResults"); }
};

TEST_F(CalculationsBesideTheTestbankTest, TheCheckLineNamesEveryUnusedVariableAtOnceAfterEachChange) {
    auto& window = openOn({.text = "Which is the larger?", .answers = {"*A ", "B "}}, R"(\v1(2,9))",
                          R"(\v2(\v1 1 +) \v3(\v1 2 +))");
    EXPECT_EQ(checkLine(), "\nUnused Variable --> \\v2, \\v3");
    insertIntoChoice(window, 0, 2);
    EXPECT_EQ(checkLine(), "\nUnused Variable --> \\v3");
    insertIntoChoice(window, 1, 3);
    EXPECT_EQ(checkLine(), "No errors in variables.");

    appendToCalculation(R"( \v4(\v1 3 +) \v5(\v1 4 +))");
    EXPECT_EQ(checkLine(), "\nUnused Variable --> \\v4, \\v5");

    // As the teacher finds it on coming back.
    ui.click("VVarEdit.CPButOK");
    ui.settle();
    ui.clickCell("OutlineList", {3});
    ui.chooseMenu(Cmd::Calculations);
    ui.settle();
    EXPECT_EQ(checkLine(), "\nUnused Variable --> \\v4, \\v5");
    // Quitting closes the window, which asks first.
    ui.expectAlert("This item has errors. Are you sure you want to leave?", "OK");
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(CalculationsBesideTheTestbankTest, AGraphThatGoesIntoTheQuestionUsesItsVariablesForTheCheckLine) {
    openOn({.text = R"(Sketch y = (x-\v\o1\v)^2/4+\v\o2\v. )", .answers = {"*A", "B"}}, R"(\v1(2,4))",
           R"(\v2(\v1 1 +) \v3(\v1 2 +))");
    ASSERT_EQ(checkLine(), "\nUnused Variable --> \\v3");

    // The graph goes into the question's text as its commands put it there, and they tell of the change.
    const auto node = findWindow<VIVarWin>()->getQuestionNode();
    MFormattedText& text = *node->getQuestion()->getText();
    FunctionPlot plot;
    plot.createPlot(PlotKind::Cartesian);
    test::addShown(plot, std::make_unique<YEqualsStatement>(StatementType::YEquals)).expressionText = R"(x-\v3)";
    text.setSelection(text.getTextLength(), text.getTextLength());
    (void)insertPlotReference(text, storedPlot(plot), GraphicPlacement::Inline);
    ChangeBatch batch;
    batch.addModified(node);
    batch.commit();
    ui.settle();
    EXPECT_EQ(checkLine(), "No errors in variables.");
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(CalculationsBesideTheTestbankTest, AValueTooLongToShowIsToldOnceForTheEntryThatMadeIt) {
    openOn({.text = R"(Is \v\o2\v large? )", .answers = {"*Yes", "No"}}, R"(\v1(2,4))", R"(\v2(\v1 1 +))");
    // The question shows it, the value list shows it and the check works it out: the teacher hears of it once.
    ui.expectAlert("ERROR: Variable exceeded 256 chars. Length was: 301");
    appendToCalculation(R"( \v3(10 300 ^))");
    EXPECT_EQ(checkLine(), "\nUnused Variable --> \\v3");

    // Another entry that makes it is told again.
    ui.expectAlert("ERROR: Variable exceeded 256 chars. Length was: 302");
    appendToCalculation(" 10 *)", 1);
    ui.expectAlert("This item has errors. Are you sure you want to leave?", "OK");
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(CalculationsBesideTheTestbankTest, TheVariableListStaysPutUnderThePointerWhileTheCheckLineChanges) {
    auto& window = openOn({.text = "Which is the larger?", .answers = {"*A ", "B "}}, R"(\v1(2,9))",
                          R"(\v2(\v1 1 +) \v3(\v1 2 +))");
    const auto listRect = [this] { return ui.widget("VVarEdit.CLBoxVarDef").screenRect(); };
    const gfx::Rect first = listRect();
    ASSERT_EQ(checkLine(), "\nUnused Variable --> \\v2, \\v3");
    insertIntoChoice(window, 0, 2);
    insertIntoChoice(window, 1, 3);
    ASSERT_EQ(checkLine(), "No errors in variables.");
    EXPECT_EQ(listRect(), first) << "after one line";

    // More unused variables than the line can name.
    MString many{R"(\v2(\v1 1 +) \v3(\v1 2 +))"};
    for (int number = 4; number <= 50; ++number) many = MString::concat(many, " \\v", MString{number}, "(1)");
    findWindow<VIVarWin>()->storeTexts(R"(\v1(2,9))", many);
    ui.settle();
    ASSERT_TRUE(checkLine().ends_with("\\v49, \\v50"));
    EXPECT_EQ(listRect(), first) << "after several lines";
    ui.expectAlert("This item has errors. Are you sure you want to leave?", "OK");
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(CalculationsBesideTheTestbankTest, OnALaptopScreenTheWindowStandsBesideATallQuestionCoveringNoneOfIt) {
    // The program fills a screen of 1366 x 768 pixels (points at 96 dots to the inch) in a corner of the tests' larger
    // one, so that beyond that screen's edges there is no room to be found.
    constexpr gfx::Size kLaptop{1366 * 3 / 4, 768 * 3 / 4};
    const gfx::Rect screen = kit::screenRect();
    kit::Window& main = mainWindow().window();
    main.setMaximized(false);
    main.setPlace(gfx::Rect::at({screen.right - kLaptop.width, screen.bottom - kLaptop.height}, kLaptop));
    ui.settle();
    const gfx::Rect laptop = gfx::Rect::at({screen.right - kLaptop.width, screen.bottom - kLaptop.height}, kLaptop);

    auto& window = openOn({.text = "Which line has the slope \\v\\o1\\v? ", .answers = {"*A", "B", "C", "D"}},
                          R"(\v1(2,9))", "", true);
    const auto question = window.getCurrentQuestionScreenRect();
    ASSERT_TRUE(question);
    ASSERT_GT(question->height(), 150) << "a question with its graph";
    const gfx::Rect calculations = ui.findWindow("VVarEdit")->rect();
    EXPECT_FALSE(calculations.intersects(*question));
    EXPECT_TRUE(laptop.contains(calculations));
}

TEST_F(CalculationsBesideTheTestbankTest, ChosenAgainItMovesOffTheQuestionItCoversAndOtherwiseStaysWhereItWasPut) {
    test::TestBank bank{pathOf("Growth.BOK")};
    bank.chapter("Populations").section("Rates");
    for (const char* text : {"A town of \\v\\o1\\v grows by 3% a year. How many live there after a year? ",
                             "A town of \\v\\o1\\v shrinks by 2% a year. How many live there after a year? ",
                             "What percentage of \\v\\o1\\v is 12? "})
        (void)test::makeAlgorithmic(*bank.add({.text = text, .answers = {"*A", "B"}}), R"(\v1(2000,9000))", "");
    bank.close();
    auto& window = dynamic_cast<VBookWin&>(open(bank.path));
    for (const int row : {1, 2}) ui.clickExpandControl("OutlineList", row);
    const auto questionOn = [&](int row) {
        ui.clickCell("OutlineList", {row});
        const auto question = window.getCurrentQuestionScreenRect();
        EXPECT_TRUE(question) << "row " << row;
        return question.value_or(gfx::Rect{});
    };
    const auto chooseCalculations = [&] {
        ui.chooseMenu(Cmd::Calculations);
        ui.settle();
        return ui.findWindow("VVarEdit")->rect();
    };
    (void)questionOn(3);
    chooseCalculations();
    kit::Window& calculations = *ui.findWindow("VVarEdit");

    // Left where it was, over the next question, the teacher could not double-click that question to edit it.
    const gfx::Rect second = questionOn(4);
    calculations.moveTo(second.topLeft());
    ui.settle();
    ASSERT_TRUE(calculations.rect().intersects(second));
    const gfx::Rect moved = chooseCalculations();
    EXPECT_FALSE(moved.intersects(second));
    EXPECT_TRUE(kit::screenRect().contains(moved));
    EXPECT_EQ(findWindow<VIVarWin>()->getQuestionNode(), window.getCurrentQuestionNode());

    // A place that leaves the question in view is kept.
    const gfx::Rect third = questionOn(5);
    calculations.moveTo({third.right + 40, third.top - 20});
    ui.settle();
    const gfx::Rect chosen = calculations.rect();
    ASSERT_FALSE(chosen.intersects(third));
    EXPECT_EQ(chooseCalculations(), chosen);
}

} // namespace
} // namespace quillet
