/*
 * Checks the string helpers that XML output relies on: escaping, name building, character classes,
 * identifiers, choice labels and quoted attribute values. The tests call free functions on literal
 * input and compare with literal results, so they need no document and share no state.
 */
#include "export/xhtml/XmlText.h"
#include "export/fields/QuestionFields.h"

#include <gtest/gtest.h>

namespace quillet::test {
namespace {

// References are counted by code point and not by UTF-16 unit: U+1D465 takes two units, yet gives
// the single reference 119909, its value in decimal.
TEST(XmlTextTest, EscapingWritesOneReferencePerCodePointTheFirstIncluded) {
    struct Case {
        const char16_t* text;
        const char* escaped;
    };
    const Case cases[] = {
        {u"a<b & \"c\"", "a&lt;b &amp; &quot;c&quot;"},
        {u"&amp;", "&amp;amp;"},
        {u"na\u00efve \u03c0", "na&#239;ve &#960;"},
        {u"\u00e9t\u00e9", "&#233;t&#233;"},
        {u"x\U0001D465", "x&#119909;"},
        {u"R&D <b> \u00e9 \u03c0", "R&amp;D &lt;b&gt; &#233; &#960;"},
    };
    for (const Case& c : cases) EXPECT_EQ(xmlEscape(c.text), c.escaped) << c.escaped;
    // 65533 is U+FFFD, the replacement character.
    EXPECT_EQ(xmlEscape(MString{u"\xd835"}), "&#65533;") << "a surrogate without its partner";
}

TEST(XmlTextTest, NamesReplaceWhatNoNameMayHold) {
    EXPECT_EQ(makeXmlName("2nd item"), "_nd_item");
    EXPECT_EQ(makeXmlName("Chapter-1.2"), "Chapter-1.2");
    // Each refused character gives one underscore: the colon becomes one, and the space, ampersand
    // and space become three.
    EXPECT_EQ(makeXmlName(u"\u00e9t\u00e9:A & B"), "&#233;t&#233;_A___B");
    EXPECT_EQ(makeXmlName(u"\u00b7x"), "_x") << "an extender may not begin a name";
}

TEST(XmlTextTest, CharacterClassesReachBeyondTheMainBlocks) {
    struct Case {
        char32_t unit;
        bool letter, nameChar;
    };
    const Case cases[] = {
        {0x0B95, true, true},   // a Tamil letter
        {0x0B96, false, false}, // in a gap between Tamil letters
        {0x1102, true, true},   // a Hangul jamo
        {0x0E87, true, true},   // a Lao letter
        {0x0A32, true, true},   // a Gurmukhi letter
        {0x0981, false, true},  // a Bengali combining sign
        {0x0F71, false, true},  // a Tibetan vowel sign
        {0x0BE7, false, true},  // a Tamil digit
        {0x3031, false, true},  // a kana repeat mark, an extender
        {0x00D7, false, false}, // the multiplication sign
    };
    for (const Case& c : cases) {
        // The cast is needed for the message, because C++20 deletes the output of char32_t to a
        // narrow stream.
        EXPECT_EQ(isXmlLetter(c.unit), c.letter) << std::hex << static_cast<int>(c.unit);
        EXPECT_EQ(isXmlNameChar(c.unit), c.nameChar) << std::hex << static_cast<int>(c.unit);
    }
    EXPECT_EQ(makeXmlName(u"கட்"), "&#2965;&#2975;&#3021;") << "a Tamil word with its virama";
}

TEST(XmlTextTest, UuidsAreUpperCaseHexadecimalAndNew) {
    const MString first = newUuidText(true);
    // A UUID has 32 hexadecimal digits; its four hyphens make the other form 36 long.
    EXPECT_EQ(first.length(), 32);
    EXPECT_EQ(first, first.uppered());
    EXPECT_NE(first, newUuidText(true));
    EXPECT_EQ(newUuidText(false).length(), 36);
}

TEST(XmlTextTest, ChoiceLabelsGoOnPastTheAlphabet) {
    // The labels follow letter (n - 1) % 26 and suffix (n - 1) / 26, with a suffix of 0 left out:
    // 53 gives A and 2, while 26 is plain Z.
    const std::pair<int, const char*> labels[] = {{0, ""}, {1, "A"}, {26, "Z"}, {27, "A1"}, {52, "Z1"}, {53, "A2"}};
    for (const auto& [number, label] : labels) EXPECT_EQ(choiceLabel(number), label) << number;
}

TEST(XmlTextTest, QuotedValuesFollowTheirEqualsSign) {
    EXPECT_EQ(quotedValueAfter(R"(<img SRC="a.gif" alt="x">)", 0), "a.gif");
    // A value whose closing quote never comes counts as no value.
    EXPECT_EQ(quotedValueAfter(R"(<img src="a.gif)", 0), "");
    EXPECT_EQ(quotedValueAfter("<br>", 0), "");
}

} // namespace
} // namespace quillet::test
