/*
 * Checks which text is selected after direct calls, key moves and mouse paths, and that the screen
 * agrees with it. Tests on the shared fixture compute points from cells of fixed size, while the
 * two on-screen tests use real fonts and read pixels back from an image port. Mouse paths go
 * through drag(), which sends a press, drags and a release and returns the selection that results.
 * A selection stays in its document between calls, so later steps in a test often start from what
 * earlier ones left.
 */
#include "richtext/selection/Selection.h"

#include "platform/gfx/Image.h"
#include "platform/gfx/ImagePort.h"
#include "richtext/document/Geometry.h"
#include "richtext/document/Settings.h"
#include "richtext/drawing/Display.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/ParFormats.h"
#include "richtext/format/TextStyles.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/selection/Caret.h"
#include "richtext/selection/Tracking.h"
#include "richtext/subdoc/Subrefs.h"
#include "richtext/table/TableEditing.h"
#include "support/RtFixture.h"

namespace quillet {
namespace {

using enum RtTrackPhase;

/// A point just right of the left edge of a character cell.
RtPoint cell(std::int32_t column, std::int32_t line = 0) {
    // Staying close to the left edge makes a click resolve to the offset before the character:
    // cell(6) gives 6, not 7. Negative columns and lines give points outside the text.
    return {column * test::RtEngine::kCharWidth + 2, line * test::RtEngine::kLineHeight + 5};
}

// The first point is the press, told apart by its address, so the loop must go by reference. The
// release repeats the last point, and an empty path is not allowed.
RtRange drag(RtDocument& doc, std::initializer_list<RtPoint> path, RtModifiers modifiers = 0) {
    for (const RtPoint& point : path) rtTrackClick(doc, point, &point == path.begin() ? Press : Drag, modifiers);
    rtTrackClick(doc, *std::rbegin(path), Release, modifiers);
    return rtGetSelection(doc);
}

using SelectionTest = test::RtFixture;

TEST_F(SelectionTest, OffsetsAreClampedWidenedToUnitsAndKeptOutOfPairsAndHiddenText) {
    const RtDocumentPtr doc = makeDocument(u"one two\r😀 secret end");
    test::setStyleItem(*doc, {11, 18}, RtStyleItem::Hidden);
    rtSetAttributes(*doc, RtAttr::HideHiddenText);
    // The emoji takes offsets 8 and 9, so a caret asked for at 9 goes to 10; one at 13, inside the
    // hidden 11 to 18, goes to 18. Reversed ends are swapped and ends outside the text are clamped
    // to 0 and 21. A word takes its following blank and a paragraph its return.
    const struct {
        RtRange asked;
        RtModifiers modifiers;
        RtRange selected;
    } cases[] = {{{5, 2}, 0, {2, 5}},    {{-7, 99}, 0, {0, 21}},           {{9, 9}, 0, {10, 10}},
                 {{0, 9}, 0, {0, 10}},   {{1, 1}, RtSelect::Word, {0, 4}}, {{5, 5}, RtSelect::Paragraph, {0, 8}},
                 {{13, 13}, 0, {18, 18}}};
    for (const auto& [asked, modifiers, selected] : cases) {
        rtSetSelection(*doc, asked.begin, asked.end, modifiers);
        EXPECT_EQ(rtGetSelection(*doc), selected);
        // A caret counts as no selected range.
        EXPECT_EQ(doc->selectCount, selected.empty() ? 0 : 1);
    }
}

TEST_F(SelectionTest, TheKeyboardMovesTheEndAwayFromTheAnchorThroughItAndBack) {
    for (const bool byPoint : {false, true}) {
        const RtDocumentPtr doc = makeDocument(u"😀abc");
        rtSetSelection(*doc, 3, 3);
        // The anchor is 3. The moving end goes out to 5, back through the anchor to 2, and then
        // over both halves of the emoji to 0 in one step. A further step left stays at 0.
        const std::pair<int, RtRange> steps[] = {{1, {3, 4}},  {1, {3, 5}},  {-1, {3, 4}}, {-1, {3, 3}},
                                                 {-1, {2, 3}}, {-1, {0, 3}}, {-1, {0, 3}}, {1, {2, 3}}};
        for (const auto& [distance, selected] : steps) {
            rtMoveSelection(*doc, distance, RtSelect::Keyboard, byPoint);
            EXPECT_EQ(rtGetSelection(*doc), selected) << byPoint;
        }
    }
}

TEST_F(SelectionTest, TheMouseSelectsByCharacterByWordAndInSeveralRanges) {
    const RtDocumentPtr doc = makeDocument(u"one two three\r\rlast");
    // Words now end at their last letter, so "two" is {4, 7} and not {4, 8}.
    rtSetAttributes(*doc, RtAttr::WordWithoutBlanks);
    EXPECT_EQ(drag(*doc, {cell(6), cell(2)}), (RtRange{2, 6}));
    EXPECT_EQ(drag(*doc, {cell(1)}, RtSelect::Extend), (RtRange{1, 6})) << "the nearer end moves";
    // Dragging back to the point of the press leaves a caret, not the range passed on the way.
    EXPECT_EQ(drag(*doc, {cell(6), cell(9), cell(6)}), (RtRange{6, 6}));
    EXPECT_EQ(doc->selectCount, 0);

    EXPECT_EQ(drag(*doc, {cell(5), cell(9)}, RtSelect::Word), (RtRange{4, 13}));
    // The word first pressed, {4, 7}, stays selected when the drag turns back to "one", which
    // gives {0, 7}.
    EXPECT_EQ(drag(*doc, {cell(5), cell(9), cell(1)}, RtSelect::Word), (RtRange{0, 7})) << "the first word stays";

    drag(*doc, {cell(9), cell(11)}, RtSelect::AddRange);
    EXPECT_EQ(doc->selectCount, 2);
    // {7, 9} fits exactly between the ranges {0, 7} and {9, 11}, and sharing only an edge with
    // them does not count as being selected.
    EXPECT_FALSE(rtRangeInSelection(*doc, {7, 9}));
    EXPECT_EQ(rtRangeInSelection(*doc, {8, 20}), (RtRange{9, 11}));
    EXPECT_FALSE(doc->has2(RtFlags2::Tracking));
}

TEST_F(SelectionTest, AClickBesideTheTextGoesToTheNearestPlaceOnItsLine) {
    const RtDocumentPtr doc = makeDocument(u"wraps here\r\rend", 80);
    const struct {
        RtPoint point;
        RtOffset offset;
        std::int32_t caretLine;
    } cases[] = {{cell(30, 0), 6, 0},  {cell(-3, 1), 6, 1}, {cell(30, 1), 10, 1},
                 {cell(30, 2), 11, 2}, {cell(1, 9), 15, 3}, {cell(3, -2), 0, 0}};
    for (const auto& [point, offset, caretLine] : cases) {
        EXPECT_EQ(drag(*doc, {point}), (RtRange{offset, offset}));
        EXPECT_EQ(rtGetCaretRect(*doc).top, caretLine * kLineHeight) << offset;
    }
}

TEST_F(SelectionTest, AClickInTheEmptyPartOfACellStaysInThatCell) {
    const RtDocumentPtr doc = makeDocument({}, 200);
    rtInsertTable(*doc, 0, {.columnCount = 2}, 1);
    // The second cell is filled while it still begins at offset 1; text in the first cell would
    // move it.
    rtInsertText(*doc, u"tall text in here", 1);
    rtInsertText(*doc, u"a", 0);
    // With "a" added, the second cell's text begins at 2, so 15 is the "h" of "here", which has
    // wrapped. At that height the first cell is blank.
    const RtRect secondLine = rtGetCharRect(*doc, 15).rect;
    EXPECT_EQ(drag(*doc, {{95, secondLine.center().y}}), (RtRange{1, 1}));
}

TEST_F(SelectionTest, AClickEntersASubdocumentAndTheNextLeavesIt) {
    const RtDocumentPtr doc = makeDocument(u"abcd");
    const RtSubref& inner = rtInsertSubref(*doc, rtNewSubref(), 2, false, {u"xyz"});
    // The inner text is drawn in columns 2 to 4, so column 3 is its offset 1. A drag far beyond it
    // stops at its end, 3, and does not run into the outer text.
    EXPECT_EQ(drag(*doc, {cell(3), cell(9)}), (RtRange{1, 3}));
    EXPECT_EQ(rtGetSelectionEx(*doc).subref, &inner);
    // Column 6 shows the "d". The subdocument takes a single offset in the outer text, which makes
    // that 4.
    EXPECT_EQ(drag(*doc, {cell(6)}), (RtRange{4, 4}));
    EXPECT_EQ(doc->currentSubref, nullptr);
}

TEST(SelectionOnScreenTest, AClickOnTheInkOfACharacterGivesItsOffsetInJustifiedText) {
    const test::RtEngine engine{test::RtEngine::Fonts::Real};
    const std::u16string text = u"Which of the following is an isosceles triangle, and why is it so? Explain briefly.";
    for (const std::int32_t scale : {0, rtScaleFactor(2, 1)}) {
        gfx::ImagePort port{{320, 120}};
        const RtDocumentPtr doc = engine.makeDocument(text, 150, &port);
        // Full justification widens the gaps, so a character's place cannot be found from the
        // widths of the letters alone.
        rtApplyParInfo(*doc, RtRange{0, 1}, [](RtParInfo& par) { par.justification = RtJustification::Full; });
        rtSetAttributes(*doc, RtAttr::ScaleVisibleArea);
        rtSetScale(*doc, {.factor = scale});
        for (RtOffset offset = 0; offset < rtLength(text); offset += 3) {
            if (text[static_cast<std::size_t>(offset)] == u' ') continue;
            // Only this character is red, which finds where the drawing really put it.
            rtSetStyleInfo(*doc, RtRange{0, doc->textSize}, {}, RtStyleMask::of(RtStyleField::TextColor));
            rtSetStyleInfo(*doc, RtRange{offset, offset + 1}, {.textColor = {255, 0, 0}},
                           RtStyleMask::of(RtStyleField::TextColor), RtDrawMode::Best);
            const gfx::Image image = port.image();
            RtRect ink;
            for (RtPoint p; p.y < image.height(); ++p.y) {
                for (p.x = 0; p.x < image.width(); ++p.x) {
                    const RtColor color = gfx::toColor(image.pixel(p.x, p.y));
                    // Black, white and grey have equal red and green, so only pixels clearly of
                    // the red character pass; faint edges are left out.
                    if (color.red > color.green + 60) ink = ink.united(RtRect::at(p, {1, 1}));
                }
            }
            ASSERT_FALSE(ink.isEmpty()) << offset;
            // Character mode starts the range at the character that was hit, so the offset can be
            // compared directly even when the middle of the ink lies in its right half.
            EXPECT_EQ(drag(*doc, {ink.center()}, RtSelect::Character).begin, offset) << scale;
        }
    }
}

TEST(SelectionOnScreenTest, ChangingTheSelectionLeavesWhatAFullRedrawWould) {
    const test::RtEngine engine{test::RtEngine::Fonts::Real};
    gfx::ImagePort port{{120, 80}};
    const RtDocumentPtr doc = engine.makeDocument(u"one two three four five six seven eight nine ten", 100, &port);
    rtRedraw(*doc, RtDrawMode::Erase);
    const gfx::Image unselected = port.image();

    // Run in this order, each change starts from the selection the one before left: a drag that
    // turns back, a click, a range set by call, then everything.
    const std::function<void()> changes[] = {
        [&] {
            drag(*doc, {{10, 5}, {50, 30}, {30, 18}});
        },
        [&] {
            drag(*doc, {{60, 30}});
        },
        [&] { rtSetSelection(*doc, 30, 40, 0, RtDrawMode::Best); },
        [&] { rtSelectAll(*doc, RtDrawMode::Best); },
    };
    for (const auto& change : changes) {
        change();
        // Taken before the redraw, this holds what the partial update alone put on the screen. It
        // must differ from the unselected image, or a change that drew nothing would pass.
        const gfx::Image shown = port.image();
        EXPECT_FALSE(shown == unselected);
        rtRedraw(*doc, RtDrawMode::Erase);
        EXPECT_TRUE(shown == port.image());
    }
    rtActivateDocument(*doc, RtActivation::Inactive, RtActivation::Unchanged, true);
    rtSetSelection(*doc, 3, 3, 0, RtDrawMode::Best);
    // With the document inactive, neither the old highlight nor a caret may remain.
    EXPECT_TRUE(port.image() == unselected);
}

} // namespace
} // namespace quillet
