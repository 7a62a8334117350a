// A teacher draws graphs into a question of their own testbank, keeps some and drops one; follows the help's page on
// graphs to a shaded inequality and a number line; and graphs a line that a variable of the question moves.

#include "model/graphics/GraphicEmbeds.h"
#include "model/outline/MNode.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "platform/kit/PageView.h"
#include "plot/FunctionPlot.h"
#include "plot/PlotHooks.h"
#include "plot/PlotStatementList.h"
#include "plot/statements/CurveStatement.h"
#include "plot/ui/PlotWindow.h"
#include "shell/VHelpWin.h"
#include "shell/toolbar/EditToolbar.h"
#include "support/AppFixture.h"
#include "support/OutlinePoints.h"
#include "windows/book/VBookWin.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

/// The graph window's toolbar.
constexpr int kDoneTool = 3;
// Counts along the same toolbar as the Done tool; addStatement clicks it to open the list of
// statements.
constexpr int kStatementsTool = 4;

// The helpers either drive the windows as a user would or read plots back from the question's
// stored text, so the checks look at the model and not at the screen.
class OwnPlotInAQuestionTest : public AppFixture {
protected:
    // Row 2 is expanded only after row 1, because its cell is inside what row 1 opens. Afterwards
    // the first question stands in row 3, which is the cell the variable test clicks.
    VBookWin& newTestbank(const MString& path) {
        startNewTestbank(path);
        ui.setChecked("CCButQuestionText", true);
        for (const int row : {1, 2}) ui.clickExpandControl("OutlineList", row);
        return documentWindow<VBookWin>();
    }

    /// In the graph window: one statement of that type, made in its dialog by `fill`.
    void addStatement(const char* listWindow, const char* type, const char* dialog, const std::function<void()>& fill) {
        // Each expectation is registered before the action that opens its window, so the code
        // reads from the inside out: the tool is clicked last, then the list window's handler
        // picks the type, then the statement's dialog is filled. The handlers hold references to
        // this call's parameters and therefore have to run before clickTool returns.
        ui.expectDialog(listWindow, [&] {
            ui.expectDialog(dialog, [&] {
                fill();
                ui.click("PButOK");
            });
            ui.pick("CBoxType", type);
            ui.click("PButOK");
        });
        ui.clickTool("PlotToolbar", kStatementsTool);
    }

    /// The plots in the text of the first question, in order.
    static std::vector<std::unique_ptr<FunctionPlot>> plotsOf(VBookWin& bank) {
        // Children count from 1. The walk takes the first child at each level until a node has a
        // question: chapter, section, question in a new testbank. A node without children sets the
        // pointer to null, which ends the loop and gives an empty result.
        MRefPtr<MNode> node = bank.getChapter(1);
        while (node && !node->getQuestion()) node = node->getChildCount() > 0 ? node->getChild(1) : nullptr;
        std::vector<std::unique_ptr<FunctionPlot>> plots;
        if (!node) return plots;
        // An embed that readPlot can't read is skipped, so the size of the result counts readable
        // plots only. The callers therefore compare the size before they index into it.
        for (const PlotEmbed& embed : collectPlotEmbeds(*node->getQuestion()->getText()))
            if (const auto plot = readPlot(embed)) plots.push_back(plotOf(*plot));
        return plots;
    }

    /// The first question of the testbank.
    static MRefPtr<MQuestion> firstQuestion(VBookWin& bank) {
        // Takes the same way down as plotsOf, but hands out the question itself, or null when the
        // first branch holds none.
        MRefPtr<MNode> node = bank.getChapter(1);
        while (node && !node->getQuestion()) node = node->getChildCount() > 0 ? node->getChild(1) : nullptr;
        return node ? node->getQuestion() : nullptr;
    }

