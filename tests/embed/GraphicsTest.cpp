/*
 * Checks how graphics and plots are put into formatted text, stored with the book, drawn and
 * exported, and how images are encoded as GIF. The fixture holds a question whose text is a single
 * space, so the ink measured in a drawn text comes from the graphic. Several tests insert a
 * reference, reopen the book to go through the stored form and compare sizes in points, which are
 * pixels * 72 / resolution. The GIF tests need no book and check the encoder's output directly.
 */
#include "embed/TemplateCode.h"
#include "embed/graphics/GifWriter.h"
#include "embed/graphics/MonochromeFormats.h"
#include "model/graphics/EmbedRefList.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/graphics/GraphicRef.h"
#include "model/graphics/PlotVariables.h"
#include "platform/gfx/ImageFile.h"
#include "platform/os/FileSystem.h"
#include "support/Builders.h"
#include "support/EquationEditor.h"
#include "support/FailingDisk.h"
#include "support/ModelFixture.h"
#include "support/Pixels.h"

#include <random>

namespace quillet {
namespace {

using enum GraphicPlacement;

Bytes redFile(gfx::ImageEncoding encoding, gfx::Size size = {120, 60}) {
    return gfx::writeImage(gfx::Image(size, gfx::makePixel(200, 0, 0)), encoding);
}

/// A black monochrome PCX, its rows coded as runs of zero bytes.
Bytes blackPcx(gfx::Size size, int resolution) {
    // Rounds up to whole bytes: 48 pixels need 6.
    const auto rowBytes = static_cast<std::uint8_t>((size.width + 7) / 8);
    ByteWriter out(ByteOrder::Little);
    out.u8(10).u8(5).u8(1).u8(1).u16(0).u16(0);
    out.u16(static_cast<std::uint16_t>(size.width - 1)).u16(static_cast<std::uint16_t>(size.height - 1));
    out.u16(static_cast<std::uint16_t>(resolution)).u16(static_cast<std::uint16_t>(resolution)).zeros(49);
    out.u8(1).u16(rowBytes).zeros(58);
    // The top two bits mark a run and the low six hold its length, so a row can have at most 63
    // bytes here. For 48 pixels it is 0xC6 0x00, six zero bytes.
    for (int y = 0; y < size.height; ++y) out.u8(0xC0 | rowBytes).u8(0);
    return out.take();
}

class GraphicsTest : public test::ModelFixture {
protected:
    GraphicsTest() { bank.add({.text = " "}); }

    // Looked up on each call, so it also gives the current text after bank.reopen().
    MRefPtr<MFormattedText> text() const { return bank.node(1, 1, 1)->getQuestion()->getText(); }
    GraphicRef newGraphic(gfx::ImageEncoding encoding = gfx::ImageEncoding::Png, int resolution = 144) {
        GraphicRef graphic(bank.document->getResourceManager(), {});
        // 120 by 60 pixels at the default 144 per inch make 60 by 30 points.
        graphic.setImageData(redFile(encoding), {resolution, resolution});
        return graphic;
    }
    gfx::Rect ink() const { return test::inkBounds(test::drawn(*FormattedTextAccess{text()})); }

