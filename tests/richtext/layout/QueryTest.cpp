/*
 * Asks a laid-out document where things are and what surrounds them: points to offsets and back,
 * caret stops, words and paragraphs, line numbers, bounds and nested subdocuments. The position
 * tests run with real fonts and check that two queries agree with each other, since glyph widths
 * can't be written down as constants. The others use fixed metrics, so expected offsets and
 * rectangles follow from counting characters. Many cases pick offsets on a boundary, such as a
 * wrap, a hidden stretch or a block end, where two answers are possible.
 */
#include "platform/os/Fixed.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Geometry.h"
#include "richtext/document/Settings.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/TextStyles.h"
#include "richtext/layout/query/CaretMovement.h"
#include "richtext/layout/query/Numbering.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/layout/query/RangeBounds.h"
#include "richtext/layout/query/SubdocWalker.h"
#include "richtext/layout/query/TextUnits.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/Subrefs.h"
#include "richtext/table/TableEditing.h"
#include "support/RtFixture.h"
#include "support/RtLines.h"

namespace quillet {
namespace {

using namespace test;

using QueryTest = RtFixture;

TEST(PositionsTest, APointOnACharacterGivesItsOffsetAlsoScrolledAndScaled) {
    const RtEngine engine{RtEngine::Fonts::Real};
    std::u16string text;
    // The letter outside the basic plane takes two code units, and the tab gives a width that
    // depends on its position; both must survive the round trip.
    for (int i = 0; i < 4; ++i) text += u"Which of\tthese \U0001D465 words will wrap at the margin?\r";
    const auto doc = RtEngine::makeDocument(text, 120);
    for (int i = 0; i < 4; ++i) {
        const RtOffset paragraph = i * rtLength(text) / 4;
        // Each of the four paragraphs gets another justification, so the round trip covers the
        // shifted and stretched lines as well.
        setParagraph(*doc, {paragraph, paragraph + 1}, {.justification = static_cast<RtJustification>(i)},
                     {RtParField::Justification});
    }
    setStyleItem(*doc, {20, 170}, RtStyleItem::Bold);

    for (const std::int32_t factor : {0, rtScaleFactor(3, 2), rtScaleFactor(2, 1)}) {
        rtSetScale(*doc, {{}, factor});
        // The scroll offset is added to in each round, so the conversions are checked with a
        // different shift as well as a different scale.
        doc->scrollPosition += {7, 30};
        doc->origin = doc->scrollPosition;
        // Steps by whole clusters, as no click can land inside one. The minimum of 1 ends the loop
        // at the text end, where the cluster may be empty.
        for (RtOffset offset = 0; offset <= doc->textSize;
             offset += std::max(rtLength(rtGetCharCluster(*doc, offset)), 1)) {
            const RtRect rect = rtGetCharRect(*doc, offset, true, true).rect;
            // A blank at a wrap may hang outside the page, where no click reaches.
            if (rtGetCharAt(*doc, offset) == u' ' && rtGetLineRange(*doc, offset).end == offset + 1) continue;
            ASSERT_EQ(rtPointToOffset(*doc, {rect.left, rect.center().y}), offset) << "scale " << std::hex << factor;
        }
    }
}

TEST(PositionsTest, TheBaselineIsWhereTheCharacterRectangleStandsOnItsLine) {
    const RtEngine engine{RtEngine::Fonts::Real};
    const auto doc = RtEngine::makeDocument(u"Which of\tthese \U0001D465 words\r\rwill wrap at the margin?\nx", 90);
    setStyleItem(*doc, {3, 6}, RtStyleItem::Superscript);
    setStyleItem(*doc, {30, 34}, RtStyleItem::Subscript);
    rtSetStyleInfo(*doc, RtRange{40, 44}, {.pointSize = toFixed(20)}, RtStyleMask::of(RtStyleField::PointSize));
    ASSERT_GT(linesOf(*doc).size(), 4U);
    // Visits each code unit, including the second half of the pair and the end of the text, on
    // lines with raised, lowered and larger characters.
    for (RtOffset offset = 0; offset <= doc->textSize; ++offset) {
        const RtCharRect rect = rtGetCharRect(*doc, offset);
        EXPECT_EQ(rtGetBaseline(*doc, offset), rect.rect.bottom - rect.descent) << offset;
    }
    // An empty text has no character to measure, yet must still give a baseline that fits its
    // caret rectangle.
    const auto empty = RtEngine::makeDocument(u"", 90);
    EXPECT_EQ(rtGetBaseline(*empty, 0), rtGetCharRect(*empty, 0).rect.bottom - rtGetCharRect(*empty, 0).descent);
}

TEST_F(QueryTest, ArrowsAndBackspaceNeverSplitACharacter) {
    const auto doc = makeDocument(u"a\U0001D465b hidden c");
    // Hides "hidden " with its blank, offsets 5 to 11, so the caret can't stop between 4 and 12.
    setStyleItem(*doc, {5, 12}, RtStyleItem::Hidden);
    rtSetAttributes(*doc, RtAttr::HideHiddenText);
    rtSetSelection(*doc, 0, 0);
    // Going right, the caret jumps from 1 to 3 over the two-unit letter and from 4 to 12 over the
    // hidden stretch. The repeated last stop shows that a move at the end of the text does
    // nothing; the way back does the same at 0.
    for (const RtOffset stop : {1, 3, 4, 12, 13, 13}) EXPECT_EQ(rtMoveByChar(*doc, 1, 0, false), stop);
    for (const RtOffset stop : {12, 4, 3, 1, 0, 0}) EXPECT_EQ(rtMoveByChar(*doc, -1, 0, false), stop);

    rtSetSelection(*doc, 3, 3);
    rtMoveByChar(*doc, -1, RtSelect::Extend, false);
    EXPECT_EQ(rtGetSelection(*doc), (RtRange{1, 3}));
    // Extending back the other way shrinks the selection to its fixed end at 3 instead of growing
    // it to the right.
    rtMoveByChar(*doc, 1, RtSelect::Extend, false);
    EXPECT_EQ(rtGetSelection(*doc), (RtRange{3, 3}));
    // The backspace has to remove both units of the letter before offset 3, so b ends up right
    // after a.
    rtInsertText(*doc, u"\b", kRtSelection, RtInsertMode::Flushed);
    EXPECT_EQ(rtGetText(*doc, {0, 2}), u"ab");
}

TEST_F(QueryTest, MovesTheCaretByLinesAndWords) {
    using enum RtCaretMove;
    // The width of 105 wraps the text after "two ", so offset 9 is both the end of the first line
    // and the start of the second.
    const auto doc = makeDocument(u"one, two three\rfour", 105);
    const struct {
        RtOffset from;
        RtCaretMove move;
        RtOffset to;
    } cases[] = {
        {6, LineStart, 0},  {11, LineStart, 9},   {11, LineEnd, 14},     {16, LineEnd, 19}, {1, NextWord, 5},
        {16, NextWord, 19}, {9, PreviousWord, 5}, {11, PreviousWord, 9}, {7, TextStart, 0}, {7, TextEnd, 19},
    };
    // Each move runs twice: once to check where the caret lands, once extending, where the
    // selection must reach from the start to that same offset.
    for (const auto& each : cases) {
        rtSetSelection(*doc, each.from, each.from);
        rtMoveCaret(*doc, each.move);
        EXPECT_EQ(rtGetSelection(*doc), (RtRange{each.to, each.to})) << each.from;
        rtSetSelection(*doc, each.from, each.from);
        rtMoveCaret(*doc, each.move, true);
        EXPECT_EQ(rtGetSelection(*doc), (RtRange{std::min(each.from, each.to), std::max(each.from, each.to)}));
    }

    rtSetSelection(*doc, 2, 2);
    rtMoveCaret(*doc, LineEnd);
    EXPECT_EQ(rtGetInsertionOffset(*doc), 9);
    // Going by the offset alone would find the second line and stay at 9. The caret has to
    // remember that it came to the end of the first.
    rtMoveCaret(*doc, LineStart);
    EXPECT_EQ(rtGetInsertionOffset(*doc), 0) << "the end of a wrapped line is still on that line";
}

TEST_F(QueryTest, UpAndDownKeepTheColumnAcrossBlocksAndTableRows) {
    rtGetGlobals().maxBlockLength = 12;
    const auto doc = makeDocument(u"abcde\rfghij\rklmno\rpqrst");
    ASSERT_GT(doc->textBlocks.size(), 1U);
    rtSetSelection(*doc, 2, 2);
    // Each line takes 6 offsets, so the third column is 2, 8, 14 and 20. The last move has no line
    // below it and stays.
    for (const RtOffset stop : {8, 14, 20, 20}) {
        rtMoveByLine(*doc, 0, 1);
        EXPECT_EQ(rtGetInsertionOffset(*doc), stop);
    }
    // The selection keeps its fixed end at 20 while the caret goes up through 14 to 8.
    rtMoveByLine(*doc, RtSelect::Extend, -1);
    rtMoveByLine(*doc, RtSelect::Extend, -1);
    EXPECT_EQ(rtGetSelection(*doc), (RtRange{8, 20}));

    const auto table = makeDocument();
    rtInsertTable(*table, 0, {.columnCount = 3}, 2);
    rtSetSelection(*table, 1, 1);
    rtMoveByLine(*table, 0, 1);
    // With three cells to a row, down from the second cell at 1 leads to the second cell of the
    // next row at 4, not to the next cell in the text.
    EXPECT_EQ(rtGetInsertionOffset(*table), 4);
}

TEST_F(QueryTest, FindsTheUnitAroundAnOffset) {
    const auto doc = makeDocument(u"It's  one\ttwo, three\rfour\rfive", 1000);
    // The apostrophe belongs to the word. With the last flag set, the two blanks after it are
    // taken in as well.
    EXPECT_EQ(rtFindWord(*doc, 1), (RtRange{0, 4}));
    EXPECT_EQ(rtFindWord(*doc, 1, false, true), (RtRange{0, 6}));
    // Offset 14 lies between the comma and a blank. The blank after it is found by default, the
    // comma before it when the flag asks for the unit before the offset.
    EXPECT_EQ(rtFindWord(*doc, 14), (RtRange{14, 15}));
    EXPECT_EQ(rtFindWord(*doc, 14, true), (RtRange{13, 14}));
    // A phrase ends at tabs and returns: it starts after the tab at 9 and takes in the return at
    // 20.
    EXPECT_EQ(rtFindPhrase(*doc, 12), (RtRange{10, 21}));
    EXPECT_EQ(rtGetParagraphRange(*doc, 21), (RtRange{21, 26}));
    EXPECT_EQ(rtGetParagraphRange(*doc, 30), (RtRange{26, 30}));
    setStyleItem(*doc, {25, 26}, RtStyleItem::Hidden);
    // With the return at 25 hidden, the last two paragraphs count as one from 21 to 30.
    EXPECT_EQ(rtGetParagraphRange(*doc, 28), (RtRange{21, 30})) << "a hidden paragraph end does not count";
}

TEST_F(QueryTest, NumbersLinesAndParagraphsAcrossBlocks) {
    rtGetGlobals().maxBlockLength = 30;
    const auto doc = makeDocument(u"123456789 123456789\r123456789 12\rlast", 105);
    rtBalanceTextBlocks(*doc);
    ASSERT_GT(doc->textBlocks.size(), 1U);
    // Without the attribute no line count is kept and the answer is 0, so it must be set before
    // any of the numbers below are asked for.
    EXPECT_EQ(rtCountLines(*doc), 0);
    rtSetAttributes(*doc, RtAttr::CountLines);
    // The first two paragraphs wrap after their blank and take two lines each, the last takes one.
    EXPECT_EQ(rtCountLines(*doc), 5);
    EXPECT_EQ(rtCountParagraphs(*doc), 3);
    EXPECT_EQ(rtGetLineNumber(*doc, 0, true), 1);
    EXPECT_EQ(rtGetLineNumber(*doc, 20), 3);
    EXPECT_EQ(rtGetLineNumber(*doc, 20, true), 2);
    // Offset 32 is the return itself, which still belongs to the paragraph it ends.
    EXPECT_EQ(rtGetParagraphNumber(*doc, 32), 2);
    EXPECT_EQ(rtGetLineOffsets(*doc, 2), (RtRange{10, 19}));
    EXPECT_EQ(rtGetLineOffsets(*doc, 5), (RtRange{33, 37}));
    EXPECT_EQ(rtGetParagraphOffsets(*doc, 2), (RtRange{20, 32}));
}

TEST_F(QueryTest, BoundsCoverEveryRangeAndNoMore) {
    const auto doc = makeDocument(u"one two three four five", 105);
    // An empty range gives a rectangle without width, at the place where the caret would stand.
    EXPECT_EQ(rtGetRangeBounds(*doc, RtRange{4, 4}).rect, (RtRect{40, 0, 40, 12}));
    // The range includes the blank at the wrap, but the bounds stop at 70, where "two" ends.
    EXPECT_EQ(rtGetRangeBounds(*doc, RtRange{4, 8}).rect, (RtRect{40, 0, 70, 12}));
    // The right edge comes from the first line and the left edge from the second, so the bounds
    // are wider than either part.
    EXPECT_EQ(rtGetRangeBounds(*doc, RtRange{4, 10}).rect, (RtRect{0, 0, 70, 24}));

    const RtRange ranges[] = {{1, 2}, {21, 22}};
    rtSetSelectionRanges(*doc, ranges);
    // Without a range the current selection is used. Its two parts share one bounding rectangle,
    // whereas the highlight keeps them apart and leaves out the line between them.
    const RtRangeBounds bounds = rtGetRangeBounds(*doc, std::nullopt);
    EXPECT_EQ(bounds.rect, (RtRect{10, 0, 30, 36}));
    EXPECT_EQ(bounds.descent, kDescent);
    EXPECT_EQ(rtGetHighlightRegion(*doc).parts, (std::vector<RtRect>{{10, 0, 20, 12}, {20, 24, 30, 36}}));

    using namespace RtPointClass;
    EXPECT_EQ(rtClassifyPoint(*doc, {5, 5}), Visible | InPageArea | InText);
    EXPECT_EQ(rtClassifyPoint(*doc, {5, 500}), Visible | BelowText);
    EXPECT_EQ(rtClassifyPoint(*doc, {200, -5}), AboveText | RightOfText);
}

TEST_F(QueryTest, WalksSubdocumentsInTextOrderAndReturnsToWhereItWas) {
    const auto doc = makeDocument(u"root");
    RtSubref& outer = rtInsertSubref(*doc, rtNewSubref(), 1, false, {u"outer"});
    // Offsets count the placeholder of the first subdocument, so 3 is after "ro" and that
    // placeholder.
    rtInsertSubref(*doc, rtNewSubref(), 3, false, {u"second"});
    // What is inserted next goes into the subdocument that has been entered, not into the root.
    rtEnterSubref(*doc, outer);
    rtInsertSubref(*doc, rtNewSubref(), 5, false, {u"inner"});

    std::vector<std::u16string> texts;
    // Each step makes another subdocument the current one, which is why the plain text query
    // returns its text. Nested ones follow their parent, before the parent's next sibling.
    for (RtSubdocWalker walk{*doc}; walk.next();) texts.push_back(rtGetText(*doc));
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"outer\a", u"inner", u"second"}));
    // The walk began inside the outer subdocument and must end there. Leaving it then has to bring
    // back the root with its own line width.
    EXPECT_EQ(doc->currentSubref, &outer);
    rtLeaveSubref(*doc);
    EXPECT_EQ(linesOf(*doc).front().rect.right, 20 * kCharWidth);
}

} // namespace
} // namespace quillet
