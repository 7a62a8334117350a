/*
 * Draws small texts into trees of output devices and checks what comes out. The sinks are judged
 * by the text they collect from their child areas, the screen devices by the ink they leave in an
 * image held in memory. Child areas are given in the coordinates of the whole port or sink, not
 * relative to their parent. Some tests make and drop many devices, so that memory given back by
 * one can be taken up by another, and others repeat measuring and drawing to catch anything kept
 * from an earlier style.
 */
#include "ItemFixture.h"
#include "support/Pixels.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace quillet::test {
namespace {

using DeviceTest = ModelFixture;

void put(OutputDevice& sink, const gfx::Rect& area, const MString& text) {
    sink.createChild(area).drawText(text, {});
}

// The areas are put in out of order, so the reading order must come from their positions. "near"
// starts at 2 and still shares the line of those at 0. The gap of 9 from 50 to 59 becomes one
// blank, the gap of 10 from 70 to 80 becomes six. Downwards, the step from 10 to 16 is a plain
// line break, and the one from 26 to 33 leaves an empty line.
TEST_F(DeviceTest, ASinkJoinsItsAreasInReadingOrderAndKeepsTheirGaps) {
    PlainTextSink sink;
    EXPECT_EQ(sink.getCollectedText(), "");
    put(sink, {0, 33, 50, 43}, "far below");
    put(sink, {59, 2, 70, 10}, "near");
    put(sink, {0, 16, 50, 26}, "below");
    put(sink, {80, 0, 90, 10}, "far");
    put(sink, {0, 0, 50, 10}, "first");
    // An area without width adds nothing to the text, not even a line.
    put(sink, {0, 50, 0, 60}, "no room");
    sink.createChild({0, 43, 100, 53}).drawAnswerLine();
    EXPECT_EQ(sink.getCollectedText(), "\nfirst near      far\nbelow\n\nfar below\n_____________");
}

TEST_F(DeviceTest, AreasBesideATallOneKeepTheirOwnLines) {
    // A matching row whose premise holds a picture, beside two lettered choices.
    PlainTextSink sink;
    put(sink, {20, 0, 100, 40}, "define[graphic]");
    put(sink, {0, 0, 15, 12}, "7)");
    put(sink, {120, 14, 135, 26}, "F)");
    put(sink, {136, 14, 200, 26}, "mf3");
    put(sink, {120, 0, 135, 12}, "E)");
    put(sink, {136, 0, 200, 12}, "m2");
    put(sink, {220, 0, 260, 40}, "7) ___");
    // Both rows of choices lie within the height of the tall area, 0 to 40. The row at 14 still
    // gets a line of its own, while the tall area at 220 joins the first line.
    EXPECT_EQ(sink.getCollectedText(), "\n7) define[graphic]      E) m2      7) ___\nF) mf3");
}

TEST_F(DeviceTest, AnHtmlSinkEscapesItsTextsAndBreaksLinesWithTags) {
    StyledHtmlTextSink sink;
    put(sink, {0, 0, 50, 10}, "a < b");
    put(sink, {0, 10, 50, 20}, "c");
    // A break tag stands before the first line too, and .* leaves room for whatever markup the
    // sink adds around the texts.
    EXPECT_THAT(sink.getCollectedText().toUtf8(), testing::MatchesRegex("<br/>.*a &lt; b.*<br/>.*c.*"));
}

TEST_F(DeviceTest, NotesAreCollectedOnce) {
    PlainTextSink sink;
    const auto [left, right] = sink.splitColumns(100);
    // The cast relies on a plain sink making its columns plain sinks too. The same note goes twice
    // to one column and once to the other, and must come out once.
    for (OutputDevice* area : {&left, &left, &right}) static_cast<PlainTextSink*>(area)->addNote("See figure");
    MString notes;
    sink.collectNotes(notes);
    EXPECT_EQ(notes, "See figure\r\r");
}

TEST_F(DeviceTest, ALabelLooksTheSameWithAndWithoutTheTextEngine) {
    const auto inkOf = [](const MString& markup, TextAlign align) {
        gfx::ImagePort port{{100, 40}};
        // The letters H and E have nothing below the baseline, so the bottom of the ink shows
        // where the baseline came to lie, here at 25.
        ScreenDevice{port}.drawTextAligned(markup, MFont{kDefaultFontName, 12}, align, 25);
        return inkBounds(port.image());
    };
    for (const TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        const gfx::Rect plain = inkOf("HEH", align), marked = inkOf("H\\d\\dEH", align);
        EXPECT_EQ(plain.bottom, marked.bottom);
        EXPECT_NEAR(plain.bottom, 25, 1);
        EXPECT_NEAR(plain.left, marked.left, 2);
    }
}

TEST_F(DeviceTest, AChildShowsNothingAboveOrBelowItsParent) {
    gfx::ImagePort port{{50, 100}};
    // The page covers 30 to 60 of the port, its child 0 to 100. The seven lines run on past the
    // page, and the row of 20 lies wholly above it, so the clip of the page must also hold for the
    // children of its child.
    ScreenDevice page{port, {0, 30, 50, 60}};
    OutputDevice& tall = page.createChild({0, 0, 50, 100});
    tall.createChild(tall.getArea()).drawText("W\rW\rW\rW\rW\rW\rW", {});
    tall.splitRows(20).first.drawText("Above", {});
    const gfx::Rect ink = inkBounds(port.image());
    // Guards the next check, which would say little if nothing had been drawn.
    EXPECT_FALSE(ink.isEmpty());
    EXPECT_TRUE(page.getArea().inset(-1, 0).contains(ink));
}

/// A kind of screen device that holds more than a plain one.
struct WideDevice final : ScreenDevice {
    explicit WideDevice(gfx::Port& port) : ScreenDevice(port) {}
    std::array<std::uint8_t, 256> room{};
};

TEST_F(DeviceTest, DevicesMadeByTheThousandEachHaveMemoryOfTheirOwnSize) {
    constexpr int kMoreThanAPageHolds = 3000;
    gfx::ImagePort port{{50, 50}};
    const int liveBefore = OutputDevice::getLiveCount();
    // The second round can take up the memory that the first gave back when its page was
    // destroyed.
    for (int round = 0; round < 2; ++round) {
        ScreenDevice page{port};
        for (int i = 0; i < kMoreThanAPageHolds; ++i) page.createChild({0, i % 50, 50, i % 50 + 1});
    }
    EXPECT_EQ(OutputDevice::getLiveCount(), liveBefore);

    // Under the address sanitizer, a wider device put in the memory of a dropped plain one overflows it.
    const auto wide = std::make_unique<WideDevice>(port);
    wide->room.fill(1);
    ScreenDevice page{port};
    const auto [top, bottom] = page.splitRows(25);
    bottom.drawText("W", {});
    EXPECT_EQ(wide->room.back(), 1);
    const gfx::Rect ink = inkBounds(port.image());
    EXPECT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.top, 25);
}

