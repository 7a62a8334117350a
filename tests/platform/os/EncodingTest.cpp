/*
 * Checks the byte reader and writer, the text conversions and the saturating fixed-point
 * arithmetic, each on its own and without shared state.
 */
#include "platform/os/Bytes.h"
#include "platform/os/Fixed.h"
#include "platform/os/Unicode.h"

#include "support/FailureCode.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(BytesTest, NumbersFollowTheByteOrderAndReadingStopsAtTheEnd) {
    ByteWriter writer;
    writer.u16(0).i16(-2).setOrder(ByteOrder::Little);
    // Going back overwrites in place: the next number replaces the first two bytes, now in
    // little-endian order, and the six after them stay.
    writer.f32(1.0F).seek(0);
    writer.u16(0x0102);
    ASSERT_EQ(writer.data(), (Bytes{2, 1, 0xFF, 0xFE, 0, 0, 0x80, 0x3F}));

    ByteReader reader{writer.data()};
    EXPECT_EQ(reader.u16(), 0x0201);
    EXPECT_EQ(reader.i16(), -2);
    EXPECT_EQ(test::failureCodeOf([&] { reader.u64(); }), os::EndOfFile);
    // Twice this count wraps round to 2, which would seem to fit the 4 bytes left, so the check
    // must not rely on the doubled length. Both failed reads leave the position alone, as the next
    // number shows.
    EXPECT_EQ(test::failureCodeOf([&] { reader.utf16(SIZE_MAX / 2 + 2); }), os::EndOfFile);
    reader.setOrder(ByteOrder::Little);
    EXPECT_EQ(reader.f32(), 1.0F);
}

TEST(UnicodeTest, WellFormedTextSurvivesAndTheRestIsMarked) {
    EXPECT_EQ(toUtf8(u"aé数𝑥"), "aé数𝑥");
    EXPECT_EQ(fromUtf8("aé数𝑥"), u"aé数𝑥");
    EXPECT_EQ(toUtf8(std::u16string{0xD835, u'a', 0xDC00}), "\uFFFDa\uFFFD");
    // In turn a cut-off sequence, an overlong form, a surrogate, a value above U+10FFFF and a
    // stray continuation byte. Each gives a single mark, and the z after it survives.
    for (const char* broken : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80"})
        EXPECT_EQ(fromUtf8(std::string{broken} + "z"), u"\uFFFDz");

    EXPECT_EQ(encodeText(CodePage::MacRoman, u"éπα"), "\x8E\xB9_");
    EXPECT_EQ(decodeText(CodePage::Windows1252, "\xE9\x80"), u"é€");
    EXPECT_EQ(toUpperCase(u'α'), u'Α');
}

TEST(FixedTest, ResultsThatDoNotFitSaturate) {
    EXPECT_EQ(fixedMultiply(toFixed(3), kFixedHalf), fixedDivide(3, 2));
    EXPECT_EQ(fixedMultiply(toFixed(30000), toFixed(30000)), INT32_MAX);
    EXPECT_EQ(fixedDivide(1, 0), INT32_MAX);
    EXPECT_EQ(fixedDivide(-1, 0), INT32_MIN);
}

} // namespace
} // namespace quillet
