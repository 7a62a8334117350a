/*
 * Checks the dialog that lists the graphics placed on a text, working on the only question of a
 * small testbank. Tests append references to the question's text, run the dialog with a script
 * that clicks and types in it, and then read the text afresh to see what was kept. Rows in the
 * dialog count from 1, while entries in the text count from 0. The plot editor is a replaceable
 * function shared by the whole program, so the tests install their own and the fixture removes it.
 */
#include "commands/graphics/VGraphicList.h"
#include "embed/ui/PlotEditing.h"
#include "model/graphics/EmbedRefList.h"
#include "model/graphics/GraphicRef.h"
#include "model/graphics/PlotVariables.h"
#include "model/question/MCalcVariant.h"
#include "platform/gfx/ImageFile.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/WindowDriver.h"

namespace quillet {
namespace {

class GraphicListTest : public test::ModelFixture {
protected:
    GraphicListTest() {
        registerPlacedGraphicsCommand();
        bank.add({.text = " "});
    }
    // The editors set by the tests capture local variables by reference, so none may stay
    // installed once its test is over.
    ~GraphicListTest() override { setPlotEditor({}); }

    MRefPtr<MFormattedText> text() const { return bank.node(1, 1, 1)->getQuestion()->getText(); }
    // The name set on the resource is what the list shows; the name returned is that of the
    // reference, which is what appendEntry takes.
    MString newGraphic(const MString& name) {
        GraphicRef graphic(bank.document->getResourceManager(), {});
        graphic.setImageData(gfx::writeImage(gfx::Image({40, 20}, gfx::kBlackPixel), gfx::ImageEncoding::Png),
                             {96, 96});
        graphic.getGraphicResource()->setName(name);
        return graphic.getName();
    }
    MString newPlot() {
        GraphicRef plot(bank.document->getResourceManager(), {});
        plot.setPlot({Bytes{6, 0, 0, 0}, {96, 96}});
        return plot.getName();
    }
    /// Runs the list on the text while `script` works it.
    void runList(const std::function<void()>& script) {
        // The script must be queued first, because run returns only when the dialog is closed, and
        // it is the script that closes it.
        ui.expectDialog("VGraphList", script);
        VGraphicList list;
        list.setText(text(), [this] { ++redraws; });
        list.run();
    }