    test::TestBank bank{pathOf("Art.BOK")};
};

TEST_F(GraphicsTest, AnInlineGraphicIsDrawnAfterReopeningAtTheSizeItsResolutionGives) {
    insertGraphicReference(*text(), *newGraphic().getGraphicResource(), Inline);
    bank.reopen();
    EXPECT_EQ(ink().size(), (gfx::Size{60, 30}));

    const GraphicEmbed handle = collectGraphicEmbeds(*text()).at(0);
    EXPECT_EQ(handle.resolve().getGraphicResource()->getUseCount(), 1);
    handle.setReferenceName(newGraphic(gfx::ImageEncoding::Jpeg, 72).getName());
    EXPECT_EQ(ink().size(), (gfx::Size{120, 60}));
    handle.setReferenceName("GR:gone");
    EXPECT_EQ(ink().size(), (gfx::Size{96, 96}));
}

TEST_F(GraphicsTest, AGraphicHasTheSizeInPointsThatItsResolutionGives) {
    // Sizes that are no whole number of 1/96 inch, rounded down and up.
    for (const gfx::Size pixels : {gfx::Size{20, 10}, gfx::Size{11, 7}}) {
        GraphicRef graphic(bank.document->getResourceManager(), {});
        // At 72 per inch a pixel is one point, which is 4/3 of a 1/96 inch: 20 points are 26.67
        // units and 10 are 13.33, yet getSize() must give the whole points back.
        graphic.setImageData(redFile(gfx::ImageEncoding::Png, pixels), {72, 72});
        EXPECT_EQ(graphic.getSize(), pixels);
    }
}

TEST_F(GraphicsTest, APcxIsDrawnAfterReopeningAtTheSizeItsHeaderGives) {
    registerPictureFormats();
    const Bytes file = blackPcx({48, 24}, 144);
    for (const GraphicPlacement placement : {Inline, Placed}) {
        GraphicRef graphic(bank.document->getResourceManager(), {});
        graphic.setImageData(file, gfx::readImage(file).resolution());
        EXPECT_EQ(graphic.getGraphicResource()->getImageFormatName(), u"PCX");
        text()->setPlainText(u" ");
        insertGraphicReference(*text(), *graphic.getGraphicResource(), placement);
        bank.reopen();
        EXPECT_EQ(ink().size(), (gfx::Size{24, 12}));
    }
}

TEST_F(GraphicsTest, APlacedGraphicStaysWhereItWasMoved) {
    insertGraphicReference(*text(), *newGraphic().getGraphicResource(), Placed);
    EmbedRefList(*text()).setPosition(0, {30, 6});
    bank.reopen();
    EXPECT_EQ(ink(), gfx::Rect::at({30, 6}, {60, 30}));
    // Positions are kept in units of 1/96 inch, which a point is not a whole number of.
    for (const gfx::Point moved : {gfx::Point{31, 7}, gfx::Point{32, 5}}) {
        EmbedRefList(*text()).setPosition(0, moved);
        bank.reopen();
        EXPECT_EQ(EmbedRefList(*text()).getPosition(0), moved);
    }

    const GraphicEmbed handle = collectGraphicEmbeds(*text()).at(0);
    EXPECT_TRUE(isPlacedEntryInside(handle));
    EmbedRefList(*text()).setPosition(0, {30, 600});
    EXPECT_FALSE(isPlacedEntryInside(handle));
}

TEST_F(GraphicsTest, PlotsAreFoundAtEveryDepthAndRecomputed) {
    const PlotDefinition plot{Bytes{6, 0, 0, 0}, {128, 128}};
    const MString placed = insertPlotReference(*text(), plot, Placed);
    text()->insertEquationTemplate(TemplateCode::Fraction, 1);
    const MString inSlot = insertPlotReference(*text(), plot, Inline);
    EXPECT_TRUE(collectGraphicEmbeds(*text()).empty());

    // The recomputer outlives this call, so it is cleared again after use. The byte it appends
    // shows that each plot was recomputed exactly once.
    setPlotRecomputer([](PlotDefinition& definition) { definition.data.push_back('!'); });
    EXPECT_EQ(regeneratePlots(*text(), nullptr), 2);
    setPlotRecomputer({});
    const PlotEmbedList plots = collectPlotEmbeds(*text());
    // The plot in the fraction's slot comes first in the list, although the placed one was
    // inserted before it.
    EXPECT_EQ(plots.at(0).getReferenceName(), inSlot);
    EXPECT_EQ(plots.at(1).getReferenceName(), placed);
    EXPECT_EQ(readPlot(plots.at(1)), (PlotDefinition{Bytes{6, 0, 0, 0, '!'}, plot.size}));
}

TEST_F(GraphicsTest, ATextWithoutAFileGetsThePictureItself) {
    const auto loose = dbNew<MFormattedText>();
    insertGraphicReference(*loose, *newGraphic().getGraphicResource(), Inline);
    // The text holds the picture and no reference, so nothing is collected, yet it is drawn at the
    // same 60 by 30 points.
    EXPECT_TRUE(collectGraphicEmbeds(*loose).empty());
    EXPECT_EQ(test::inkBounds(test::drawn(*FormattedTextAccess{loose})).size(), (gfx::Size{60, 30}));
}

TEST_F(GraphicsTest, FileNamesStayInTheirFolder) {
    const GraphicRef graphic = newGraphic();
    const std::pair<MString, MString> kNames[] = {
        {"map.old", "map.gif"}, {"../a\\b:c\n.x", ".._a_b_c_.gif"}, {"..", "_.gif"}, {"...", "_.gif"}, {"", "_.gif"}};
    // The last extension is cut off before the new one is added, and separators, colons and line
    // breaks become underscores: the second name loses .x and turns into .._a_b_c_ plus .gif.
    // Names of dots alone, or empty ones, become a single underscore.
    for (const auto& [name, fileName] : kNames) {
        graphic.getGraphicResource()->setName(name);
        EXPECT_EQ(graphic.getFileName("gif"), fileName);
    }
}

TEST_F(GraphicsTest, AnExportWritesTheStoredBytesAndNeverLosesTheOldFile) {
    GraphicRef graphic = newGraphic();
    const Bytes fine = redFile(gfx::ImageEncoding::Jpeg, {240, 120});
    // 240 pixels at 288 per inch span the same 60 points as 120 at 144. The first image stays
    // stored beside this finer one.
    graphic.setImageData(fine, {288, 288});
    os::writeFile(folder / "logo.png", asBytes("old"));
    {
        const test::FailingDisk disk{test::failWrite(1)};
        EXPECT_FALSE(graphic.exportToFile(pathOf("logo.gif")));
    }
    EXPECT_EQ(asText(os::readFile(folder / "logo.png")), "old");

    // The given extension gives way to that of the stored image, so logo.gif leads to logo.png;
    // the flag adds the -HR file with the finer image.
    ASSERT_TRUE(graphic.exportToFile(pathOf("logo.gif"), true));
    EXPECT_EQ(os::readFile(folder / "logo.png"), redFile(gfx::ImageEncoding::Png));
    EXPECT_EQ(os::readFile(folder / "logo-HR.png"), fine);
}

TEST(GifWriterTest, NoiseDecodesPixelForPixelInAnotherReader) {
    std::mt19937 random(7);
    // The small sizes end on every bit of a byte and at each change of the code width.
    for (const auto& [colors, side] : {std::pair{256U, 200}, {2U, 150}, {3U, 0}, {256U, 0}}) {
        for (int height = side > 0 ? side : 1; height <= (side > 0 ? side : 300); ++height) {
            gfx::IndexedImage image{{std::max(side, 1), height}};
            // The largest product, 255 * 0xFE01 = 0xFD02FF, still fits in 24 bits, so the palette
            // colours all differ and the top byte is left alone.
            for (unsigned i = 0; i < colors; ++i) image.palette.push_back(gfx::kBlackPixel | i * 0x00FE01);
            for (int i = 0; i < image.size.width * height; ++i)
                image.indexes.push_back(static_cast<std::uint8_t>(random() % colors));
            ASSERT_TRUE(test::sameImage(gfx::readImage(encodeGif(image)), gfx::Image::fromIndexed(image)));
        }
    }
}

TEST(GifWriterTest, WhiteIsTransparentAndAFailedWriteIsReported) {
    const gfx::IndexedImage dot{{1, 1}, {gfx::kBlackPixel, gfx::kWhitePixel}, {0}};
    // The pixel data 0x44 0x01 holds three-bit codes from the lowest bit up: 4 clears the table, 0
    // is the pixel, 5 ends. Palette entry 1, the white one, is named as transparent.
    const Bytes expected{'G', 'I', 'F', '8', '9', 'a',  1, 0, 1, 0, 0xF0, 0, 0, 0, 0, 0, 255, 255,  255, 0x21, 0xF9, 4,
                         1,   0,   0,   1,   0,   0x2C, 0, 0, 0, 0, 1,    0, 1, 0, 0, 2, 2,   0x44, 1,   0,    0x3B};
    EXPECT_EQ(encodeGif(dot), expected);

    const test::TempFolder folder;
    EXPECT_EQ(writeGifFile(folder / "missing/dot.gif", dot), GifResult::CannotCreate);
    const test::FailingDisk disk{test::failWrite(2)};
    EXPECT_EQ(writeGifFile(folder / "dot.gif", dot), GifResult::WriteFailed);
}

} // namespace
} // namespace quillet
