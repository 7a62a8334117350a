/*
 * Scrolls a text of equal short lines by step codes, distances, scroll bar values and offsets, and
 * checks the resulting position without drawing. Every line is 12 high and the view 100, so the
 * expected numbers follow from plain arithmetic. Each step starts from the position the one before
 * it left, so the order of calls matters.
 */
#include "richtext/drawing/Scroll.h"

#include "richtext/document/Areas.h"
#include "richtext/document/Settings.h"
#include "richtext/editing/Edit.h"
#include "richtext/selection/Selection.h"
#include "support/Pixels.h"
#include "support/RtFixture.h"

namespace quillet {
namespace {

constexpr auto kNone = RtDrawMode::None;

class ScrollTest : public test::RtFixture {
protected:
    /// Lines of two units and 12 high, 300 wide, in a view of 100 x 100.
    RtDocument& lines(int count) {
        // Each line but the last is an x and a return, so line n, counted from 0, begins at offset
        // 2n.
        std::u16string text = u"x";
        while (--count > 0) text += u"\rx";
        doc_ = makeDocument(text, 300);
        rtSetAreaRects(*doc_, std::nullopt, RtRect{0, 0, 100, 100});
        return *doc_;
    }

private:
    RtDocumentPtr doc_;
};

TEST_F(ScrollTest, StepCodesMoveByLinesPagesAndToTheEnds) {
    using enum RtScrollCode;
    // The ninth line ends at 108, which gives 108 - 100 = 8. The ends are 300 - 100 = 200 and 50 *
    // 12 - 100 = 500, and steps beyond them change nothing.
    const struct {
        RtScrollCode horizontal;
        RtScrollCode vertical;
        RtPoint position;
    } steps[] = {
        {None, LineForward, {0, 8}},          // the ninth line was cut; now it shows whole
        {LineForward, LineForward, {12, 20}}, // an eighth of the view sideways
        {None, LineBack, {12, 12}},           {PageForward, PageForward, {112, 112}},
        {None, PageForward, {112, 204}}, // a line that showed 8 of its 12 stays in view
        {ToEnd, ToEnd, {200, 500}},           {PageForward, LineForward, {200, 500}},
        {ToStart, ToStart, {0, 0}},
    };
    RtDocument& doc = lines(50);
    for (const auto& [horizontal, vertical, position] : steps) {
        rtScrollByCodes(doc, horizontal, vertical, kNone);
        EXPECT_EQ(rtGetScrollPosition(doc), position);
        EXPECT_EQ(doc.origin, position);
    }
}

TEST_F(ScrollTest, AGrainRoundsEachStepUpAndAScaleShowsTheEndAllTheSame) {
    RtDocument& doc = lines(50);
    // The mask keeps multiples of 8, so a step of 3 becomes 8. The end must still be reachable,
    // although 500 is no multiple of 8.
    doc.scrollMaskV = ~7;
    rtScrollBy(doc, 0, -3, kNone);
    EXPECT_EQ(doc.scrollPosition.y, 8);
    rtScrollBy(doc, 0, -9999, kNone);
    EXPECT_EQ(doc.scrollPosition.y, rtGetMaxScroll(doc).y);

    doc.scrollMaskV = -1;
    rtSetScale(doc, {.factor = 0x00020001});
    // At double size the view shows only 50 units each way: 300 - 50 = 250 and 600 - 50 = 550.
    EXPECT_EQ(rtGetMaxScroll(doc), (RtPoint{250, 550}));
}

TEST_F(ScrollTest, ScrollBarsCoverATextTallerThanTheirValues) {
    RtDocument& doc = lines(3334); // 40008 high
    EXPECT_EQ(rtGetScrollRange(doc).scale, (RtPoint{1, 4}));
    const RtScrollBarValues bars = rtGetScrollBarValues(doc);
    EXPECT_TRUE(bars.changed);
    EXPECT_FALSE(rtGetScrollBarValues(doc).changed);

    rtSetScrollBarValues(doc, {0, 1000}, false, kNone);
    EXPECT_EQ(doc.scrollPosition.y, 4000);
    // 2001 * 4 = 8004 would cut a line at the lower edge. The position is therefore adjusted until
    // the bottom of the view falls on a line boundary.
    rtSetScrollBarValues(doc, {0, 2001}, true, kNone);
    EXPECT_EQ((doc.scrollPosition.y + 100) % kLineHeight, 0);
    rtSetScrollBarValues(doc, bars.maximum, true, kNone);
    EXPECT_EQ(doc.scrollPosition, (RtPoint{200, 39908}));
}

TEST_F(ScrollTest, AnOffsetIsBroughtIntoViewAndAShrunkenTextBack) {
    RtDocument& doc = lines(50);
    EXPECT_FALSE(rtScrollToShowOffset(doc, 4, {}, false, kNone));
    EXPECT_TRUE(rtScrollToShowOffset(doc, 2 * 30, {0, 10}, false, kNone));
    EXPECT_EQ(doc.scrollPosition.y, 31 * 12 + 10 - 100);

    // Ten lines remain, 120 high, so the old position of 282 must come back to 120 - 100 = 20.
    rtDeleteText(doc, RtRange{0, 2 * 40});
    EXPECT_TRUE(rtClampScroll(doc, kNone));
    EXPECT_EQ(doc.scrollPosition.y, 20);

    doc.flags2 |= RtFlags2::NoAutoScrollV;
    EXPECT_FALSE(rtScrollToShowOffset(doc, 0, {}, false, kNone));
}

TEST_F(ScrollTest, ACaretThatIsKeptStaysInItsPlaceInTheView) {
    RtDocument& doc = lines(50);
    rtSetSelection(doc, 2 * 3, 2 * 3);
    doc.format.formatFlags |= RtFormatFlag::KeepingCaret;
    rtScrollBy(doc, 0, -120, kNone);
    EXPECT_EQ(rtGetSelection(doc).begin, 2 * 13);
}

} // namespace
} // namespace quillet
