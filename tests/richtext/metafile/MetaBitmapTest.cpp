#include "platform/gfx/ImageFile.h"
#include "richtext/metafile/MetaBitmaps.h"
#include "richtext/metafile/MetaStream.h"
#include "support/Metafiles.h"
#include "support/TempFolder.h"
#include "util/Errors.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace quillet {
namespace {

using test::Emf;

constexpr std::uint32_t kBlackQuad = 0x000000, kRedQuad = 0xFF0000;
/// How a bitmap of 2 x 2 pixels whose first stored row is red and second black shows in the middle of a picture of
/// 4 x 4 points: its first row at the bottom when the rows are stored bottom first, at the top when top first.
constexpr auto kRedBelow = "....|.##.|.++.|....|";
constexpr auto kRedAbove = "....|.++.|.##.|....|";

std::string drawnBitmap(ByteSpan info, ByteSpan bits, EmrType type = EmrType::StretchDiBits) {
    return Emf{}.bitmap(type, {1, 1, 3, 3}, info, bits).drawn({4, 4});
}

/// The rows of 24 bits: red, then black, each padded to 8 bytes.
const Bytes kRows24{0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

TEST(MetaBitmapTest, RowsStoredTopFirstAreDrawnTopFirst) {
    // Pixels of 32 bits with red in their third byte, as the masks after the header say.
    const Bytes fields = test::dibHeader(2, -2, 32, RtMetaBitmap::BitFields, {0xFF0000, 0x00FF00, 0x0000FF});
    const Bytes rows32{0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const struct {
        const char* name;
        Bytes info;
        Bytes bits;
        const char* drawn;
    } cases[] = {
        {"bottom first", test::dibHeader(2, 2, 24), kRows24, kRedBelow},
        {"top first", test::dibHeader(2, -2, 24), kRows24, kRedAbove},
        {"top first, bit fields", fields, rows32, kRedAbove},
        {"top first, a colour table",
         test::dibHeader(2, -2, 8, 0, {kBlackQuad, kRedQuad}),
         {1, 1, 0, 0, 0, 0, 0, 0},
         kRedAbove},
    };
    for (const auto& [name, info, bits, drawn] : cases)
        for (const EmrType type : {EmrType::StretchDiBits, EmrType::StretchBlt, EmrType::BitBlt})
            EXPECT_EQ(drawnBitmap(info, bits, type), drawn) << name << " " << static_cast<int>(type);
}

TEST(MetaBitmapTest, AStretchingCopyTakesThePartOfTheBitmapThatItsSourceGivesFromItsTopLeft) {
    // Stored bottom first: red and white below, black above.
    const Bytes info = test::dibHeader(2, 2, 24);
    const Bytes rows{0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    constexpr auto kAll = "####|####|++..|++..|";
    const struct {
        const char* name;
        gfx::Rect source;
        const char* drawn;
    } cases[] = {
        {"the top row", {0, 0, 2, 1}, "####|####|####|####|"},
        {"the bottom left", {0, 1, 1, 2}, "++++|++++|++++|++++|"},
        {"the bottom right", {1, 1, 2, 2}, "....|....|....|....|"},
        {"the whole", {0, 0, 2, 2}, kAll},
        {"beyond the bitmap", {1, 0, 3, 2}, kAll},
        {"nothing", {0, 0, 0, 0}, kAll},
    };
    for (const auto& [name, source, drawn] : cases) {
        for (const EmrType type : {EmrType::StretchDiBits, EmrType::StretchBlt}) {
            EXPECT_EQ(Emf{}.bitmap(type, {0, 0, 4, 4}, info, rows, source).drawn({4, 4}), drawn)
                << name << " " << static_cast<int>(type);
        }
    }
    // A destination whose height runs upwards on the picture shows the rows as stored, and the same part.
    constexpr std::int32_t kAnisotropic = 8;
    const auto upwards = [&](std::optional<gfx::Rect> source) {
        Emf emf;
        emf.add(EmrType::SetMapMode, {kAnisotropic}).add(EmrType::SetWindowOrgEx, {0, 4});
        emf.add(EmrType::SetWindowExtEx, {4, -4}).add(EmrType::SetViewportExtEx, {4, 4});
        return emf.bitmap(EmrType::StretchDiBits, {0, 0, 4, 4}, info, rows, source).drawn({4, 4});
    };
    EXPECT_EQ(upwards(std::nullopt), "++..|++..|####|####|");
    EXPECT_EQ(upwards(gfx::Rect{0, 0, 2, 1}), "####|####|####|####|");
    EXPECT_EQ(upwards(gfx::Rect{0, 1, 1, 2}), "++++|++++|++++|++++|");
}

TEST(MetaBitmapTest, TheOlderHeaderOfSixteenBitSizesAndALongerHeaderAreEachReadAsSuch) {
    // 2 x 2 pixels of 1 bit whose colours, black and red, are three bytes each; the first stored row red.
    const Bytes core{12, 0, 0, 0, 2, 0, 2, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0xFF};
    const Bytes rows1{0xC0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(drawnBitmap(core, rows1), kRedBelow);
    const auto bitmap = rtReadDIB(core, rows1);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 2);
    EXPECT_EQ(bitmap->height, 2);
    // A header of 108 bytes, whose colours follow it rather than the first 40 bytes.
    Bytes longer = test::dibHeader(2, 2, 1);
    longer[0] = 108;
    longer.resize(108, 0xEE);
    for (const std::uint8_t byte : Bytes{0, 0, 0, 0, 0, 0, 0xFF, 0}) longer.push_back(byte);
    longer[32] = 2, longer[33] = 0, longer[34] = 0, longer[35] = 0;
    EXPECT_EQ(drawnBitmap(longer, rows1), kRedBelow);
}

/// The lines of the error log while `emf` is played into a picture of 4 x 4, and the picture as text.
std::pair<std::string, std::string> drawnAndLogged(Emf& emf) {
    const test::TempFolder folder;
    const std::string path = folder / "errors.log";
    std::string drawn;
    {
        const ErrorLogScope log{MString::fromUtf8(path)};
        drawn = emf.drawn({4, 4});
    }
    std::ifstream file{path};
    return {drawn, std::string{std::istreambuf_iterator<char>{file}, {}}};
}

TEST(MetaBitmapTest, ABitmapThatCannotBeDrawnIsLeftOutAndLoggedOnceAndTheRestIsDrawn) {
    Bytes png = gfx::writeImage(gfx::Image{{2, 2}}, gfx::ImageEncoding::Png);
    png.resize(png.size() / 2);
    const struct {
        const char* name;
        Bytes info;
        Bytes bits;
    } cases[] = {
        {"a compression it does not know", test::dibHeader(2, 2, 24, 7), kRows24},
        {"JPEG bits that are no JPEG file", test::dibHeader(2, 2, 0, RtMetaBitmap::Jpeg), kRows24},
        {"PNG bits cut short", test::dibHeader(2, 2, 0, RtMetaBitmap::Png), png},
        {"run-length rows that run past the bitmap", test::dibHeader(2, 2, 8, RtMetaBitmap::Rle8), {9, 1, 0, 1}},
        {"run-length rows stored top first", test::dibHeader(2, -2, 8, RtMetaBitmap::Rle8), {2, 1, 0, 1}},
    };
    for (const auto& [name, info, bits] : cases) {
        // Red on the left before two bitmaps over the whole picture, and black on the right after them.
        Emf emf;
        emf.brush(1, test::kEmfRed).select(1).select(test::kEmfNullPen).rectangle(0, 0, 2, 4);
        emf.bitmap(EmrType::StretchDiBits, {0, 0, 4, 4}, info, bits).bitmap(EmrType::BitBlt, {0, 0, 4, 4}, info, bits);
        emf.brush(2, test::kEmfBlack).select(2).rectangle(2, 0, 4, 4);
        const auto [drawn, logged] = drawnAndLogged(emf);
        EXPECT_EQ(drawn, "++##|++##|++##|++##|") << name;
        EXPECT_EQ(std::ranges::count(logged, '\n'), 1) << name << ": " << logged;
    }
    // A pattern brush whose bitmap cannot be read is not made: the brush in use stays.
    const Bytes unknown = test::dibHeader(8, 8, 1, 7);
    std::vector<std::int32_t> pattern{3, 0, 24, static_cast<std::int32_t>(unknown.size()), 64, 32};
    Emf emf;
    emf.brush(1, test::kEmfRed).select(1).select(test::kEmfNullPen);
    emf.add(EmrType::CreateDibPatternBrushPt, pattern, unknown).select(3).rectangle(0, 0, 4, 4);
    const auto [drawn, logged] = drawnAndLogged(emf);
    EXPECT_EQ(drawn, "++++|++++|++++|++++|");
    EXPECT_EQ(std::ranges::count(logged, '\n'), 1) << logged;
    // A picture of nothing but such bitmaps shows as one that cannot be read.
    EXPECT_TRUE(
        Emf{}.bitmap(EmrType::StretchDiBits, {0, 0, 4, 4}, cases[0].info, kRows24).played({4, 4}).isPlaceholder());
}

TEST(MetaBitmapTest, BitsThatAreAJpegOrPngFileAreDecoded) {
    gfx::Image redAbove{{2, 2}, gfx::makePixel(0, 0, 0)};
    for (const std::int32_t x : {0, 1}) redAbove.setPixel(x, 0, gfx::makePixel(255, 0, 0));
    EXPECT_EQ(
        drawnBitmap(test::dibHeader(2, 2, 0, RtMetaBitmap::Png), gfx::writeImage(redAbove, gfx::ImageEncoding::Png)),
        kRedAbove);
    const gfx::Image red{{16, 16}, gfx::makePixel(255, 0, 0)};
    EXPECT_EQ(
        drawnBitmap(test::dibHeader(16, 16, 0, RtMetaBitmap::Jpeg), gfx::writeImage(red, gfx::ImageEncoding::Jpeg)),
        "....|.++.|.++.|....|");
}

TEST(MetaBitmapTest, ACopyWithoutABitmapPaintsWithTheBrushOrInBlackOrWhite) {
    constexpr std::int32_t kPatternCopy = 0x00F00021, kBlackness = 0x00000042, kWhiteness = 0x00FF0062;
    constexpr std::int32_t kDestinationInvert = 0x00550009;
    const auto filled = [](std::int32_t rop) {
        Emf emf;
        emf.brush(1, test::kEmfRed).select(1).add(EmrType::SetBkColor, {0}).rectangle(0, 0, 4, 4);
        // Destination, raster operation, source corner and transform, its background and usage, and no bitmap.
        std::vector<std::int32_t> words{0, 0, 0, 0, 1, 1, 2, 2, rop, 0, 0};
        const std::vector<std::int32_t> identity = test::emfTransform(1, 0, 0, 1, 0, 0);
        words.insert(words.end(), identity.begin(), identity.end());
        words.insert(words.end(), {0, 0, 0, 0, 0, 0});
        emf.select(test::kEmfStock | 4); // the black brush
        return emf.add(EmrType::BitBlt, words).drawn({4, 4});
    };
    EXPECT_EQ(filled(kPatternCopy), "####|####|####|####|");
    EXPECT_EQ(filled(kBlackness), "####|####|####|####|");
    EXPECT_EQ(filled(kWhiteness), "####|#..#|#..#|####|");
    EXPECT_EQ(filled(kDestinationInvert), "####|#++#|#++#|####|");
}

} // namespace
} // namespace quillet