    /// The kinds of the plots in the text of the first question, in order.
    static std::vector<PlotKind> plotKinds(VBookWin& bank) {
        MRefPtr<MNode> node = bank.getChapter(1);
        while (node && !node->getQuestion()) node = node->getChildCount() > 0 ? node->getChild(1) : nullptr;
        if (!node) return {};
        const MRefPtr<MFormattedText> text = node->getQuestion()->getText();
        // Each plot is built just long enough to ask for its kind; only the kinds outlive the
        // loop.
        std::vector<PlotKind> kinds;
        for (const PlotEmbed& embed : collectPlotEmbeds(*text))
            if (const auto plot = readPlot(embed)) kinds.push_back(plotOf(*plot)->getPlot()->kind());
        return kinds;
    }
};

// Three graphs are started and the middle one is refused, so a graph kept by mistake would show up
// between the other two in the final list.
TEST_F(OwnPlotInAQuestionTest, GraphsMadeFromTheInsertMenuAreKeptWithDoneAndDroppedWithNo) {
    launch();
    auto& bank = newTestbank(pathOf("Graphs.BOK"));

    // The double click opens the body for typing and gives the insert commands a caret to work at.
    ui.doubleClickAt("OutlineList", pointOn(bank, QuestionTag::Body));
    ui.type("Sketch it: ");
    ui.expectDialog("PlotWindow", [this] {
        EXPECT_EQ(ui.frontWindow().title(), u"Cartesian");
        ui.clickTool("PlotToolbar", 3);
    });
    ui.chooseMenu(Cmd::CartesianPlot);
    ui.expectDialog("PlotWindow", [this] {
        EXPECT_EQ(ui.frontWindow().title(), u"Polar");
        // The alert has to be expected before the window is closed, since closing is what raises
        // it. Answering No must leave no polar plot in the text.
        ui.expectAlert("save any changes", "No");
        ui.closeWindow();
    });
    ui.chooseMenu(Cmd::PolarPlot);
    // The editing toolbar offers the same three kinds.
    ui.expectPopupMenu(Cmd::NumberLinePlot);
    // The single click on the Graph tool meets two expectations: first the popup menu, where the
    // number line is chosen, then the graph window that this choice opens.
    ui.expectDialog("PlotWindow", [this] {
        EXPECT_EQ(ui.frontWindow().title(), u"Number Line");
        ui.clickTool("PlotToolbar", 3);
    });
    ui.clickTool(kTextToolbar, Tool::Graph);
    ui.settle();
    // No Escape ends the text edit here, so the check below also covers graphs in a text that was
    // still open when Save was chosen.
    ui.chooseMenu(Cmd::Save);
    ui.settle();
    // ElementsAre compares number and order as well, so a leftover polar plot or swapped graphs
    // would fail.
    EXPECT_THAT(plotKinds(bank), testing::ElementsAre(PlotKind::Cartesian, PlotKind::NumberLine));
}

