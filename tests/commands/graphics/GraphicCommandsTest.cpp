/*
 * Checks how picture files get into a test: by the import command run directly on a document, by
 * the menu command while a question is edited, and through the graphics library. Small picture
 * files are made in memory with a known resolution, written to the test folder and picked through
 * a scripted chooser. The results are read back from two places, the references in the question's
 * text and the resource manager's graphics. Sizes are expected in points, pixels times 72 divided
 * by dots per inch.
 */
#include "commands/graphics/GraphicCommands.h"
#include "model/graphics/GraphicRef.h"
#include "model/prefs/Preferences.h"
#include "model/question/MQuestion.h"
#include "platform/gfx/ImageFile.h"
#include "platform/os/FileSystem.h"
#include "support/AppFixture.h"
#include "support/ScriptedUser.h"
#include "windows/test/VExamWin.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

/// A picture file, its left half black, of that size in pixels that says it is made for `dotsPerInch`.
Bytes pictureFile(gfx::Size pixels, int dotsPerInch, gfx::ImageEncoding encoding) {
    gfx::Image image(pixels);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width / 2; ++x) image.setPixel(x, y, gfx::kBlackPixel);
    // The resolution has to be in the file itself, since the tests derive the expected size from
    // it: 100 pixels at 200 dots per inch make 36 points.
    image.setResolution({dotsPerInch, dotsPerInch});
    return gfx::writeImage(image, encoding);
}

/// A monochrome PCX whose left half is black.
Bytes pcxFile(gfx::Size pixels, int dotsPerInch) {
    // The width must be a multiple of 8, as each byte holds eight pixels; 96 pixels give 12 bytes
    // a line.
    const int lineBytes = pixels.width / 8;
    Bytes file(128, 0);
    // Writes a 16-bit number into the header with its low byte first, so 300 is stored as 44 and
    // then 1.
    const auto word = [&](std::size_t at, int value) {
        file[at] = static_cast<std::uint8_t>(value & 0xFF);
        file[at + 1] = static_cast<std::uint8_t>(value >> 8);
    };
    file[0] = 10, file[1] = 5, file[2] = 1, file[3] = 1, file[65] = 1;
    // The header holds the last column and row rather than the size, hence the minus one: a width
    // of 96 is stored as 95.
    word(8, pixels.width - 1);
    word(10, pixels.height - 1);
    word(12, dotsPerInch);
    word(14, dotsPerInch);
    word(66, lineBytes);
    for (int y = 0; y < pixels.height; ++y) {
        // Zero bytes are black and need no run marker, as their top two bits are clear. For 96
        // pixels this writes six of the 12 bytes in the line.
        for (int x = 0; x < lineBytes / 2; ++x) file.push_back(0x00);
        // The white half is one run: the top two bits mark a count and the lower six hold it, here
        // 0xC6 followed by the byte to repeat. A count above 63 would spill into the marker bits,
        // which limits the width this helper can make.
        file.push_back(static_cast<std::uint8_t>(0xC0 | (lineBytes - lineBytes / 2)));
        file.push_back(0xFF);
    }
    return file;
}

class ImportGraphicFileTest : public test::ModelFixture {};

TEST_F(ImportGraphicFileTest, AnImporterGetsTheGraphicAtTheFilesOwnResolutionOrAnAlert) {
    test::ScriptedUser user;
    test::TestExam exam{pathOf("Scans.tst")};
    const std::string scan = pathOf("scan.pcx").toUtf8();
    os::writeFile(scan, pcxFile({96, 48}, 48));

    MRefPtr<MGraphicResource> graphic;
    // The command hands its result back through the second argument, which must be set on success
    // and stay null on failure, as the second half of the test checks.
    ASSERT_TRUE(runCommand<CImportGraphicFile>(*exam.document, graphic, scan));
    ASSERT_TRUE(graphic);
    EXPECT_EQ(exam.document->getResourceManager()->getGraphic(graphic->getUniqueName()), graphic);
    EXPECT_EQ(graphic->getName(), "scan");
    EXPECT_EQ(graphic->getGraphicCategory(), "Miscellaneous");
    // 96 by 48 pixels at 48 dots per inch are 2 by 1 inches, so 144 by 72 points.
    EXPECT_EQ(GraphicRef(graphic).getSize(), (gfx::Size{144, 72}));

    MRefPtr<MGraphicResource> missing;
    user.expectAlert("could not be found");
    EXPECT_FALSE(runCommand<CImportGraphicFile>(*exam.document, missing, pathOf("gone.pcx").toUtf8()));
    EXPECT_FALSE(missing);
    exam.close();
}

