// A teacher graphs three questions of a test on its pages, a cartesian plot, a polar plot and a number line, each
// with its statements and settings, saves the test, opens it again and finds every graph as it was made.

#include "embed/graphics/GraphicEmbeds.h"
#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "plot/FunctionPlot.h"
#include "plot/PlotHooks.h"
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
constexpr int kAxesTool = 5;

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
        ui.expectDialog("PlotAxisSettings", [&] {
            ui.enter("HPixPerTick", "25");
            ui.click("PButOK");
        });
        ui.clickTool("PlotToolbar", kAxesTool);
    });
    graphQuestion(*window, 2, Cmd::PolarPlot, [] {});
    graphQuestion(*window, 3, Cmd::NumberLinePlot, [] {});
    ui.chooseMenu(Cmd::Save);
    ui.settle();
    quit();

    launch();
    window = &dynamic_cast<VExamWin&>(open(path));
    const PlotKind kinds[] = {PlotKind::Cartesian, PlotKind::Polar, PlotKind::NumberLine};
    for (int position = 1; position <= 3; ++position) {
        const auto plots = plotsOf(*window, position);
        ASSERT_EQ(plots.size(), 1U) << position;
        EXPECT_EQ(plots.front()->getPlot()->kind(), kinds[position - 1]);
        // The page makes room for it.
        EXPECT_GT(bodyOf(*window, position).getRect().height(), plots.front()->getPlot()->frame().height());
    }
    EXPECT_EQ(plotsOf(*window, 1).front()->getPlot()->getPixelsPerTickX(), 25);

    // In the question's text, a double click on the graph opens it again, with what was set.
    const gfx::Point graph = bodyOf(*window, 1).getRect().topLeft() + gfx::Point{40, 40};
    ui.doubleClickAt("CExam.SPanl1", graph);
    ui.expectDialog("PlotWindow", [&] {
        ui.expectDialog("PlotAxisSettings", [&] {
            EXPECT_EQ(ui.text("HPixPerTick"), "25");
            ui.click("PButCanl");
        });
        ui.clickTool("PlotToolbar", kAxesTool);
        ui.clickTool("PlotToolbar", kDoneTool);
    });
    ui.doubleClickAt("CExam.SPanl1", graph);
    ui.press("Escape");
    ui.chooseMenu(Cmd::Save);
    quit();
}

} // namespace
} // namespace quillet::test
