/*
 * Changes character styles, fonts and sizes over ranges, at a caret and over a selection, then
 * checks the runs, the shared style records and their use counts. Text is divided into runs, each
 * pointing at a record in the document's style table, and equal styles share a record. Masks
 * choose what a change writes and report what a query found. Later tests cover the range list that
 * a selection gives and the walker that follows styles, paragraphs and links together.
 */
#include "richtext/format/TextStyles.h"

#include "platform/os/Fixed.h"
#include "richtext/drawing/StyleFont.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/RangeList.h"
#include "richtext/format/Runs.h"
#include "richtext/format/StyleSheets.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/selection/Links.h"
#include "richtext/selection/Selection.h"
#include "support/RtFixture.h"

#include <algorithm>
#include <limits>
#include <random>

namespace quillet::test {
namespace {

using enum RtStyleItem;
using TextStylesTest = RtFixture;

// Without a range the change goes to the selection, or to the pending style when that is a caret.
void setSize(RtDocument& doc, std::optional<RtRange> range, int points) {
    rtSetStyleInfo(doc, range, {.pointSize = toFixed(points)}, RtStyleMask::of(RtStyleField::PointSize));
}

// The table keeps slots that are free for reuse, so its length alone doesn't tell how many styles
// are in use.
std::ptrdiff_t stylesInUse(const RtDocument& doc) {
    return std::ranges::count(doc.styles, false, &RtStyleInfo::isFree);
}

// Keeps a plain array with the expected item bits of every character beside the document. After
// each random change, run borders, styles and use counts are worked out again from that array and
// compared. The fixed seed gives the same sequence each time, so a failing step can be repeated.
TEST_F(TextStylesTest, RandomChangesKeepRunsMinimalAndUseCountsExact) {
    constexpr RtOffset kLength = 60;
    const auto doc = makeDocument(std::u16string(kLength, u'x'));
    // The single run of the new text accounts for one use of the first record; any others belong
    // to other holders and must stay constant.
    const std::int32_t ownUsesOfFirst = doc->styles[0].useCount - 1;
    std::vector<std::uint32_t> model(kLength);
    std::mt19937 random(7);

    for (int step = 0; step < 400; ++step) {
        // The list form of minmax returns values, not references to the temporaries. Both ends are
        // inclusive here, from 0 to 59, hence the end + 1 below.
        const auto [begin, end] = std::minmax({RtOffset(random() % kLength), RtOffset(random() % kLength)});
        const RtStyleItem item = std::array{Bold, Italic, SmallCaps}[random() % 3];
        const bool on = random() % 2 != 0;
        setStyleItem(*doc, {begin, end + 1}, item, on);
        for (RtOffset i = begin; i <= end; ++i) rtSetFlag(model[i], rtItemBit(item), on);

        std::vector<std::int32_t> uses(doc->styles.size());
        uses[0] = ownUsesOfFirst;
        for (RtOffset i = 0; i < kLength; ++i) {
            const RtStyleInfo& style = rtGetStyleAtOffset(*doc, i);
            ASSERT_EQ(rtStyleItemsToBits(style), model[i]) << "step " << step << ", offset " << i;
            const bool startsRun = rtGetStyleRun(*doc, i).offset == i;
            // A run may start only where the items differ from those of the character before, so
            // neighbours of equal style must have been joined.
            ASSERT_EQ(startsRun, i == 0 || model[i] != model[i - 1]);
            uses[rtGetStyleRun(*doc, i).index] += startsRun;
            // A run with small capitals also holds one use of the smaller style that goes with it.
            if (style.has(SmallCaps)) uses[style.smallCapsStyle] += startsRun;
        }
        // A count below zero is taken as no use, which lets free records pass.
        for (std::int32_t i = 0; i < doc->styles.count(); ++i) ASSERT_EQ(std::max(doc->styles[i].useCount, 0), uses[i]);
    }
    // Three items give eight combinations, and the four with small capitals need a smaller style
    // each: twelve records in all, with a little room to spare.
    EXPECT_LE(doc->styles.count(), 16) << "free slots are taken again";
}

TEST_F(TextStylesTest, EveryItemThatIsNotZeroGivesItsOwnStyleBit) {
    // Items hold amounts too: any bit of them, the sign's included, turns the item on.
    constexpr std::int16_t kValues[] = {1, -1, 0x0100, std::numeric_limits<std::int16_t>::min(), 0x7FFF};
    for (std::size_t k = 0; k < kRtStyleItemCount; ++k) {
        for (const std::int16_t value : kValues) {
            RtStyleInfo style;
            // One item is set at a time. 0x0100 has an empty low byte and the smallest value has
            // only its sign bit, so testing the low byte or for positive amounts would miss them.
            style.styleItems[k] = value;
            EXPECT_EQ(rtStyleItemsToBits(style), std::uint32_t{1} << k) << "item " << k << ", value " << value;
        }
    }
    RtStyleInfo all;
    all.styleItems.fill(-1);
    EXPECT_EQ(rtStyleItemsToBits(all), ~std::uint32_t{0});
    EXPECT_EQ(rtStyleItemsToBits(RtStyleInfo{}), 0u);
}

TEST_F(TextStylesTest, TheMaskTellsWhatIsUniformOrWhatMatchesSomewhere) {
    const auto doc = makeDocument(u"small large");
    setStyleItem(*doc, {0, 11}, Bold);
    setSize(*doc, RtRange{6, 11}, 20);

    // The range crosses from 10 to 20 points at offset 6. The value reported is the one at its
    // start, and the cleared size bit says that it doesn't hold throughout.
    const RtRangeStyle whole = rtGetStyleInfo(*doc, RtRange{2, 9});
    EXPECT_EQ(whole.begin, 2);
    EXPECT_EQ(whole.value.pointSize, toFixed(10));
    EXPECT_FALSE(whole.mask.has(RtStyleField::PointSize));
    EXPECT_TRUE(whole.mask.has(Bold));
    EXPECT_EQ(rtGetStyleInfo(*doc, RtRange{0, 6}).mask, RtStyleMask::all());

    const RtStyleInfo large{.pointSize = toFixed(20)};
    // In a comparison a bit means that some run matches. "large" matches the size, but the
    // searched style isn't bold and the whole text is.
    EXPECT_TRUE(rtCompareStyleInfo(*doc, RtRange{2, 9}, large).has(RtStyleField::PointSize));
    EXPECT_FALSE(rtCompareStyleInfo(*doc, RtRange{2, 9}, large).has(Bold));
    EXPECT_EQ(rtFindStyle(*doc, 0, large, RtStyleMask::of(RtStyleField::PointSize)), (RtRange{6, 11}));
    // The search starts at 3, yet the result goes back to 0 and runs across the size change,
    // because both runs satisfy the condition.
    EXPECT_EQ(rtFindStyle(*doc, 3, [](const RtStyleInfo& style) { return style.has(Bold); }), (RtRange{0, 11}));
    EXPECT_EQ(rtFindStyle(*doc, 0, large, RtStyleMask::of(Bold)), std::nullopt);
}

TEST_F(TextStylesTest, OnlyARealChangeIsCounted) {
    const auto doc = makeDocument(u"abc");
    // The text already has 10 points, so nothing changes and nothing is counted.
    setSize(*doc, RtRange{0, 3}, 10);
    EXPECT_EQ(doc->changeCount, 0);
    setSize(*doc, RtRange{0, 2}, 14);
    EXPECT_EQ(doc->changeCount, 1);
}

TEST_F(TextStylesTest, FontsChangeOnlyThroughTheFontOperationsAndAreStoredOnce) {
    const auto doc = makeDocument(u"one two three");
    const RtFontInfo arial{.name = u"Arial"};
    rtSetFontInfo(*doc, RtRange{0, 3}, arial, {RtFontField::Name});
    rtSetStyleAndFont(*doc, RtRange{8, 13}, {.pointSize = toFixed(18)}, RtStyleMask::of(RtStyleField::PointSize), arial,
                      {RtFontField::Name});
    // A font index in a plain style change must be ignored; if it were taken, "one" and "three"
    // would fall back to font 0.
    rtSetStyleInfo(*doc, RtRange{0, 13}, {.fontIndex = 0}, RtStyleMask::of(RtStyleField::FontIndex));

    // The initial font and Arial, which two calls asked for but which is stored once.
    EXPECT_EQ(doc->fonts.count(), 2);
    EXPECT_TRUE(rtGetFontInfo(*doc, RtRange{9, 10}).value.name == u"Arial");
    EXPECT_EQ(rtGetStyleAtOffset(*doc, 9).pointSize, toFixed(18));
    EXPECT_TRUE(rtGetFontInfo(*doc, RtRange{0, 3}).mask.has(RtFontField::Name));
    // The range adds " t", still in the first font, so the name is no longer uniform.
    EXPECT_FALSE(rtGetFontInfo(*doc, RtRange{0, 5}).mask.has(RtFontField::Name));
}

TEST_F(TextStylesTest, AtACaretOnlyWhatIsTypedNextChanges) {
    const auto doc = makeDocument(u"ab");
    setSize(*doc, std::nullopt, 20);
    EXPECT_EQ(rtGetStyleAtOffset(*doc, 1).pointSize, toFixed(10));

    // A change elsewhere cleans up and adds records; the pending style has to survive both.
    setStyleItem(*doc, {0, 1}, Bold);
    setStyleItem(*doc, {0, 1}, Italic);
    // The letter lands at offset 2, after the text, and takes the pending 20 points but not the
    // bold given to the first character.
    rtInsertText(*doc, u"c");
    EXPECT_EQ(rtGetStyleAtOffset(*doc, 2).pointSize, toFixed(20));
    EXPECT_FALSE(rtGetStyleAtOffset(*doc, 2).has(Bold));

    // An empty document has no text to protect, so its own style takes the size at once.
    const auto empty = makeDocument();
    setSize(*empty, std::nullopt, 20);
    EXPECT_EQ(rtGetStyleAtOffset(*empty, 0).pointSize, toFixed(20));
}

TEST_F(TextStylesTest, SmallCapitalsBringASmallerStyleThatGoesWithThem) {
    const auto doc = makeDocument(u"Small Caps");
    setSize(*doc, RtRange{0, 10}, 12);
    const auto before = stylesInUse(*doc);

    setStyleItem(*doc, {0, 5}, SmallCaps);
    const RtStyleInfo& companion = doc->styles[rtGetStyleAtOffset(*doc, 0).smallCapsStyle];
    // Small capitals are three quarters of the size here: 12 points give 9. The smaller style has
    // the item off, or it would need a smaller style in turn.
    EXPECT_EQ(companion.pointSize, toFixed(9));
    EXPECT_FALSE(companion.has(SmallCaps));

    setStyleItem(*doc, {0, 5}, SmallCaps, false);
    // The smaller style has to be released along with the item that brought it.
    EXPECT_EQ(stylesInUse(*doc), before);
}

TEST_F(TextStylesTest, ASelectedWordIsFormattedWithoutItsTrailingBlanks) {
    const auto doc = makeDocument(u"one   two");
    rtSetSelection(*doc, 0, 6);
    // The two flags mark the selection as made by whole words; they are set by hand because
    // rtSetSelection is given offsets only.
    doc->selection[1].pointFlags |= RtPointFlag::Unit;
    doc->selection[0].pointFlags |= RtPointFlag::UnitDrag;
    EXPECT_EQ(rtGetRangeList(*doc, std::nullopt), (RtRangeList{{0, 6}}));

    setSize(*doc, std::nullopt, 20);
    // The selection still reports 0 to 6, but the size stops after "one", so the blanks form a run
    // that starts at 3.
    EXPECT_EQ(rtGetStyleRun(*doc, 5).offset, 3);
}

TEST(RangeListTest, SortingMakesRangesAscendingAndDisjoint) {
    // The reversed range becomes 20 to 30 and swallows 22 to 25. The one from 5 to 15 loses its
    // overlap and starts at 10; ranges that merely touch stay separate.
    RtRangeList ranges{{30, 20}, {0, 10}, {5, 15}, {22, 25}};
    rtSortRanges(ranges);
    EXPECT_EQ(ranges, (RtRangeList{{0, 10}, {10, 15}, {20, 30}}));
}

TEST_F(TextStylesTest, AWalkerFollowsStylesParagraphsAndLinksInBothDirections) {
    const auto doc = makeDocument(u"plain bold\rlinked end");
    setStyleItem(*doc, {6, 10}, Bold);
    setLeftIndent(*doc, {11, 12}, 30);
    const auto sheet = static_cast<std::int16_t>(rtNewStyleSheet(*doc, doc->styles[0]));
    rtNewLink(*doc, {.range = RtRange{11, 17}, .normalStyle = sheet});

    RtStyleWalker walker = rtPrepareWalker(*doc, 0, true);
    // The offsets jump forwards and backwards over the borders at 6, 10, 11 and 17, and include
    // 21, the end of the text.
    for (const RtOffset offset : {5, 6, 9, 11, 16, 17, 21, 12, 10, 0, 20, 7}) {
        rtWalkerSetOffset(walker, offset);
        EXPECT_EQ(walker.style->has(Bold), offset >= 6 && offset < 10) << offset;
        EXPECT_EQ(walker.paragraph->leftIndent, offset >= 11 ? 30 : 0) << offset;
        EXPECT_EQ(walker.effectiveMark, offset >= 11 && offset < 17 ? sheet : 0) << offset;
    }

    // From offset 7 the next style run begins at 10. It reaches to the end of the text, so there
    // is no further one: paragraph and link borders don't count as runs here.
    EXPECT_TRUE(rtWalkerNextRun(walker));
    EXPECT_EQ(walker.position, 10);
    EXPECT_FALSE(rtWalkerNextRun(walker));
    rtWalkerMove(walker, -100);
    EXPECT_EQ(walker.position, 0);

    // The bold run over offset 7 now points outside the table, and the walker has to fall back on
    // the first style.
    doc->styleRuns[1].index = 999;
    EXPECT_EQ(rtPrepareWalker(*doc, 7).style, &doc->styles[0]);
}

} // namespace
} // namespace quillet::test
