/*
 * Checks the readers for two black-and-white formats, PCX and a bitmap coded in bands, with files
 * built in memory. pcxFile() and bandedFile() make the bytes, the recognises functions say whether
 * a file is claimed, and inkRows() turns a decoded image into strings to compare. Both readers
 * give heights in whole bands of six rows, so an image can be larger than its header says.
 */
#include "embed/graphics/MonochromeFormats.h"
#include "platform/gfx/ImageFile.h"
#include "platform/os/Failure.h"
#include "support/ScriptedUser.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

struct PcxShape {
    std::int32_t width = 10;
    std::int32_t height = 7;
    int version = 5;
    int bytesPerLine = -1; ///< -1: as the width needs
    gfx::Resolution resolution = {300, 300};
};

/// A header and the scanlines as given, coded byte by byte (0xC0 and above as one-byte runs).
Bytes pcxFile(const PcxShape& shape, const std::vector<std::vector<std::uint8_t>>& lines = {}) {
    // Only a negative value asks for the computed length, 2 bytes for 10 pixels; 0 is written as
    // it is, to make a header that must be turned down.
    const int bytesPerLine = shape.bytesPerLine >= 0 ? shape.bytesPerLine : (shape.width + 7) / 8;
    ByteWriter out(ByteOrder::Little);
    out.u8(10).u8(static_cast<std::uint8_t>(shape.version)).u8(1).u8(1);
    // PCX stores the last column and row: 10 by 7 gives 9 and 6, and a width of 0 wraps to 0xFFFF.
    out.u16(0)
        .u16(0)
        .u16(static_cast<std::uint16_t>(shape.width - 1))
        .u16(static_cast<std::uint16_t>(shape.height - 1));
    out.u16(static_cast<std::uint16_t>(shape.resolution.horizontal));
    out.u16(static_cast<std::uint16_t>(shape.resolution.vertical));
    for (int i = 0; i < 48 + 1; ++i) out.u8(0);
    out.u8(1).u16(static_cast<std::uint16_t>(bytesPerLine)).u16(1).u16(0).u16(0);
    for (int i = 0; i < 54; ++i) out.u8(0);
    for (const auto& line : lines)
        for (const std::uint8_t byte : line) {
            // A plain byte from 0xC0 up would be taken for a run, so 0xFF is written as 0xC1 0xFF.
            if (byte >= 0xC0) out.u8(0xC1);
            out.u8(byte);
        }
    return out.take();
}

