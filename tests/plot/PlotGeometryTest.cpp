/*
 * Checks the arithmetic of vertical spans and of bands of columns with finite and infinite ends. A
 * span's first point is its upper end and its second the lower one, and the helpers build spans in
 * the column x = 0 in that order.
 */
#include "plot/geometry/PlotGeometry.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Status = PlotValue::Status;

PlotValue finite(double v) {
    return PlotValue::finite(v);
}

PlotSpan column(double upper, double lower) {
    return PlotSpan({finite(0), finite(upper)}, {finite(0), finite(lower)});
}

PlotSpan twoParts(double upper1, double lower1, double upper2, double lower2) {
    PlotSpan span = column(upper1, lower1);
    span.addPart({finite(0), finite(upper2)}, {finite(0), finite(lower2)});
    return span;
}

// Keeps only the y values and drops the status, so it suits spans with finite ends.
std::vector<std::pair<double, double>> pieces(const PlotSpan& span) {
    std::vector<std::pair<double, double>> result;
    for (const PlotSegment& part : span.parts())
        if (!part.isEmpty()) result.emplace_back(part.a.y.value, part.b.y.value);
    return result;
}

TEST(PlotGeometryTest, IntersectingTwoPartSpansKeepsEveryCommonPieceAndNothingWhenThereIsNone) {
    using Pieces = std::vector<std::pair<double, double>>;
    PlotSpan crossing = twoParts(10, 6, 2, -2);
    crossing.intersect(twoParts(8, 4, 0, -4));
    EXPECT_EQ(pieces(crossing), (Pieces{{8, 6}, {0, -2}})) << "the parts meet only their own";

    PlotSpan across = twoParts(10, 0, -2, -8);
    // 10..0 meets both 12..5 and 3..-5, and -2..-8 meets the second alone, so two parts against
    // two can leave three.
    across.intersect(twoParts(12, 5, 3, -5));
    EXPECT_EQ(pieces(across), (Pieces{{10, 5}, {3, 0}, {-2, -5}})) << "three pieces, the cross combination among them";

    PlotSpan apart = twoParts(10, 8, 2, 1);
    apart.intersect(twoParts(7, 3, 0, -1));
    EXPECT_TRUE(apart.isEmpty());
}

TEST(PlotGeometryTest, BandsPlaceSpansInTheNearestColumnAndFillStripsBetweenSamples) {
    PlotBand band(0, 10, 3, false);
    EXPECT_EQ(band.count(), 3);
    // Columns stand at 0, 3 and 6. 7.4 / 3 rounds to 2, the last index; 7.6 / 3 rounds to 3, which
    // is outside and gives -1.
    EXPECT_EQ(band.columnOf(7.4), 2);
    EXPECT_EQ(band.columnOf(7.6), -1);

    PlotBand empty(0, 5, 1, false);
    empty.uniteStrip(PlotSpan({finite(0), finite(0)}, {finite(0), PlotValue{Status::MinusInfinity}}),
                     PlotSpan({finite(4), finite(4)}, {finite(4), PlotValue{Status::MinusInfinity}}));
    // The upper edge runs from 0 at x = 0 to 4 at x = 4, so each column between gets its own x as
    // top.
    for (int i = 0; i <= 4; ++i) EXPECT_DOUBLE_EQ(empty.column(i).a().y.value, i);

    PlotBand full(0, 1, 1, true);
    // The band starts full, so intersecting leaves just the given span.
    full.intersectSpan(PlotSpan({finite(0), finite(2)}, {finite(0), PlotValue{Status::MinusInfinity}}));
    EXPECT_DOUBLE_EQ(full.column(0).a().y.value, 2);
    EXPECT_EQ(full.column(0).b().y.status, Status::MinusInfinity);
    full.emptyColumnAt(0);
    EXPECT_TRUE(full.column(0).isEmpty());
}

TEST(PlotGeometryTest, UnitingLeavesASpanThatLiesApartAndTakesOneThatOverlaps) {
    PlotSpan span = column(0, 0);
    // The starting span has no height and counts as empty: the result ends at 1, not at 0.
    span.unite(PlotSpan({finite(0), PlotValue{Status::PlusInfinity}}, {finite(0), finite(1)}));
    EXPECT_EQ(span.a().y.status, Status::PlusInfinity);
    span.unite(column(0, -3));
    EXPECT_DOUBLE_EQ(span.b().y.value, 1) << "below it, apart";
    span.unite(column(2, -3));
    EXPECT_DOUBLE_EQ(span.b().y.value, -3);
}

} // namespace
} // namespace quillet
