/*
 * Checks shape arithmetic in two ways: random shapes are compared point by point over a small
 * grid, and fixed ones against exact results.
 */
#include "richtext/layout/Shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace quillet {
namespace {

using gfx::Rect;

// Counts the parts instead of answering yes or no, so that overlapping parts give 2 and fail the
// comparison with `inside`, which counts as 1.
int partsAt(const RtShape& shape, gfx::Point point) {
    return static_cast<int>(std::ranges::count_if(shape.parts, [&](const Rect& part) { return part.contains(point); }));
}

TEST(ShapeTest, UnionAndSubtractionCoverEachPointOnce) {
    constexpr int kSide = 12;
    std::mt19937 random{7};
    const auto randomRect = [&] {
        const auto upTo = [&](int limit) { return static_cast<int>(random() % limit); };
        // Corners lie in 0 to 7 and sizes in 1 to 4, so no edge passes 7 + 4 = 11 and the grid of
        // 12 holds every rectangle.
        return Rect::at({upTo(8), upTo(8)}, {1 + upTo(4), 1 + upTo(4)});
    };
    for (int round = 0; round < 200; ++round) {
        RtShape united, added, removed;
        for (int i = 0; i < 4; ++i) {
            const Rect rect = randomRect();
            rtUnionRectWithShape(united, rect);
            rtAddRectToShape(added, rect);
            rtAddRectToShape(removed, randomRect());
        }
        // The first shape is taken away from the second, so `rest` is `united` without `removed`.
        const RtShape rest = rtSubtractShape(removed, united);
        ASSERT_EQ(united.bounds, added.bounds);
        for (int cell = 0; cell < kSide * kSide; ++cell) {
            const gfx::Point point{cell % kSide, cell / kSide};
            const bool inside = rtPointInShape(added, point) != 0;
            ASSERT_EQ(partsAt(united, point), inside);
            ASSERT_EQ(partsAt(rest, point), inside && rtPointInShape(removed, point) == 0);
        }
    }
}

TEST(ShapeTest, NeighboursMergeOnlyWhenTheyLineUp) {
    RtShape stacked = rtNewRectShape({0, 0, 10, 10});
    rtAddRectToShape(stacked, {0, 10, 10, 30});
    EXPECT_EQ(stacked, rtNewRectShape({0, 0, 10, 30}));

    RtShape sideBySide = stacked;
    rtUnionRectWithShape(sideBySide, {10, 0, 20, 30});
    EXPECT_EQ(sideBySide, rtNewRectShape({0, 0, 20, 30}));

    // Meets the edge at 20 but is 5 high against 30, so one rectangle cannot hold both.
    rtUnionRectWithShape(sideBySide, {20, 0, 25, 5});
    EXPECT_EQ(sideBySide.parts.size(), 2U);
    EXPECT_EQ(rtShapeKind(sideBySide),
              RtShapeKind::SeveralParts | RtShapeKind::UnequalWidths | RtShapeKind::Columns | RtShapeKind::Contiguous);
    EXPECT_EQ(rtSubtractShape(rtNewRectShape({0, 0, 99, 99}), sideBySide), RtShape{});
}

TEST(ShapeTest, EdgesThatOnlyTouchDoNotIntersect) {
    const RtShape shape = rtNewRectShape({0, 0, 10, 10});
    EXPECT_FALSE(rtShapeIntersectsRect(shape, {10, 0, 20, 10}));
    EXPECT_EQ(rtFindTouchingPart(shape, {10, 0, 20, 10}), 1);
    // The last argument moves the rectangle first: it becomes {8, 3, 18, 13}, of which {8, 3, 10,
    // 10} lies in the shape.
    EXPECT_EQ(rtShapeIntersectsRect(shape, {10, 0, 20, 10}, {-2, 3}), (Rect{8, 3, 10, 10}));
    EXPECT_EQ(rtRectToQDRect({-20000, 0, 20000, 5}, {0, 1}), (Rect{-16380, 1, 16380, 6}));
}

} // namespace
} // namespace quillet
