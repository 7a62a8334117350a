/*
 * Drives sub-documents, texts in boxes that stand as a single character in the text around them,
 * through insertion, layout, entering, styling and copying. The document has one current text:
 * entering a sub-document makes its text current, and offsets given to editing calls then count
 * within it. A new sub-document goes in at the caret, and entering it puts the caret at its start,
 * so entering several in a row nests them, with the anchor of the inner one ahead of its parent's
 * own letters. Layout fills in boxes and line records, so the tests lay out before they read a
 * rectangle.
 */
#include "richtext/subdoc/Subrefs.h"

#include "platform/os/Fixed.h"
#include "richtext/control/EmbedRecord.h"
#include "richtext/control/messages/Subdocuments.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Settings.h"
#include "richtext/drawing/StyleFont.h"
#include "richtext/editing/CopyPaste.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/StyleSheets.h"
#include "richtext/format/TextStyles.h"
#include "richtext/layout/Measure.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/SubrefLayout.h"
#include "richtext/subdoc/SubrefStack.h"
#include "support/RtFixture.h"

#include <algorithm>

namespace quillet::test {
namespace {

class SubrefsTest : public RtFixture {
protected:
    /// Inserts a sub-document at the insertion point, and enters it when `select` is set.
    RtSubref& insert(std::u16string_view text, const RtSubrefBox& box = {}, bool select = false) {
        RtSubrefPtr subref = rtNewSubref();
        // Sets the box settings alone; the item's other members keep what rtNewSubref gave them.
        // This has to come before the insertion, which takes over the pointer.
        static_cast<RtSubrefBox&>(subref->item()) = box;
        return rtInsertSubref(*doc, std::move(subref), kRtSelection, select, {text});
    }
    // The next insertion lands inside the sub-document just entered, so repeated calls build a
    // chain.
    RtSubref& insertAndEnter(std::u16string_view text, const RtSubrefBox& box = {}) { return insert(text, box, true); }

    // Null stands for the root text. The text must have been laid out, since its first line and
    // piece are taken without checking that they exist.
    const RtLineRecord& firstPieceOf(RtSubref* subref) {
        return rtTextOf(*doc, subref).textBlocks.front().lines.front();
    }
    std::int32_t baselineOf(RtSubref* subref) {
        return firstPieceOf(subref).rect.bottom - firstPieceOf(subref).descent;
    }
    // Asking for the height is what brings the layout up to date, so callers may ignore the
    // number.
    std::int32_t layOut() { return rtGetDocHeight(*doc); }

