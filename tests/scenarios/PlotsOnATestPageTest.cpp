// A teacher graphs three questions of a test on its pages, a cartesian plot, a polar plot and a number line, each
// with one statement of every type it offers, saves the test, opens it again and finds every graph as it was made.

#include "model/graphics/GraphicEmbeds.h"
#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "plot/FunctionPlot.h"
#include "plot/PlotHooks.h"
#include "plot/statements/PlotStatement.h"
#include "render/elements/PrintElement.h"
#include "render/pages/ExamLayout.h"
#include "support/AppFixture.h"
#include "support/Builders.h"
#include "widgets/CommandIDs.h"
#include "windows/test/VExamWin.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

/// The plot window's toolbar.
constexpr int kDoneTool = 3;
constexpr int kStatementsTool = 4;
constexpr int kAxesTool = 5;

using Fields = std::vector<std::pair<const char*, const char*>>;

/// A statement made in its dialog: its type in the list window, its dialog, and what is typed into the fields.
struct Made {
    const char* type;
    const char* dialog;
    Fields fields;
    /// What else is done in the dialog, and checked when it opens again, if anything.
    std::function<void(WindowDriver&)> more = {};
    std::function<void(WindowDriver&)> check = {};
};

/// Types x and y into a row of the polynomial's points grid.
void typePoint(WindowDriver& ui, int row, const char* x, const char* y) {
    ui.clickCell("LBoxData5x9", {row, 2});
    ui.type(x);
    ui.press("Tab");
    ui.type(y);
    ui.press("Return");
}

/// Every type that the list window of a cartesian plot offers but the compound, which joins two of them.
std::vector<Made> cartesianStatements() {
    return {
        {"y = f(x)", "GetF", {{"TEdExpression", "x^2-1"}}, [](WindowDriver& ui) { ui.pick("CBoxRelation", ">"); }},
        {"x = f(y)", "GetX", {{"TEdExpression", "y^2/4"}}},
        {"Parametric",
         "GetParm",
         {{"TEdFirst", "3cos(t)"}, {"TEdSecond", "2sin(t)"}, {"TEdMin", "0"}, {"TEdMax", "6"}}},
        {"Point", "GetPnt", {{"XCoord", "1"}, {"YCoord", "2"}}},
        {"Segment", "GetSeg", {{"XCoord1", "-3"}, {"YCoord1", "-1"}, {"XCoord2", "3"}, {"YCoord2", "1"}}},
        {"Parabola", "GetParab", {{"TEdA", "1/2"}}},
        {"Circle", "GetCirc", {{"TEdR", "2"}}, [](WindowDriver& ui) { ui.pick("CBoxRelation", "<"); }},
        {"Ellipse", "GetEll", {{"TEdA", "3"}, {"TEdB", "2"}}},
        {"Hyperbola", "GetHyp", {{"TEdA", "1"}, {"TEdB", "2"}}},
        {"Polynomial",
         "GetPoly",
         {},
         [](WindowDriver& ui) {
             typePoint(ui, 1, "-1", "0");
             typePoint(ui, 2, "0", "1");
             typePoint(ui, 3, "1", "0");
         },
         [](WindowDriver& ui) {
             EXPECT_THAT(ui.rows("LBoxData5x9", 2), testing::IsSupersetOf({"-1", "0", "1"}));
         }},
        {"Normal curve", "GetNorm", {{"TEdMean", "1"}, {"TEdStndDev", "1.5"}}},
        {"Label", "PlotLabel", {{"LabelText", "Top"}, {"LabelX", "-4"}, {"LabelY", "4"}}},
    };
}

std::vector<Made> polarStatements() {
    return {
        {"r = f(θ)", "GetR", {{"TEdExpression", "2sin(3θ)"}, {"TEdMin", "0"}, {"TEdMax", "2π"}}},
        {"Point", "GetPnt", {{"XCoord", "2"}, {"YCoord", "π/4"}}},
        {"Label", "PlotLabel", {{"LabelText", "Rose"}, {"LabelX", "3"}, {"LabelY", "3"}}},
    };
}

