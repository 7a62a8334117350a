/*
 * Checks regions and drawing on ports by comparing pixels with small sketches, bounds or a second
 * drawing made another way. In a sketch `#` is ink, `.` is blank and `|` ends a row. The larger
 * tests share drawSample, which draws with the port's current origin and clip, so one sample can
 * be scrolled, recorded or stretched and then compared with a direct drawing. Points and pixels
 * differ wherever a port has a scale, and the listener and the images speak in pixels.
 */
#include "platform/gfx/ImagePort.h"
#include "platform/gfx/PictureRecorder.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace quillet::gfx {
namespace {

using test::inkBounds;
using test::sameImage;
using test::sketch;

// Four thirds of a pixel to a point, so 9 points are 12 pixels and 10 points are 13 and a third.
constexpr double kScreenScale = 96.0 / 72;

void drawSample(Port& port) {
    port.setFont({u"Palatino", 14});
    port.drawText({3, 18}, u"Quiz 1");
    port.frame(Oval{{4, 22, 40, 44}});
    port.drawLine({0, 50}, {59, 50});
}

TEST(RegionTest, SetOperationsAgreeWithTheirPointsAndEqualAreasCompareEqual) {
    std::mt19937 random{7};
    const auto anyRegion = [&] {
        // Coordinates run from 0 to 11 in no order, so the first rectangle may be empty or turned
        // round. The second reaches at most 14 across and 15 down, which keeps every region within
        // the 16 by 16 points tested.
        const auto coordinate = [&] { return static_cast<std::int32_t>(random() % 12); };
        return Region{Rect{coordinate(), coordinate(), coordinate(), coordinate()}} |
               Rect::at({coordinate(), coordinate()}, {3, 4});
    };
    for (int round = 0; round < 100; ++round) {
        const Region a = anyRegion();
        const Region b = anyRegion();
        const Region either = a | b, both = a & b, onlyA = a - b;
        for (int i = 0; i < 16 * 16; ++i) {
            const Point p{i % 16, i / 16};
            ASSERT_EQ(either.contains(p), a.contains(p) || b.contains(p));
            ASSERT_EQ(both.contains(p), a.contains(p) && b.contains(p));
            ASSERT_EQ(onlyA.contains(p), a.contains(p) && !b.contains(p));
        }
        // These regions are built by different routes, so equality has to depend on the area
        // covered and not on how it was put together.
        ASSERT_EQ(a ^ b, either - both);
        ASSERT_EQ(onlyA | both, a);
    }
}

TEST(PortTest, PensFramesAndPatternsCoverExactlyTheirPixels) {
    const struct {
        const char* name;
        std::function<void(Port&)> draw;
        const char* expected;
    } cases[] = {
        {"a line has both ends",
         [](Port& p) {
             p.drawLine({4, 1}, {1, 1});
         },
         "......|.####.|......|......|"},
        {"the pen hangs right and down",
         [](Port& p) {
             p.setPenSize(3, 2);
             p.drawLine({1, 1}, {1, 1});
         },
         "......|.###..|.###..|......|"},
        {"a frame lies inside",
         [](Port& p) {
             // Right and bottom are exclusive: 1 to 5 gives columns 1 to 4, and 0 to 4 gives rows
             // 0 to 3.
             p.frame(Rect{1, 0, 5, 4});
         },
         ".####.|.#..#.|.#..#.|.####.|"},
        {"a framed polygon stays open",
         [](Port& p) {
             p.frame(Polygon{{{3, 0}, {1, 0}, {1, 3}, {3, 3}}});
         },
         ".###..|.#....|.#....|.###..|"},
        {"dots start at the line's start",
         [](Port& p) {
             p.setPen({.style = LineStyle::Dotted});
             // Dots fall at even distances from the start. Column 0 is 100001 away and stays
             // blank, and column 1 is 100002 away and is inked.
             p.drawLine({-100001, 0}, {5, 0});
         },
         ".#.#.#|......|......|......|"},
        {"a pattern over ink keeps the ink",
         [](Port& p) {
             p.paint(Rect{0, 0, 6, 1});
             p.setPen({.pattern = kGrayPattern, .mode = Transfer::Over});
             p.paint(Rect{0, 0, 6, 3});
         },
         "######|.#.#.#|#.#.#.|......|"},
        {"the clip stays put when the origin moves",
         [](Port& p) {
             // The clip is set before the origin moves and keeps its pixels. The rectangle then
             // begins at column 1, row 1, so row 1 shows columns 2 and 3 and the rows below show 1
             // to 3.
             p.clipTo(Region{Rect{0, 0, 4, 4}} - Rect{0, 0, 2, 2});
             p.setOrigin({100000, 100000});
             p.paint(Rect{100001, 100001, 100009, 100009});
         },
         "......|..##..|.###..|.###..|"},
    };
    for (const auto& [name, draw, expected] : cases) {
        ImagePort port{{6, 4}};
        draw(port);
        EXPECT_EQ(sketch(port.image()), expected) << name;
    }
}

TEST(PortTest, ArcsRunClockwiseFromTwelveOClock) {
    // An arc gives its oval, a start and a sweep in degrees. Starting at 90 and sweeping 90 fills
    // the lower right quarter, and a sweep of -180 from the top runs backwards over the left half.
    const std::pair<Arc, Rect> cases[] = {
        {{{0, 0, 40, 20}, 0, 90}, {20, 0, 40, 10}},
        {{{0, 0, 40, 20}, 90, 90}, {20, 10, 40, 20}},
        {{{0, 0, 40, 20}, 0, -180}, {0, 0, 20, 20}},
    };
    for (const auto& [arc, covered] : cases) {
        ImagePort port{{40, 20}};
        port.paint(arc);
        EXPECT_EQ(inkBounds(port.image()), covered);
    }
}

TEST(PortTest, InvertingAndHighlightingTwiceLeaveNoTrace) {
    ImagePort port{{60, 60}, kScreenScale};
    drawSample(port);
    const Image before = port.image();
    const std::function<void()> toggles[] = {
        [&] {
            port.invert(Oval{{2, 2, 50, 31}});
        },
        [&] {
            port.toggleHighlight(Rect{1, 5, 44, 23});
        },
        [&] {
            port.setPenMode(Transfer::Invert);
            port.drawLine({7, 2}, {9, 55});
        },
    };
    for (const auto& toggle : toggles) {
        toggle();
        // Without this check a toggle that drew nothing would pass.
        EXPECT_FALSE(sameImage(port.image(), before));
        toggle();
        EXPECT_TRUE(sameImage(port.image(), before));
    }

    port.toggleHighlight(port.bounds());
    port.erase(port.bounds());
    EXPECT_EQ(inkBounds(port.image()), Rect{});
}

TEST(PortTest, ScrollingThenDrawingWhatItExposedEqualsDrawingAfresh) {
    // At this scale 9 points are whole pixels and 10 are not.
    for (const auto& [distance, exposed] : {std::pair{9, Rect{0, 51, 60, 60}}, std::pair{10, Rect{0, 0, 60, 60}}}) {
        ImagePort scrolled{{60, 60}, kScreenScale};
        ImagePort fresh{{60, 60}, kScreenScale};
        drawSample(scrolled);
        // Clipping to what the scroll exposed keeps the redrawing off the moved pixels, so the
        // comparison tests those too. After 10 points the whole port is exposed, since the move is
        // no whole number of pixels.
        scrolled.setClip(scrolled.scroll(scrolled.bounds(), {0, -distance}));
        EXPECT_EQ(scrolled.clip().bounds(), exposed);
        for (Port* port : {&scrolled, &fresh}) {
            port->setOrigin({0, distance});
            drawSample(*port);
        }
        EXPECT_TRUE(sameImage(scrolled.image(), fresh.image()));
    }
}

TEST(PortTest, TheDamageListenerHearsOfEveryChangedPixel) {
    ImagePort port{{60, 60}, kScreenScale};
    Rect damage;
    port.setDamageListener([&](const Rect& pixels) { damage = damage.united(pixels); });
    port.setPenSize(1, 5);
    port.drawLine({20, 20}, {31, 27});
    EXPECT_TRUE(damage.contains(inkBounds(port.image())));
    // The port is 80 pixels wide and the line about 16, so reporting the whole port as damage
    // would fail here.
    EXPECT_LT(damage.width(), 40);
}

TEST(PortTest, ARecordedPictureDrawsAsTheCallsThemselvesWouldAtAnySize) {
    PictureRecorder recorder{{0, 0, 60, 60}};
    drawSample(recorder);
    ImagePort direct{{60, 60}, 3};
    drawSample(direct);

    ImagePort stretched{{200, 200}};
    // The target is 180 by 180 for a picture of 60 by 60, a scale of 3 like that of the direct
    // port.
    stretched.drawPicture(recorder.takePicture(), {10, 20, 190, 200});
    EXPECT_TRUE(sameImage(stretched.image().cropped({10, 20, 190, 200}), direct.image(), 2));
}

TEST(PortTest, ImagesAreStretchedAndTransferredByMode) {
    Image image{{2, 1}};
    image.setPixel(0, 0, kBlackPixel);
    const std::pair<Transfer, const char*> cases[] = {
        {Transfer::Copy, "##..|##..|"}, {Transfer::Over, "####|##..|"}, {Transfer::Invert, "..##|##..|"}};
    for (const auto& [mode, expected] : cases) {
        ImagePort port{{4, 2}};
        port.paint(Rect{0, 0, 4, 1});
        // Each image pixel becomes 2 by 2, black on the left and white on the right, over a port
        // whose top row is black. Copy whitens the top right, Over leaves it black, and Invert
        // flips only under the black half.
        port.drawImage(image, port.bounds(), mode);
        EXPECT_EQ(sketch(port.image()), expected);
    }
}

} // namespace
} // namespace quillet::gfx
