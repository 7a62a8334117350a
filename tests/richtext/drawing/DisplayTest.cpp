/*
 * Edits documents shown in a view and compares the resulting pixels with those of a complete
 * redraw or with an image kept from before. Most edits pass a draw mode so that they paint at
 * once, and the check then reads what they left in the view. Where equal images would prove too
 * little, the tests look at single pixels, ink bounds or a mark painted behind the document's
 * back. The random edits draw on one seeded generator, so the order of calls to it decides which
 * edits are made.
 */
#include "richtext/drawing/Display.h"

#include "platform/os/Fixed.h"
#include "richtext/document/Settings.h"
#include "richtext/drawing/Device.h"
#include "richtext/drawing/DrawingDefaults.h"
#include "richtext/drawing/Scroll.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/ParFormats.h"
#include "richtext/format/TextStyles.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/selection/Caret.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/SubrefStack.h"
#include "richtext/subdoc/Subrefs.h"
#include "richtext/table/TableEditing.h"
#include "support/Pixels.h"
#include "support/RtView.h"

#include <random>

namespace quillet {
namespace {

using test::inkBounds;
using test::sameImage;
using test::setStyleItem;

// At 4/3 many positions fall between pixels: a distance of 10 units becomes 13.33, so rounding has
// to agree between a partial and a full redraw.
constexpr double kScreenScale = 96.0 / 72;
constexpr auto kBest = RtDrawMode::Best;
// Five paragraphs, with a tab and a very short line among them. Accented capitals and descenders
// put ink near the upper and lower edges of lines, where repainting one line can touch its
// neighbour.
constexpr std::u16string_view kStory = u"Åsa jogs quickly past the old fjord.\rWhich\tof these is É, and why?\r"
                                       u"Explain your answer in full sentences, giving two examples.\rJy\rThe end";

class DisplayTest : public test::RtViewFixture {
protected:
    static void type(RtDocument& doc, std::u16string_view keys) {
        rtInsertText(doc, keys, kRtSelection, RtInsertMode::Flushed, 0, kBest);
    }

    /// Does what a user might, and answers what it was.
    std::string editAtRandom(RtDocument& doc) {
        // Backspace stands here twice and so comes up in two of ten draws. \x7F deletes forward
        // and \x1C moves the caret back.
        constexpr std::u16string_view kKeys[] = {u"f", u"W", u" ", u"Åj", u"\r", u"\t", u"\b", u"\b", u"\x7F", u"\x1C"};
        constexpr RtStyleItem kItems[] = {RtStyleItem::Bold, RtStyleItem::Italic, RtStyleItem::Underline,
                                          RtStyleItem::Boxed, RtStyleItem::WordUnderline};
        // The limit is textSize + 1 so that the end of the text can be chosen too, and so that an
        // empty document does not ask for a number below zero.
        const RtOffset begin = below(doc.textSize + 1);
        // Spans up to 24 units and is cut off at the end of the text. It may be empty, so the
        // edits below also meet empty ranges.
        const RtRange range{begin, std::min(begin + below(25), doc.textSize)};
        // Cases 0 to 7 have one chance in twelve each; the remaining four numbers, 8 to 11, all
        // type a key.
        switch (below(12)) {
        case 0: rtSetSelection(doc, range.begin, range.end, 0, kBest); return "select";
        case 1: rtSetSelection(doc, range.begin, range.begin, 0, kBest); return "click";
        // Deletes only the first half of the range, at most 12 units, which slows the shrinking of
        // the text.
        case 2: rtDeleteText(doc, RtRange{range.begin, (range.begin + range.end) / 2}, kBest); return "delete";
        case 3:
            // The start stays below 60, well inside kStory, because substr throws for a start past
            // the end. A count that reaches too far is merely cut.
            rtInsertText(doc, kStory.substr(below(60), below(40)), begin, RtInsertMode::Plain, 0, kBest);
            return "insert";
        case 4: {
            const RtStyleItem item = kItems[below(std::ssize(kItems))];
            RtStyleInfo style{.pointSize = toFixed(8 + below(18))};
            style.item(item) = kRtItemOn;
            // The style holds both a switched item and a size from 8 to 25 points, but the mask
            // lets just one of them take effect.
            rtSetStyleInfo(doc, range, style,
                           below(2) ? RtStyleMask::of(item) : RtStyleMask::of(RtStyleField::PointSize), kBest);
            return "style";
        }
        case 5:
            rtSetParInfo(doc, range, {.justification = static_cast<RtJustification>(below(4))},
                         RtParMask::of({RtParField::Justification}), kBest);
            return "justify";
        // Moves by a multiple of 3 between -30 and 30, zero included.
        case 6: rtScrollBy(doc, 0, 3 * (below(21) - 10), kBest); return "scroll";
        case 7: rtDrawCaret(doc, RtCaretVerb::Blink); return "blink";
        default: type(doc, kKeys[below(std::ssize(kKeys))]); return "type";
        }
    }

private:
    // Answers a number from 0 to limit - 1. The limit must be positive, since it is the divisor of
    // the remainder.
    std::int32_t below(std::ptrdiff_t limit) {
        return static_cast<std::int32_t>(random_() % static_cast<unsigned>(limit));
    }

