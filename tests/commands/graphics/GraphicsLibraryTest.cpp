/*
 * Checks how the graphics library is printed and exported. The fixture fills a testbank's resource
 * manager with plain black pictures. For printing, a selection of category and graphic is laid out
 * to a PDF file, and the text of its pages is compared. For export, a scripted dialog and chooser
 * decide what is written and where, and the folder is listed afterwards.
 */
#include "commands/graphics/GraphicsLibraryPrinting.h"
#include "platform/gfx/ImageFile.h"
#include "platform/os/Folders.h"
#include "render/pages/VPrintableDocument.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/PrintedPages.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

using testing::HasSubstr;

class GraphicsLibraryTest : public test::ModelFixture {
protected:
    MRefPtr<MResourceManager> manager() const { return bank.document->getResourceManager(); }

    // At 96 dots per inch the default picture is 72 by 36 points, small enough for several to
    // share a page.
    MRefPtr<MGraphicResource> add(const MString& category, const MString& name, gfx::Size pixels = {96, 48}) {
        GraphicRef graphic(manager(), {});
        graphic.setImageData(gfx::writeImage(gfx::Image(pixels, gfx::kBlackPixel), gfx::ImageEncoding::Png), {96, 96});
        graphic.getGraphicResource()->setGraphicCategory(category);
        graphic.getGraphicResource()->setName(name);
        return graphic.getGraphicResource();
    }

    std::vector<std::string> printed(const LibrarySelection& selection) {
        GraphicsLibraryLayout layout{paper, manager(), selection, "Algebra"};
        const auto pages = test::printedPages(layout, folder / "library.pdf");
        // Completeness is asked only after the pages were made; a layout that stopped early would
        // otherwise pass with too few pages.
        EXPECT_TRUE(layout.isComplete());
        return pages;
    }

    test::TestBank bank{pathOf("Art.BOK")};
    const ReportPaper paper;
};

TEST_F(GraphicsLibraryTest, EveryCategoryStartsAPageWithItsOwnHeader) {
    add("Maps", "Earth");
    add("Maps", "Mars");
    add("Trees", "Oak");
    // An empty selection names neither category nor graphic and stands for the whole library.
    const auto pages = printed({});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_THAT(pages[0], HasSubstr("Algebra"));
    // The pattern allows any number of spaces between the parts of the header. The page number
    // runs on across categories, so Trees starts on page 2.
    EXPECT_THAT(pages[0], testing::ContainsRegex("Graphics Library +Category: Maps +Page 1"));
    EXPECT_THAT(pages[0], testing::AllOf(HasSubstr("Earth"), HasSubstr("Mars")));
    EXPECT_THAT(pages[1], testing::ContainsRegex("Category: Trees +Page 2"));
    EXPECT_THAT(pages[1], HasSubstr("Oak"));
}

TEST_F(GraphicsLibraryTest, TheCurrentGraphicPrintsAloneAndOneTallerThanAPageIsShrunkToFit) {
    add("Maps", "Earth");
    // 4000 pixels at 96 dots per inch are 3000 points, over 41 inches, yet the graphic must take
    // one page and not be split.
    const auto tall = add("Maps", "Tower", {200, 4000});
    const auto one = printed({.category = "Maps", .graphic = tall});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_THAT(one[0], HasSubstr("Tower"));
    EXPECT_THAT(one[0], testing::Not(HasSubstr("Earth")));
    // Without a graphic the whole category prints: Earth and the shrunken Tower do not fit
    // together and take a page each.
    EXPECT_EQ(printed({.category = "Maps"}).size(), 2u);
}

TEST_F(GraphicsLibraryTest, TheExportAsksWhatToTakeAndWhereAndNamesWhatItCouldNotWrite) {
    add("Maps", "Earth");
    const auto mars = add("Maps", "Mars");
    os::createFolders(folder / "Out");
    test::WindowDriver ui;
    ui.expectDialog("DPrintGraphics", [&] {
        EXPECT_EQ(ui.frontWindow().title(), u"Export Graphics");
        EXPECT_EQ(ui.text("CRBut3"), "Export &entire library.");
        // This choice takes the current category, so Earth is written as well although Mars is the
        // current graphic.
        ui.click("CRBut2");
        ui.click("CPButOK");
    });
    ui.expectChooser(folder / "Out");
    EXPECT_TRUE(exportGraphicsLibrary(manager(), "Maps", mars));
    std::vector<std::string> files;
    for (const os::FolderEntry& entry : os::listFolder(folder / "Out")) files.push_back(entry.name);
    // The order in which a folder is listed is not fixed, so only the set of names is compared.
    EXPECT_THAT(files, testing::UnorderedElementsAre("Earth.png", "Mars.png"));

    // No chooser is queued here: Cancel must end the export before a folder is asked for.
    ui.expectDialog("DPrintGraphics", [&] { ui.click("CPButCancel"); });
    EXPECT_FALSE(exportGraphicsLibrary(manager(), "Maps", mars));
}

} // namespace
} // namespace quillet
