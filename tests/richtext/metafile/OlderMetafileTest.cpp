/*
 * Builds 16-bit metafiles in memory, record by record, and checks what they become when converted
 * or played. Calls to add() append to a buffer of records; bytes() wraps that buffer in headers
 * and an end record, and drawn() plays the result into a picture and sketches it as text, one
 * character for a pixel and a bar after each row. Objects are named by slot number in the order
 * they are created, so the order of the records decides what a later selection means.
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

/// An older 16-bit metafile made record by record, each of its function and its words; with the header of a file of
/// its own when that says where it lies.
class Wmf {
public:
    explicit Wmf(std::optional<std::array<std::int16_t, 4>> placed = std::nullopt) : placed_(placed) {}

    // A record opens with its own length in 16-bit words: two for the length, one for the
    // function, then the arguments. A rectangle with four arguments is therefore 7 words long.
    Wmf& add(std::uint16_t function, std::vector<std::int16_t> words) {
        put(records_, 3 + static_cast<std::uint32_t>(words.size()), 4);
        put(records_, function, 2);
        for (const std::int16_t word : words) put(records_, static_cast<std::uint16_t>(word), 2);
        return *this;
    }
    // Assembles the file afresh on each call and leaves the records alone, so one Wmf can be both
    // converted and drawn.
    Bytes bytes() const {
        Bytes bytes;
        if (placed_) {
            put(bytes, 0x9AC6CDD7, 4);
            put(bytes, 0, 2);
            for (const std::int16_t edge : *placed_) put(bytes, static_cast<std::uint16_t>(edge), 2);
            put(bytes, 1440, 2);
            put(bytes, 0, 4);
            put(bytes, 0, 2);
        }
        for (const std::uint32_t field : {1u, 9u, 0x300u}) put(bytes, field, 2);
        // The whole length in words, without the placing header: 9 for this header, the records,
        // and 3 for the end record. A lone rectangle of 14 bytes gives 9 + 7 + 3 = 19.
        put(bytes, static_cast<std::uint32_t>(9 + records_.size() / 2 + 3), 4);
        put(bytes, 4, 2);
        // The longest record in words. The font record below sets it, with 3 + 13 = 16; a longer
        // one needs a larger number here.
        put(bytes, 16, 4);
        put(bytes, 0, 2);
        bytes.insert(bytes.end(), records_.begin(), records_.end());
        put(bytes, 3, 4);
        put(bytes, 0, 2);
        return bytes;
    }
    std::string drawn(gfx::Size size) const {
        const gfx::Picture picture = rtMetafileToPicture(bytes(), gfx::Rect::at({}, size));
        return picture.isEmpty() ? "none" : sketch(picture.toImage());
    }

private:
    // Writes the low byte first, as the format wants on any machine: 0x041B in two bytes becomes
    // 1B 04. Bytes above the width are dropped.
    static void put(Bytes& bytes, std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }

    std::optional<std::array<std::int16_t, 4>> placed_;
    Bytes records_;
};

constexpr std::uint16_t kWmfSelectObject = 0x012D, kWmfDeleteObject = 0x01F0, kWmfRectangle = 0x041B;

/// A red box framed in black, and beside it one filled by the brush that takes the red one's place.
Wmf& twoBoxes(Wmf& wmf) {
    // Rectangle words run bottom, right, top, left, so {4, 6, 0, 1} covers columns 1 to 5 and rows
    // 0 to 3. The red brush gets slot 0 and the pen slot 1; deleting slot 0 frees it, and the
    // black brush created next is selected as 0 again.
    constexpr std::uint16_t kCreateBrush = 0x02FC, kCreatePen = 0x02FA;
    return wmf.add(kCreateBrush, {0, 0xFF, 0, 0})
        .add(kWmfSelectObject, {0})
        .add(kCreatePen, {0, 1, 0, 0, 0})
        .add(kWmfSelectObject, {1})
        .add(kWmfRectangle, {4, 6, 0, 1})
        .add(kWmfDeleteObject, {0})
        .add(kCreateBrush, {0, 0, 0, 0})
        .add(kWmfSelectObject, {0})
        .add(kWmfRectangle, {4, 11, 0, 7});
}

TEST(MetafileTest, AnOlderMetafileIsDrawnWithItsWindowOrWhereItsFileHeaderPutsIt) {
    constexpr std::uint16_t kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C;
    constexpr auto kBoxes = ".#####.####.|.#+++#.####.|.#+++#.####.|.#####.####.|";
    // The viewport of the device it was recorded on does not shrink it: the picture's size is the holder's.
    constexpr std::uint16_t kSetViewportExt = 0x020E;
    Wmf windowed;
    // Window words give the height before the width. An extent of 12 by 4 equals the picture's
    // size, so one unit is one pixel.
    windowed.add(kSetWindowOrg, {0, 0}).add(kSetWindowExt, {4, 12}).add(kSetViewportExt, {1, 2});
    EXPECT_EQ(twoBoxes(windowed).drawn({12, 4}), kBoxes);
    // Placed twice as large as the picture, it is drawn at half its size.
    Wmf placed{std::array<std::int16_t, 4>{0, 0, 24, 8}};
    // No window record is added here, so the scale comes from the placing header alone: the box
    // from 1 to 6 across and 0 to 4 down shrinks to columns 1 and 2 of rows 0 and 1.
    EXPECT_EQ(twoBoxes(placed).drawn({12, 4}), ".##.##......|.##.##......|............|............|");

    // Data shorter than the 18-byte header gives no result, and neither does a header of full
    // length whose fields are all zero.
    EXPECT_FALSE(rtEnhancedFromWindowsMetafile(asBytes("\x01\x00\x09\x00\x00\x03")));
    EXPECT_FALSE(rtEnhancedFromWindowsMetafile(asBytes(std::string(18, '\0'))));
}

TEST(MetafileTest, AnOlderMetafileClipsADrawingByExclusiveOrPassesAsTheEnhancedOneDoes) {
    constexpr std::uint16_t kSetRop2 = 0x0104, kCreateBrush = 0x02FC, kCreatePen = 0x02FA;
    constexpr std::uint16_t kSetWindowExt = 0x020C;
    constexpr std::int16_t kXorPen = 7, kCopyPen = 13, kNullPen = 5;
    Wmf wmf;
    wmf.add(kSetWindowExt, {4, 8});
    // Without a pen the rectangles have no frame, which would otherwise be combined with the
    // pixels too. The pen takes slot 0, red slot 1 and black slot 2.
    wmf.add(kCreatePen, {kNullPen, 0, 0, 0, 0}).add(kWmfSelectObject, {0});
    wmf.add(kCreateBrush, {0, 0xFF, 0, 0}).add(kWmfSelectObject, {1}).add(kSetRop2, {kXorPen});
    wmf.add(kWmfRectangle, {4, 8, 0, 0}).add(kSetRop2, {kCopyPen});
    wmf.add(kCreateBrush, {0, 0, 0, 0}).add(kWmfSelectObject, {2}).add(kWmfRectangle, {4, 6, 0, 2});
    // The second exclusive-or undoes the first wherever nothing was drawn between them, so columns
    // 0, 1, 6 and 7 return to the background. Black combined with red gives red, which leaves the
    // shape of the black box in red.
    wmf.add(kSetRop2, {kXorPen}).add(kWmfSelectObject, {1}).add(kWmfRectangle, {4, 8, 0, 0}).add(kSetRop2, {kCopyPen});
    EXPECT_EQ(wmf.drawn({8, 4}), "..++++..|..++++..|..++++..|..++++..|");
}

TEST(MetafileTest, TheTextOfAnOlderMetafileIsReadInItsFontsCharacterSet) {
    constexpr std::uint16_t kCreateFont = 0x02FB, kTextOut = 0x0521, kSetTextColor = 0x0209;
    // In the font record 0x0200 holds the character set in its high byte. The text record gives a
    // count of 1, the byte 0x70 padded to a word, then y 0 and x 2.
    Wmf wmf;
    // "Symbol" of charset 2, 20 units high, where "p" stands for pi.
    wmf.add(0x020C, {24, 40})
        .add(kCreateFont, {-20, 0, 0, 0, 400, 0, 0x0200, 0, 0, 0x7953, 0x626D, 0x6C6F, 0})
        .add(kWmfSelectObject, {0})
        .add(kSetTextColor, {0xFF, 0})
        .add(kTextOut, {1, 0x0070, 0, 2});
    const std::optional<Bytes> enhanced = rtEnhancedFromWindowsMetafile(wmf.bytes());
    ASSERT_TRUE(enhanced);
    // U+03C0, low byte first. The sketch shows only that something red was drawn, so the converted
    // bytes are searched for the character itself.
    const std::array<std::uint8_t, 2> pi{0xC0, 0x03};
    EXPECT_NE(std::ranges::search(*enhanced, pi).begin(), enhanced->end());
    EXPECT_THAT(wmf.drawn({40, 24}), testing::HasSubstr("+"));
}

} // namespace
} // namespace quillet
