/*
 * Checks the library window and the dialog that names a graphic and gives it category and
 * resolution. The fixture adds pictures of known size to a testbank and runs either window while a
 * script works it. The tests then look at the resource manager, at the graphic the dialog hands
 * back and at the height of questions that show it. Several of them depend on the rule that a
 * graphic's size in points is pixels times 72 divided by its resolution. A change of that size
 * must reach the questions already measured.
 */
#include "commands/graphics/VGfxImp.h"
#include "commands/graphics/VGfxLib.h"
#include "model/graphics/GraphicEmbeds.h"
#include "platform/gfx/ImageFile.h"
#include "platform/kit/ComboBox.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

using testing::ElementsAre;

class GraphicsLibraryWindowTest : public test::ModelFixture {
protected:
    GraphicsLibraryWindowTest() { registerGraphicsLibraryHandlers(); }

    // Asked for anew at each use, because reopening the bank may give it another document and with
    // it another manager.
    MRefPtr<MResourceManager> manager() const { return bank.document->getResourceManager(); }

    MRefPtr<MGraphicResource> add(const MString& category, const MString& name, gfx::Size pixels = {96, 48},
                                  int resolution = 96) {
        GraphicRef graphic(manager(), {});
        graphic.setImageData(gfx::writeImage(gfx::Image(pixels, gfx::kBlackPixel), gfx::ImageEncoding::Png),
                             {resolution, resolution});
        graphic.getGraphicResource()->setGraphicCategory(category);
        graphic.getGraphicResource()->setName(name);
        return graphic.getGraphicResource();
    }

    /// Runs the library on the category while `script` works it.
    VGfxLib& runLibrary(const MString& category, const std::function<void()>& script) {
        // The library is a member, so the choice made in the window can still be read after the
        // run.
        ui.expectDialog("VGfxLib", script);
        library.setResourceManager(manager());
        library.setCurrentCategory(category);
        library.run();
        return library;
    }

    /// Runs the import dialog on the graphic while `script` works it; answers whether it closed with OK.
    bool name(const MRefPtr<MGraphicResource>& graphic, const std::function<void()>& script) {
        ui.expectDialog("VGfxImp", script);
        VGfxImp dialog;
        dialog.setResourceManager(manager());
        dialog.setGraphic(graphic);
        const bool ok = dialog.run();
        // Kept apart from the graphic passed in: when an existing graphic is replaced, the dialog
        // answers with the existing one.
        named = dialog.getGraphic();
        return ok;
    }

    /// Gives the graphic the name that one of the category has, and answers Yes to replacing that one.
    bool replace(const char* existing, const MRefPtr<MGraphicResource>& graphic) {
        // The category is always Maps, so the graphic to be replaced must have been added there;
        // otherwise the expected question about replacing would not come.
        return name(graphic, [&] {
            ui.enter("STedName", existing);
            ui.enter("CCBoxCategory", "Maps");
            ui.expectAlert("already exists", "Yes");
            ui.click("CPButOK");
        });
    }

    test::TestBank bank{pathOf("Art.BOK")};
    test::WindowDriver ui;
    MRefPtr<MGraphicResource> named;
    VGfxLib library;
};

TEST(PreviewFrameTest, AGraphicShowsAtItsSizeOrShrunkIntoThePanel) {
    struct Case {
        gfx::Size graphic;
        gfx::Rect frame;
    };
    // The panel of 100 by 80 leaves 96 by 76 inside a margin of 2. A graphic of 192 by 96 is
    // halved to 96 by 48, and one of 40 by 304 is cut to a quarter, 10 by 76. A graphic without
    // size still gets a frame of one pixel.
    const Case cases[] = {
        {{50, 40}, gfx::Rect::at({23, 18}, {50, 40})},
        {{192, 96}, gfx::Rect::at({2, 16}, {96, 48})},
        {{40, 304}, gfx::Rect::at({45, 2}, {10, 76})},
        {{0, 0}, gfx::Rect::at({48, 38}, {1, 1})},
    };
    for (const Case& c : cases) EXPECT_EQ(previewFrame(c.graphic, {100, 80}), c.frame) << c.graphic.width;
}

TEST_F(GraphicsLibraryWindowTest, AnEmptyLibraryShowsThePlotsAndMiscellaneous) {
    runLibrary("Miscellaneous", [&] {
        // These two categories are shown although the manager has no graphics at all.
        EXPECT_THAT(ui.rows("CLBoxCategoryList"), ElementsAre("@FPlot", "Miscellaneous"));
        EXPECT_FALSE(ui.isEnabled("CPButPlacePict"));
        EXPECT_FALSE(ui.isEnabled("CPButDelete"));
        ui.click("CPButCancel");
    });
    EXPECT_FALSE(library.wasPlaceChosen());
}

