/*
 * Exports the graphics of a bank's document and checks the files against what the library stores.
 * Each test fills the library, creates the Out folder, calls run() with a selection, and looks at
 * the report and the files found. The selection decides what the target means: with nothing chosen
 * it receives a sub-folder per category, with a category it receives the files directly, and with
 * a single graphic it is the file itself.
 */
#include "model/graphics/LibraryExport.h"
#include "platform/gfx/ImageFile.h"
#include "platform/gfx/Picture.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "support/Builders.h"
#include "support/FailingDisk.h"
#include "support/ModelFixture.h"
#include "support/ScriptedUser.h"

#include <filesystem>
#include <gmock/gmock.h>

namespace quillet {
namespace {

using testing::UnorderedElementsAre;

class LibraryExportTest : public test::ModelFixture {
protected:
    MResourceManager& manager() const { return *bank.document->getResourceManager(); }

    // Each image is one pixel wider than the one before, starting at 9, so no two graphics have
    // the same bytes and a file with the wrong content is noticed.
    MRefPtr<MGraphicResource> add(const MString& category, const MString& name,
                                  gfx::ImageEncoding encoding = gfx::ImageEncoding::Png) {
        GraphicRef graphic(bank.document->getResourceManager(), {});
        graphic.setImageData(gfx::writeImage(gfx::Image({8 + ++made_, 4}, gfx::kBlackPixel), encoding), {96, 96});
        name_(graphic, category, name);
        return graphic.getGraphicResource();
    }
    // Stores a picture instead of encoded image data. The export cannot write such a graphic and
    // names it in the report.
    MRefPtr<MGraphicResource> addPicture(const MString& category, const MString& name) {
        GraphicRef graphic(bank.document->getResourceManager(), {});
        graphic.setPicture(gfx::Picture(gfx::Image({8, 4}, gfx::kBlackPixel)).pictBytes(), {96, 96});
        name_(graphic, category, name);
        return graphic.getGraphicResource();
    }
    Bytes stored(const MRefPtr<MGraphicResource>& graphic) const { return GraphicRef(graphic).getImageData(); }

    /// Every file below the export folder, by its path there.
    std::vector<std::string> written() const {
        // The folder must exist, or the iterator throws. Files come in no fixed order, so callers
        // compare without regard to it, and an empty folder does not show up.
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "Out"))
            if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), folder / "Out"));
        return files;
    }

    LibraryExportReport run(const LibrarySelection& selection, const std::string& target = "Out") {
        return exportGraphicsLibrary(manager(), selection, pathOf(target));
    }

    test::TestBank bank{pathOf("Art.BOK")};

private:
    static void name_(GraphicRef& graphic, const MString& category, const MString& name) {
        graphic.getGraphicResource()->setGraphicCategory(category);
        graphic.getGraphicResource()->setName(name);
    }
    int made_ = 0;
};

TEST_F(LibraryExportTest, TheWholeLibraryGoesIntoOneCleanSubFolderPerCategory) {
    const auto world = add("Maps/World", "Earth");
    const auto dia = add("Dia:2", "Flow", gfx::ImageEncoding::Jpeg);
    // The slashes become underscores, giving .._.._escape; what follows the last dot is dropped
    // and .png added, which leaves .._..png. The category, two dots alone, becomes a single
    // underscore, so nothing lands outside the target.
    const auto sneaky = add("..", "../../escape");
    os::createFolders(folder / "Out");
    const LibraryExportReport report = run({});
    EXPECT_FALSE(report.failed);
    EXPECT_TRUE(report.notWritten.empty());
    EXPECT_THAT(written(), UnorderedElementsAre("Maps_World/Earth.png", "Dia_2/Flow.jpg", "_/.._..png"));
    // The files hold the stored bytes unchanged, and the ending follows their encoding.
    EXPECT_EQ(os::readFile(folder / "Out/Maps_World/Earth.png"), stored(world));
    EXPECT_EQ(os::readFile(folder / "Out/Dia_2/Flow.jpg"), stored(dia));
    EXPECT_EQ(os::readFile(folder / "Out/_/.._..png"), stored(sneaky));
}

// All three names come down to "map" once their endings are dropped and case is ignored. The first
// keeps its name and the others get 2 and 3 while keeping their own capitals. The oak belongs to
// another category and stays out.
TEST_F(LibraryExportTest, ACategoryGoesIntoTheChosenFolderAndNamesThatMeetAreNumbered) {
    add("Maps", "map.old");
    add("Maps", "MAP.new");
    add("Maps", "map");
    add("Trees", "oak");
    os::createFolders(folder / "Out");
    EXPECT_FALSE(run({.category = "Maps"}).failed);
    EXPECT_THAT(written(), UnorderedElementsAre("map.png", "MAP 2.png", "map 3.png"));
}

TEST_F(LibraryExportTest, OneGraphicGoesToTheChosenFile) {
    add("Maps", "map");
    const auto chosen = add("Maps", "lake");
    os::createFolders(folder / "Out");
    EXPECT_FALSE(run({.category = "Maps", .graphic = chosen}, "Out/Lake.png").failed);
    EXPECT_THAT(written(), UnorderedElementsAre("Lake.png"));
}

TEST_F(LibraryExportTest, WhatCouldNotBeWrittenIsNamedAndAFailedWriteFailsTheExport) {
    add("Maps", "map");
    addPicture("Maps", "sketch");
    os::createFolders(folder / "Out");
    {
        const LibraryExportReport report = run({.category = "Maps"});
        // A graphic of a kind that cannot be written is only reported; it does not make the export
        // fail.
        EXPECT_FALSE(report.failed);
        EXPECT_THAT(report.notWritten, UnorderedElementsAre(u"sketch"));
    }
    {
        // The fault lasts as long as this object, so the run has to happen within the block.
        const test::FailingDisk disk{test::failWrite(1)};
        const LibraryExportReport report = run({.category = "Maps"});
        EXPECT_TRUE(report.failed);
        EXPECT_THAT(report.notWritten, UnorderedElementsAre(u"map", u"sketch"));
    }
    // Exporting the whole library needs a folder called Maps, and this file takes its place, so
    // each graphic of the category is reported.
    os::writeFile(folder / "Out/Maps", asBytes("a file where the folder should be"));
    test::ScriptedUser user;
    user.expectAlert("a file by that name exists");
    const LibraryExportReport report = run({});
    EXPECT_TRUE(report.failed);
    EXPECT_THAT(report.notWritten, UnorderedElementsAre(u"map", u"sketch"));
}

} // namespace
} // namespace quillet