TEST_F(DeviceTest, ListsOfChildrenOfEverySizeKeepTheirOwnRoom) {
    // A list that outgrows the room of the usual few must not be given back as if it were that room, nor the other
    // way round: under the address sanitizer either overflows.
    gfx::ImagePort port{{50, 50}};
    for (int round = 0; round < 3; ++round) {
        ScreenDevice page{port};
        for (const int count : {1, 4, 5, 9, 2}) {
            OutputDevice& parent = page.createChild({0, 0, 50, 50});
            for (int i = 0; i < count; ++i) parent.createChild({0, i, 50, i + 1});
            std::vector<const OutputDevice*> children;
            parent.collectDescendants(children);
            // The parent itself is not in the list, and the children come in the order in which
            // they were made. ASSERT stops here, before the loop could read past the end of a
            // shorter list.
            ASSERT_EQ(children.size(), static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) EXPECT_EQ(children[i]->getTop(), i);
        }
    }
}

TEST_F(DeviceTest, EachStyleOfAPlainLineIsMeasuredAsItsOwn) {
    gfx::ImagePort port{{50, 50}};
    const ScreenDevice page{port};
    const MFont small{kDefaultFontName, 8}, large{kDefaultFontName, 24};
    const TextExtent smallLine = page.measureHeightUnbounded("a", small);
    const TextExtent largeLine = page.measureHeightUnbounded("a", large);
    EXPECT_GT(largeLine.height, smallLine.height);
    EXPECT_GT(largeLine.ascent, smallLine.ascent);
    // Asked for again, in turns and twice in a row, each style keeps its own.
    for (const MFont* style : {&large, &small, &small, &large, &large, &small}) {
        EXPECT_EQ(page.measureHeightUnbounded("b", *style), style == &small ? smallLine : largeLine);
    }
}

TEST_F(DeviceTest, AStyledTextTakesNothingFromTheTextDrawnBeforeIt) {
    // The markup sends both texts through the text engine rather than the plain line.
    const MString heading = "MULTIPLE\\d\\d CHOICE.", label = "Page\\d\\d break";
    const MFont bold{kDefaultFontName, 12, TextStyle::Bold};
    const auto headingImage = [&] {
        gfx::ImagePort port{{160, 30}};
        ScreenDevice{port}.drawTextAligned(heading, bold, TextAlign::Left, 20);
        return port.image();
    };
    // Taken before the loop draws a label. The labels differ from the heading in size, color and
    // style, so a setting left over from one of them would change the pixels of the next heading.
    const gfx::Image first = headingImage();

    for (const std::uint32_t before : {TextStyle::Italic, TextStyle::Underline, TextStyle::Italic | TextStyle::Bold}) {
        gfx::ImagePort other{{160, 30}};
        ScreenDevice{other}.drawTextAligned(label, {kDefaultFontName, 9, before, ColorCode::Gray}, TextAlign::Left, 20);
        EXPECT_TRUE(sameImage(headingImage(), first)) << "after a label of style " << before;
    }
}

} // namespace
} // namespace quillet::test
