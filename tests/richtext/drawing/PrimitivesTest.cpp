/*
 * Checks colour shading and the drawing of lines and shapes, directly on a small port or through a
 * recording that is replayed later, by comparing exact colours and pixel sketches.
 */
#include "richtext/drawing/Primitives.h"

#include "platform/gfx/ImagePort.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using test::sketch;

TEST(ColorsTest, AShadeAlwaysDiffersFromItsColour) {
    EXPECT_EQ(rtShadeColor(gfx::kBlack, 50), 0x303030U);
    EXPECT_EQ(rtShadeColor({200, 100, 10}, -50), rtPackColor({111, 61, 34}));
    // White cannot get lighter, so a positive shade darkens it, from 255 to 231.
    EXPECT_EQ(rtShadeColor(gfx::kWhite, 13), 0xE7E7E7U);
}

TEST(PrimitivesTest, ADottedLineFarFromTheOriginHasAllItsDots) {
    gfx::ImagePort port{{12, 2}};
    // 50000 is more than a signed 16-bit coordinate can hold.
    port.setOrigin({50000, 50000});
    RtDevice device{.port = &port};
    rtDrawLine(device, {50001, 50000}, {50010, 50000}, kRtDottedLine, 2);
    EXPECT_EQ(sketch(port.image()), ".##..##..##.|.##..##..##.|");
}

TEST(PrimitivesTest, ARecordingKeepsLinesAndFramesAndReplaysThemStretched) {
    gfx::ImagePort port{{9, 4}};
    RtLineDrawing drawing{.size = {4, 4}};
    RtDevice device{.port = &port, .recording = &drawing};
    rtFrameShape(device, RtRect{0, 0, 4, 4});
    rtFrameShape(device, gfx::Arc{{0, 0, 4, 4}, 0, 90});
    rtPaintShape(device, RtRect{0, 0, 4, 4}, 0);
    rtDrawLine(device, {1, 0}, {1, 3}, 0);
    EXPECT_EQ(test::inkBounds(port.image()), RtRect{});

    device.recording = nullptr;
    rtDrawRecordedLines(device, drawing, {1, 0, 9, 4});
    // Replay maps x to 1 + 2x: the line at 1 lands on 3 and the right edge at 3 on 7. The arc and
    // the filled shape leave nothing.
    EXPECT_EQ(sketch(port.image()), ".#######.|.#.#...#.|.#.#...#.|.#######.|");
}

} // namespace
} // namespace quillet
