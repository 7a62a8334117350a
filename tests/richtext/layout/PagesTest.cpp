#include "richtext/document/Areas.h"
#include "richtext/document/Settings.h"
#include "richtext/editing/Edit.h"
#include "richtext/layout/areas/Exclusions.h"
#include "richtext/layout/areas/PageAreas.h"
#include "richtext/layout/areas/WrapObject.h"
#include "richtext/layout/query/RangeBounds.h"
#include "richtext/table/TableEditing.h"
#include "support/RtFixture.h"
#include "support/RtLines.h"

namespace quillet {
namespace {

using namespace test;
using Numbers = std::vector<int>;

constexpr auto kNoDrawing = RtDrawMode::None;

class PagesTest : public RtFixture {
protected:
    /// Each page holds three lines of ten characters.
    static RtDocumentPtr paged(std::u16string_view text, int height = 3 * kLineHeight) {
        auto doc = makeDocument(text);
        // The gap is whatever is left of 100, so page n starts at 100 times n for any height below
        // that, and the page of a line can be read from its top.
        paginate(*doc, {{0, 0, 105, height}}, 100 - height);
        return doc;
    }

    // Applies the projection to each laid-out line in order, giving a plain list that can be
    // compared and printed as a whole.
    template <class Projection>
    static Numbers each(RtDocument& doc, Projection project) {
        Numbers numbers;
        for (const LaidOutLine& line : linesOf(doc)) numbers.push_back(project(line));
        return numbers;
    }
    static Numbers tops(RtDocument& doc) {
        return each(doc, [](auto& line) { return line.rect.top; });
    }
    static Numbers lefts(RtDocument& doc) {
        return each(doc, [](auto& line) { return line.rect.left; });
    }
};

TEST_F(PagesTest, ALineThatDoesNotFitStartsTheNextPage) {
    EXPECT_EQ(tops(*paged(u"a\rb\rc\rd")), (Numbers{0, 12, 24, 100}));
    // Two lines need 24 and a third would need 36, one more than the page has, so c moves on to
    // 100.
    EXPECT_EQ(tops(*paged(u"a\rb\rc\rd", 35)), (Numbers{0, 12, 100, 112}));
    EXPECT_EQ(tops(*paged(u"a\rb", 5)), (Numbers{0, 100})) << "a line taller than the page gets one to itself";
}

TEST_F(PagesTest, BreaksStartTheNextColumnOrPage) {
    // The literals are split because b and c are hexadecimal digits and would otherwise be read as
    // part of the escape before them.
    const auto doc = makeDocument(u"a\x0E"
                                  u"b\x0E"
                                  u"c\fd\re");
    paginate(*doc, {{0, 0, 100, 50}, {120, 0, 220, 50}}, 10);
    // Offset 8 is the last paragraph, e, which carries its break as a paragraph flag instead of a
    // character.
    setParagraph(*doc, {8, 9}, {.flags = RtParFlag::BreakBefore}, {RtParField::Flags});
    // The first two breaks move on by one column: a to b on page 0, then to c on page 1. The form
    // feed and the flag skip the second column and go to a new page. Pages repeat every 60, the
    // area height of 50 plus the gap of 10.
    EXPECT_EQ(lefts(*doc), (Numbers{0, 120, 0, 0, 0}));
    EXPECT_EQ(tops(*doc), (Numbers{0, 0, 60, 120, 180}));
    // With two areas to a page, area 5 is the second column of page 2, which starts at 120.
    EXPECT_EQ(rtGetAreaRectangle(*doc, 5), (RtRect{120, 120, 220, 170}));
    EXPECT_EQ(rtPageIndexAtPoint(*doc, {0, 60}).index, 1);
    EXPECT_EQ(rtClassifyPoint(*doc, {5, 55}), RtPointClass::Visible | RtPointClass::BetweenPages);
}

TEST_F(PagesTest, MarginsApplyOnEveryPage) {
    const auto doc = paged(u"one two three four", 40);
    RtDocFormat format = doc->format;
    format.formatFlags |= RtFormatFlag::UseMargins;
    // Left 20 and right 30 leave 55 of the 105 width, enough for five characters; top 5 and bottom
    // 10 leave 25 of the 40 height, enough for two lines. The blank after a word may hang over the
    // edge.
    format.pageMargins = {20, 5, 30, 10};
    rtSetDocFormat(*doc, format, true);
    EXPECT_EQ(wrapped(*doc), "one |two |three |four");
    EXPECT_EQ(tops(*doc), (Numbers{5, 17, 105, 117}));
    EXPECT_EQ(lefts(*doc), (Numbers{20, 20, 20, 20}));
}

TEST_F(PagesTest, KeepsParagraphsTogetherAndAvoidsLoneLines) {
    constexpr std::u16string_view kText = u"a\rb\nc\nd\re\rf\ng\nh";
    EXPECT_EQ(tops(*paged(kText)), (Numbers{0, 12, 24, 100, 112, 124, 200, 212}));

    const auto kept = paged(kText);
    // Offsets 2 and 10 start the two paragraphs of three lines, b to d and f to h. Neither fits in
    // what its page has left, so each starts a new page and leaves the space before it empty.
    for (const RtOffset paragraph : {2, 10})
        setParagraph(*kept, {paragraph, paragraph + 1}, {.flags = RtParFlag::KeepTogether}, {RtParField::Flags});
    EXPECT_EQ(tops(*kept), (Numbers{0, 100, 112, 124, 200, 300, 312, 324}));

    const auto withLeastLines = [&](std::int16_t before, std::int16_t after) {
        const auto doc = paged(kText);
        doc->format.pageLayout = {before, after};
        return tops(*doc);
    };
    // With at least two lines before a break, f may not stand alone at the foot of the second
    // page, so f to h move to 200. Nothing is asked for after the break, so d may still stand
    // alone at 100.
    EXPECT_EQ(withLeastLines(2, 0), (Numbers{0, 12, 24, 100, 112, 200, 212, 224}));
    // With at least two lines after the break, both three-line paragraphs move whole, which gives
    // the same tops as keeping them together.
    EXPECT_EQ(withLeastLines(0, 2), tops(*kept));
}

TEST_F(PagesTest, ATableRowMovesToTheNextPageWhole) {
    const auto doc = paged(u"a\rb\r");
    rtInsertTable(*doc, 4, {.columnCount = 2, .defaultColumnWidth = 50}, 1);
    // Offset 4 is the first cell and 5 the second. In a column of 50 the text wraps into two
    // lines, while the page has room for just one more, so the row goes to area 1 as a unit.
    rtInsertText(*doc, u"one two", 5);
    const auto lines = linesOf(*doc);
    ASSERT_EQ(wrapped(*doc), "a\r|b\r|\t|one |two\r|");
    EXPECT_EQ(each(*doc, [](auto& line) { return line.area; }), (Numbers{0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(lines[2].rect.top, lines[3].rect.top);
    // The line after the table starts below the taller cell and the space its row keeps
    // underneath, not below the short cell.
    EXPECT_EQ(lines[5].rect.top, lines[4].rect.bottom + lines[4].pieces[0].spaceBelow);
}

TEST_F(PagesTest, NarrowAreasAreSkippedUnlessThereIsNoOther) {
    const auto doc = makeDocument(u"abcd");
    paginate(*doc, {{0, 0, 5, 24}, {10, 0, 35, 12}});
    // The area 5 wide cannot hold one character and is passed over on both pages, so the text uses
    // the second area of each, indexes 1 and 3, at two characters a line.
    EXPECT_EQ(each(*doc, [](auto& line) { return line.area; }), (Numbers{1, 3}));
    paginate(*doc, {{0, 0, 5, 24}});
    // With no other area to go to, the narrow one is used after all, at one character a line, so
    // that layout still moves forward.
    EXPECT_EQ(tops(*doc), (Numbers{0, 12, 24, 36}));
}

TEST_F(PagesTest, ALineInStackedAreasIsAsNarrowAsTheNarrowestItReaches) {
    const auto doc = makeDocument(u"aa bb cc dd ee ff gg hh");
    RtShape page = rtNewRectShape({0, 0, 105, 18});
    // The second line spans 12 to 24 and so crosses the step at 18. It has to fit the lower
    // rectangle from 50 to 105 over its full height, although its top is still in the wide one.
    rtAddRectToShape(page, {50, 18, 105, 200});
    rtSetAreaShapes(*doc, nullptr, &page, nullptr);
    EXPECT_EQ(wrapped(*doc), "aa bb cc |dd ee |ff gg |hh");
    EXPECT_EQ(lefts(*doc), (Numbers{0, 50, 50, 50}));
    EXPECT_EQ(tops(*doc), (Numbers{0, 12, 24, 36}));
}

TEST_F(PagesTest, TextFlowsRoundAnExclusion) {
    // In order: lines beside a block on the left, a leftover strip of 5 on the right that is not
    // used, one line split into pieces on both sides, and two blocks whose side strips are too
    // narrow for a word, so the second line drops to 40. In the third case the next line starts at
    // 12, exactly where the exclusion ends, and is not affected.
    const struct {
        RtRect exclusion;
        std::string_view lines;
        Numbers lefts;
        Numbers tops;
    } cases[] = {
        {{0, 0, 50, 20}, "aa bb |cc dd |ee ff", {50, 50, 0}, {0, 12, 24}},
        {{60, 0, 100, 5}, "aa bb |cc dd ee |ff", {0, 0, 0}, {0, 12, 24}},
        {{30, 0, 70, 12}, "aa bb |cc dd ee |ff", {0, 0, 0}, {0, 12, 24}},
        {{10, 15, 95, 40}, "aa bb cc |dd ee ff", {0, 0}, {0, 40}},
        {{18, 15, 105, 40}, "aa bb cc |dd ee ff", {0, 0}, {0, 40}},
    };
    for (const auto& each : cases) {
        const auto doc = makeDocument(u"aa bb cc dd ee ff", 105);
        ASSERT_EQ(wrapped(*doc), "aa bb cc |dd ee ff");
        rtInsertExclusion(*doc, each.exclusion, 0, {}, kNoDrawing);
        EXPECT_EQ(wrapped(*doc), each.lines);
        EXPECT_EQ(lefts(*doc), each.lefts);
        EXPECT_EQ(tops(*doc), each.tops);
        for (const LaidOutLine& line : linesOf(*doc)) {
            for (const RtLineRecord& piece : line.pieces) EXPECT_FALSE(piece.rect.intersects(each.exclusion));
        }
        // Exclusions are numbered from 1, whereas the insertion above takes 0 to put one first.
        // Removal must bring back the original two lines.
        rtRemoveExclusion(*doc, 1, kNoDrawing);
        EXPECT_EQ(tops(*doc), (Numbers{0, 12}));
    }
}

TEST_F(PagesTest, AWrapObjectFollowsItsParagraphAndThePageEdge) {
    const auto doc = makeDocument(u"first line\raa bb cc", 105);
    const RtRect frame{0, 0, 50, 12};
    rtInsertWrapObject(
        *doc, {.flags = RtWrapFlag::Anchored | RtWrapFlag::Right, .anchor = 13, .frameRect = frame, .wrapRect = frame},
        nullptr, kNoDrawing);
    // The object is 50 wide at the right edge of 105, which leaves 55 beside the second paragraph,
    // enough for five characters.
    EXPECT_EQ(wrapped(*doc), "first line\r|aa bb |cc");
    // The new paragraph pushes the anchor down one line, and the wider area moves the right edge
    // from 105 to 200. The object must follow both, ending at x 150 and y 24, with its own frame
    // updated too.
    rtInsertText(*doc, u"\r", 0);
    const RtShape wider = rtNewRectShape({0, 0, 200, 100});
    rtSetAreaShapes(*doc, nullptr, &wider, nullptr);
    EXPECT_EQ(wrapped(*doc), "\r|first line\r|aa bb cc");
    EXPECT_EQ(rtGetExclusionRect(*doc, 1), (RtRect{150, 24, 200, 36}));
    EXPECT_EQ(rtGetExclusionValue(*doc, 1).wrapObject->frameRect, rtGetExclusionRect(*doc, 1));
}

TEST_F(PagesTest, AnAnchoredExclusionTallerThanThePageDoesNotHangTheLayout) {
    const auto doc = paged(u"a\rb\rc");
    // The exclusion fills the page width and is 130 high on a page of 36, so no page has room for
    // its paragraph beside or below it. Layout must still reach the end of the text.
    rtInsertExclusion(*doc, {0, 0, 105, 130}, 0, {}, kNoDrawing);
    rtAnchorExclusion(*doc, 2, 1, kNoDrawing);
    EXPECT_EQ(wrapped(*doc), "a\r|b\r|c");
}

TEST_F(PagesTest, AnchorsAndValuesStayWithTheirExclusions) {
    const auto doc = makeDocument(u"a\rb\rc");
    for (int i = 0; i < 3; ++i) {
        // The last exclusion starts at x 700 with value 12 and is anchored at 5, the text end.
        // Anchors settle on the start of their paragraph: 1 becomes 0 and 5 becomes 4.
        rtInsertExclusion(*doc, RtRect::at({500 + 100 * i, 0}, {10, 10}), i, {.value = 10U + i}, kNoDrawing);
        rtAnchorExclusion(*doc, 2 * i + 1, i + 1, kNoDrawing);
    }
    rtRemoveExclusion(*doc, 2, kNoDrawing);
    EXPECT_EQ(rtGetExclusionAnchor(*doc, 1), 0);
    EXPECT_EQ(rtGetExclusionAnchor(*doc, 2), 4);
    EXPECT_EQ(rtGetExclusionValue(*doc, 2).value, 12U);
    EXPECT_EQ(rtExclusionAtPoint(*doc, {705, 5}), 2);
    // The removed exclusion covered this point; 0 means that none is there now.
    EXPECT_EQ(rtExclusionAtPoint(*doc, {605, 5}), 0);
}

} // namespace
} // namespace quillet