    RtDocumentPtr doc = makeDocument(u"x=");
};

TEST_F(SubrefsTest, TypingThreeDeepGrowsEveryBoxOnACommonBaseline) {
    const RtSubrefBox padded{.insetLeft = 1, .insetRight = 1, .insetTop = 2, .insetBottom = 3};
    // A braced list is evaluated from left to right, so "a" is entered first and is the outermost,
    // with "c" the innermost.
    const std::array levels{&insertAndEnter(u"a", padded), &insertAndEnter(u"b", padded),
                            &insertAndEnter(u"c", padded)};
    EXPECT_EQ(layOut(), kLineHeight + 3 * 5);
    // The box starts after "x=", two characters of 10. A level adds a character of 10 and insets
    // of 1 + 1 to the width, which makes 36, and insets of 2 + 3 to the height, which makes 12 +
    // 15 = 27.
    EXPECT_EQ(levels[0]->item().box, (RtRect{20, 0, 20 + 3 * 12, kLineHeight + 3 * 5}));

    rtInsertText(*doc, u"12", kRtSelection, RtInsertMode::Flushed);
    // Without a range the size applies to what is typed next. At twice the size "3" is as wide as
    // two characters, and its line grows from 12 to 24.
    rtSetStyleInfo(*doc, std::nullopt, {.pointSize = toFixed(20)}, RtStyleMask::of(RtStyleField::PointSize));
    rtInsertText(*doc, u"3", kRtSelection, RtInsertMode::Flushed);
    EXPECT_EQ(layOut(), 2 * kLineHeight + 3 * 5);

    EXPECT_EQ(doc->currentSubref, levels[2]);
    // The count covers the boxes from this level inwards, itself included: "a" is 40 + 3 * 12 = 76
    // wide and "c" is 40 + 12 = 52.
    for (std::int32_t enclosed = 3; RtSubref * level : levels) {
        EXPECT_EQ(level->item().box.size(),
                  (gfx::Size{4 * kCharWidth + enclosed * 12, 2 * kLineHeight + enclosed * 5}));
        EXPECT_TRUE(!level->parent || level->parent->item().box.contains(level->item().box));
        EXPECT_EQ(baselineOf(level), baselineOf(nullptr));
        --enclosed;
    }
}

TEST_F(SubrefsTest, BoxesStandOnTheBaselineAsTheirFlagsSay) {
    using namespace RtSubrefFlag;
    const struct {
        std::u16string_view text;
        RtSubrefBox box;
        std::int32_t width, ascent, descent;
    } cases[] = {
        {u"", {.defaultExtent = 8, .insetLeft = 2, .insetRight = 1}, 11, 9, 3},
        {u"a\rbcd", {}, 30, 21, 3},
        {u"a\rb", {.itemFlags = CenterVertically}, 10, 13, 11},
        {u"a\rb", {.itemFlags = CenterLowered | 2}, 10, 11, 13},
        {u"a\rb\rc", {.itemFlags = BaselineOfLine | 2}, 10, 21, 15},
        {u"a\rb\rc", {.itemFlags = BottomOfLine | 1}, 10, 12, 24},
    };
    for (const auto& each : cases) {
        doc = makeDocument(u"x=");
        const RtSubrefItem& item = insert(each.text, each.box).item();
        layOut();
        // A tall box pushes the baseline of its line down, so the baseline is read after layout
        // and the box is measured from there.
        const std::int32_t baseline = baselineOf(nullptr);
        EXPECT_EQ(item.box, (RtRect{20, baseline - each.ascent, 20 + each.width, baseline + each.descent}))
            << &each - cases;
    }
}

TEST_F(SubrefsTest, GridColumnsTakeTheWidthOfTheirWidestCell) {
    // The grid's own text holds the cells as anchors, with a carriage return between rows. The
    // cells are inserted without being entered, so the caret stays in the grid.
    RtSubref& grid = insertAndEnter(u"", {.itemFlags = RtSubrefFlag::Grid | RtSubrefFlag::PassThrough});
    const RtSubrefBox centred{.itemFlags = RtSubrefFlag::CenterLines};
    RtSubref& topLeft = insert(u"1", centred);
    RtSubref& topRight = insert(u"22", centred);
    rtInsertText(*doc, u"\r");
    RtSubref& bottomLeft = insert(u"333", centred);
    RtSubref& bottomRight = insert(u"4", centred);
    layOut();

    // Column one is as wide as "333" and column two as "22", which makes 30 + 20. The "1" is
    // centred in 30, leaving 10 on its left.
    EXPECT_EQ(grid.item().box.width(), 50);
    EXPECT_EQ(topRight.item().box.left, bottomRight.item().box.left);
    EXPECT_EQ(firstPieceOf(&topLeft).rect.left, 20 + 10);

    // The shorter text narrows column one to 10, so the grid shrinks to 10 + 20 and the "1" has no
    // room left to be centred in.
    rtSetSubrefText(*doc, bottomLeft, 0, {u"3"});
    layOut();
    EXPECT_EQ(grid.item().box.width(), 30);
    EXPECT_EQ(firstPieceOf(&topLeft).rect.left, 20);
}

TEST_F(SubrefsTest, AClickEntersTheInnermostTextThatCanHoldTheCaret) {
    RtSubref& outer = insertAndEnter(u"o", {.insetLeft = 4});
    insertAndEnter(u"p", {.itemFlags = RtSubrefFlag::PassThrough});
    RtSubref& inner = insertAndEnter(u"i");
    // Three are nested, but the pass-through one adds nothing to the depth.
    EXPECT_EQ(doc->subrefDepth, 2);
    layOut();

    // The outer box starts at 20 and its inset ends at 24; the letters follow as i, p, o, 10 wide
    // each. So 22 hits the inset and gives the root, 28 hits "i", and 38 hits "p", whose
    // pass-through text cannot hold the caret and yields to the outer one, which 48 hits directly.
    for (const auto& [x, expected] :
         {std::pair<int, RtSubref*>{5, nullptr}, {22, nullptr}, {28, &inner}, {38, &outer}, {48, &outer}}) {
        rtActivateSubrefAt(*doc, {x, 5});
        EXPECT_EQ(doc->currentSubref, expected) << x;
    }
}

TEST_F(SubrefsTest, LeavingAndReenteringKeepsEveryTextAndItsOwnAttributes) {
    EXPECT_EQ(rtLeaveSubref(*doc), nullptr);
    RtSubref& a = insertAndEnter(u"a");
    RtSubref& b = insertAndEnter(u"b");
    EXPECT_TRUE(doc->has(RtAttr::NoWidthLimit));
    EXPECT_TRUE(rtGetSubrefText(*doc, a) == u"\aa");
    EXPECT_TRUE(rtTextOf(*doc, nullptr).textBlocks.front().view() == u"x=\a");
    // This is the place of a's anchor in the root text, although the caret is two levels down.
    EXPECT_EQ(rtGetOutermostEmbedOffset(*doc), 2);

    // Saving also leaves the entered texts, back to the root. The chain lists the outermost first,
    // the order in which they are entered again.
    const RtSubrefChain chain = rtSaveSubrefState(*doc);
    EXPECT_EQ(chain, (RtSubrefChain{&a, &b}));
    EXPECT_FALSE(doc->has(RtAttr::NoWidthLimit));
    EXPECT_TRUE(rtGetText(*doc) == u"x=\a");

    rtRestoreSubrefState(*doc, chain);
    EXPECT_TRUE(rtGetText(*doc) == u"b");
}

TEST_F(SubrefsTest, AMeasurementTakenStaysAsItWasWhileItsTextIsMeasuredAgain) {
    RtSubref& subref = insertAndEnter(u"ab");
    // While this handle is held, measuring the text again has to use other storage.
    RtMeasure held = rtMeasureBlock(*doc, doc->textBlocks.front());
    const std::vector<RtPosition> shorter = held->positions;

    rtSetSubrefText(*doc, subref, 0, {u"abcd"});
    RtMeasure longer = rtMeasureBlock(*doc, doc->textBlocks.front());
    EXPECT_EQ(held->positions, shorter);
    // Four characters have five positions, the last one for the end of the text.
    EXPECT_EQ(longer->positions.size(), 5);

    // Once nobody holds the last measurement, the next one is made in its place.
    held.reset();
    longer.reset();
    rtSetSubrefText(*doc, subref, 0, {u"ab"});
    // Three positions must come back after five, with nothing left over from the longer text.
    EXPECT_EQ(rtMeasureBlock(*doc, doc->textBlocks.front())->positions, shorter);
}

TEST_F(SubrefsTest, TheSizeOfTheEnteredTextFollowsWhatIsEnteredAndTheKindOfItsSubDocument) {
    // Here a sub-document of any kind but 0 shows its text smaller, and so does everything inside it.
    rtSetSubrefSizeProc([](const RtSubref& subref) {
        // Going up through the parents makes a kind set on the outer one count for the inner one
        // too.
        for (const RtSubref* level = &subref; level; level = level->parent)
            if (level->item().userShort != 0) return 9;
        return 12;
    });
    RtSubref& outer = insertAndEnter(u"a");
    RtSubref& inner = insertAndEnter(u"b");
    EXPECT_FALSE(rtIsTextShrunk(*doc));

    RtEmbedRecord record = rtSubrefRecord(*doc, outer);
    // The code arrives as the item's userShort, which the size procedure reads. It changes on the
    // outer one while the caret is in the inner one, so the size must be worked out again for a
    // text that was not itself updated.
    record.templateCode = 1;
    rtmsg::updateSubref(*doc, record);
    EXPECT_TRUE(rtIsTextShrunk(*doc)) << "inside a sub-document whose kind changed";
    rtLeaveSubref(*doc);
    EXPECT_TRUE(rtIsTextShrunk(*doc));
    rtLeaveSubref(*doc);
    EXPECT_FALSE(rtIsTextShrunk(*doc)) << "at the root";

    record.templateCode = 0;
    rtmsg::updateSubref(*doc, record);
    rtEnterSubref(*doc, outer);
    rtEnterSubref(*doc, inner);
    EXPECT_FALSE(rtIsTextShrunk(*doc));
    // The procedure belongs to no particular document, so without this later tests would run with
    // it.
    rtSetSubrefSizeProc(nullptr);
}

TEST_F(SubrefsTest, ItemsKeepAlternativeTextsAndReplacingOneLeavesWhatItHeld) {
    RtSubref& subref = insertAndEnter(u"first", {.insetLeft = 3});
    insertAndEnter(u"nested");
    // Storing a text under another index shows that item at once, leaves the nested text, and
    // carries the box settings over.
    rtSetSubrefText(*doc, subref, 2, {u"third"});
    EXPECT_EQ(doc->currentSubref, &subref);
    EXPECT_TRUE(rtGetText(*doc) == u"third");
    EXPECT_EQ(subref.item().insetLeft, 3);

    // Without a text the stored item is shown as it is; with one, as below, the item is replaced
    // together with what was nested in it.
    rtSetSubrefText(*doc, subref, 0, {});
    EXPECT_TRUE(rtGetText(*doc) == u"\afirst");
    rtSetSubrefText(*doc, subref, 0, {u"1"});
    layOut();
    EXPECT_EQ(subref.item().box.width(), 13);
    EXPECT_EQ(rtGetNthSubref(*doc, 1), nullptr);
}

TEST_F(SubrefsTest, ShowingTheShownItemAgainLeavesWhatIsEnteredInsideItAndMeasuresItAgain) {
    RtSubref& outer = insertAndEnter(u"a");
    RtSubref& inner = insertAndEnter(u"b");
    rtSetSubrefText(*doc, outer, outer.currentItem, {});
    EXPECT_EQ(doc->currentSubref, &outer);
    EXPECT_EQ(doc->subrefStack.size(), 1);

    // Not entered: the document stays in the text it was in.
    rtSelectInSubref(*doc, &outer, 0, 0);
    layOut();
    // The box has to be valid here, or finding it invalid below would prove nothing.
    ASSERT_TRUE(inner.item().has(RtSubrefFlag::BoxValid));
    rtSetSubrefText(*doc, inner, inner.currentItem, {});
    EXPECT_EQ(doc->currentSubref, &outer);
    EXPECT_FALSE(inner.item().has(RtSubrefFlag::BoxValid));
    EXPECT_TRUE(rtGetText(*doc) == u"\aa");
    layOut();
    EXPECT_TRUE(inner.item().has(RtSubrefFlag::BoxValid));
}

TEST_F(SubrefsTest, TheTextTakesTheInsertionStyleWithTheItemsOfItsSheet) {
    RtStyleInfo sheet;
    sheet.item(RtStyleItem::Italic) = kRtItemOn;
    rtSetStyleInfo(*doc, std::nullopt, {.pointSize = toFixed(20)}, RtStyleMask::of(RtStyleField::PointSize));
    rtInsertSubref(*doc, rtNewSubref(), kRtSelection, true, {u"y", rtNewStyleSheet(*doc, sheet)});
    EXPECT_TRUE(rtGetStyleAtOffset(*doc, 0).has(RtStyleItem::Italic));
    EXPECT_EQ(rtGetStyleAtOffset(*doc, 0).pointSize, toFixed(20));
}

TEST_F(SubrefsTest, StylesReachNestedTextAndAreGivenBackWithIt) {
    insertAndEnter(u"a");
    RtSubref& inner = insertAndEnter(u"b");
    rtSelectInSubref(*doc, nullptr, 0, 0);
    layOut();

    // Offset 2 is the outer anchor, so the size has to pass through "a" to reach "b". At 30 points
    // a character is three times its usual width.
    rtSetStyleInfo(*doc, RtRange{2, 3}, {.pointSize = toFixed(30)}, RtStyleMask::of(RtStyleField::PointSize));
    layOut();
    EXPECT_EQ(inner.item().box.width(), 3 * kCharWidth);

    rtDeleteText(*doc, RtRange{1, 3});
    // What remains is "x", which uses one style; nested text that kept its styles would leave more
    // of them in use.
    EXPECT_EQ(std::ranges::count(doc->styles, false, &RtStyleInfo::isFree), 1);
}

TEST_F(SubrefsTest, ACopyIsDeepAndOutlivesItsSource) {
    // The ID is kept as a number because the source document is let go before it is compared.
    const std::int32_t outerID = insertAndEnter(u"a").item().recordID;
    insertAndEnter(u"b");
    rtSetFontInfo(*doc, RtRange{0, 1}, {.name = u"Arial"}, {RtFontField::Name});
    rtSelectInSubref(*doc, nullptr, 0, 0);
    const RtDocumentPtr copy = rtCopyRange(*doc, RtRange{1, 3});

    doc = makeDocument();
    for (int i = 0; i < 2; ++i) rtPasteDocument(*doc, *copy);
    // Two pastes of "=" and an anchor put anchors at 1 and 3. The first can keep the ID from the
    // source; the second needs a new one, as that ID is then taken.
    RtSubref* second = rtGetSubrefAtOffset(*doc, 3);
    EXPECT_EQ(rtFindSubrefByID(*doc, outerID), rtGetSubrefAtOffset(*doc, 1));
    EXPECT_NE(second->item().recordID, outerID);

    rtSelectInSubref(*doc, second, 0, 0);
    // The nested anchor stands at the start of the second copy's text, where the caret is.
    // Selecting the one character inside lets its font be read.
    rtSelectInSubref(*doc, rtGetSubrefAtInsertion(*doc), 0, 1);
    EXPECT_EQ(doc->subrefDepth, 2);
    EXPECT_TRUE(rtGetFontInfo(*doc).value.name == u"Arial");
}

} // namespace
} // namespace quillet::test