    // The fixed seed gives the same numbers in every run, so a step that fails can be reached
    // again. The second scale goes on in the sequence where the first one stopped.
    std::mt19937 random_{11};
};

TEST_F(DisplayTest, AfterAnyEditTheImageEqualsAFullRedraw) {
    for (const double scale : {1.0, kScreenScale}) {
        RtDocument& doc = show(kStory, {180, 120}, scale);
        for (int step = 0; step < 250; ++step) {
            const std::string edit = editAtRandom(doc);
            // Stops at the first difference, since later steps would start from an image that is
            // already wrong. The message names the edit that caused it.
            ASSERT_TRUE(showsAFullRedraw()) << edit << " in step " << step << " at scale " << scale;
        }
    }
}

TEST_F(DisplayTest, TypingInTablesAndSubDocumentsKeepsTheImageWhole) {
    // Offset 6 is the empty paragraph between the two texts, and the table goes there.
    RtDocument& doc = show(u"above\r\rbelow and after", {180, 160}, kScreenScale);
    rtSetSelection(doc, 6, 6);
    rtInsertTable(doc, 6, {.columnCount = 2, .tableBorder = 0x01010101, .defaultFill = 0xDDEEFF}, 2, kBest);
    const auto typeAndCheck = [&](const char* where) {
        // The 23 characters make the text wrap onto more lines, and the nine backspaces take it
        // back to "wraps in a nar". Sending one key at a time checks each growth and each
        // shrinking on the way.
        for (const char16_t key : std::u16string_view{u"wraps in a narrow place\b\b\b\b\b\b\b\b\b"}) {
            type(doc, {&key, 1});
            ASSERT_TRUE(showsAFullRedraw()) << where;
        }
    };
    rtSetSelection(doc, 6, 6, 0, kBest);
    typeAndCheck("in a cell");

    const gfx::Image without = shown();
    // Six units before the end lies just ahead of " after", so text follows the anchor on its
    // line.
    rtInsertSubref(doc, rtNewSubref(), doc.textSize - 6, true, {u"x"}, kBest);
    EXPECT_FALSE(sameImage(shown(), without));
    typeAndCheck("in a sub-document");
}

TEST_F(DisplayTest, TypingAtTheEndOfALineLeavesTheOtherLinesAlone) {
    RtDocument& doc = show(u"one\rtwo\rthree\rfour\rfive\rsix");
    // Offset 13 is the end of "three", two lines below the stained one.
    rtSetSelection(doc, 13, 13);
    // The stain is painted straight onto the port, so the document knows nothing of it. Redrawing
    // the first line would wipe it out, which a comparison with a full redraw could not reveal, as
    // the text would look right either way.
    const RtRect stain{0, 0, 200, 4};
    rtDevicePort(doc.device).fill(stain, gfx::kBlack);
    type(doc, u"s");
    EXPECT_EQ(shown().cropped(stain), gfx::Image(stain.size(), gfx::kBlackPixel));
}

TEST_F(DisplayTest, TheCaretAndTheHighlightLeaveNoTrace) {
    RtDocument& doc = show(kStory, {200, 120}, kScreenScale);
    const gfx::Image bare = shown();

    rtSetSelection(doc, 5, 5, 0, kBest);
    const gfx::Image withCaret = shown();
    EXPECT_FALSE(sameImage(withCaret, bare));
    // The caret is already visible here. Neither showing it again nor redrawing the text beneath
    // it may toggle it, so the pixels must stay the same.
    rtDrawCaret(doc, RtCaretVerb::Show);
    rtDisplay(doc, {}, RtDrawMode::Erase);
    EXPECT_TRUE(sameImage(shown(), withCaret));
    // Because the caret is showing, one blink takes it away and must restore what was under it.
    rtDrawCaret(doc, RtCaretVerb::Blink);
    EXPECT_TRUE(sameImage(shown(), bare));

    // Reaches from the first paragraph into the second, so the highlight covers the paragraph end
    // at offset 36 as well.
    rtSetSelection(doc, 2, 50, 0, kBest);
    EXPECT_FALSE(sameImage(shown(), bare));
    rtActivateDocument(doc, RtActivation::Inactive, RtActivation::Unchanged, true);
    EXPECT_TRUE(sameImage(shown(), bare));
}

TEST_F(DisplayTest, CharactersAreDrawnWhereTheyAreClickedAlsoJustifiedAndScaled) {
    RtDocument& doc = show(u"so it is H and then extraordinarily long", {240, 120});
    // The format of a paragraph applies to all of it, so one unit is enough. The indent narrows
    // the line, making the long word wrap and the words before it spread out.
    rtSetParInfo(doc, RtRange{0, 1}, {.justification = RtJustification::Full, .rightIndent = 70},
                 RtParMask::of({RtParField::Justification, RtParField::RightIndent}));
    // White text leaves no ink on the white ground. With only the H at offset 9 in black, the
    // bounds of the ink are the bounds of that letter.
    rtSetStyleInfo(doc, RtRange{0, doc.textSize}, {.textColor = gfx::kWhite}, RtStyleMask::of(RtStyleField::TextColor));
    rtSetStyleInfo(doc, RtRange{9, 10}, {.textColor = gfx::kBlack}, RtStyleMask::of(RtStyleField::TextColor));
    for (const std::int32_t factor : {0, 0x00020001}) {
        rtSetScale(doc, {.factor = factor}, kBest);
        const RtRect ink = inkBounds(shown());
        // A negative inset widens the rectangle by one pixel on the left and right, for ink that
        // slightly overhangs the character's own width.
        EXPECT_TRUE(rtGetCharRect(doc, 9, true, true).rect.inset(-1, 0).contains(ink)) << factor;
        EXPECT_EQ(rtPointToOffset(doc, {ink.left + 1, ink.center().y}), 9);
    }
}

TEST_F(DisplayTest, AnotherDeviceAndAreaServeOneCallOnly) {
    RtDocument& doc = show(kStory);
    const std::int32_t ownHeight = rtGetDocHeight(doc);
    const gfx::Image own = shown();

    gfx::ImagePort paper{{200, 400}};
    RtDevice device;
    rtInitDevice(doc.globals, &paper, device);
    const RtShape whole = rtNewRectShape(paper.bounds());
    const RtShape narrow = rtNewRectShape({0, 0, 90, 400});
    // The page area is 90 wide and starts at x = 50, so the text has to wrap more tightly than in
    // its own view.
    rtDisplay(doc, {.device = &device, .visibleArea = &whole, .pageArea = &narrow, .offset = {50, 30}}, RtDrawMode::Or);

    const RtRect ink = inkBounds(paper.image());
    // The page covers x from 50 to 140 and y from 30 down. Two pixels of slack on the left, right
    // and top give the 48, 142 and 28.
    EXPECT_TRUE((RtRect{48, 28, 142, 400}.contains(ink)));
    EXPECT_GT(ink.height(), ownHeight);
    // The narrow layout was taller, so an unchanged height shows that the document has its own
    // layout back.
    EXPECT_EQ(rtGetDocHeight(doc), ownHeight);
    EXPECT_TRUE(sameImage(shown(), own));
    EXPECT_TRUE(showsAFullRedraw());
}

TEST_F(DisplayTest, EachLevelOfNestedDrawingGetsBackThePortStateItHad) {
    RtDocument& doc = show(kStory);
    gfx::Port& port = rtDevicePort(doc.device);
    const gfx::Color outside = gfx::Color::fromRgb(0x336699);
    port.setForeColor(outside);
    // The lambda receives itself as an argument in order to recurse. Its return type must be
    // written out, because the call to self comes before a type could be deduced.
    const auto drawInside = [&](const auto& self, std::uint32_t depth) -> void {
        const RtDeviceScope drawing{doc};
        EXPECT_EQ(&gfx::currentPort(), &port);
        EXPECT_EQ(port.foreColor(), gfx::kBlack);
        const gfx::Color own = gfx::Color::fromRgb(0x111111 * depth);
        port.setForeColor(own);
        if (depth < 4) self(self, depth + 1);
        // By now the deeper scope has ended, so the colour set at this depth must be back although
        // the scope reset it to black and the deeper level set its own.
        EXPECT_EQ(port.foreColor(), own) << depth;
    };
    drawInside(drawInside, 1);
    EXPECT_EQ(port.foreColor(), outside);
}

TEST_F(DisplayTest, AnUnderlineCoversBlanksAndTabsButAWordUnderlineDoesNot) {
    for (const auto& [item, underBlanks] :
         {std::pair{RtStyleItem::Underline, true}, std::pair{RtStyleItem::WordUnderline, false}}) {
        RtDocument& doc = show(u"no   room\tever    ");
        setStyleItem(doc, {0, doc.textSize}, item);
        rtRedraw(doc, kBest);
        const auto isUnderlined = [&](RtOffset offset) {
            const auto [rect, descent] = rtGetCharRect(doc, offset);
            // The baseline lies descent above the bottom of the rectangle; the pixel row just
            // below it is where an underline shows.
            return shown().pixel(rect.left + 1, rect.bottom - descent + 1) == gfx::kBlackPixel;
        };
        // Offsets 0, 6 and 11 lie in the three words, 3 is a blank between words, 9 is the tab and
        // 16 is one of the closing blanks.
        EXPECT_TRUE(isUnderlined(0) && isUnderlined(6) && isUnderlined(11));
        EXPECT_EQ(isUnderlined(3), underBlanks);
        EXPECT_EQ(isUnderlined(9), underBlanks);
        EXPECT_FALSE(isUnderlined(16)) << "blanks that end a line are not drawn";
    }
    // Hebrew shows its first word rightmost, and its blank where it parts the words.
    RtDocument& doc = show(u"\u05D0\u05D1\u05D2 \u05D3");
    setStyleItem(doc, {0, doc.textSize}, RtStyleItem::WordUnderline);
    rtRedraw(doc, kBest);
    for (const auto& [offset, underlined] : {std::pair{0, true}, {3, false}, {4, true}}) {
        const auto [rect, descent] = rtGetCharRect(doc, offset);
        EXPECT_EQ(shown().pixel(rect.left + 1, rect.bottom - descent + 1) == gfx::kBlackPixel, underlined) << offset;
    }
}

TEST_F(DisplayTest, ATabLeaderFillsItsGapWithWholeCharacters) {
    // A gap of 100 has room for many dots, while one of 2 is too narrow for a single dot and must
    // stay empty instead of showing part of one.
    for (const auto& [stop, dotted] : {std::pair{100, true}, std::pair{2, false}}) {
        RtDocument& doc = show(u"\t");
        rtApplyParInfo(
            doc, RtRange{0, 1},
            [stop](RtParInfo& format) {
                format.tabCount = 1;
                format.tab(0) = RtTab::at(stop);
                format.tab(0).tabWord3 = u'.';
            },
            kBest);
        const RtRect ink = inkBounds(shown());
        // The dots must nearly fill the gap without passing the stop. With no ink the width is 0,
        // which makes the condition false as expected.
        EXPECT_EQ(ink.width() > 90 && ink.right <= stop, dotted);
        EXPECT_EQ(ink.isEmpty(), !dotted);
    }
}

} // namespace
} // namespace quillet