TEST_F(OwnPlotInAQuestionTest, TheHelpsRecipeForGraphsMakesAShadedGraphAndANumberLine) {
    launch();
    ui.chooseMenu(Cmd::Help);
    ui.settle();
    auto* help = findWindow<VHelpWin>();
    ASSERT_TRUE(help);
    auto& page = help->get<kit::PageView>("CPageHelp");
    page.followLink("graphs.html");
    // EXPECT lets the loop go on after a missing heading, so one run reports them all.
    for (const char* heading : {"Putting a graph into a question", "Statements", "Shading",
                                "Graphs that change with the values", "Number lines", "Editing a graph again", "Size"})
        EXPECT_THAT(MString{page.text()}.toUtf8(), testing::HasSubstr(heading));
    ui.click("VHelpWin.CPButClose");
    ui.settle();

    auto& bank = newTestbank(pathOf("Graphs.BOK"));
    // Putting a graph into a question: the caret where it goes, Insert > Graph, its statements, Done.
    ui.doubleClickAt("OutlineList", pointOn(bank, QuestionTag::Body));
    // Home and the later End fix the order of the plots: the Cartesian graph goes in at the start,
    // then " and " and the number line follow it. The indexes 0 and 1 below rely on that.
    ui.press("Home");
    ui.expectDialog("PlotWindow", [this] {
        addStatement("FuncList", "y = f(x)", "GetF", [this] {
            // Together with the relation picked next, this gives y > x^2-3, the inequality whose
            // region is shaded.
            ui.enter("TEdExpression", "x^2-3");
            ui.pick("CBoxRelation", ">");
        });
        ui.clickTool("PlotToolbar", kDoneTool);
    });
    ui.chooseMenu(Cmd::CartesianPlot);
    ui.press("End");
    ui.type(" and ");
    ui.expectDialog("PlotWindow", [this] {
        addStatement("NLinList", "Point", "GetNlnPt", [this] { ui.enter("XCoord", "2"); });
        ui.clickTool("PlotToolbar", kDoneTool);
    });
    ui.chooseMenu(Cmd::NumberLinePlot);
    ui.press("Escape");
    const auto plots = plotsOf(bank);
    // Stops the test here if a plot is absent, because the next lines index both.
    ASSERT_EQ(plots.size(), 2u);
    EXPECT_EQ(plots[0]->getPlot()->kind(), PlotKind::Cartesian);
    EXPECT_EQ(plots[0]->getStatementList()->count(), 1);
    EXPECT_EQ(plots[1]->getPlot()->kind(), PlotKind::NumberLine);
    EXPECT_EQ(plots[1]->getStatementList()->count(), 1);
    ui.chooseMenu(Cmd::Save);
    ui.settle();
}

TEST_F(OwnPlotInAQuestionTest, AGraphOpenedAgainInTheOutlineAndResizedIsKeptWithDoneSavingAndOpeningAgain) {
    const MString path = pathOf("Graphs.BOK");
    launch();
    // A pointer and not a reference, because it is set to another window after the restart.
    auto* bank = &newTestbank(path);
    ui.doubleClickAt("OutlineList", pointOn(*bank, QuestionTag::Body));
    ui.expectDialog("PlotWindow", [this] {
        addStatement("FuncList", "y = f(x)", "GetF", [this] { ui.enter("TEdExpression", "x^2-3"); });
        ui.clickTool("PlotToolbar", kDoneTool);
    });
    ui.chooseMenu(Cmd::CartesianPlot);
    ui.press("Escape");

    // A new size makes the text taller while it is being edited, which stores it.
    const gfx::Point graph = pointOn(*bank, QuestionTag::Body) + gfx::Point{37, 37};
    // The point lies 37 to the right of and below the body's own point, so the double click lands
    // on the graph and opens it instead of placing a caret.
    ui.expectDialog("PlotWindow", [this] {
        // Registered before the right click on the canvas, which brings up the size dialog.
        ui.expectDialog("PlotResize", [this] {
            ui.enter("CSTEdWidth", "300");
            ui.enter("CSTEdHeight", "260");
            ui.click("CPButOK");
        });
        ui.rightClickAt("PlotCanvas", {10, 10});
        ui.clickTool("PlotToolbar", kDoneTool);
    });
    ui.doubleClickAt("OutlineList", graph);
    const auto keptWithSize = [](VBookWin& window) {
        const auto plots = plotsOf(window);
        // A failed ASSERT leaves only this lambda, which is enough to keep front() from being
        // called on an empty list.
        ASSERT_EQ(plots.size(), 1U);
        EXPECT_EQ(plots.front()->getStatementList()->count(), 1);
        EXPECT_EQ(plots.front()->getPlot()->frame().size(), (gfx::Size{300, 260}));
    };
    // The size is checked three times: while the text is still being edited, after Escape has
    // ended the edit, and after the file has been opened again.
    keptWithSize(*bank);
    ui.press("Escape");
    keptWithSize(*bank);
    ui.chooseMenu(Cmd::Save);
    ui.settle();
    quit();

    launch(false);
    // The cast to a reference throws if the path opens as any other kind of window, so no null
    // check is needed.
    bank = &dynamic_cast<VBookWin&>(open(path));
    keptWithSize(*bank);
}