std::vector<std::string> inkRows(const gfx::Image& image) {
    std::vector<std::string> rows;
    for (std::int32_t y = 0; y < image.height(); ++y) {
        std::string row;
        for (std::int32_t x = 0; x < image.width(); ++x) row += image.pixel(x, y) == gfx::kBlackPixel ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(MonochromeFormatsTest, APcxFillsWholeBandsAndKeepsItsResolution) {
    // A clear bit is ink; the bits past the tenth column and the rows past the seventh stay white.
    const std::vector<std::vector<std::uint8_t>> lines(7, {0x7F, 0x00});
    gfx::Image image = readPcx(pcxFile({}, lines));
    // 10 columns round up to 16, and 7 rows to two bands of six. 0x7F clears only the first bit of
    // a line; 0x00 clears the next eight, of which columns 9 and 10 count.
    ASSERT_EQ(image.size(), (gfx::Size{16, 12}));
    EXPECT_EQ(image.resolution(), (gfx::Resolution{300, 300}));
    const auto rows = inkRows(image);
    for (int y = 0; y < 7; ++y) EXPECT_EQ(rows[static_cast<std::size_t>(y)], "#.......##......") << y;
    for (int y = 7; y < 12; ++y) EXPECT_EQ(rows[static_cast<std::size_t>(y)], std::string(16, '.')) << y;

    EXPECT_EQ(readPcx(pcxFile({.resolution = {0, 0}}, lines)).resolution(), (gfx::Resolution{96, 96}));
}

TEST(MonochromeFormatsTest, WhichPcxHeadersAreClaimed) {
    struct Case {
        PcxShape shape;
        bool claimed;
        bool alerts;
    };
    const Case cases[] = {
        {{.width = 2048, .height = 1}, true, false},
        {{.width = 2049, .height = 1}, false, true},
        {{.version = 3}, false, false},
        {{.width = 0}, false, false},
        {{.width = -4}, false, false},
        {{.height = 0}, false, false},
        {{.bytesPerLine = 0}, false, false},
    };
    for (const Case& c : cases) {
        test::ScriptedUser user;
        // Among these cases only the too wide picture is reported to the user; the other refusals
        // are silent.
        if (c.alerts) user.expectAlert("Cannot import PCX over 2048 pixels in width.");
        EXPECT_EQ(recognisesPcx(pcxFile(c.shape)), c.claimed) << c.shape.width << " x " << c.shape.height;
        const bool hasArea = c.shape.width > 0 && c.shape.height > 0 && c.shape.bytesPerLine != 0;
        if (!hasArea) {
            EXPECT_THROW((void)readPcx(pcxFile(c.shape)), Failure);
        }
    }
}

TEST(MonochromeFormatsTest, ARunGoesOnIntoTheNextScanlineAndLongLinesAreRead) {
    // Three lines of 8 pixels: four black ones, white, four black ones; the white runs cross the line ends.
    for (const int bytesPerLine : {3, 300}) {
        Bytes file = pcxFile({.width = 8, .height = 3, .bytesPerLine = bytesPerLine});
        const auto white = [&](int count) {
            // A run holds at most 63 bytes: with 300 bytes a line, 599 white bytes become nine
            // runs of 63 and one of 32.
            for (; count > 0; count -= std::min(count, 63)) {
                file.push_back(static_cast<std::uint8_t>(0xC0 | std::min(count, 63)));
                file.push_back(0xFF);
            }
        };
        const auto halfBlack = [&] { file.insert(file.end(), {0xC1, 0x0F}); };
        halfBlack();
        // With 3 bytes a line these 5 bytes end the first line with 2 and fill the second with 3,
        // so the next black byte starts the third.
        white(2 * bytesPerLine - 1);
        halfBlack();
        white(bytesPerLine - 1);
        const auto rows = inkRows(readPcx(file));
        ASSERT_EQ(rows.size(), 6u);
        EXPECT_EQ(rows[0], "####....") << bytesPerLine;
        EXPECT_EQ(rows[1], "........") << bytesPerLine;
        EXPECT_EQ(rows[2], "####....") << bytesPerLine;
    }
}

Bytes bandedFile(std::uint8_t units, std::uint8_t bands, std::initializer_list<std::uint8_t> coded) {
    Bytes file{units, bands};
    file.insert(file.end(), coded);
    return file;
}

TEST(MonochromeFormatsTest, ABandedBitmapIsClaimedOnlyWhenItsBandsEndWithTheFile) {
    // Two units make 16 columns, each coded as six bits with the lowest at the top. 0x88 0x3F
    // repeats a full column 8 times, 0x01 inks the first row, 0x20 the sixth, and 0x86 0x00 adds 6
    // empty columns: 8 + 1 + 1 + 6 = 16.
    const Bytes exact = bandedFile(2, 1, {0x88, 0x3F, 0x01, 0x20, 0x86, 0x00});
    EXPECT_TRUE(recognisesBandedBitmap(exact));
    Bytes longer = exact;
    longer.push_back(0);
    EXPECT_FALSE(recognisesBandedBitmap(longer));
    // This band stops after 9 of its 16 columns.
    EXPECT_FALSE(recognisesBandedBitmap(bandedFile(2, 1, {0x88, 0x3F, 0x01})));
    EXPECT_FALSE(recognisesBandedBitmap(bandedFile(80, 0, {})));
    EXPECT_FALSE(recognisesBandedBitmap(bandedFile(1, 100, {})));

    const auto rows = inkRows(readBandedBitmap(exact));
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], "#########.......");
    for (int y = 1; y < 5; ++y) EXPECT_EQ(rows[static_cast<std::size_t>(y)], "########........") << y;
    EXPECT_EQ(rows[5], "########.#......");
}

TEST(MonochromeFormatsTest, TheProgramReadsBothFormatsOnceRegistered) {
    registerPictureFormats();
    // The second call checks that registering again leaves both formats readable.
    registerPictureFormats();
    const std::vector<std::vector<std::uint8_t>> lines(7, {0x00, 0x00});
    EXPECT_EQ(gfx::imageFormatOf(pcxFile({}, lines)), "PCX");
    EXPECT_EQ(gfx::readImage(pcxFile({}, lines)).size(), (gfx::Size{16, 12}));
    EXPECT_EQ(gfx::imageFormatOf(bandedFile(1, 1, {0x88, 0x3F})), "OO");
}

} // namespace
} // namespace quillet
