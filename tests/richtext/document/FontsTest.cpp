/*
 * Checks the measures that styles get from their fonts, which font typed text takes on, and how
 * fonts are substituted and named in exports. The document tests run with real fonts, since their
 * numbers come from actual font metrics. The last two tests work on font records alone. Line
 * heights are compared through ascent, descent and leading, which the engine fills into a style
 * record.
 */
#include "richtext/document/Fonts.h"
#include "platform/os/Fixed.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/TextStyles.h"
#include "richtext/selection/Selection.h"
#include "support/RtFixture.h"

#include <functional>
#include <gmock/gmock.h>
#include <tuple>

namespace quillet::test {
namespace {

using testing::ElementsAre;

// The engine is a base class, so it is set up with real fonts before the document member is made,
// and taken down after it.
class FontsTest : public testing::Test, public RtEngine {
protected:
    FontsTest() : RtEngine(Fonts::Real) {}

    // Works on its own copy of the style, sets the size and lets the engine fill in the measures
    // for the document's first font.
    RtStyleInfo measured(RtStyleInfo style, std::int32_t points) {
        style.pointSize = toFixed(points);
        rtDefaultStyleMetrics(*doc, style, doc->fonts[0]);
        return style;
    }

    RtDocumentPtr doc = makeDocument();
};

TEST_F(FontsTest, PalatinoHasFixedLineHeightsUpTo24Points) {
    for (const auto& [points, ascent, descent] :
         {std::tuple{9, 9, 2}, {12, 12, 3}, {13, 13, 4}, {20, 20, 6}, {21, 20, 6}, {24, 23, 7}}) {
        // The steps are uneven: 21 points has the same ascent and descent as 20. At 60, beyond the
        // fixed sizes, the descent need only be larger than at 24.
        EXPECT_EQ(measured({}, points).ascent, ascent);
        EXPECT_EQ(measured({}, points).descent, descent);
    }
    EXPECT_GT(measured({}, 60).descent, 7);
}

TEST_F(FontsTest, ShiftsAndDoubleUnderlinesGetRoom) {
    RtStyleInfo style;
    style.shiftInPercent = 1;
    style.item(RtStyleItem::Superscript) = 40;
    style.item(RtStyleItem::Subscript) = 50;
    style.item(RtStyleItem::DoubleUnderline) = kRtItemOn;
    style = measured(style, 12);
    // Without shifts, 12 points has an ascent of 12 and a descent of 3. Raising by 40 adds 6
    // above, lowering by 50 adds 10 below, and the double underline puts 2 more into the leading.
    EXPECT_EQ(style.ascent, 12 + 6);
    EXPECT_EQ(style.descent, 3 + 10);
    EXPECT_EQ(style.leading, measured({}, 12).leading + 2);
}

TEST_F(FontsTest, AStyleIsMeasuredAfreshWhenAnythingThatItsMeasuresDependOnDiffers) {
    // The fields that measuring fills in, gathered so that two results compare as a whole and a
    // difference in any one of them is enough.
    const auto measures = [](const RtStyleInfo& style) {
        return std::tuple{style.faceBits, style.ascent, style.descent, style.leading, style.overhang, style.styleFlags};
    };
    // A font with a leading of its own, a size that shows it, and items that the measures make room for.
    RtStyleInfo first{.pointSize = toFixed(48)};
    first.item(RtStyleItem::Nested) = kRtItemOn;
    first.item(RtStyleItem::DoubleUnderline) = kRtItemOn;
    first.item(RtStyleItem::Superscript) = 40;
    const RtFontInfo arial{.name = u"Arial"};
    const auto measure = [&](RtDocument& in, RtStyleInfo style, const RtFontInfo& font) {
        rtDefaultStyleMetrics(in, style, font);
        return measures(style);
    };
    const auto measuredFirst = measure(*doc, first, arial);

    // Each differs from the first in one thing alone, and is measured after it.
    struct Change {
        const char* what;
        std::function<void(RtStyleInfo&, RtFontInfo&, RtDocument&)> make;
    };
    const Change changes[] = {
        {"size", [](RtStyleInfo& style, RtFontInfo&, RtDocument&) { style.pointSize = toFixed(24); }},
        {"face", [](RtStyleInfo& style, RtFontInfo&, RtDocument&) { style.item(RtStyleItem::Italic) = kRtItemOn; }},
        {"shift in percent", [](RtStyleInfo& style, RtFontInfo&, RtDocument&) { style.shiftInPercent = 1; }},
        {"font", [](RtStyleInfo&, RtFontInfo& font, RtDocument&) { font.name = u"Palatino"; }},
        {"script", [](RtStyleInfo&, RtFontInfo& font, RtDocument&) { font.scriptCode = 1; }},
        {"depth", [](RtStyleInfo&, RtFontInfo&, RtDocument& in) { in.subrefDepth = 2; }},
        {"no leading", [](RtStyleInfo&, RtFontInfo&, RtDocument& in) { in.attributes |= RtAttr::NoLeading; }},
        {"no wrap", [](RtStyleInfo&, RtFontInfo&, RtDocument& in) { in.attributes |= RtAttr::NoWrap; }},
    };
    for (const auto& [what, make] : changes) {
        RtStyleInfo style = first;
        RtFontInfo font = arial;
        // Some changes touch the document, so each case gets a new one and the first document
        // keeps its settings for the last check.
        const RtDocumentPtr other = makeDocument();
        make(style, font, *other);
        EXPECT_NE(measure(*other, style, font), measuredFirst) << what;
        // The depth was set by hand without entering a sub-document, so it is put back before the
        // document goes.
        other->subrefDepth = 0;
    }
    // Measured again after all the variants, the first style must give its first result, not one
    // left over from another.
    EXPECT_EQ(measure(*doc, first, arial), measuredFirst);
}

TEST_F(FontsTest, TypingAfterSymbolsGoesOnInTheTextFontBeforeThem) {
    const auto setFont = [&](RtRange range, const char16_t* name) {
        rtSetFontInfo(*doc, range, {.name = name}, {RtFontField::Name});
    };
    const auto fontTypedAt = [&](RtOffset offset) {
        rtSetSelection(*doc, offset, offset);
        rtInsertText(*doc, u"x");
        return rtGetFontRecord(*doc, rtGetStyleAtOffset(*doc, offset).fontIndex).name;
    };
    // After the three calls below, S at 0, 3 and 4 is in the symbol font, the a's are in Arial and
    // the b's in Courier. The order counts, as the Arial call overrides part of the first range.
    rtInsertText(*doc, u"SaaSSbb");
    setFont({0, 5}, u"Quillet Regular");
    setFont({1, 3}, u"Arial");
    setFont({5, 7}, u"Courier");
    // The symbols at 4 and 3 are passed over until the a at 2 gives Arial; the Courier that
    // follows plays no part. Offset 1 has just a symbol before it, so the default Palatino is
    // used. Typing at 5 first leaves offset 1 where it was.
    EXPECT_EQ(fontTypedAt(5), u"Arial");
    EXPECT_EQ(fontTypedAt(1), u"Palatino");
}

TEST(FontRulesTest, TheEquationFontIsNeverASubstitute) {
    EXPECT_TRUE(rtFontAvailable({.name = u"Nowhere", .altName = u"Arial"}, RtFontName::Alternate));
    // The alternate name normally makes a missing font available, as with Arial above, but this
    // one is turned down.
    EXPECT_FALSE(rtFontAvailable({.name = u"Nowhere", .altName = u"dudu1"}, RtFontName::Alternate));
    EXPECT_FALSE(rtFontAvailable({.name = u"Nowhere"}, RtFontName::Name));
}

TEST(FontRulesTest, ExportsWriteTheSymbolFontAsPalatino) {
    const RtFontInfo fonts[] = {{.name = u"Quillet Regular"}, {.name = u"A;\\{é"}, {.name = u"quillet"}};
    const RtRtfFontTable table = rtWriteRtfFontTable(fonts, [](const RtFontInfo&) { return std::string_view{"fnil"}; });
    EXPECT_EQ(table.group, R"({\fonttbl{\f0\fnil \fcharset1 Palatino;}{\f1\fnil \fcharset1 A\'3b\'5c\'7b\'e9;}})");
    EXPECT_THAT(table.numbers, ElementsAre(0, 1, 0));

    const RtFontInfo htmlFonts[] = {{.name = u"Quillet"}, {.name = u"palatino"}};
    EXPECT_TRUE(rtIsDefaultHtmlFont(htmlFonts, 0, true));
    EXPECT_TRUE(rtIsDefaultHtmlFont(htmlFonts, 1, false));
    // The same font is the default or not depending on the last argument, and the lower-case p
    // doesn't prevent the match.
    EXPECT_FALSE(rtIsDefaultHtmlFont(htmlFonts, 1, true));
}

} // namespace
} // namespace quillet::test