std::vector<Made> numberLineStatements() {
    return {
        {"Point", "GetNlnPt", {{"XCoord", "2"}}},
        {"Segment", "GetNlnSg", {{"XCoord1", "-1"}, {"XCoord2", "3"}}},
        {"Ray", "GetNlnRy", {{"XCoord1", "1/2"}}},
        {"Whole line", "GetNlnLn", {}},
    };
}

class PlotsOnATestPageTest : public AppFixture {
protected:
    PlotsOnATestPageTest() {
        TestExam quiz{pathOf("Graphs.tst")};
        for (const char* text : {"Cartesian.", "Polar.", "Number line."})
            quiz.add({.text = text, .answers = {"*Yes", "No"}});
        quiz.close();
    }

    [[nodiscard]] PrintElement& bodyOf(VExamWin& window, int position) const {
        const MRefPtr<MNode> node = window.getQuestionNodeAt(position);
        PrintElement* body = window.getLayout().find([&](PrintElement& element) {
            return element.getKind() == QuestionTag::Body && element.getEnclosingNode() == node.get();
        });
        if (!body) throw std::runtime_error("no body on the page");
        return *body;
    }

    /// Double-clicks into a question's text on the page and makes a plot at its start in the plot window.
    void graphQuestion(VExamWin& window, int position, Cmd kind, const std::function<void()>& makeIt) {
        ui.doubleClickAt("CExam.SPanl1", bodyOf(window, position).getRect().topLeft() + gfx::Point{3, 3});
        ui.press("Home");
        ui.expectDialog("PlotWindow", [&] {
            makeIt();
            ui.clickTool("PlotToolbar", kDoneTool);
        });
        ui.chooseMenu(kind);
        ui.press("Escape");
    }

    /// In the question's text on the page, a double click on its graph opens it.
    void openGraph(VExamWin& window, int position, const std::function<void()>& script) {
        const gfx::Point graph = bodyOf(window, position).getRect().topLeft() + gfx::Point{40, 40};
        ui.expectDialog("PlotWindow", script);
        ui.doubleClickAt("CExam.SPanl1", graph);
        ui.press("Escape");
    }

    /// Makes each statement in the plot's statement list window, one row after the other.
    void makeStatements(const char* listWindow, const std::vector<Made>& statements, bool compound = false) {
        ui.expectDialog(listWindow, [&] {
            for (const Made& made : statements) {
                ui.expectDialog(made.dialog, [&] {
                    for (const auto& [field, text] : made.fields) ui.enter(field, text);
                    if (made.more) made.more(ui);
                    ui.click("PButOK");
                });
                ui.pick("CBoxType", made.type);
            }
            if (compound) {
                // The first inequality and the circle's inside.
                ui.expectDialog("CompIneq", [&] {
                    ui.clickCell("LBoxMembers", {1, 2});
                    ui.clickCell("LBoxMembers", {2, 2});
                    ui.click("PButOK");
                });
                ui.click("PButCompound");
            }
            // Each in a row of its own, in order.
            const std::vector<std::string> rows = ui.rows("LBoxStatements", 3);
            const std::size_t made = statements.size() + (compound ? 1 : 0);
            EXPECT_NE(rows.at(made - 1), "");
            EXPECT_EQ(rows.at(made), "");
            ui.click("PButOK");
        });
        ui.clickTool("PlotToolbar", kStatementsTool);
    }

    /// Opens each statement's dialog from its row and finds what was typed there.
    void checkStatements(const char* listWindow, const std::vector<Made>& statements, bool compound = false) {
        ui.expectDialog(listWindow, [&] {
            int row = 0;
            for (const Made& made : statements) {
                ui.expectDialog(made.dialog, [&] {
                    for (const auto& [field, text] : made.fields) EXPECT_EQ(ui.text(field), text) << made.type;
                    if (made.check) made.check(ui);
                    ui.click("PButCancel");
                });
                ui.doubleClickCell("LBoxStatements", {++row, 3});
            }
            if (compound) {
                ui.expectDialog("CompIneq", [&] {
                    EXPECT_FALSE(ui.rows("LBoxMembers", 2).empty());
                    ui.click("PButCancel");
                });
                ui.doubleClickCell("LBoxStatements", {++row, 3});
            }
            ui.click("PButCancel");
        });
        ui.clickTool("PlotToolbar", kStatementsTool);
    }