class GraphicCommandsTest : public test::AppFixture {
protected:
    // Quitting asks about a changed document, so a test that leaves one unsaved queues the answer
    // No as its last step.
    void TearDown() override { quit(); }

    // The exam is closed before its path is returned, so the application opens a finished file
    // instead of sharing a document with the builder.
    MString savedTest() {
        test::TestExam exam{pathOf("Figures.tst")};
        exam.add({.text = "Which figure is the largest?", .answers = {"*A", "B"}});
        exam.close();
        return exam.path;
    }

    std::string writeFile(std::string_view name, const Bytes& bytes) {
        const std::string path = pathOf(name).toUtf8();
        os::writeFile(path, bytes);
        return path;
    }

    /// Opens the first question's text in place, with the caret at the end of its line.
    VExamWin& editFirstQuestion(const MString& path) {
        auto& window = dynamic_cast<VExamWin&>(open(path));
        window.selectQuestionAt(1);
        ui.doubleClickAt("SPanl1", kQuestionText);
        ui.press("End");
        return window;
    }

    static MRefPtr<MFormattedText> questionText(VExamWin& window) {
        return window.getQuestionNodeAt(1)->getQuestion()->getText();
    }

    // Lists what the manager holds, whether or not the text refers to it, so it also reveals a
    // graphic left behind by a cancelled or refused import.
    static std::vector<MString> graphicNames(VExamWin& window) {
        std::vector<MString> names;
        for (const auto& graphic : window.getDocument()->getResourceManager()->iterateGraphics())
            names.push_back(graphic->getName());
        return names;
    }

    // Goes through the references in the first question's text and resolves each to its graphic,
    // so the sizes come in the order of the text.
    static std::vector<gfx::Size> graphicSizes(VExamWin& window) {
        std::vector<gfx::Size> sizes;
        const auto text = questionText(window);
        for (const GraphicEmbed& embed : collectGraphicEmbeds(*text)) sizes.push_back(embed.resolve().getSize());
        return sizes;
    }

    static constexpr gfx::Point kQuestionText{180, 84};
};

TEST_F(GraphicCommandsTest, ImportedPicturesAreDrawnAndKeepTheSizeTheirResolutionGives) {
    const MString path = savedTest();
    const std::vector<std::string> files{
        writeFile("wide.png", pictureFile({100, 50}, 200, gfx::ImageEncoding::Png)),
        writeFile("square.jpg", pictureFile({60, 60}, 120, gfx::ImageEncoding::Jpeg)),
        writeFile("scan.pcx", pcxFile({96, 48}, 48)),
    };
    // In points: 100 by 50 at 200 dots per inch is 36 by 18, 60 by 60 at 120 is 36 by 36, and 96
    // by 48 at 48 is 144 by 72.
    const std::vector<gfx::Size> expected{{36, 18}, {36, 36}, {144, 72}};

    VExamWin& window = editFirstQuestion(path);
    for (const std::string& file : files) {
        ASSERT_TRUE(ui.isMenuItemEnabled(Cmd::GraphicFromFile));
        ui.expectChooser(file);
        ui.chooseMenu(Cmd::GraphicFromFile);
    }
    // The sizes are read after Escape, so leaving the editor must not take the inserted graphics
    // back.
    ui.press("Escape");
    EXPECT_EQ(graphicSizes(window), expected);

    ui.chooseMenu(Cmd::Save);
    ui.click("CPButCloseExam");
    ui.settle();
    VExamWin& reopened = dynamic_cast<VExamWin&>(open(path));
    EXPECT_EQ(graphicSizes(reopened), expected);
    // One reference each must still count as one use after saving and loading, neither lost nor
    // counted twice.
    for (const auto& graphic : reopened.getDocument()->getResourceManager()->iterateGraphics())
        EXPECT_EQ(graphic->getUseCount(), 1) << graphic->getName();
}

TEST_F(GraphicCommandsTest, AFileThatIsNoPictureOrTooLargeIsRefusedAndLeavesNothingBehind) {
    const MString path = savedTest();
    // The second file has exactly the limit's length, so the limit itself is already too large.
    // Its zeros are no picture either, yet the alert must be about the size.
    const struct {
        std::string name;
        Bytes bytes;
        std::string alert;
    } cases[] = {
        {"notes.png", Bytes(40, 'x'), "not a picture"},
        {"huge.png", Bytes(CImportGraphic::kLargestFile, 0), "too large"},
    };
    VExamWin& window = editFirstQuestion(path);
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.name);
        ui.expectChooser(writeFile(refused.name, refused.bytes));
        ui.expectAlert(refused.alert);
        ui.chooseMenu(Cmd::GraphicFromFile);
    }
    ui.press("Escape");
    // Both lists must be empty: the first shows that the text got no reference, the second that
    // the manager kept no unused graphic.
    EXPECT_TRUE(graphicSizes(window).empty());
    EXPECT_TRUE(graphicNames(window).empty());
}

