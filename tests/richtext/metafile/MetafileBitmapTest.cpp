/*
 * Checks bitmaps of metafiles at two levels: the decoding and reading functions called directly on
 * hand-built headers and rows, and a whole drawing record played through an Emf. A direct test
 * fills a little-endian header byte by byte, reads it with its rows, and then compares the
 * resulting image or pattern. Pictures are compared as sketches, one character to a pixel with a
 * bar after each row, where # is black and a dot is white or bare.
 */
#include "platform/gfx/Picture.h"
#include "richtext/metafile/MetaBitmaps.h"
#include "richtext/metafile/MetaObjects.h"
#include "richtext/metafile/MetafilePlayer.h"
#include "richtext/metafile/WindowsMetafile.h"
#include "support/Metafiles.h"
#include "support/Pixels.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>

namespace quillet {
namespace {

using test::sketch;

using test::Device;
using test::Emf;

constexpr std::uint32_t kRed = test::kEmfRed;
constexpr std::uint32_t kBlack = test::kEmfBlack;
constexpr std::uint32_t kNullBrush = test::kEmfNullBrush;
constexpr std::uint32_t kNullPen = test::kEmfNullPen;

TEST(MetafileTest, RunLengthRowsDecodeAsStored) {
    const struct {
        std::uint32_t compression;
        std::size_t rowLength;
        Bytes input;
        Bytes expected; ///< Empty when decoding must fail.
    } cases[] = {
        {RtMetaBitmap::Rle8,
         8,
         {3, 0x11, 0, 0, 2, 0x22, 0, 1},
         {0x11, 0x11, 0x11, 0, 0, 0, 0, 0, 0x22, 0x22, 0, 0, 0, 0, 0, 0}},
        {RtMetaBitmap::Rle4, 4, {5, 0xAB, 0, 0, 1, 0xC0, 0, 1}, {0xAB, 0xAB, 0xA0, 0, 0xC0, 0, 0, 0}},
        {RtMetaBitmap::Rle8, 4, {0, 3, 1, 2, 3, 0, 1, 9, 0, 1}, {1, 2, 3, 9, 0, 0, 0, 0}},
        {RtMetaBitmap::Rle8, 4, {9, 1}, {}},
        {RtMetaBitmap::Rle4, 4, {0, 2, 1, 1}, {}},
        {RtMetaBitmap::Rle8, 4, {0, 1}, {}},
        {RtMetaBitmap::Rle8, 4, {0, 200, 1, 2}, {}},
    };
    // The Rle4 run {5, 0xAB} alternates its two nibbles, A B A B A, which fills AB AB A0. In {0,
    // 3, 1, 2, 3, 0} the zero announces three literal bytes, and the last zero only pads them to
    // an even count.
    for (const auto& [compression, rowLength, input, expected] : cases) {
        // The buffer starts as zeros, so pixels that a short row leaves out compare as zero.
        Bytes output(expected.empty() ? 8 : expected.size(), 0);
        const std::size_t produced = rtDecodeDIBRLE(output, rowLength, compression, input);
        if (expected.empty()) {
            // Zero bytes produced is the sign of failure, and a stream holding only its end
            // marker, {0, 1}, counts as one.
            EXPECT_EQ(produced, 0u);
            continue;
        }
        EXPECT_GT(produced, 0u);
        EXPECT_EQ(output, expected);
    }
}

TEST(MetafileTest, BitmapsStandUprightAndGiveTheirPatterns) {
    // A 2 x 2 bitmap of 24 bits: blue, green, red bytes; bottom row first.
    Bytes info(40, 0);
    info[4] = 2;
    info[8] = 2;
    info[14] = 24;
    // Two pixels take 6 bytes, padded to 8 because rows end on 4-byte boundaries. The first 8
    // bytes are the black bottom row.
    const Bytes bits{0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0};
    const auto bitmap = rtReadDIB(info, bits);
    // This must stop the test on failure, since the lines below dereference the optional.
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(sketch(rtDIBImage(*bitmap, true)), "..|##|");
    EXPECT_EQ(sketch(rtDIBImage(*bitmap, false)), "##|..|");

    // Rows stored top first (a negative height) cannot be run-length compressed.
    info[8] = 0xFF, info[9] = 0xFF, info[10] = 0xFF, info[11] = 0xFF;
    // The height now reads as -1, its four bytes all being 0xFF.
    info[16] = RtMetaBitmap::Rle8;
    EXPECT_FALSE(rtReadDIB(info, bits));

    Bytes pattern(40 + 8, 0);
    pattern[4] = 8;
    pattern[8] = 12;
    pattern[14] = 1;
    // Eight pixels of one bit need one byte, padded to 4. Only the first eight of the twelve
    // stored rows reach the pattern, with their bits inverted: the first row's 0xFF becomes 0x00.
    Bytes rows(12 * 4, 0);
    rows[0] = 0xFF;
    EXPECT_EQ(rtMakeDIBPattern(*rtReadDIB(pattern, rows)),
              (gfx::Pattern{{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}));
}

TEST(MetafileTest, ABitmapIsDrawnAtItsPlaceWhicheverWayItsRowsAreStored) {
    const auto withBitmap = [](std::int32_t height, std::int32_t x = 1, std::int32_t width = 2) {
        // Offsets count from the record's start: 8 bytes of type and size and 18 words put the
        // header at 80, and its 40 bytes put the rows at 120. A word added before the header would
        // shift both.
        Emf emf;
        // Destination, source, where the header and the rows are, and then a 2 x 2 bitmap of 24 bits, all black.
        emf.add(EmrType::StretchDiBits,
                {0, 0, 0, 0, x, 1, 0, 0, 2, 2, 80, 40, 120, 16, 0, 0x00CC0020, width, 2, 40, 2, height, 1 | 24 << 16,
                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        return emf.drawn({4, 4});
    };
    // With every pixel black, these cases settle the place and extent, not the order of the rows.
    EXPECT_EQ(withBitmap(2), "....|.##.|.##.|....|");
    // Rows stored top first are drawn as well.
    EXPECT_EQ(withBitmap(-2), "....|.##.|.##.|....|");
    // A destination whose far edge lies beyond any coordinate is drawn off the picture.
    EXPECT_EQ(withBitmap(2, INT32_MAX - 1, INT32_MAX), "....|....|....|....|");
}

TEST(MetafileTest, BitmapsOfSixteenAndThirtyTwoBitsReadTheirColours) {
    constexpr gfx::Pixel kRedPixel = gfx::makePixel(255, 0, 0), kWhitePixel = gfx::makePixel(255, 255, 255);
    constexpr gfx::Pixel kBlackPixel = gfx::makePixel(0, 0, 0);
    // A row of two pixels, red and then white or black, with the masks of the bit fields when there are any.
    const struct {
        const char* name;
        std::uint16_t bitCount;
        std::vector<std::uint32_t> masks;
        Bytes row;
        gfx::Pixel second;
    } cases[] = {
        {"16 bits, five each", 16, {}, {0x00, 0x7C, 0xFF, 0x7F}, kWhitePixel},
        {"16 bits, six of green", 16, {0xF800, 0x07E0, 0x001F}, {0x00, 0xF8, 0x00, 0x00}, kBlackPixel},
        {"32 bits", 32, {}, {0x00, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00}, kWhitePixel},
        {"32 bits, red lowest", 32, {0xFF, 0xFF00, 0xFF0000}, {0xFF, 0, 0, 0, 0, 0, 0, 0}, kBlackPixel},
    };
    for (const auto& [name, bitCount, masks, row, second] : cases) {
        // The masks follow the 40-byte header, so three of them make it 52 bytes.
        Bytes info(40 + 4 * masks.size(), 0);
        info[0] = 40, info[4] = 2, info[8] = 1, info[12] = 1, info[14] = static_cast<std::uint8_t>(bitCount);
        // Compression 3 says that bit fields follow; 0 leaves the default layout, where 16 bits
        // hold five for each colour.
        info[16] = masks.empty() ? 0 : 3;
        for (std::size_t i = 0; i < masks.size(); ++i)
            for (std::size_t b = 0; b < 4; ++b) info[40 + 4 * i + b] = static_cast<std::uint8_t>(masks[i] >> (8 * b));
        const auto bitmap = rtReadDIB(info, row);
        ASSERT_TRUE(bitmap) << name;
        const gfx::Image image = rtDIBImage(*bitmap, true);
        ASSERT_EQ(image.size(), (gfx::Size{2, 1})) << name;
        // A full five-bit channel must widen to 255: the bytes 00 7C form 0x7C00, whose red is 31.
        EXPECT_EQ(image.pixel(0, 0), kRedPixel) << name;
        EXPECT_EQ(image.pixel(1, 0), second) << name;
    }
}

} // namespace
} // namespace quillet
