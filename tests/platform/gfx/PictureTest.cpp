/*
 * Checks that images and pictures survive being written and read back, that damaged or oversized
 * input is refused, and that the clipboard keeps its flavours together. Most tests start from the
 * computed gradient or from the bytes of kDrawnPict, go through a writer and a reader, and compare
 * pixels or bytes. Refusals are observed as failure codes, where 0 means that nothing was thrown.
 * The clipboard test also goes directly to Qt's clipboard, to play the part of another program.
 */
#include "platform/gfx/Picture.h"

#include "platform/gfx/Clipboard.h"
#include "platform/gfx/ImageFile.h"
#include "support/FailureCode.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QClipboard>
#include <QGuiApplication>

#include <random>

namespace quillet::gfx {
namespace {

using test::failureCodeOf;
using test::sameImage;
using test::sketch;

/// Smooth enough for JPEG, with runs for the packers.
Image gradient(Size size) {
    // Red rises across the width and green by 4 a row. Green would wrap from row 64 on; the
    // tallest image here has 60 rows and ends at 236.
    Image image{size};
    for (std::int32_t y = 0; y < size.height; ++y) {
        for (std::int32_t x = 0; x < size.width; ++x)
            image.setPixel(
                x, y, makePixel(static_cast<std::uint8_t>(x * 255 / size.width), static_cast<std::uint8_t>(y * 4), 90));
    }
    return image;
}

// `code` is the name imageFormatOf must answer, and `tolerance` the pixel difference allowed after
// reading back, which is above 0 for the lossy JPEG alone.
constexpr struct {
    ImageEncoding encoding;
    const char* code;
    int tolerance;
} kEncodings[] = {
    {ImageEncoding::Kit, "KI", 0},  {ImageEncoding::Png, "PNG", 0},  {ImageEncoding::Jpeg, "JPG", 8},
    {ImageEncoding::Bmp, "BMP", 0}, {ImageEncoding::Tiff, "TIF", 0},
};

/// A version 1 picture of 8 x 4 points: a clip without its first column, a painted rectangle, a comment, a line and a
/// one-bit image.
const Bytes kDrawnPict = {
    0,    0, 0,   0, 0, 0, 0, 4, 0, 8, 0x11, 1,                                                                      //
    0x01, 0, 10,  0, 0, 0, 1, 0, 4, 0, 8,                                                                            //
    0x31, 0, 0,   0, 0, 0, 2, 0, 3,                                                                                  //
    0xA1, 0, 100, 0, 2, 7, 7,                                                                                        //
    0x22, 0, 3,   0, 2, 4, 0,                                                                                        //
    0x90, 0, 2,   0, 0, 0, 0, 0, 2, 0, 2,    0, 0, 0, 0, 0, 2, 0, 2, 0, 0, 0, 5, 0, 2, 0, 7, 0, 0, 0x80, 0, 0x40, 0, //
    0xFF,
};

TEST(ImageFileTest, EveryEncodingReadsBackWithItsResolution) {
    Image image = gradient({37, 21});
    // The two resolutions differ so that swapping them would show.
    image.setResolution({300, 150});
    for (const auto& [encoding, code, tolerance] : kEncodings) {
        const Bytes file = writeImage(image, encoding);
        EXPECT_EQ(imageFormatOf(file), code);
        EXPECT_TRUE(sameImage(readImage(file), image, tolerance)) << code;
        EXPECT_EQ(readImage(file).resolution(), image.resolution()) << code;
    }
}

TEST(ImageFileTest, TransparencyIsKeptOrShownOnWhite) {
    const Bytes clearGif = {'G', 'I', 'F', '8', '9', 'a',  1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0, 0,    0, 0x21, 0xF9, 4,
                            1,   0,   0,   0,   0,   0x2C, 0, 0, 0, 0, 1,    0, 1, 0, 0, 2, 2, 0x44, 1, 0,    0x3B};
    const Image clear = readImage(clearGif);
    // Alpha is the top byte of a pixel, and 0 is fully clear. JPEG has no alpha, so there the same
    // pixel has to come out white.
    EXPECT_EQ(readImage(writeImage(clear, ImageEncoding::Png)).pixel(0, 0) >> 24, 0U);
    EXPECT_EQ(readImage(writeImage(clear, ImageEncoding::Jpeg)).pixel(0, 0), kWhitePixel);
}

TEST(ImageFileTest, CutOffFilesAreRefusedAndDamagedOnesDoNoHarm) {
    // A fixed seed makes every run damage the same bits.
    std::mt19937 random{3};
    for (const auto& [encoding, code, tolerance] : kEncodings) {
        const Bytes file = writeImage(gradient({37, 21}), encoding);
        for (const std::size_t length : {std::size_t{0}, std::size_t{12}, file.size() / 2})
            EXPECT_NE(failureCodeOf([&] { (void)readImage(ByteSpan{file}.first(length)); }), 0)
                << code << " cut at " << length;
        for (int round = 0; round < 30; ++round) {
            Bytes damaged = file;
            damaged[random() % damaged.size()] ^= static_cast<std::uint8_t>(1 << random() % 8);
            // The result is ignored on purpose: one flipped bit may leave a readable file or cause
            // a refusal, and both are accepted.
            failureCodeOf([&] { (void)readImage(damaged); });
        }
    }
}

TEST(ImageFileTest, AHugeImageIsRefusedBeforeItIsUnpacked) {
    ByteWriter png;
    // A PNG has 8 bytes of signature, 4 of length and 4 of chunk type before the width, hence 16.
    // Width, height and five more bytes bring the header's checksum to 29.
    png.bytes(writeImage(gradient({4, 4}), ImageEncoding::Png)).seek(16);
    png.u32(30000).u32(30000).seek(29);
    // The checksum covers the chunk type and its 13 bytes of data, 17 from offset 12. It must
    // match the new size, or the file could be refused for its checksum before its size matters.
    png.u32(static_cast<std::uint32_t>(crc32(0, png.data().data() + 12, 17)));
    EXPECT_EQ(failureCodeOf([&] { (void)readImage(png.data()); }), os::OutOfMemory);

    ByteWriter pict;
    pict.bytes(ByteSpan{kDrawnPict}.first(12)).u8(0x98).u16(4096).u32(0).u16(30000).u16(30000).zeros(40000);
    EXPECT_EQ(failureCodeOf([&] { (void)Picture::readPict(pict.data()); }), os::OutOfMemory);
}

TEST(ImageFileTest, ARegisteredFormatIsRecognisedAndRead) {
    registerImageFormat({"DOT", [](ByteSpan data) { return asText(data) == "dot"; },
                         [](ByteSpan) {
                             return Image{{1, 1}, kBlackPixel};
                         }});
    EXPECT_EQ(imageFormatOf(asBytes("dot")), "DOT");
    EXPECT_EQ(sketch(readImage(asBytes("dot"))), "#|");
}

TEST(ImageTest, APaletteIsExactForFewColoursAndCloseForMany) {
    // 16 by 16 pixels can hold no more than 256 colours, so a palette can be exact. The 100 by 60
    // image below has far more.
    const Image few = gradient({16, 16});
    EXPECT_TRUE(sameImage(Image::fromIndexed(few.indexed()), few));

    Image many = gradient({100, 60});
    // A single pixel of a colour far from the rest, which must still get its own palette entry.
    many.setPixel(3, 3, kWhitePixel);
    const IndexedImage reduced = many.indexed();
    EXPECT_EQ(reduced.palette.size(), 256U);
    EXPECT_TRUE(sameImage(Image::fromIndexed(reduced), many, 16));
    EXPECT_EQ(Image::fromIndexed(reduced).pixel(3, 3), kWhitePixel);
}

TEST(PictTest, DrawingOperationsArePlayedWithOrWithoutAFileHeader) {
    // A picture file has 512 bytes before the picture itself. They are not part of what pictBytes
    // returns.
    const Bytes file = ByteWriter{}.zeros(512).bytes(kDrawnPict).take();
    for (const Bytes& bytes : {kDrawnPict, file}) {
        const Picture picture = Picture::readPict(bytes);
        // The rectangle covers columns 0 to 2 of the first two rows and loses column 0 to the
        // clip. The image puts one dot at column 5 and one at column 6 below it, and the line
        // fills columns 2 to 6 of the last row.
        EXPECT_EQ(sketch(picture.toImage()), ".##..#..|.##...#.|........|..#####.|");
        EXPECT_EQ(picture.pictBytes(), kDrawnPict);
    }
}

TEST(PictTest, AnImageSurvivesAsAPictAtEveryRowLength) {
    for (const std::int32_t width : {1, 2, 62, 63, 300}) {
        const Image image = gradient({width, 5});
        // The frame is 40 by 20 points whatever the image's size, and bestImage must give back the
        // image's own pixels, not ones stretched to the frame.
        const Picture read = Picture::readPict(Picture{image, {10, 10, 50, 30}}.pictBytes());
        EXPECT_EQ(read.frame().size(), (Size{40, 20}));
        EXPECT_TRUE(sameImage(read.bestImage(), image)) << width;
    }
}

TEST(PictTest, BytesThatCannotBeReadAreKeptBehindAPlaceholder) {
    // Stops one byte short of the whole, so even a picture lacking only its last byte must be
    // refused.
    for (std::size_t length = 1; length < kDrawnPict.size(); ++length) {
        const Bytes cut(kDrawnPict.begin(), kDrawnPict.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_NE(failureCodeOf([&] { (void)Picture::readPict(cut); }), 0);
        const Picture kept = Picture::fromPict(cut);
        EXPECT_TRUE(kept.isPlaceholder());
        EXPECT_EQ(kept.pictBytes(), cut);
        // The placeholder's ink has to reach all four sides of the frame.
        EXPECT_EQ(test::inkBounds(kept.toImage()).size(), kept.frame().size());
    }
}

TEST(ClipboardTest, FlavoursAddUpUntilAnotherProgramCopies) {
    constexpr std::uint32_t kType = fourCC("Test");
    clipboard::clear();
    clipboard::putPrivate(kType, Bytes{1, 0, 2});
    clipboard::putRtf(asBytes("{\\rtf1}"));
    // The length of 4 takes in the final null character, which must not come back in the text read
    // below.
    clipboard::putText(std::u16string_view{u"é\rα\0", 4});
    clipboard::putPicture(Picture{gradient({30, 10}), {0, 0, 15, 5}});
    EXPECT_EQ(clipboard::privateData(kType), (Bytes{1, 0, 2}));
    EXPECT_EQ(asText(clipboard::rtf()), "{\\rtf1}");
    EXPECT_EQ(clipboard::text(), u"é\rα");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "é\nα");
    EXPECT_EQ(clipboard::picture().frame(), (Rect{0, 0, 15, 5}));

    // Going past the clipboard functions makes this a copy by another program. Both kinds of line
    // end come back as a carriage return, and the flavours put earlier no longer count.
    QGuiApplication::clipboard()->setText("one\r\ntwo\n");
    EXPECT_EQ(clipboard::text(), u"one\rtwo\r");
    EXPECT_FALSE(clipboard::hasPrivate(kType) || clipboard::hasRtf() || clipboard::hasPicture());
    // The first flavour put after a foreign copy starts afresh, so the other program's text must
    // not remain beside it.
    clipboard::putRtf(asBytes("{}"));
    EXPECT_FALSE(clipboard::hasText());
}

} // namespace
} // namespace quillet::gfx
