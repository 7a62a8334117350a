/*
 * Pins down how text enters, changes and leaves an MString: stored blocks, eight-bit and UTF-16
 * input, searching, number parsing and printf-like formatting. Wrong indexes, missing arguments
 * and unparsable text have defined results here, which callers can rely on.
 */
#include "util/Format.h"
#include "util/MString.h"
#include "util/StoredString.h"
#include "util/Utf16.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(StoredStringTest, ReadsEveryFormAndWritesTheNativeOne) {
    // After FF FE the units have their high byte first, after FE FF their low byte first. Without
    // a marker the bytes are eight-bit text, where 0x80 is €. A leftover odd byte is dropped, and
    // the closing zero may be missing.
    const std::pair<Bytes, MString> cases[] = {
        {{0xFF, 0xFE, 0x00, 0x41, 0x03, 0xB1, 0, 0}, u"Aα"},
        {{0xFE, 0xFF, 0x41, 0x00, 0xB1, 0x03, 0, 0}, u"Aα"},
        {{0x80, 0x81, 0xE9, 0}, u"€\u0081é"},
        {{0x41, 0}, u"A"},
        {{0xFF, 0xFE}, u"ÿ"},
        {{0xFF, 0xFE, 0x00, 0x41, 0x7F}, u"A"},
        {{0}, u""},
        {{}, u""},
    };
    for (const auto& [block, text] : cases) EXPECT_EQ(decodeStoredString(block), text);
    EXPECT_EQ(encodeStoredString(u"Aα"), cases[0].first);
    // An empty string is written as no bytes at all, not as a marker and a zero.
    EXPECT_TRUE(encodeStoredString({}).empty());
}

TEST(MStringTest, ConvertsFromAndToEightBitText) {
    EXPECT_EQ(MString("caf\x8E"), u"café");
    EXPECT_EQ(MString(u"é数").getCString(), "\x8E_");
    EXPECT_EQ(MString('\xE9'), u"é");
    EXPECT_EQ(MString("\xFE\xFF\xB1\x03", 4), u"α");
    EXPECT_EQ(stringToUtf8(u"\U0010FFFFé"), "\xEF\xBB\xBF\xF4\x8F\xBF\xBF\xC3\xA9");
    EXPECT_EQ((MString(char16_t{0xD800}) + "a").toUtf8(), "\uFFFDa");
}

TEST(MStringTest, ObeysAMarkerWithoutTouchingTheCallersUnitsAndEndsAtAZero) {
    // This marker says that the units are swapped, so 0x4100 is read as 0x0041. The array is
    // constant, so the swapping has to happen in a copy.
    static constexpr char16_t swapped[] = {0xFEFF, 0x4100, 0};
    EXPECT_EQ(MString(swapped), "A");
    EXPECT_EQ(MString(u"ab\0cd", 5), "ab");
}

TEST(MStringTest, NoIndexCanBeWrong) {
    MString text = "abc";
    text.setCharAt(3, u'x');
    text.remove(-1);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(text[-1], 0);
    EXPECT_EQ(text.substring(1, 99), "bc");
    EXPECT_EQ(text.substring(3, 1), "");
    EXPECT_EQ(text.find("a", -1), -1);
    EXPECT_FALSE(text.endsWith("xabc"));
}

TEST(MStringTest, SearchesAndReplacesInOnePass) {
    MString text = "aaaa";
    EXPECT_EQ(text.replace("aa", "a"), 2);
    EXPECT_EQ(text, "aa");
    // The replacement is the very string being changed: both letters of aa become aa, giving aaaa,
    // so its old value must hold until the pass ends.
    EXPECT_EQ(text.replace("a", text), 2);
    EXPECT_EQ(text.replace("", "x"), 0);
    EXPECT_TRUE(text.replaceFirst("A", "-", 1, Case::Ignore));
    EXPECT_EQ(text, "a-aa");
    EXPECT_EQ(MString(u"xΑΒ").find(u"αβ", 0, Case::Ignore), 1);
    EXPECT_EQ(MString(u"L'École, Über").find(u"école", 0, Case::Ignore), 2);
    EXPECT_EQ(MString(u"L'École, Über").find(u"über", 0, Case::Ignore), 9);
    EXPECT_EQ(MString(u"L'École").find(u"école"), -1);
    EXPECT_TRUE(text.startsWith(""));
    EXPECT_GT(utf16CompareNoCase(u"a", u"B"), 0);
    EXPECT_EQ(utf16Collate(u"a", u"B"), -1);
}

TEST(MStringTest, ParsesOnlyWholeNumbers) {
    EXPECT_EQ(MString(" -12 ").toLong(), -12);
    EXPECT_EQ(MString("ff").toLong(16), 255);
    EXPECT_EQ(MString("10").toLong(16), 16);
    EXPECT_EQ(MString("007").toLong(), 7);
    EXPECT_EQ(MString("123456789").toLong(), 123456789);
    // A number too large for 32 bits is held at INT32_MAX, while text that is not wholly a number
    // gives no value, which differs from a parsed 0.
    EXPECT_EQ(MString("2147483648").toLong(), INT32_MAX);
    EXPECT_EQ(MString("99999999999").toLong(), INT32_MAX);
    EXPECT_EQ(MString("1.5e2\t").toDouble(), 150.0);
    for (const MString text : {u"", u"   ", u"12a", u"1 2", u"12α"}) {
        EXPECT_FALSE(text.toLong()) << text;
        EXPECT_FALSE(text.toDouble()) << text;
    }
}

TEST(FormatTest, FormatsLikePrintfWhateverTheArgumentsAre) {
    int count = 0;
    // The argument's own type counts, so %s can print 5 and %f an integer. %hd keeps the low 16
    // bits of 0x18000, which are 0x8000 or -32768. An unknown %q uses up no argument, and a
    // conversion left without one stays as written. A limit of 4 yields three characters.
    const std::pair<MString, MString> cases[] = {
        {formatText("%5S|%-5ls|%.1s", u"αβ", MString("ab"), "xyz"), u"   αβ|ab   |x"},
        {formatText("%05C %c", u'x', '\xE9'), u"0000x é"},
        {formatText("%s %s", std::string("Übung"), "\xE9"), u"Übung é"},
        {formatText("%03d %+ld %x %u %hd", 7, 8L, 255, -1, 0x18000), "007 +8 ff 4294967295 -32768"},
        {formatText("%4.1f %.5g %f", 2.25, 1e6, 3), " 2.2 1e+06 3.000000"},
        {formatText("100%% %q %d %", 1), "100% %q 1 %"},
        {formatText("%s and %s", 5), "5 and %s"},
        {formatText("%S", static_cast<const char16_t*>(nullptr)), "(null)"},
        {formatText("ab%nc", &count), "abc"},
        {utf16Format(4, u"%d", {12345}), "123"},
    };
    for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
    EXPECT_EQ(count, 2);
}

} // namespace
} // namespace quillet
