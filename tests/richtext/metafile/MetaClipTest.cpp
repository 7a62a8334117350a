#include "richtext/metafile/MetaStream.h"
#include "support/Metafiles.h"

#include <gmock/gmock.h>

#include <functional>
#include <optional>

namespace quillet {
namespace {

using test::Emf;

constexpr std::int32_t kAnd = 1, kOr = 2, kXor = 3, kDiff = 4, kCopy = 5;

/// The words of a region record: its rectangles, in pixels of the recording device, and how they combine with the
/// clip; no region at all when `rects` is empty.
std::vector<std::int32_t> regionRecord(std::int32_t combination,
                                       const std::vector<std::array<std::int32_t, 4>>& rects) {
    constexpr std::int32_t kRegionHeader = 32, kRectangles = 1;
    if (rects.empty()) return {0, combination};
    const auto count = static_cast<std::int32_t>(rects.size());
    std::vector<std::int32_t> words{
        kRegionHeader + 16 * count, combination, kRegionHeader, kRectangles, count, 16 * count, 0, 0, 0, 0};
    for (const auto& rect : rects) words.insert(words.end(), rect.begin(), rect.end());
    return words;
}

/// Black filled over the whole picture of 8 x 4 after the records.
std::string filledAfter(Emf& emf) {
    return emf.brush(1, test::kEmfBlack).select(1).select(test::kEmfNullPen).rectangle(0, 0, 8, 4).drawn();
}

TEST(MetaClipTest, ARegionCombinesWithTheClipAsItsModeSays) {
    // The clip holds the left three quarters; the region the right half.
    const struct {
        const char* name;
        std::vector<std::int32_t> region;
        const char* drawn;
    } cases[] = {
        {"and", regionRecord(kAnd, {{4, 0, 8, 4}}), "....##..|....##..|....##..|....##..|"},
        {"or", regionRecord(kOr, {{4, 0, 8, 4}}), "########|########|########|########|"},
        {"xor", regionRecord(kXor, {{4, 0, 8, 4}}), "####..##|####..##|####..##|####..##|"},
        {"diff", regionRecord(kDiff, {{4, 0, 8, 4}}), "####....|####....|####....|####....|"},
        {"copy", regionRecord(kCopy, {{4, 0, 8, 4}}), "....####|....####|....####|....####|"},
        {"copy of two rectangles", regionRecord(kCopy, {{0, 0, 2, 1}, {6, 3, 8, 4}}),
         "##......|........|........|......##|"},
        // Copying no region takes the clip away; no region in any other mode changes nothing.
        {"copy of no region", regionRecord(kCopy, {}), "########|########|########|########|"},
        {"and with no region", regionRecord(kAnd, {}), "######..|######..|######..|######..|"},
    };
    for (const auto& [name, region, drawn] : cases) {
        Emf emf;
        emf.add(EmrType::IntersectClipRect, {0, 0, 6, 4}).add(EmrType::ExtSelectClipRgn, region);
        EXPECT_EQ(filledAfter(emf), drawn) << name;
    }
}

TEST(MetaClipTest, ResettingTheClipAfterAStripLetsTheWholeSquareShow) {
    Emf emf;
    emf.add(EmrType::IntersectClipRect, {0, 0, 8, 1}).add(EmrType::ExtSelectClipRgn, regionRecord(kCopy, {}));
    EXPECT_EQ(emf.brush(1, test::kEmfBlack).select(1).rectangle(0, 0, 4, 4).drawn(),
              "####....|####....|####....|####....|");
    // A rectangle cut out of the clip stays out until the clip is taken away.
    Emf excluded;
    excluded.add(EmrType::ExcludeClipRect, {2, 0, 6, 4});
    EXPECT_EQ(filledAfter(excluded), "##....##|##....##|##....##|##....##|");
}

TEST(MetaClipTest, ARegionLiesInPixelsOfTheRecordingDeviceWhateverTheWindow) {
    // A device of 16 x 8 pixels fills the picture of 8 x 4; the window's origin moves logical units, not the region.
    Emf emf{10, {.bounds = {0, 0, 15, 7}}};
    emf.add(EmrType::SetWindowOrgEx, {8, 0}).add(EmrType::ExtSelectClipRgn, regionRecord(kCopy, {{8, 0, 16, 8}}));
    EXPECT_EQ(emf.brush(1, test::kEmfBlack).select(1).select(test::kEmfNullPen).rectangle(8, 0, 24, 8).drawn(),
              "....####|....####|....####|....####|");
}

TEST(MetaClipTest, AnOffsetMovesTheClipByLogicalUnits) {
    constexpr std::int32_t kAnisotropic = 8;
    const struct {
        const char* name;
        std::vector<std::pair<EmrType, std::vector<std::int32_t>>> records;
        const char* drawn;
    } cases[] = {
        {"right",
         {{EmrType::IntersectClipRect, {0, 0, 2, 4}}, {EmrType::OffsetClipRgn, {4, 0}}},
         "....##..|....##..|....##..|....##..|"},
        {"down and left",
         {{EmrType::IntersectClipRect, {4, 0, 8, 2}}, {EmrType::OffsetClipRgn, {-2, 1}}},
         "........|..####..|..####..|........|"},
        // Two logical units to a point.
        {"under a window",
         {{EmrType::SetMapMode, {kAnisotropic}},
          {EmrType::SetWindowExtEx, {16, 8}},
          {EmrType::SetViewportExtEx, {8, 4}},
          {EmrType::IntersectClipRect, {0, 0, 4, 8}},
          {EmrType::OffsetClipRgn, {8, 0}},
          {EmrType::SetMapMode, {1}}},
         "....##..|....##..|....##..|....##..|"},
        // The clip that the picture is played in does not move.
        {"no clip of its own", {{EmrType::OffsetClipRgn, {4, 0}}}, "########|########|########|########|"},
    };
    for (const auto& [name, records, drawn] : cases) {
        Emf emf;
        for (const auto& [type, words] : records) emf.add(type, words);
        EXPECT_EQ(filledAfter(emf), drawn) << name;
    }
}

TEST(MetaClipTest, ADamagedRegionRecordReadsNothingBeyondItself) {
    // Counts and lengths larger than the record hold clip to what it holds.
    std::vector<std::int32_t> region = regionRecord(kCopy, {{4, 0, 8, 4}});
    region[0] = 1000, region[4] = 50;
    Emf emf;
    emf.add(EmrType::ExtSelectClipRgn, region).add(EmrType::ExtSelectClipRgn, {});
    EXPECT_EQ(filledAfter(emf), "....####|....####|....####|....####|");
}

constexpr std::int32_t kXorPen = 7, kCopyPen = 13;

/// A red picture of 8 x 4 drawn with an exclusive-or pen, the middle half painted black with a copying pen, then
/// `second` drawn with the exclusive-or pen, all inside a save that `closing` may restore; then a black corner, with
/// a copying pen again or with the same.
std::string maskedRed(const std::function<void(Emf&)>& second, const std::function<void(Emf&)>& closing = {},
                      bool copyingAfter = true) {
    Emf emf;
    emf.add(EmrType::SaveDc, {}).add(EmrType::SetRop2, {kXorPen});
    emf.select(test::kEmfNullPen).brush(1, test::kEmfRed).select(1).rectangle(0, 0, 8, 4);
    emf.add(EmrType::SetRop2, {kCopyPen}).brush(2, test::kEmfBlack).select(2).rectangle(2, 0, 6, 4);
    emf.add(EmrType::SetRop2, {kXorPen}).select(1);
    second(emf);
    if (closing) closing(emf);
    if (copyingAfter) emf.add(EmrType::SetRop2, {kCopyPen});
    return emf.brush(3, test::kEmfBlack).select(3).rectangle(7, 3, 8, 4).drawn();
}

TEST(MetaClipTest, ADrawingRepeatedWithAnExclusiveOrPenAroundABlackShapeShowsOnlyInsideTheShape) {
    const auto sameRed = [](Emf& emf) { emf.rectangle(0, 0, 8, 4); };
    // Whether the second pass restores the save made before the first or one of its own, the clip is the picture's
    // again afterwards.
    EXPECT_EQ(maskedRed(sameRed), "..++++..|..++++..|..++++..|..++++.#|");
    EXPECT_EQ(maskedRed(sameRed, [](Emf& emf) { emf.add(EmrType::RestoreDc, {-1}); }),
              "..++++..|..++++..|..++++..|..++++.#|");
    EXPECT_EQ(
        maskedRed([](Emf& emf) { emf.add(EmrType::SaveDc, {}).rectangle(0, 0, 8, 4).add(EmrType::RestoreDc, {-1}); }),
        "..++++..|..++++..|..++++..|..++++.#|");
    EXPECT_EQ(maskedRed(sameRed, {}, false), "..++++..|..++++..|..++++..|..++++.#|");
    // A second pass that draws something else is not a mask: every pass is drawn as it stands.
    EXPECT_EQ(maskedRed([](Emf& emf) { emf.rectangle(0, 0, 4, 4); }), "++++##++|++++##++|++++##++|++++##+#|");
    // Nor is a drawing with an exclusive-or pen and nothing after it.
    Emf alone;
    alone.add(EmrType::SetRop2, {kXorPen}).select(test::kEmfNullPen).brush(1, test::kEmfRed).select(1);
    EXPECT_EQ(alone.rectangle(0, 0, 4, 4).drawn(), "++++....|++++....|++++....|++++....|");
}

} // namespace
} // namespace quillet
