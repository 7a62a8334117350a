#include "platform/os/Fixed.h"
#include "richtext/document/Settings.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/format/TextStyles.h"
#include "richtext/layout/Invalidate.h"
#include "richtext/layout/lines/Direction.h"
#include "richtext/layout/lines/LineAdjust.h"
#include "richtext/layout/lines/Tabs.h"
#include "richtext/layout/lines/WordRuns.h"
#include "richtext/layout/query/CaretMovement.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/selection/HitTest.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/Subrefs.h"
#include "support/RtFixture.h"
#include "support/RtLines.h"

namespace quillet {
namespace {

using namespace test;
using Field = RtParField;
using Edges = std::vector<std::pair<int, int>>;

/// Ten characters fit in a line of this width.
constexpr int kTenWide = 105;

class LineLayoutTest : public RtFixture {
protected:
    static Edges lineEdges(RtDocument& doc) {
        Edges edges;
        for (const LaidOutLine& line : linesOf(doc)) edges.emplace_back(line.rect.left, line.rect.right);
        return edges;
    }

    // Returns the pieces of the first line only, in the order they are stored, which for
    // right-to-left text is not their order from left to right. The loop declares the lines itself
    // so that they outlive the reference into them.
    static Edges pieceEdges(RtDocument& doc) {
        Edges edges;
        for (const auto lines = linesOf(doc); const RtLineRecord& piece : lines.front().pieces)
            edges.emplace_back(piece.rect.left, piece.rect.right);
        return edges;
    }
};

TEST_F(LineLayoutTest, BreaksLinesWhereTheTextAllows) {
    const struct {
        std::u16string_view text;
        std::string_view lines;
        std::uint32_t attributes = 0;
        int width = kTenWide;
    } cases[] = {
        {u"", ""},
        {u"one two three four", "one two |three four"},
        {u"0123456789     next", "0123456789     |next"},
        {u"0123456789  \rnext", "0123456789  \r|next"},
        {u"abcdefghijklmnopqrstuvw", "abcdefghij|klmnopqrst|uvw"},
        {u"a\rb\nc\r", "a\r|b\n|c\r|"},
        {u"a\r", "a\r", RtAttr::NoEndLine},
        {u"a\r\nb\nc", "a\r\n|b\nc", RtAttr::JoinLineFeed},
        {u"one two three four\rfive", "one two three four\r|five", RtAttr::NoWidthLimit},
        {u"an extra\x1Fordinary", "an extra\x1F|ordinary"},
        {u"an extra\x1Fvagant", "an |extra\x1Fvagan|t", RtAttr::NoOptionalHyphens},
        {u"012345678\U0001D465\U0001D466", "012345678??|??"},
        {u"a\U0001D465 b", "a|?? |b", 0, 5},
    };
    for (const auto& each : cases) {
        const auto doc = makeDocument(each.text, each.width);
        doc->attributes |= each.attributes;
        // The attributes are written straight into the document, so the layout has to be told that
        // it is out of date.
        rtInvalidateRange(*doc, 0, doc->textSize);
        EXPECT_EQ(wrapped(*doc), each.lines);
    }
}

TEST_F(LineLayoutTest, ARelationSignStaysWithTheEquationAfterItAndWithWhatStandsBeforeIt) {
    // Each text is followed by an equation two characters wide, such as a fraction; it shows as "#".
    const struct {
        std::u16string_view text;
        std::string_view lines;
    } cases[] = {
        {u"abcd M = ", "abcd |M = #"},      {u"abcdef M = ", "abcdef |M = #"}, {u"abcdefg M=", "abcdefg |M=#"},
        {u"abcd M \u2264 ", "abcd |M ? #"}, {u"abcdef M + ", "abcdef M + |#"},
    };
    for (const auto& each : cases) {
        const auto doc = makeDocument(each.text, kTenWide);
        RtSubrefPtr fraction = rtNewSubref();
        rtInsertSubref(*doc, std::move(fraction), kRtSelection, false, {u"mn"});
        std::string lines = wrapped(*doc);
        // The equation stands in the text as one placeholder character, replaced here to make the
        // expected lines readable.
        std::ranges::replace(lines, static_cast<char>(kRtSubrefChar), '#');
        EXPECT_EQ(lines, each.lines);
    }
}

TEST_F(LineLayoutTest, AFieldKeepsTheBracketThatOpensOnIt) {
    // "gh" and "ij" are fields, each one unit of two characters, which a line may break before.
    const struct {
        std::u16string_view text;
        std::string_view lines;
    } cases[] = {
        {u"ab cdef (gh, ij)", "ab cdef |(gh, ij)"},
        {u"abcdefg [ij]", "abcdefg |[ij]"},
        {u"ab cdefg gh", "ab cdefg |gh"},
    };
    for (const auto& each : cases) {
        const auto doc = makeDocument(each.text, kTenWide);
        // A text need not contain both fields; those it lacks are skipped.
        for (const auto field : {u"gh", u"ij"})
            if (const auto at = each.text.find(field); at != std::u16string_view::npos)
                rtSetStyleInfo(*doc, RtRange{static_cast<RtOffset>(at), static_cast<RtOffset>(at + 2)},
                               {.groupExtra = 1}, RtStyleMask::of(RtStyleField::GroupExtra));
        EXPECT_EQ(wrapped(*doc), each.lines) << std::string(each.text.begin(), each.text.end());
    }
}

TEST_F(LineLayoutTest, OnlyAHyphenThatEndsALineTakesRoom) {
    const auto doc = makeDocument(u"an extra\x1Fordi\x1Fnary   x", kTenWide);
    // The first line is eight characters and a visible hyphen, 90. The second is "ordinary" at 80:
    // its inner hyphen has no width, and the three blanks at its end aren't counted.
    EXPECT_EQ(lineEdges(*doc), (Edges{{0, 90}, {0, 80}, {0, 10}}));
    EXPECT_TRUE(linesOf(*doc)[0].pieces.back().has(RtPiece::Hyphenated));
}

TEST_F(LineLayoutTest, AnUnbreakableRunMovesToTheNextLineWhole) {
    const auto doc = makeDocument(u"it is 3 km long", 85);
    // "it is 3 " would fit into 85, but the range from 6 to 10 holds "3 km" together, so the break
    // comes before the 3.
    rtSetStyleFlags(*doc, RtRange{6, 10}, 0, RtStyleFlag::Unbreakable);
    EXPECT_EQ(wrapped(*doc), "it is |3 km |long");
}

TEST_F(LineLayoutTest, JapaneseClosingPunctuationDoesNotStartALine) {
    const auto doc = makeDocument(u"ab cdef )g", 85);
    // Checked before the script code changes: here the closing bracket may still start a line, as
    // "ab cdef )" needs 90 of 85.
    EXPECT_EQ(wrapped(*doc), "ab cdef |)g");
    rtGetFontRecord(*doc, 0).scriptCode = 0x1001;
    // Asks the document's break procedure directly. It reads the font record on each call, so it
    // sees the script code set just above.
    const auto classOf = [&](std::u16string_view character) {
        return doc->procs->breakClass(*doc, character, rtGetStyleRecord(*doc, 0), rtGetFontRecord(*doc, 0), 0);
    };
    // The ideographic comma belongs to the closing class and the corner bracket below it to the
    // opening one.
    EXPECT_EQ(classOf(u"\x3001"), 0x20000U);
    EXPECT_EQ(classOf(u"\x300C"), 0x10000U);
    EXPECT_EQ(classOf(u"\xFF62"), 0x20000U) << "in both lists";
}

TEST_F(LineLayoutTest, AlignsLinesBetweenTheIndents) {
    // Text may stand between 10 and 135 - 20 = 115, and the first line starts another 20 in, at
    // 30. "one two" is 70 wide, which leaves 15 over: centring moves it by 7 to 37, and right
    // alignment by all 15 to 45. Full justification stretches the first two lines to 115 but
    // leaves the last one at its natural width.
    const struct {
        RtJustification justification;
        Edges edges;
    } cases[] = {
        {RtJustification::Left, {{30, 100}, {10, 90}, {10, 50}}},
        {RtJustification::Center, {{37, 107}, {22, 102}, {42, 82}}},
        {RtJustification::Right, {{45, 115}, {35, 115}, {75, 115}}},
        {RtJustification::Full, {{30, 115}, {10, 115}, {10, 50}}},
    };
    for (const auto& each : cases) {
        const auto doc = makeDocument(u"one two three to four", 135);
        setParagraph(*doc, {0, 1},
                     {.justification = each.justification, .leftIndent = 10, .rightIndent = 20, .firstIndent = 20},
                     {Field::Justification, Field::LeftIndent, Field::RightIndent, Field::FirstIndent});
        EXPECT_EQ(lineEdges(*doc), each.edges) << static_cast<int>(each.justification);
    }
}

TEST_F(LineLayoutTest, FullJustificationSpreadsOnlyTheTextAfterTheLastTab) {
    const auto doc = makeDocument(u"a\tb c d efghijklmnop", 124);
    setParagraph(*doc, {0, 1}, {.justification = RtJustification::Full}, {Field::Justification});
    setStyleItem(*doc, {6, 7}, RtStyleItem::Bold);
    // The tab ends at 24 and its piece stays as it is. "b c d" is 50 wide and ends at 74, so 50
    // are left to spread: the four characters "b c " get 40 and the bold "d" gets 10. The blank at
    // the end of the line has no width.
    EXPECT_EQ(pieceEdges(*doc), (Edges{{0, 24}, {24, 104}, {104, 124}, {124, 124}}));
    EXPECT_EQ(rtDecodeExtra(linesOf(*doc)[0].pieces[1].measure), 40);
    // Extra width can be negative too, when a line is squeezed, and must survive being encoded.
    EXPECT_EQ(rtDecodeExtra(rtEncodeExtra(-5)), -5);
}

TEST_F(LineLayoutTest, TabsPlaceTheTextAfterThem) {
    // "Cost" ends at 40 and "12.50" is 50 wide. At a stop of 200 the text is centred from 175,
    // right-aligned from 150, and from 180 when its decimal point stands on the stop. A right stop
    // at 60 would pull the text back to 10, over the word, so it starts at 40 instead. A stop at
    // 30 is already passed and one at 2000 isn't used; both give way to the default stop at 48.
    const struct {
        RtTab tab;
        int textLeft;
    } cases[] = {
        {RtTab::at(200, RtTabKind::Left), 200},
        {RtTab::at(200, RtTabKind::Center), 175},
        {RtTab::at(200, RtTabKind::Right), 150},
        {RtTab::at(200, RtTabKind::Decimal), 180},
        {RtTab::at(60, RtTabKind::Right), 40},
        {RtTab::at(30), 48},
        {RtTab::at(2000), 48},
    };
    for (const auto& each : cases) {
        const auto doc = makeDocument(u"Cost\t12.50\r");
        rtSetTab(*doc, RtRange{0, 1}, each.tab, RtDrawMode::None);
        EXPECT_EQ(pieceEdges(*doc), (Edges{{0, each.textLeft}, {each.textLeft, each.textLeft + 50}}));
    }
}

TEST_F(LineLayoutTest, AHangingIndentActsAsATabStop) {
    const auto doc = makeDocument(u"1.\tWhy?");
    // The first line starts at 60 - 60 = 0 and the later ones at 60. The tab must stop at that
    // indent, before the stop set at 100.
    setParagraph(*doc, {0, 1}, {.leftIndent = 60, .firstIndent = -60}, {Field::LeftIndent, Field::FirstIndent});
    rtSetTab(*doc, RtRange{0, 1}, RtTab::at(100), RtDrawMode::None);
    EXPECT_EQ(pieceEdges(*doc), (Edges{{0, 60}, {60, 100}}));
}

TEST_F(LineLayoutTest, ReadsTheTabsOfSeveralParagraphsAsOneList) {
    const auto doc = makeDocument(u"a\rb\rc\rd");
    // The ranges reach three and two of the four paragraphs.
    rtSetTab(*doc, RtRange{0, 5}, RtTab::at(72), RtDrawMode::None);
    rtSetTab(*doc, RtRange{0, 3}, RtTab::at(144), RtDrawMode::None);
    const RtTabList list = rtGetTabs(*doc, RtRange{0, 7});
    EXPECT_EQ(list.tabs, (std::vector{RtTab::at(72), RtTab::at(144)}));
    // The stop at 144 isn't uniform because the third paragraph has only 72. The last paragraph
    // has no tabs at all and doesn't count against 72.
    EXPECT_EQ(list.uniform, (std::vector{true, false}));
}

TEST_F(LineLayoutTest, AFullTabListRefusesOnlyANewStop) {
    RtParInfo paragraph;
    // Fills every slot, at 10, 20, 30 and so on.
    for (int i = 1; i <= kRtMaxTabs; ++i) ASSERT_TRUE(rtSetOneTab(paragraph, RtTab::at(i * 10)));
    EXPECT_FALSE(rtSetOneTab(paragraph, RtTab::at(5)));
    // The result tells whether the list changed: this stop is already there with the same kind. A
    // different kind, next, replaces it and needs no free slot.
    EXPECT_FALSE(rtSetOneTab(paragraph, RtTab::at(10)));
    EXPECT_TRUE(rtSetOneTab(paragraph, RtTab::at(10, RtTabKind::Right)));
    EXPECT_TRUE(rtSetOneTab(paragraph, RtTab::at(10, RtTabKind::None)));
    EXPECT_EQ(paragraph.tabCount, kRtMaxTabs - 1);
    // Removing the first stop moves the others down by one and resets the slot that falls free at
    // the end.
    EXPECT_EQ(paragraph.tab(0), RtTab::at(20));
    EXPECT_EQ(paragraph.tab(kRtMaxTabs - 1), RtTab{});
}

TEST_F(LineLayoutTest, ParagraphSpacingSetsHeightAndBaseline) {
    // A plain line is 12 high with a descent of 3. Extra leading goes below the text and adds to
    // both, 16 and 7. Plain leading of 20 sets the height, but 5 can't push it below 12. When a
    // minimum height of 30 takes over, the descent is 3 again. Space before and after add 5 and 2
    // to the height, and only the space after adds to the descent.
    const struct {
        RtParInfo format;
        int height;
        int descent;
    } cases[] = {
        {{}, 12, 3},
        {{.lineSpacing = toFixed(2)}, 24, 3},
        {{.extraLeading = 4}, 16, 7},
        {{.leading = 20}, 20, 3},
        {{.leading = 5}, 12, 3},
        {{.extraLeading = 4, .minLineHeight = 30}, 30, 3},
        {{.spaceBefore = 5, .spaceAfter = 2}, 19, 5},
    };
    for (const auto& each : cases) {
        const auto doc = makeDocument(u"a\rb");
        setParagraph(*doc, {0, 1}, each.format,
                     {Field::LineSpacing, Field::ExtraLeading, Field::Leading, Field::MinLineHeight, Field::SpaceBefore,
                      Field::SpaceAfter});
        const auto lines = linesOf(*doc);
        // The first line starts at 0, so the top of the second is the first one's height.
        EXPECT_EQ(lines[1].rect.top, each.height);
        EXPECT_EQ(lines[0].pieces[0].descent, each.descent) << each.height;
    }
}

TEST_F(LineLayoutTest, PiecesShareTheBaselineOfTheTallest) {
    const auto doc = makeDocument(u"x2Y");
    RtStyleInfo style{.shiftInPercent = 1, .pointSize = toFixed(20)};
    style.item(RtStyleItem::Superscript) = 50;
    // The mask leaves out the point size, so the raised "2" keeps its 10 points; the next call
    // gives 20 points to the "Y" alone.
    rtSetStyleInfo(*doc, RtRange{1, 2}, style, {{RtStyleField::ShiftInPercent}, {RtStyleItem::Superscript}});
    rtSetStyleInfo(*doc, RtRange{2, 3}, style, RtStyleMask::of(RtStyleField::PointSize));
    const LaidOutLine line = linesOf(*doc).front();
    EXPECT_EQ(line.rect, (RtRect{0, 0, 40, 24}));
    EXPECT_EQ(line.pieces[0].descent, 6);
    // The large letter sets the common descent of 6. The superscript is raised by another 6, which
    // shows as a descent of 12.
    EXPECT_EQ(line.pieces[1].descent, 12);
    EXPECT_EQ(line.pieces[2].descent, 6);
}

TEST_F(LineLayoutTest, HiddenTextTakesNoRoomAndEndsNoLine) {
    const auto doc = makeDocument(u"ab secret\rwords cd", kTenWide);
    // The range hides "secret", the return and "words ", so what is left of both paragraphs joins
    // up as "ab cd" on a single line of 50.
    setStyleItem(*doc, {3, 16}, RtStyleItem::Hidden);
    rtSetAttributes(*doc, RtAttr::HideHiddenText);
    EXPECT_EQ(lineEdges(*doc), (Edges{{0, 50}}));
    setStyleItem(*doc, {0, 18}, RtStyleItem::Hidden);
    // With all text hidden not even an empty line remains.
    EXPECT_EQ(rtGetDocHeight(*doc), 0);
}

TEST_F(LineLayoutTest, RightToLeftPiecesRunBackwardsAndFollowTheSystemDirection) {
    std::vector<RtLineRecord> line;
    for (const auto& [left, right] : Edges{{0, 10}, {10, 30}, {30, 60}})
        line.push_back({.flags = RtPiece::RightToLeft, .rect = {left, 0, right, 12}});
    // The pieces are 10, 20 and 30 wide and share the room from 0 to 60. The first goes to the
    // right end, from 50, the second starts at 30 and the third at 0.
    rtOrderLinePieces(line, std::vector<std::uint8_t>(3, 1), false);
    EXPECT_EQ(line[0].rect.left, 50);
    EXPECT_EQ(line[1].rect.left, 30);
    EXPECT_EQ(line[2].rect.left, 0);

    const auto doc = makeDocument(u"0123456789", 500);
    ASSERT_EQ(lineEdges(*doc), (Edges{{0, 100}}));
    rtGetGlobals().systemDirection = kRtRightToLeft;
    // The layout follows the new direction only through this call, which reports whether anything
    // changed; a second one finds nothing to do.
    EXPECT_TRUE(rtUpdateDirection(*doc));
    EXPECT_FALSE(rtUpdateDirection(*doc));
    EXPECT_EQ(lineEdges(*doc), (Edges{{400, 500}}));
    rtInsertText(*doc, u"!");
    // The right edge stays at 500, so an eleventh character moves the left edge from 400 to 390.
    EXPECT_EQ(lineEdges(*doc), (Edges{{390, 500}}));
}

TEST_F(LineLayoutTest, PiecesAreTurnedAroundFromTheirHighestLevelDownToTheLowestOddOne) {
    // The pieces' levels and where each then stands, every piece 10 wide, as the bidirectional algorithm orders them.
    const struct {
        std::vector<std::uint8_t> levels;
        std::vector<int> lefts;
        bool rightToLeft = false; ///< the paragraph's, whose lines are mirrored afterwards
    } cases[] = {
        // A number of two style runs within Hebrew keeps its runs in order.
        {{0, 1, 2, 2, 1, 0}, {0, 40, 20, 30, 10, 50}},
        // English within Hebrew within English, and Hebrew within that.
        {{0, 1, 2, 3, 2, 1, 0}, {0, 50, 20, 30, 40, 10, 60}},
        {{1, 2, 3, 2, 1}, {40, 10, 20, 30, 0}, true},
        {{1, 1, 2, 2, 1}, {40, 30, 10, 20, 0}, true},
        // Text of one direction stands as it was set, in a paragraph of either direction.
        {{0, 0, 0}, {0, 10, 20}},
        {{2, 2, 2}, {0, 10, 20}, true},
        {{1, 1, 1}, {20, 10, 0}, true},
    };
    for (const auto& [levels, lefts, rightToLeft] : cases) {
        std::vector<RtLineRecord> line;
        // Pieces start side by side in the order of the text, and odd levels are flagged as right
        // to left, as the levels require.
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const std::uint16_t flags = levels[i] % 2 == 1 ? RtPiece::RightToLeft : 0;
            const int left = static_cast<int>(i) * 10;
            line.push_back({.flags = flags, .rect = {left, 0, left + 10, 12}});
        }
        rtOrderLinePieces(line, levels, rightToLeft);
        // Ordering alone leaves a right-to-left paragraph as its mirror image, so the pieces are
        // then mirrored within the full width of the line.
        if (rightToLeft) rtMirrorLinePieces({0, 0, static_cast<int>(line.size()) * 10, 12}, line);
        std::vector<int> placed;
        for (const RtLineRecord& piece : line) placed.push_back(piece.rect.left);
        EXPECT_EQ(placed, lefts) << testing::PrintToString(levels);
    }
}

TEST_F(LineLayoutTest, TextSetWithinTextSetWithinTheParagraphShowsInTheOrderOfItsLevels) {
    // A number of two style runs within Hebrew, "34" bold, reads from left to right at the level above the Hebrew.
    const auto number = makeDocument(u"\u05D0 1234 \u05D1");
    setStyleItem(*number, {4, 6}, RtStyleItem::Bold);
    // The edges come in text order: the first letter with its blank is rightmost, then "12" and
    // "34" from left to right, then the last blank and letter at the left end.
    EXPECT_EQ(pieceEdges(*number), (Edges{{60, 80}, {20, 40}, {40, 60}, {0, 20}}));
    // Clicks, the caret and the arrows within it go from left to right.
    for (const auto& [x, offset] : {std::pair{22, 2}, {28, 3}, {42, 4}, {48, 5}})
        EXPECT_EQ(rtFindOffsetAtPoint(*number, {x, 6}).offset, offset) << x;
    rtSetSelection(*number, 3, 3);
    const RtRect two = rtGetCharRect(*number, 3).rect;
    EXPECT_EQ(std::pair(two.left, two.right), std::pair(30, 40));
    EXPECT_EQ(rtMoveByChar(*number, 1, 0, false), 4);

    // "ab ", then embedded right to left "אב ", within it left to right "cd " and within that Hebrew "גד", then " ef":
    // four levels. Every character is 10 wide here, the marks that embed too.
    const auto embedded = makeDocument(u"ab \u202B\u05D0\u05D1 \u202Acd \u05D2\u05D3\u202C\u202C ef");
    EXPECT_EQ(pieceEdges(*embedded), (Edges{{0, 30}, {90, 130}, {30, 70}, {70, 90}, {130, 180}}));
    // The first embedding mark fills 30 to 40 before the "c", so 42 gives offset 8. The inner
    // Hebrew pair fills 70 to 90 and reads from the right: 88 is before its first letter, at 11,
    // and 72 after its second, at 13.
    for (const auto& [x, offset] : {std::pair{42, 8}, {58, 10}, {88, 11}, {72, 13}})
        EXPECT_EQ(rtFindOffsetAtPoint(*embedded, {x, 6}).offset, offset) << x;
}

TEST_F(LineLayoutTest, AParagraphIsOrderedByTheBidirectionalAlgorithmAcrossItsStyleRuns) {
    // "ab ", three Hebrew words of two letters, the middle one bold, and " cd"; every character is 10 wide.
    const auto doc = makeDocument(u"ab \u05D0\u05D1 \u05D2\u05D3 \u05D4\u05D5 cd");
    // The bold word splits the Hebrew into three pieces. Ordering each piece for itself would
    // leave the words in the order of the text, so the line has to be ordered as a whole.
    setStyleItem(*doc, {6, 8}, RtStyleItem::Bold);
    // The Hebrew reads from the right: its first word, with the blank after it, rightmost, and its last leftmost.
    EXPECT_EQ(pieceEdges(*doc), (Edges{{0, 30}, {80, 110}, {60, 80}, {30, 60}, {110, 140}}));
    // A click lands on the character that shows there: the right half of the first Hebrew letter is before it, and
    // the left end of the run is after the last.
    for (const auto& [x, offset] : {std::pair{108, 3}, {32, 11}, {75, 7}, {135, 14}})
        EXPECT_EQ(rtFindOffsetAtPoint(*doc, {x, 6}).offset, offset) << x;
    // The caret within a Hebrew word stands left of the letters before it, with the next letter left of it, and the
    // arrows move it the way it shows.
    rtSetSelection(*doc, 4, 4);
    const RtRect second = rtGetCharRect(*doc, 4).rect;
    EXPECT_EQ(std::pair(second.left, second.right), std::pair(90, 100));
    // Each call moves the caret on from where the last one left it, so the order matters: right
    // from 4 to 3, then left to 4 and 5. Offsets grow towards the left here.
    EXPECT_EQ(rtMoveByChar(*doc, 1, 0, false), 3);
    EXPECT_EQ(rtMoveByChar(*doc, -1, 0, false), 4);
    EXPECT_EQ(rtMoveByChar(*doc, -1, 0, false), 5);
    // A number within the Hebrew keeps its digits from left to right, and its place among the words.
    const auto number = makeDocument(u"\u05D0 12 \u05D1");
    // The text has a single style, yet the number becomes a piece of its own because its level
    // differs.
    EXPECT_EQ(pieceEdges(*number), (Edges{{40, 60}, {20, 40}, {0, 20}}));
}

TEST_F(LineLayoutTest, ScansWordsAndCaseRuns) {
    constexpr std::u16string_view kText = u"  ABc, de ";
    const auto doc = makeDocument(kText);
    RtStyleWalker walker = rtPrepareWalker(*doc, 0);
    std::vector<RtRange> words;
    // Each pass goes on from the position the scan returns, not from the end of the word. It has
    // to be past the blanks and punctuation, or the last blank would give another, empty word.
    for (RtOffset at = 0; at < rtLength(kText);) {
        const RtWordRun run = rtNextWordRun(*doc, walker, kText, 0, {at, rtLength(kText)});
        words.push_back(run.word);
        at = run.next;
    }
    EXPECT_EQ(words, (std::vector<RtRange>{{2, 5}, {7, 9}}));
    // The run takes in "AB" and stops at the small "c", within the word.
    EXPECT_EQ(rtCaseRunLength(*doc, walker, kText.substr(2), 2).length, 2);
}

} // namespace
} // namespace quillet
