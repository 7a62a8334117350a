/*
 * Checks what is known about single characters before they are drawn: their widths, their classes
 * and the font that a style and a font record lead to. Measuring goes through a style walker
 * placed at the start of a shown document, while the text measured is passed in separately, so the
 * document supplies just the style. The font tests run several records through one document, some
 * of them repeatedly and in both orders, because a result must not depend on what was asked
 * before.
 */
#include "richtext/drawing/runs/Characters.h"

#include "platform/os/Fixed.h"
#include "platform/os/Unicode.h"
#include "richtext/drawing/StyleFont.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/layout/CharClass.h"
#include "support/RtView.h"

#include <ranges>

namespace quillet {
namespace {

using test::setStyleItem;

class CharactersTest : public test::RtViewFixture {
protected:
    /// The width of each unit of the text, in the style that `doc` starts with.
    static std::vector<double> widths(RtDocument& doc, std::u16string_view text, std::int32_t extra = 0,
                                      RtMeasureMode mode = RtMeasureMode::Layout) {
        RtStyleWalker walker = rtPrepareWalker(doc, 0);
        // One entry more than there are units, since a width is the distance between two
        // neighbouring positions. The start at 500 cancels out in the subtraction.
        std::vector<RtPosition> positions(text.size() + 1, rtToPosition(500));
        rtMeasureChars(doc, walker, text, extra, positions, {}, mode);
        std::vector<double> result;
        for (std::size_t i = 0; i < text.size(); ++i)
            result.push_back(static_cast<double>(positions[i + 1] - positions[i]) / kRtPositionUnit);
        return result;
    }
};

TEST_F(CharactersTest, JustificationGoesToTheSpacesOrToTheLetters) {
    RtDocument& doc = show(u"a b");
    using Widths = std::vector<double>;
    EXPECT_EQ(widths(doc, u"a a"), (Widths{6, 3, 6}));
    // The whole 10 goes to the one blank, 3 + 10. Spread over characters, the two letters get 5
    // each and the blank nothing. Where there is no blank, the extra is not handed out at all.
    EXPECT_EQ(widths(doc, u"a a", 10, RtMeasureMode::SpreadOverBlanks), (Widths{6, 13, 6}));
    EXPECT_EQ(widths(doc, u"a a", 10, RtMeasureMode::SpreadOverChars), (Widths{11, 3, 11}));
    EXPECT_EQ(widths(doc, u"aa", 10, RtMeasureMode::SpreadOverBlanks), (Widths{6, 6}));
    // Tabs and paragraph breaks have no width here, and 0x1F is as wide as a hyphen.
    EXPECT_EQ(widths(doc, u"\t\x1F\r"), (Widths{0, widths(doc, u"-")[0], 0}));
}

TEST_F(CharactersTest, OnlyTheCaseItemsChangeTheLettersShown) {
    // Reference widths from a text without any of the items, to compare with the styled ones.
    const double capital = widths(show(u"Mm"), u"M")[0];
    const double small = widths(show(u"Mm"), u"m")[0];
    const struct {
        RtStyleItem item;
        double first;
        double second;
    } cases[] = {
        {RtStyleItem::AllCaps, capital, capital},
        {RtStyleItem::AllLowerCase, small, small},
        {RtStyleItem::SmallCaps, capital, capital * 9 / 12},
        {RtStyleItem::Overline, capital, small},
    };
    for (const auto& [item, first, second] : cases) {
        RtDocument& doc = show(u"Mm");
        setStyleItem(doc, {0, 2}, item);
        EXPECT_NEAR(widths(doc, u"Mm")[0], first, 1e-4) << static_cast<int>(item);
        EXPECT_NEAR(widths(doc, u"Mm")[1], second, 1e-4) << static_cast<int>(item);
    }
}

TEST_F(CharactersTest, CharactersAnswerTheClassesAskedFor) {
    using namespace RtCharClass;
    constexpr std::uint32_t kWords = Blank | WordBreak | Punctuation | WordChar;
    // The answer holds just those classes that were asked for and apply. A space is asked about
    // Control and answers without it, and the sub-document character has neither of its two. A
    // straight quote counts as part of a word, a closing curly one as punctuation. The halves of a
    // surrogate pair are told apart by their own value.
    const struct {
        char16_t unit;
        std::uint32_t mask;
        std::uint32_t expected;
    } cases[] = {
        {u' ', kWords | Control, Blank | WordBreak | Punctuation},
        {u'\r', AnyBreak | Control | Blank, ParagraphBreak | Control | Blank},
        {u'\t', AnyBreak | Tab, Tab},
        {0x1F, kWords | OptionalHyphen, Blank | WordChar | OptionalHyphen},
        {kRtSubrefChar, Blank | Control, 0},
        {u'é', kWords | UpperCase, WordChar},
        {u'É', UpperCase | Digit, UpperCase},
        {u',', kWords, Punctuation},
        {u'.', kWords | DecimalPoint, Punctuation | DecimalPoint},
        {u'\'', kWords | AnyQuote, WordChar | StraightQuote | SingleQuote},
        {u'”', kWords | AnyQuote, Punctuation | RightQuote},
        {0xD835, AnyUnit, FirstUnit},
        {0xDC00, AnyUnit, LastUnit},
    };
    RtDocument& doc = show(u"x");
    RtStyleWalker walker = rtPrepareWalker(doc, 0);
    for (const auto& [unit, mask, expected] : cases)
        EXPECT_EQ(rtCharInfo(doc, walker, {&unit, 1}, 0, 0, mask), expected) << std::hex << int{unit};
}

TEST_F(CharactersTest, NestedTextShrinksWithItsDepth) {
    RtDocument& doc = show(u"");
    RtStyleInfo style{.pointSize = toFixed(24)};
    style.item(RtStyleItem::Nested) = kRtItemOn;
    // The size falls from 24 to 20 at depth 2 and to 18 at depth 5, while depths 0 and 1 keep it.
    // Depth 0 comes last, so that the relative size below is applied to the full 24 points and
    // gives 14.
    for (const auto& [depth, size] : {std::pair{1, 24}, {2, 20}, {5, 18}, {0, 24}}) {
        doc.subrefDepth = depth;
        EXPECT_EQ(rtNestedPointSize(doc, style), size);
    }
    style.item(RtStyleItem::RelativeSize) = 7;
    EXPECT_EQ(rtStyleFont(doc, style, doc.fonts[0]).size(), 14);
}

TEST_F(CharactersTest, AFontIsFoundByNameThenByAlternateNameAndNeverByAStoredNumber) {
    RtDocument& doc = show(u"");
    // The first record carries a family number that plays no part, since its name is found. The
    // last has an alternate that is not accepted, so it ends at Arial like a font with no
    // alternate.
    const std::pair<RtFontInfo, std::u16string_view> cases[] = {
        {{.name = u"Times", .fontFlags = RtFontFlag::DrawByName, .familyNumber = 3}, u"Times"},
        {{.name = u"Palatino Linotype"}, u"Quillet Regular"},
        {{.name = u"Gone", .altName = u"Courier"}, u"Courier"},
        {{.name = u"Gone", .altName = u"DUDU"}, u"Arial"},
    };
    for (const auto& [font, family] : cases)
        EXPECT_EQ(rtStyleFont(doc, {}, font).family(), gfx::findFontFamily(family));
}

TEST_F(CharactersTest, ResolvingARecordDependsOnItsTwoNamesAloneHoweverOftenItIsAsked) {
    RtDocument& doc = show(u"");
    // Flags that have nothing to do with finding the font, and so have to survive resolving.
    constexpr std::uint16_t kKept = RtFontFlag::NameTerminated | RtFontFlag::NotSaved;
    struct Case {
        RtFontInfo font;
        std::uint16_t flags;
        std::u16string_view family;
        bool byAltName;
    };
    // Some records start with outdated flags or numbers, which must not influence the result. A
    // font found by its own name wins over a valid alternate, and the family that was found goes
    // into one of two fields, depending on which name led to it.
    const Case cases[] = {
        {{.name = u"Times", .fontFlags = kKept | RtFontFlag::DrawByFamily, .drawFamily = 9},
         kKept | RtFontFlag::DrawByName,
         u"Times",
         false},
        {{.name = u"Gone", .altName = u"Courier", .familyNumber = 7}, RtFontFlag::ReportAltName, u"Courier", true},
        {{.name = u"Gone", .altName = u"Monaco"}, RtFontFlag::ReportAltName, u"Monaco", true},
        {{.name = u"Gone", .fontFlags = RtFontFlag::ReportAltName}, RtFontFlag::DrawByFamily, u"Arial", false},
        {{.name = u"Gone", .altName = u"DUDU Times"}, RtFontFlag::DrawByFamily, u"Arial", false},
        {{.name = u"Palatino", .altName = u"Times"}, RtFontFlag::DrawByName, u"Palatino", false},
    };
    const auto check = [&](const Case& c) {
        // Resolving writes into the record, so it works on a copy and the original stays available
        // for comparison.
        RtFontInfo font = c.font;
        rtResolveFont(doc, font);
        EXPECT_EQ(font.fontFlags, c.flags) << toUtf8(c.font.name) << " " << toUtf8(c.font.altName);
        EXPECT_EQ(c.byAltName ? font.drawFamily : font.familyNumber, gfx::findFontFamily(c.family));
        // The field that did not receive the family must still hold what the record came with.
        EXPECT_EQ(c.byAltName ? font.familyNumber : font.drawFamily,
                  c.byAltName ? c.font.familyNumber : c.font.drawFamily);
    };
    // Going forwards and then backwards puts each record after different neighbours, and the
    // second round asks for all of them again, so a remembered answer for the wrong record would
    // show.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) check(c);
        for (const Case& c : cases | std::views::reverse) check(c);
    }
}

TEST_F(CharactersTest, EachFaceOfARecordHasItsOwnFontAtTheSizeOfItsStyle) {
    RtDocument& doc = show(u"");
    const RtFontInfo font{.name = u"Times"};
    RtStyleInfo bold;
    bold.item(RtStyleItem::Bold) = kRtItemOn;
    bold.item(RtStyleItem::Condense) = kRtItemOn;
    bold.pointSize = toFixed(18);
    for (int round = 0; round < 2; ++round) {
        // The default style means 12 points and a plain face. Asking for the plain and the bold
        // font in turn, twice, shows that neither replaces the other although both come from one
        // record.
        const gfx::Font plain = rtStyleFont(doc, {}, font);
        const gfx::Font shown = rtStyleFont(doc, bold, font);
        EXPECT_EQ(plain.family(), gfx::findFontFamily(u"Times"));
        EXPECT_EQ(plain.size(), 12);
        EXPECT_EQ(plain.face(), gfx::kPlain);
        EXPECT_EQ(shown, plain.withFace(static_cast<gfx::Face>(gfx::kBold | gfx::kCondense)).withSize(18));
    }
}

} // namespace
} // namespace quillet
