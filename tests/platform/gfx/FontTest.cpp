#include "platform/gfx/Font.h"

#include "platform/gfx/ImagePort.h"
#include "platform/os/Unicode.h"
#include "support/Pixels.h"

#include <gmock/gmock.h>

namespace quillet::gfx {
namespace {

using testing::ElementsAre;

/// The characters of the symbol palettes and of the old symbol and equation fonts, beyond Latin-1 and plain Greek.
constexpr std::u16string_view kSymbols =
    u"ƒϑϒϕϖ–—―•…′″⁄⁰⁴⁵⁶⁷⁸⁹⁺⁻₀₁₂₃₄₅₆₇₈₉€ℐℑℒℓ℘ℛℜℝ™ℯℵ←↑→↓↔↕↖↗↘↙↵⇌⇐⇑⇒⇓⇔⇕∀∂∃∅∇∈∉∍∏∐∑−∓∖∗∘∙√∝∞∠∣∥∧∨∩∪∫∴∼≅≈≐≠≡≢≤≥≮≯≰≱"
    u"⊂⊃⊄⊅⊆⊇⊈⊉⊕⊗⊘⊙⊥⋀⋄⋅⌠⌡⎛⎜⎝⎞⎟⎠⎡⎢⎣⎤⎥⎦⎧⎨⎩⎪⎫⎬⎭⎮⎯□▭▱△○●♠♣♥♦✓⤡⤢⦜⨉⫽\u3008\u3009\uF8E5\uF8E6\uF8FF"
    u"\uE001\uE002\uE003\uE004\uE005\uE006\uE007\uE008\uE009ΑΩαως";

TEST(FontTest, EveryAliasIsAFamilyThatKeepsItsName) {
    for (const std::u16string_view name : {u"Palatino",
                                           u"Book Antiqua",
                                           u"Quillet Regular",
                                           u"Quillet",
                                           u"Arial",
                                           u"Helvetica",
                                           u"Geneva",
                                           u"Lucida Grande",
                                           u"Chicago",
                                           u"System",
                                           u"Times",
                                           u"Times New Roman",
                                           u"New York",
                                           u"Courier",
                                           u"Monaco",
                                           u"Symbol",
                                           u"Bookman",
                                           u"Avant Garde",
                                           u"New Century Schoolbook",
                                           u"Zapf Chancery",
                                           u"Zapf Dingbats"}) {
        EXPECT_EQ(toUtf8(fontFamilyName(findFontFamily(name))), toUtf8(name));
        EXPECT_EQ(Font(name, 12).isFixedPitch(), name == u"Courier" || name == u"Monaco") << toUtf8(name);
    }
    EXPECT_EQ(findFontFamily(u"pALATINO"), findFontFamily(u"Palatino"));
    EXPECT_EQ(findFontFamily(u"No Such Family"), kNoFontFamily);
}

TEST(FontTest, AdvancesAreThePublishedDesignWidthsAtEverySize) {
    // In thousandths of an em: H 832, a 500, m 883; in bold H 833, a 500, m 889.
    EXPECT_NEAR(Font(u"Palatino", 1000).exactWidth(u"Ham"), 2215, 1e-6);
    EXPECT_NEAR(Font(u"Palatino", 7).exactWidth(u"Ham"), 2.215 * 7, 1e-6);
    EXPECT_NEAR(Font(u"Palatino", 1000, kBold).exactWidth(u"Ham"), 2222, 1e-6);
}

TEST(FontTest, OnlyPositionsAreRoundedAndEveryUnitHasOne) {
    const Font mono{u"Courier", 11}; // 6.6 points a character
    std::vector<std::int32_t> positions(6);
    mono.measure(u"ab\r c", positions, {.perCharacter = 1, .perSpace = 10}, 100);
    EXPECT_THAT(positions, ElementsAre(100, 108, 115, 115, 132, 139));

    positions.resize(3);
    mono.measure(u"\U0001D400", positions);
    EXPECT_EQ(positions[1], 0);
    EXPECT_GT(positions[2], 0);
}

TEST(FontTest, FallbacksAreTriedInOrder) {
    const FontFamily chancery = findFontFamily(u"Zapf Chancery");
    for (const auto& order : {std::array{findFontFamily(u"Monaco"), findFontFamily(u"Symbol")},
                              std::array{findFontFamily(u"Symbol"), findFontFamily(u"Monaco")}}) {
        EXPECT_EQ(Font(chancery, 100, kPlain, order).exactWidth(u"⊂"), Font(order[0], 100).exactWidth(u"⊂"));
    }
}

TEST(FontTest, EverySymbolShowsAGlyph) {
    for (const Face face : {kPlain, Face{kBold | kItalic}}) {
        const Font font{u"Palatino", 20, face};
        for (const char16_t symbol : kSymbols) {
            ImagePort port{{60, 60}};
            port.setFont(font);
            port.drawText({15, 40}, {&symbol, 1});
            EXPECT_TRUE(font.hasGlyph(symbol)) << std::hex << int{symbol};
            EXPECT_NE(port.image(), Image(port.size())) << std::hex << int{symbol};
        }
    }
    EXPECT_FALSE(Font(u"Palatino", 12).hasGlyph(0x10FFF0));
}

TEST(FontTest, ACharacterThatNoFontHasShowsAsABoxInEveryFamily) {
    // Some families, the one that "Symbol" stands for among them, draw nothing for a missing glyph.
    for (const std::u16string_view family : {u"Geneva", u"Symbol", u"Palatino", u"Monaco"}) {
        const Font font{family, 20};
        ImagePort port{{40, 40}};
        port.setFont(font);
        port.drawText({10, 30}, u"\uF080");
        EXPECT_TRUE(font.lacksGlyph(0xF080)) << toUtf8(family);
        EXPECT_FALSE(font.lacksGlyph(U'A')) << toUtf8(family);
        EXPECT_NE(port.image(), Image(port.size())) << toUtf8(family);
    }
}

/// The pieces drawn one after another on a line, within text that reads left to right unless `rightToLeft`.
Image drawn(std::initializer_list<std::u16string_view> pieces, bool rightToLeft = false) {
    ImagePort port{{160, 20}, 2};
    port.setFont({u"Times", 11});
    port.setRightToLeft(rightToLeft);
    port.moveTo({2, 14});
    for (const std::u16string_view piece : pieces) port.drawText(piece);
    return port.image();
}

TEST(FontTest, TextDrawnInPiecesStandsWhereItWouldWhole) {
    EXPECT_TRUE(test::sameImage(drawn({u"il", u"li", u"mit", u"able"}), drawn({u"illimitable"})));
}

TEST(FontTest, RightToLeftWordsReadFromTheRightAndArabicLettersJoin) {
    struct Case {
        std::u16string_view whole;
        std::initializer_list<std::u16string_view> shown; ///< one character or cluster at a time, left to right
        bool withinRightToLeft = false;
    };
    const Case cases[] = {
        {u"שלום", {u"ם", u"ו", u"ל", u"ש"}},
        {u"ab שלום cd", {u"ab ", u"ם", u"ו", u"ל", u"ש", u" cd"}},
        {u"אב 12", {u"12", u" ", u"ב", u"א"}},
        {u"אב (ג) ד", {u"ד", u" ", u"(", u"ג", u")", u" ", u"ב", u"א"}},
        {u"א\u05B8ב", {u"ב", u"א\u05B8"}},
        // Arabic letters join: initial, medial and final forms, and lam with alef as one ligature.
        {u"سلام", {u"\uFEE1", u"\uFEFC", u"\uFEB3"}},
        {u"بيت", {u"\uFE96", u"\uFEF4", u"\uFE91"}},
        {u"دار", {u"\uFEAD", u"\uFE8D", u"\uFEA9"}},
        // Within text read right to left, a run reads from the right as a whole: blanks and a bracket alone too, and
        // only Latin letters from the left.
        {u"אב ", {u" ", u"ב", u"א"}, true},
        {u"(", {u")"}, true},
        {u"ab אב", {u"ב", u"א", u" ", u"ab"}, true},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(test::sameImage(drawn({c.whole}, c.withinRightToLeft), drawn(c.shown))) << &c - cases;
}

} // namespace
} // namespace quillet::gfx
