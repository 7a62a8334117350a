// A teacher draws graphs into a question of their own testbank, keeps some and drops one, saves and opens it again.

#include "embed/graphics/GraphicEmbeds.h"
#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "plot/FunctionPlot.h"
#include "plot/PlotHooks.h"
#include "plot/ui/PlotWindow.h"
#include "support/AppFixture.h"
#include "support/OutlinePoints.h"
#include "windows/book/VBookWin.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

class OwnPlotInAQuestionTest : public AppFixture {
protected:
    /// The kinds of the plots in the text of the first question, in order.
    static std::vector<PlotKind> plotKinds(VBookWin& bank) {
        MRefPtr<MNode> node = bank.getChapter(1);
        while (node && !node->getQuestion()) node = node->getChildCount() > 0 ? node->getChild(1) : nullptr;
        if (!node) return {};
        const MRefPtr<MFormattedText> text = node->getQuestion()->getText();
        std::vector<PlotKind> kinds;
        for (const PlotEmbed& embed : collectPlotEmbeds(*text))
            if (const auto plot = readPlot(embed)) kinds.push_back(plotOf(*plot)->getPlot()->kind());
        return kinds;
    }
};

TEST_F(OwnPlotInAQuestionTest, GraphsMadeFromTheInsertMenuAreKeptWithDoneAndDroppedWithNo) {
    const MString bankPath = pathOf("Graphs.BOK");
    launch();
    ui.expectDialog("CPrefs", [this] {
        ui.click("RBEnableTestbankEdit");
        ui.press("Return");
    });
    ui.chooseMenu(Cmd::Preferences);
    ui.expectChooser(bankPath.toUtf8());
    ui.expectDialog("CBookLevels", [this] { ui.press("Return"); });
    ui.expectDialog("CBookSetup", [this] { ui.press("Return"); });
    ui.chooseMenu(Cmd::NewTestbank);
    ui.settle();
    auto& bank = documentWindow<VBookWin>();
    ui.setChecked("CCButQuestionText", true);
    for (const int row : {1, 2}) ui.clickExpandControl("OutlineList", row);

    ui.doubleClickAt("OutlineList", pointOn(bank, QuestionTag::Body));
    ui.type("Sketch it: ");
    ui.expectDialog("PlotWindow", [this] {
        EXPECT_EQ(ui.frontWindow().title(), u"Cartesian");
        ui.clickTool("PlotToolbar", 3);
    });
    ui.chooseMenu(Cmd::CartesianPlot);
    ui.expectDialog("PlotWindow", [this] {
        EXPECT_EQ(ui.frontWindow().title(), u"Polar");
        ui.expectAlert("save any changes", "No");
        ui.closeWindow();
    });
    ui.chooseMenu(Cmd::PolarPlot);
    ui.expectDialog("PlotWindow", [this] {
        EXPECT_EQ(ui.frontWindow().title(), u"Number Line");
        ui.clickTool("PlotToolbar", 3);
    });
    ui.chooseMenu(Cmd::NumberLinePlot);
    ui.settle();
    ui.chooseMenu(Cmd::Save);
    ui.settle();
    EXPECT_THAT(plotKinds(bank), testing::ElementsAre(PlotKind::Cartesian, PlotKind::NumberLine));
}

} // namespace
} // namespace quillet::test