TEST_F(GraphicsLibraryWindowTest, AGraphicIsChosenToBePlacedAndAUsedOneIsDeletedOnlyAfterAsking) {
    add("Maps", "Mars");
    const auto earth = add("Maps", "Earth");
    // Counts a use without any text that refers to the graphic, which is enough to make Delete
    // ask.
    manager()->addUse(earth->getUniqueName());
    runLibrary("Maps", [&] {
        // Mars was added first, so the rows are sorted by name. Earth is therefore the selected
        // graphic that Delete acts on.
        EXPECT_THAT(ui.rows("CLBoxGfxList"), ElementsAre("Earth", "Mars"));
        ui.expectDialog("VDeleteResDia", [&] {
            EXPECT_EQ(ui.text("CTAreaMessage"), "This graphic is currently in use.\n  Do you want to delete it?");
            ui.click("CPButCancel");
        });
        ui.click("CPButDelete");
        EXPECT_THAT(ui.rows("CLBoxGfxList"), ElementsAre("Earth", "Mars"));
        ui.expectDialog("VDeleteResDia", [&] { ui.click("CPButOK"); });
        ui.click("CPButDelete");
        EXPECT_THAT(ui.rows("CLBoxGfxList"), ElementsAre("Mars"));
        // After the deletion Mars is the only row and must have become the current graphic without
        // a click.
        ui.click("CPButPlacePict");
    });
    EXPECT_TRUE(library.wasPlaceChosen());
    EXPECT_EQ(GraphicRef(library.getCurrentGraphic()).getGraphicResource()->getName(), u"Mars");
    EXPECT_EQ(manager()->getGraphic(earth->getUniqueName()), nullptr);
}

TEST_F(GraphicsLibraryWindowTest, DeletingAGraphicInUseMeasuresAgainTheQuestionsThatShowedIt) {
    // 960 pixels at 96 dots per inch are 720 points, which gives the least height expected below.
    // The reference also counts as a use, so Delete will ask.
    insertGraphicReference(*bank.add({.text = " "})->getQuestion()->getText(), *add("Maps", "Tower", {96, 960}),
                           GraphicPlacement::Inline);
    bank.reopen();
    // Walks to the question again on each call, so it never measures a text object from before the
    // bank was reopened.
    const auto height = [&] { return bank.node(1, 1, 1)->getQuestion()->getText()->getDocumentHeight(500); };
    EXPECT_GE(height(), 720);
    runLibrary("Maps", [&] {
        ui.expectDialog("VDeleteResDia", [&] { ui.click("CPButOK"); });
        ui.click("CPButDelete");
        ui.click("CPButCancel");
    });
    // The crossed box of a graphic that is gone is an inch square.
    EXPECT_LT(height(), 144);
}

TEST_F(GraphicsLibraryWindowTest, TheImportDialogOffersEveryCategoryAndRefusesWhatItCannotUse) {
    // Without name and category, as a newly imported graphic: the dialog must propose
    // Miscellaneous and insist on a name.
    const auto graphic = add("", "", {192, 96});
    // Its only purpose is a category of the user's own, which must be offered beside the built-in
    // ones.
    add("My Own", "x");
    EXPECT_TRUE(name(graphic, [&] {
        const auto& categories = ui.get<kit::ComboBox>("CCBoxCategory");
        EXPECT_GE(categories.findText("My Own"), 0);
        EXPECT_GE(categories.findText("Venn Diagrams"), 0);
        EXPECT_EQ(ui.text("CCBoxCategory"), "Miscellaneous");
        EXPECT_EQ(ui.text("CCBoxResolution"), "96");
        ui.expectAlert("Please enter a name for the graphic.");
        ui.click("CPButOK");
        ui.enter("STedName", "Map");
        ui.enter("CCBoxResolution", "0");
        // Zero would leave the size without a meaning, as pixels are divided by the resolution.
        // After the alert the dialog stays open with what was entered, so the script can go on.
        ui.expectAlert("whole number");
        ui.click("CPButOK");
        ui.enter("CCBoxResolution", "192");
        ui.enter("CCBoxCategory", "Maps");
        ui.click("CPButOK");
    }));
    EXPECT_EQ(graphic->getName(), u"Map");
    EXPECT_EQ(graphic->getGraphicCategory(), u"Maps");
    // 192 by 96 pixels at the 192 typed are 72 by 36 points; at the original 96 they would be 144
    // by 72.
    EXPECT_EQ(GraphicRef(graphic).getSize(), (gfx::Size{72, 36}));
    // The manager takes over the category chosen last.
    EXPECT_EQ(manager()->getGraphicsCategory(), u"Maps");
}