    test::TestBank bank{pathOf("Art.BOK")};
    test::WindowDriver ui;
    int redraws = 0;
};

TEST_F(GraphicListTest, AnEmptyListOffersNothingToDo) {
    runList([&] {
        EXPECT_TRUE(ui.rows("CLBoxGraphic").empty());
        for (const char* name : {"CPButDelete", "CPButEdit", "CPButApply", "CPButPosition"})
            EXPECT_FALSE(ui.isEnabled(name)) << name;
        ui.click("CPButOK");
    });
}

TEST_F(GraphicListTest, AReferenceToAGraphicThatIsGoneIsDroppedFromTheText) {
    EmbedRefList entries(*text());
    entries.appendEntry(newGraphic("map"));
    entries.appendEntry(u"GR:gone");
    entries.appendEntry(newGraphic("tree"));
    runList([&] {
        EXPECT_EQ(ui.rows("CLBoxGraphic"), (std::vector<std::string>{"map", "tree"}));
        ui.click("CPButOK");
    });
    // Counted from the text again: two of the three entries appended are left, so the dead one is
    // gone from the text and not just hidden from the rows.
    EXPECT_EQ(EmbedRefList(*text()).count(), 2);
}

TEST_F(GraphicListTest, ATypedPositionMovesTheSelectedEntryAndTheTextIsShownAgain) {
    EmbedRefList entries(*text());
    entries.appendEntry(newGraphic("map"));
    entries.appendEntry(newGraphic("tree"));
    runList([&] {
        // Row 2 is entry 1 of the text. Left becomes x and top becomes y, so 15 and 30 give the
        // point {15, 30}.
        ui.clickCell("CLBoxGraphic", {2, 1});
        ui.enter("CSTEdTop", "30");
        ui.enter("CSTEdLeft", "15");
        ui.click("CPButApply");
        EXPECT_EQ(EmbedRefList(*text()).getPosition(1), (gfx::Point{15, 30}));
        EXPECT_EQ(redraws, 1);
        // No number, and not applied either: OK must close the dialog without an alert and leave
        // the position at the last valid one.
        ui.enter("CSTEdTop", "x");
        ui.click("CPButOK");
    });
    EXPECT_EQ(EmbedRefList(*text()).getPosition(1), (gfx::Point{15, 30}));
    EXPECT_EQ(EmbedRefList(*text()).getPosition(0), (gfx::Point{0, 0}));
    EXPECT_EQ(text()->getState(), MRichText::State::Changed);
}

TEST_F(GraphicListTest, ThePositionDialogMovesTheEntryAndCancelLeavesIt) {
    EmbedRefList(*text()).appendEntry(newGraphic("map"));
    runList([&] {
        ui.expectDialog("DPositionDialog", [&] {
            EXPECT_EQ(ui.text("CSTEdTop"), "0");
            ui.enter("CSTEdTop", "24");
            ui.enter("CSTEdLeft", "12");
            ui.click("CPButOK");
        });
        ui.click("CPButPosition");
        // The position set in the inner dialog must also appear in the list's own fields.
        EXPECT_EQ(ui.text("CSTEdTop"), "24");
        ui.expectDialog("DPositionDialog", [&] {
            ui.enter("CSTEdTop", "99");
            ui.click("CPButCancel");
        });
        // A double click opens the same dialog as the button; its 99 is cancelled, so the 24 from
        // the first round stays.
        ui.doubleClickCell("CLBoxGraphic", {1, 1});
        ui.click("CPButOK");
    });
    EXPECT_EQ(EmbedRefList(*text()).getPosition(0), (gfx::Point{12, 24}));
}

TEST_F(GraphicListTest, OnlyAPlotCanBeEditedAndRemovingTakesTheEntryOffTheText) {
    int edits = 0;
    setPlotEditor([&](PlotDefinition& plot) {
        ++edits;
        plot.data = Bytes{6, 0, 0, 0, 1};
        // True tells the caller to keep the changed definition, which is why the five bytes are
        // found in the stored plot at the end.
        return true;
    });
    EmbedRefList entries(*text());
    entries.appendEntry(newGraphic("map"));
    const MString plot = newPlot();
    entries.appendEntry(plot);
    runList([&] {
        // The first row, a picture, is the selected one when the dialog opens, so Edit starts
        // disabled and follows the selection from there.
        EXPECT_FALSE(ui.isEnabled("CPButEdit"));
        ui.clickCell("CLBoxGraphic", {2, 1});
        EXPECT_TRUE(ui.isEnabled("CPButEdit"));
        ui.click("CPButEdit");
        ui.clickCell("CLBoxGraphic", {1, 1});
        EXPECT_FALSE(ui.isEnabled("CPButEdit"));
        ui.click("CPButDelete");
        EXPECT_EQ(ui.rows("CLBoxGraphic").size(), 1u);
        ui.click("CPButOK");
    });
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(GraphicRef(bank.document->getResourceManager(), plot).getPlot()->data, (Bytes{6, 0, 0, 0, 1}));
    ASSERT_EQ(EmbedRefList(*text()).count(), 1);
    EXPECT_EQ(EmbedRefList(*text()).getName(0), plot);
}

TEST_F(GraphicListTest, APlotIsEditedWithTheValuesOfTheQuestionWhoseTextItIs) {
    const auto variables = dbNew<MCalcVariant>();
    // A range from 7 to 7 leaves one possible value, so the text seen by the editor can be
    // foretold as x+7.
    variables->setTexts(R"(\v1(7,7))", {});
    MString seen;
    setPlotEditor([&](PlotDefinition&) {
        seen = R"(x+\v1)";
        substituteCurrentVariables(seen);
        // False means the plot was not changed; only the substitution matters here.
        return false;
    });
    EmbedRefList(*text()).appendEntry(newPlot());
    ui.expectDialog("VGraphList", [&] {
        ui.clickCell("CLBoxGraphic", {1, 1});
        ui.click("CPButEdit");
        ui.click("CPButOK");
    });
    VGraphicList list;
    // Calls the list directly because runList passes no variables. Only a bare pointer is handed
    // over, so the variables must outlive the run.
    list.setText(text(), {}, variables.get());
    list.run();
    EXPECT_EQ(seen, MString{"x+7"});

    MString afterwards = R"(\v1)";
    // With the dialog closed the placeholder must stay as it is, since values left current would
    // leak into other texts.
    substituteCurrentVariables(afterwards);
    EXPECT_EQ(afterwards, R"(\v1)") << "the values stay current";
}

} // namespace
} // namespace quillet