    /// The plots in the text of the question at that position.
    static std::vector<std::unique_ptr<FunctionPlot>> plotsOf(VExamWin& window, int position) {
        std::vector<std::unique_ptr<FunctionPlot>> plots;
        const MRefPtr<MFormattedText> text = window.getQuestionNodeAt(position)->getQuestion()->getText();
        for (const PlotEmbed& embed : collectPlotEmbeds(*text))
            if (const auto plot = readPlot(embed)) plots.push_back(plotOf(*plot));
        return plots;
    }
};

TEST_F(PlotsOnATestPageTest, ThreeGraphsMadeOnThePageAreThereAsMadeAfterSavingAndOpeningAgain) {
    const MString path = pathOf("Graphs.tst");
    auto* window = &dynamic_cast<VExamWin&>(open(path));

    graphQuestion(*window, 1, Cmd::CartesianPlot, [&] {
        makeStatements("FuncList", cartesianStatements(), true);
        ui.expectDialog("PlotAxisSettings", [&] {
            ui.enter("HPixPerTick", "25");
            ui.click("PButOK");
        });
        ui.clickTool("PlotToolbar", kAxesTool);
    });
    graphQuestion(*window, 2, Cmd::PolarPlot, [&] { makeStatements("PolList", polarStatements()); });
    graphQuestion(*window, 3, Cmd::NumberLinePlot, [&] { makeStatements("NLinList", numberLineStatements()); });
    ui.chooseMenu(Cmd::Save);
    ui.settle();
    quit();

    launch();
    window = &dynamic_cast<VExamWin&>(open(path));
    const PlotKind kinds[] = {PlotKind::Cartesian, PlotKind::Polar, PlotKind::NumberLine};
    const std::size_t counts[] = {cartesianStatements().size() + 1, polarStatements().size(),
                                  numberLineStatements().size()};
    for (int position = 1; position <= 3; ++position) {
        const auto plots = plotsOf(*window, position);
        ASSERT_EQ(plots.size(), 1U) << position;
        EXPECT_EQ(plots.front()->getPlot()->kind(), kinds[position - 1]);
        const PlotStatementList& list = *plots.front()->getStatementList();
        EXPECT_EQ(static_cast<std::size_t>(list.count()), counts[position - 1]);
        for (int slot = 0; slot < list.count(); ++slot) EXPECT_TRUE(list.statementAt(slot)->shown) << slot;
        // The page makes room for it.
        EXPECT_GT(bodyOf(*window, position).getRect().height(), plots.front()->getPlot()->frame().height());
    }
    EXPECT_EQ(plotsOf(*window, 1).front()->getPlot()->getPixelsPerTickX(), 25);

    openGraph(*window, 1, [&] {
        checkStatements("FuncList", cartesianStatements(), true);
        ui.expectDialog("PlotAxisSettings", [&] {
            EXPECT_EQ(ui.text("HPixPerTick"), "25");
            ui.click("PButCanl");
        });
        ui.clickTool("PlotToolbar", kAxesTool);
        ui.clickTool("PlotToolbar", kDoneTool);
    });
    openGraph(*window, 2, [&] {
        checkStatements("PolList", polarStatements());
        ui.clickTool("PlotToolbar", kDoneTool);
    });
    openGraph(*window, 3, [&] {
        checkStatements("NLinList", numberLineStatements());
        ui.clickTool("PlotToolbar", kDoneTool);
    });
    ui.chooseMenu(Cmd::Save);
    quit();
}

} // namespace
} // namespace quillet::test
