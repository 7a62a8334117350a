#include "richtext/metafile/MetaBitmaps.h"
#include "richtext/metafile/MetaStream.h"
#include "support/Metafiles.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

using test::Emf;

constexpr std::uint32_t kBlackQuad = 0x000000, kRedQuad = 0xFF0000;
/// A bitmap of 2 x 2 pixels in the middle of a picture of 4 x 4 points, its first stored row red and its second black;
/// as its rows are stored bottom first unless its height is negative.
constexpr auto kRedBelow = "....|.##.|.++.|....|";
constexpr auto kRedAbove = "....|.++.|.##.|....|";

std::string drawnBitmap(ByteSpan info, ByteSpan bits, EmrType type = EmrType::StretchDiBits) {
    return Emf{}.bitmap(type, {1, 1, 3, 3}, info, bits).drawn({4, 4});
}

/// The rows of 24 bits: red, then black, each padded to 8 bytes.
const Bytes kRows24{0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

TEST(MetaBitmapTest, RowsStoredTopFirstAreDrawnTopFirst) {
    // Pixels of 32 bits with red in their third byte, as the masks after the header say.
    Bytes fields = test::dibHeader(2, -2, 32, RtMetaBitmap::BitFields, {0xFF0000, 0x00FF00, 0x0000FF});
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

} // namespace
} // namespace quillet