TEST_F(OwnPlotInAQuestionTest, ALineThatAVariableMovesIsDrawnWithTheQuestionsValueWhenMadeAndWhenEditedAgain) {
    launch();
    auto& bank = newTestbank(pathOf("Lines.BOK"));
    ui.clickCell("OutlineList", {3});
    ui.chooseMenu(Cmd::Calculations);
    ui.settle();
    ui.click("VVarEdit.CRichTextGen");
    ui.type(R"(\v1(2,9))");
    // Moving to the other field takes the focus off the generation text, which stores it and draws
    // the value. Nothing is typed here, as the question needs no calculated variable.
    ui.click("VVarEdit.CRichTextCalc");
    ui.click("VVarEdit.CPButOK");
    ui.settle();
    const MRefPtr<MQuestion> question = firstQuestion(bank);
    ASSERT_TRUE(question && question->getVariables());
    // A text that is not a number becomes 0, which the next line rejects because the draw starts
    // at 2. The value is read once, before any graph exists, so a later redraw to another number
    // would make the checks below fail.
    const double intercept = question->getVariables()->valueText(R"(\v1)").toDouble().value_or(0);
    ASSERT_GE(intercept, 2);

    // y = x + v1 crosses the y axis at v1, in the plot window and in the question.
    const auto crossesAtTheValue = [&] {
        // With v1 drawn as 5, the line has to give 5 at 0 and 6 at 1. Small whole numbers are
        // exact as doubles, so plain equality will do.
        const auto plots = plotsOf(bank);
        ASSERT_EQ(plots.size(), 1U);
        const auto* line = dynamic_cast<const YEqualsStatement*>(plots.front()->getStatementList()->statementAt(0));
        // The cast gives null for any other type of statement, and the test must not go on to use
        // it.
        ASSERT_TRUE(line);
        EXPECT_EQ(line->pointAt(0).y.value, intercept);
        EXPECT_EQ(line->pointAt(1).y.value, intercept + 1);
    };
    ui.doubleClickAt("OutlineList", pointOn(bank, QuestionTag::Body));
    ui.expectDialog("PlotWindow", [this] {
        addStatement("FuncList", "y = f(x)", "GetF", [this] { ui.enter("TEdExpression", R"(x+\v1)"); });
        ui.clickTool("PlotToolbar", kDoneTool);
    });
    ui.chooseMenu(Cmd::CartesianPlot);
    ui.press("Escape");
    crossesAtTheValue();

    // Opened again, its statement is worked out again with the same value.
    ui.expectDialog("PlotWindow", [this] {
        // The statement exists already, so its row is double-clicked to open the dialog, where
        // addStatement would pick a type.
        ui.expectDialog("FuncList", [this] {
            ui.expectDialog("GetF", [this] {
                // The dialog must show the variable's name and not the number drawn for it;
                // otherwise the line would no longer follow the variable.
                EXPECT_EQ(ui.text("TEdExpression"), R"(x+\v1)");
                // Only the spaces differ, so the text is new while the line it describes, and thus
                // the expected points, stay the same.
                ui.enter("TEdExpression", R"(x + \v1)");
                ui.click("PButOK");
            });
            ui.doubleClickCell("LBoxStatements", {1, 3});
            ui.click("PButOK");
        });
        ui.clickTool("PlotToolbar", kStatementsTool);
        ui.clickTool("PlotToolbar", kDoneTool);
    });
    ui.doubleClickAt("OutlineList", pointOn(bank, QuestionTag::Body) + gfx::Point{37, 37});
    ui.press("Escape");
    crossesAtTheValue();
}

} // namespace
} // namespace quillet::test
