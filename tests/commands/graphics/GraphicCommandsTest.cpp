#include "commands/graphics/GraphicCommands.h"
#include "embed/graphics/GraphicRef.h"
#include "model/question/MQuestion.h"
#include "platform/gfx/ImageFile.h"
#include "platform/os/FileSystem.h"
#include "support/AppFixture.h"
#include "windows/test/VExamWin.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

/// A picture file, its left half black, of that size in pixels that says it is made for `dotsPerInch`.
Bytes pictureFile(gfx::Size pixels, int dotsPerInch, gfx::ImageEncoding encoding) {
    gfx::Image image(pixels);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width / 2; ++x) image.setPixel(x, y, gfx::kBlackPixel);
    image.setResolution({dotsPerInch, dotsPerInch});
    return gfx::writeImage(image, encoding);
}

/// A monochrome PCX whose left half is black.
Bytes pcxFile(gfx::Size pixels, int dotsPerInch) {
    const int lineBytes = pixels.width / 8;
    Bytes file(128, 0);
    const auto word = [&](std::size_t at, int value) {
        file[at] = static_cast<std::uint8_t>(value & 0xFF);
        file[at + 1] = static_cast<std::uint8_t>(value >> 8);
    };
    file[0] = 10, file[1] = 5, file[2] = 1, file[3] = 1, file[65] = 1;
    word(8, pixels.width - 1);
    word(10, pixels.height - 1);
    word(12, dotsPerInch);
    word(14, dotsPerInch);
    word(66, lineBytes);
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < lineBytes / 2; ++x) file.push_back(0x00);
        file.push_back(static_cast<std::uint8_t>(0xC0 | (lineBytes - lineBytes / 2)));
        file.push_back(0xFF);
    }
    return file;
}

class GraphicCommandsTest : public test::AppFixture {
protected:
    void TearDown() override { quit(); }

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

    static std::vector<gfx::Size> graphicSizes(VExamWin& window) {
        std::vector<gfx::Size> sizes;
        const auto text = window.getQuestionNodeAt(1)->getQuestion()->getText();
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
    const std::vector<gfx::Size> expected{{36, 18}, {36, 36}, {144, 72}};

    VExamWin& window = editFirstQuestion(path);
    for (const std::string& file : files) {
        ASSERT_TRUE(ui.isMenuItemEnabled(Cmd::GraphicFromFile));
        ui.expectChooser(file);
        ui.chooseMenu(Cmd::GraphicFromFile);
    }
    ui.press("Escape");
    EXPECT_EQ(graphicSizes(window), expected);

    ui.chooseMenu(Cmd::Save);
    ui.click("CPButCloseExam");
    ui.settle();
    VExamWin& reopened = dynamic_cast<VExamWin&>(open(path));
    EXPECT_EQ(graphicSizes(reopened), expected);
}

} // namespace
} // namespace quillet