TEST_F(GraphicCommandsTest, AskingForThePlacementPlacesTheGraphicOverTheTextOrInsertsNothing) {
    const MString path = savedTest();
    const std::string file = writeFile("dot.png", pictureFile({24, 24}, 96, gfx::ImageEncoding::Png));
    // With this value the command is expected to open GfxInsert on each import instead of placing
    // the graphic by itself.
    setPreference(Pref::GraphicPlacement, 4);
    VExamWin& window = editFirstQuestion(path);

    ui.expectChooser(file);
    // Cancel comes after the file was chosen; the single embed and the single name checked below
    // prove that this first round added nothing.
    ui.expectDialog("GfxInsert", [&] { ui.click("CPButCancel"); });
    ui.chooseMenu(Cmd::GraphicFromFile);
    ui.expectChooser(file);
    ui.expectDialog("GfxInsert", [&] {
        ui.click("CRButGfxPosAsTrans");
        ui.click("CPButOK");
    });
    ui.chooseMenu(Cmd::GraphicFromFile);
    ui.press("Escape");

    const GraphicEmbedList embeds = collectGraphicEmbeds(*questionText(window));
    ASSERT_EQ(embeds.size(), 1U);
    EXPECT_FALSE(embeds[0].isInline());
    EXPECT_EQ(graphicNames(window), std::vector<MString>{"dot"});
    ui.expectAlert("Do you want to save", "No");
}

TEST_F(GraphicCommandsTest, AGraphicAddedToTheLibraryIsPlacedAndThenReplacedFromIt) {
    const MString path = savedTest();
    const std::string europe = writeFile("map.png", pictureFile({96, 96}, 96, gfx::ImageEncoding::Png));
    const std::string asia = writeFile("asia.png", pictureFile({48, 96}, 96, gfx::ImageEncoding::Png));
    VExamWin& window = editFirstQuestion(path);

    // Queues the chooser and the naming dialog before the click on Add, which runs both in turn.
    // It must be called while the library is open, since it clicks that window's button.
    const auto addToLibrary = [&](const std::string& file, const std::string& name) {
        ui.expectChooser(file);
        ui.expectDialog("VGfxImp", [&] {
            ui.enter("STedName", name);
            ui.click("CPButOK");
        });
        ui.click("CPButAdd");
    };
    ui.expectDialog("VGfxLib", [&] {
        addToLibrary(europe, "Europe");
        EXPECT_EQ(ui.rows("CLBoxGfxList"), std::vector<std::string>{"Europe"});
        // Gives Europe a high resolution picture with other proportions, 48 by 96 pixels. The
        // graphic still measures 72 by 72 points afterwards, so the size comes from the ordinary
        // picture.
        ui.expectChooser(asia);
        ui.click("CPButAddHiRes");
        ui.click("CPButPlacePict");
    });
    ui.chooseMenu(Cmd::GraphicsLibrary);
    EXPECT_EQ(graphicSizes(window), (std::vector<gfx::Size>{{72, 72}}));

    // The caret stands before the graphic, at the end of the line.
    ui.press("End");
    ui.press("Left");
    ui.expectDialog("VGfxLib", [&] {
        EXPECT_EQ(ui.rows("CLBoxGfxList"), std::vector<std::string>{"Europe"});
        addToLibrary(asia, "Asia");
        // Asia has to be in the first row although it was added second.
        ui.clickCell("CLBoxGfxList", {1, 1});
        ui.click("CPButPlacePict");
    });
    window.doCommand(Cmd::EditGraphic);
    ui.press("Escape");

    EXPECT_EQ(graphicSizes(window), (std::vector<gfx::Size>{{36, 72}}));
    const auto manager = window.getDocument()->getResourceManager();
    for (const auto& graphic : manager->iterateGraphics()) {
        const bool isAsia = graphic->getName() == "Asia";
        // Replacing moves the one use from Europe to Asia. Europe stays in the library unused and
        // keeps its high resolution data.
        EXPECT_EQ(graphic->getUseCount(), isAsia ? 1 : 0) << graphic->getName();
        EXPECT_EQ(graphic->hasHighResolutionData(), !isAsia) << graphic->getName();
    }
    ui.expectAlert("Do you want to save", "No");
}

} // namespace
} // namespace quillet