TEST_F(GraphicsLibraryWindowTest, ARoundedResolutionLeftAsShownKeepsTheGraphicsSize) {
    // 144 dots per inch show as 140: taken as typed, they would make the graphic about 3% larger.
    const auto renamed = add("Maps", "Earth", {288, 144}, 144);
    EXPECT_TRUE(name(renamed, [&] {
        EXPECT_EQ(ui.text("CCBoxResolution"), "140");
        ui.enter("STedName", "World");
        ui.enter("CCBoxCategory", "Maps");
        ui.click("CPButOK");
    }));
    EXPECT_EQ(renamed->getName(), u"World");
    // 288 pixels at the true 144 dots per inch are 144 points; the 140 on show would give about
    // 148.
    EXPECT_EQ(GraphicRef(renamed).getSize(), (gfx::Size{144, 72}));

    // A new picture of the same kind replaces the old one at the size it brings.
    EXPECT_TRUE(replace("World", add("", "", {288, 144}, 144)));
    // The existing resource is kept and takes the new picture, so references to it stay valid.
    EXPECT_EQ(named, renamed);
    EXPECT_EQ(GraphicRef(renamed).getSize(), (gfx::Size{144, 72}));

    // A resolution typed anew is taken as it stands.
    EXPECT_TRUE(name(renamed, [&] {
        ui.enter("CCBoxResolution", "192");
        ui.click("CPButOK");
    }));
    // 288 by 144 pixels at 192 dots per inch are 108 by 54 points.
    EXPECT_EQ(GraphicRef(renamed).getSize(), (gfx::Size{108, 54}));
}

TEST_F(GraphicsLibraryWindowTest, ANewResolutionMeasuresAgainTheQuestionsThatShowTheGraphic) {
    insertGraphicReference(*bank.add({.text = " "})->getQuestion()->getText(), *add("Maps", "Earth", {96, 48}),
                           GraphicPlacement::Inline);
    bank.reopen();
    const auto height = [&] { return bank.node(1, 1, 1)->getQuestion()->getText()->getDocumentHeight(500); };
    const int before = height();
    // Fetched from the reopened bank, since the graphic added before belongs to the document that
    // was closed.
    EXPECT_TRUE(name(manager()->iterateGraphicsInCategory("Maps").at(0), [&] {
        ui.enter("CCBoxCategory", "Maps");
        ui.enter("CCBoxResolution", "24");
        ui.click("CPButOK");
    }));
    // At 24 instead of 96 dots per inch the 48 pixel rows grow from 36 to 144 points. The gain is
    // 108, and the test asks for 100 to leave some room for the line's own spacing.
    EXPECT_GE(height(), before + 100);
}

TEST_F(GraphicsLibraryWindowTest, ReplacingAGraphicTakesTheNewPictureAndDropsTheOldHighResolutionOne) {
    const auto old = add("Maps", "Earth", {96, 48});
    // The last argument stores the picture as the high resolution one beside the ordinary picture,
    // so there is something to be dropped later.
    GraphicRef(old).getGraphicResource()->setFromImageData(
        gfx::writeImage(gfx::Image({384, 192}, gfx::kWhitePixel), gfx::ImageEncoding::Png), {384, 384}, true);
    const auto same = add("", "", {96, 48});
    const Bytes newPicture = same->getPictureData();
    // The name differs from Earth in case alone and must still be recognised as the same graphic.
    EXPECT_TRUE(replace("EARTH", same));
    EXPECT_EQ(named, old);
    EXPECT_EQ(old->getPictureData(), newPicture);
    // The old detailed picture would no longer match the new ordinary one, so it must go.
    EXPECT_FALSE(old->hasHighResolutionData());

    // Another size asks whether to measure again; Cancel changes nothing and keeps the dialog open.
    const auto larger = add("", "", {192, 96});
    // Two questions are queued in the order they come: first whether to replace, then what to do
    // about the other size.
    const auto replaceEarth = [&](const std::string& remeasure) {
        return name(larger, [&] {
            ui.enter("STedName", "Earth");
            ui.enter("CCBoxCategory", "Maps");
            // Typed only to be discarded: at 48 dots per inch the graphic would measure 288 by 144
            // points, yet after Cancel it must still have 144 by 72.
            if (remeasure == "Cancel") ui.enter("CCBoxResolution", "48");
            ui.expectAlert("already exists", "Yes");
            ui.expectAlert("has different size than the existing one", remeasure);
            ui.click("CPButOK");
            // Cancel in the question leaves the dialog open, so the script has to close it too or
            // the run would not end.
            if (remeasure == "Cancel") ui.click("CPButCancel");
        });
    };
    EXPECT_FALSE(replaceEarth("Cancel"));
    EXPECT_EQ(old->getPictureData(), newPicture);
    EXPECT_EQ(GraphicRef(old).getSize(), (gfx::Size{72, 36}));
    EXPECT_EQ(GraphicRef(larger).getSize(), (gfx::Size{144, 72}));

    // Yes measures again every question that shows it.
    const auto text = bank.add({.text = " "})->getQuestion()->getText();
    insertGraphicReference(*text, *old, GraphicPlacement::Inline);
    bank.reopen();
    EXPECT_TRUE(replaceEarth("Yes"));
    EXPECT_EQ(GraphicRef(named).getSize(), (gfx::Size{144, 72}));
}

} // namespace
} // namespace quillet
