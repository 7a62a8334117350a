/*
 * Checks settings that act on a whole document: attributes, page format, scale, page area and
 * records borrowed from another document, followed by the plain arithmetic of scaling and
 * rectangles. Most tests change one setting and read the effect through heights, character
 * rectangles or the selection, which depend on the layout. The last two tests need no document.
 */
#include "richtext/document/Areas.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Geometry.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/document/Settings.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/Lookup.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/Subref.h"
#include "richtext/subdoc/Subrefs.h"
#include "support/RtFixture.h"

namespace quillet::test {
namespace {

using DocumentTest = RtFixture;

TEST_F(DocumentTest, NoWrapDecidesWhetherLinesAreBroken) {
    const auto doc = makeDocument(u"one two three", 60);
    EXPECT_EQ(rtGetDocHeight(*doc), 3 * kLineHeight);
    // A width of 60 gives one line per word, three in all. This attribute alone changes nothing
    // that counts, so the change count is 1 after both calls.
    EXPECT_FALSE(rtSetAttributes(*doc, doc->attributes | RtAttr::NoWidthLimit));
    EXPECT_TRUE(rtSetAttributes(*doc, doc->attributes | RtAttr::NoWrap));
    EXPECT_EQ(rtGetDocHeight(*doc), kLineHeight);
    EXPECT_EQ(doc->changeCount, 1);
}

TEST_F(DocumentTest, HidingTextMovesTheCaretOutOfIt) {
    const auto doc = makeDocument(u"abHIDDENcd");
    setStyleItem(*doc, {2, 8}, RtStyleItem::Hidden);
    rtSetSelection(*doc, 4, 4);
    rtSetAttributes(*doc, doc->attributes | RtAttr::HideHiddenText);
    // The hidden range is 2 to 8, and a caret inside it at 4 goes to its end.
    EXPECT_EQ(rtGetSelection(*doc), (RtRange{8, 8}));
}

TEST_F(DocumentTest, PageFlagsImplyEachOther) {
    const auto doc = makeDocument();
    // The three formats are set one after another on one document, so the results also show that
    // flags don't pile up: 5 is followed by 0x40 and then by 4.
    for (const auto& [given, stored] : {std::pair{1U, 5U}, {0U, 0x40U}, {4U, 4U}}) {
        rtSetDocFormat(*doc, {.formatFlags = given}, false);
        EXPECT_EQ(rtGetDocFormat(*doc).formatFlags, stored);
    }
}

TEST_F(DocumentTest, AOneToOneScaleIsNoScaleButIsRemembered) {
    const auto doc = makeDocument();
    rtSetScale(*doc, {.factor = rtScaleFactor(1, 1)});
    // Stored as 0, the value that means no scaling, while the getter still gives the ratio back
    // with a 1 in each half.
    EXPECT_EQ(doc->scale, 0);
    EXPECT_EQ(rtGetScale(*doc).factor, 0x00010001);
}

TEST_F(DocumentTest, APageOfTheSameWidthTakesItsLinesAlongWithoutLayout) {
    // Static, so that the replacement procedure below can count without capturing anything.
    static int layouts;
    const auto doc = makeDocument(u"one two three", 60);
    const RtSubref& subref = rtInsertSubref(*doc, rtNewSubref(), 4, false, {u"x"});
    const RtRect before = rtGetCharRect(*doc, 10).rect;
    const RtRect boxBefore = subref.item().box;

    layouts = 0;
    doc->procs.edit().pieceLength = [](RtDocument&, RtLayoutState&, RtOffset, RtOffset length) {
        // Returns the length unchanged, so the hook counts the calls without altering where lines
        // break.
        return ++layouts, length;
    };
    // From 7 to 67 is again 60 wide, so the line breaks stay valid and everything just moves by
    // (7, 50). The later width of 500 does force new lines, and the text then fits on one.
    rtSetAreaRects(*doc, RtRect{7, 50, 67, 500}, std::nullopt);
    EXPECT_EQ(rtGetCharRect(*doc, 10).rect, before.translated({7, 50}));
    EXPECT_EQ(subref.item().box, boxBefore.translated({7, 50}));
    EXPECT_EQ(layouts, 0);

    rtSetAreaRects(*doc, RtRect{0, 0, 500, 500}, std::nullopt);
    EXPECT_EQ(rtGetDocHeight(*doc), kLineHeight);
}

// The lender is disposed of first, while two borrowers still use its records. They go on drawing
// ids from one shared counter, hence lastID + 1 for one and lastID + 2 for the other. The byte
// count at the end shows that the last owner frees the shared records.
TEST_F(DocumentTest, BorrowersShareRecordsAndIDsAndOutliveTheLender) {
    const std::size_t bytesBefore = rtAllocatedBytes();
    auto lender = makeDocument(u"abc");
    setStyleItem(*lender, {0, 1}, RtStyleItem::Bold);
    auto first = makeDocument();
    auto second = makeDocument();
    rtBorrowRecords(*first, *lender);
    rtBorrowRecords(*second, *lender);
    rtInsertText(*first, u"xy");
    setStyleItem(*first, {1, 2}, RtStyleItem::Bold);
    // Compares addresses: equal formatting in borrower and lender is one record, not two equal
    // ones.
    EXPECT_EQ(&rtGetStyleAtOffset(*first, 1), &rtGetStyleAtOffset(*lender, 0));
    EXPECT_NE(rtNextRecordID(*first), rtNextRecordID(*lender));

    const std::int32_t lastID = rtNextRecordID(*second);
    lender.reset();
    // The lender's use of the bold record went with it, which leaves the one by the first
    // borrower.
    EXPECT_EQ(rtGetStyleAtOffset(*first, 1).useCount, 1);
    EXPECT_EQ(rtNextRecordID(*first), lastID + 1);
    EXPECT_EQ(rtNextRecordID(*second), lastID + 2);
    second.reset();
    EXPECT_TRUE(isConsistent(*first));
    first.reset();
    EXPECT_EQ(rtAllocatedBytes(), bytesBefore);
}

TEST(EngineGeometryTest, ValuesScaleAboutAnOriginAndRound) {
    // A factor of 0 leaves the value alone, and a negative one applies the inverse, so 42 becomes
    // 21. With 2:3 about 10, the value 20 gives 10 + 10 * 2 / 3, rounded to 17. Results too large
    // stop at INT32_MAX, and a zero denominator counts as no scale.
    const struct {
        std::int32_t factor, origin, value, result;
    } cases[] = {
        {0, 5, 9, 9},
        {rtScaleFactor(2, 1), 0, 21, 42},
        {-rtScaleFactor(2, 1), 0, 42, 21},
        {rtScaleFactor(2, 3), 10, 20, 17},
        {rtScaleFactor(2, 1), 10, -20, -30},
        {rtScaleFactor(3, 2), 0, 1000000, 1500000},
        {rtScaleFactor(4, 1), 0, kRtUnbounded, INT32_MAX},
        {rtScaleFactor(4, 0), 0, 9, 9},
    };
    for (const auto& c : cases) EXPECT_EQ(rtScaleValue(c.factor, c.origin, c.value), c.result) << c.value;
}

TEST(EngineGeometryTest, RectanglesThatShareAnEdgeOnlyTouch) {
    const RtRect left{0, 0, 10, 10};
    const RtRect right{10, 5, 20, 15};
    EXPECT_FALSE(rtSectRect(left, right));
    // The shared edge comes out as a rectangle of zero width at x = 10, from 5 to 10 vertically.
    EXPECT_EQ(rtSectRectTouching(left, right), (RtRect{10, 5, 10, 10}));

    // Twelve high but without width: the ordinary union skips it as empty, while the union of
    // points stretches down to 22 for it.
    const RtRect emptyLine{0, 10, 0, 22};
    EXPECT_EQ(rtUnionRect(left, emptyLine), left);
    EXPECT_EQ(rtUnionRectPoints(left, emptyLine), (RtRect{0, 0, 10, 22}));
}

} // namespace
} // namespace quillet::test
