/*
 * Exercises the functions that carry settings from one view to another, with no dialog involved.
 * Each takes the view in use and the new settings, stores what differs and returns whether that
 * counts as a change. Units are compared by value, not by text, and range values count only in the
 * mode that uses them. Later calls in a test build on the state left by earlier ones, so their
 * order matters.
 */
#include "plot/views/ViewSettings.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(ViewSettingsTest, AnAxisUnitIsReplacedOnlyWhenItsValueChanges) {
    CartesianPlot view;
    view.horizontalAxis.setUnitText(u"1/2");
    CartesianPlot fresh;
    fresh.horizontalAxis.setUnitText(u"0.5");
    EXPECT_FALSE(applyAxisSettings(view, fresh));
    // 1/2 and 0.5 have the same value, so the text stays as it was first typed.
    EXPECT_EQ(view.horizontalAxis.unitText, u"1/2");

    fresh.horizontalAxis.setUnitText(u"\u03C0/2");
    EXPECT_TRUE(applyAxisSettings(view, fresh));
    EXPECT_EQ(view.horizontalAxis.unitText, u"\u03C0/2");
    EXPECT_FALSE(applyAxisSettings(view, fresh));
}

TEST(ViewSettingsTest, EverySettingOfTheFreshViewIsCopiedAndSpacingsStayAtLeastOne) {
    CartesianPlot view;
    view.reservedByte = 9;
    CartesianPlot fresh;
    fresh.verticalAxis.pixelsPerTick = 30;
    fresh.verticalAxis.labelSpacing = 0;
    fresh.verticalAxis.axisLabel = u"t";
    fresh.verticalAxis.highArrow = false;
    fresh.yTitle = u"Height";
    // Ticks and pen size are set on the horizontal axis but checked on the vertical one: both axes
    // take them from there.
    fresh.horizontalAxis.showTicks = false;
    fresh.horizontalAxis.penWidth = fresh.horizontalAxis.penHeight = 3;
    fresh.background = TwoAxisPlotView::GridLines;
    fresh.setLabelPointSize(14);
    fresh.setInvisible(true);
    ASSERT_TRUE(applyAxisSettings(view, fresh));
    EXPECT_EQ(view.verticalAxis.pixelsPerTick, 30);
    // The spacing of 0 is raised to 1 when it is applied.
    EXPECT_EQ(view.verticalAxis.labelSpacing, 1);
    EXPECT_EQ(view.verticalAxis.axisLabel, u"t");
    EXPECT_FALSE(view.verticalAxis.highArrow);
    EXPECT_EQ(view.yTitle, u"Height");
    EXPECT_FALSE(view.verticalAxis.showTicks);
    EXPECT_EQ(view.verticalAxis.penWidth, 3);
    EXPECT_EQ(view.background, TwoAxisPlotView::GridLines);
    // The 9 put there at the start must be gone: applying leaves 4, although the test sets no such
    // value on the fresh view.
    EXPECT_EQ(view.reservedByte, 4);
    EXPECT_EQ(view.labelPointSize(), 14);
    EXPECT_TRUE(view.isInvisible());
}

TEST(ViewSettingsTest, PolarAndNumberLineSettingsReachTheirAxes) {
    PolarPlot polar;
    PolarPlot freshPolar;
    for (PlotAxis* axis : {&freshPolar.horizontalAxis, &freshPolar.verticalAxis}) {
        axis->pixelsPerTick = 25;
        axis->setUnitText(u"2");
    }
    freshPolar.background = TwoAxisPlotView::NoBackground;
    ASSERT_TRUE(applyPolarAxisSettings(polar, freshPolar));
    EXPECT_EQ(polar.verticalAxis.pixelsPerTick, 25);
    EXPECT_EQ(polar.verticalAxis.unitValue, 2);
    EXPECT_EQ(polar.background, TwoAxisPlotView::NoBackground);
    // The first call has made the two views agree, so the same settings no longer count as a
    // change.
    EXPECT_FALSE(applyPolarAxisSettings(polar, freshPolar));

    NumberLinePlot line;
    NumberLinePlot freshLine;
    freshLine.title = u"Temperature";
    freshLine.titleHorizontal = false;
    ASSERT_TRUE(applyNumberLineAxisSettings(line, freshLine));
    EXPECT_EQ(line.title, u"Temperature");
    EXPECT_FALSE(line.titleHorizontal);
}

TEST(ViewSettingsTest, ARangeCountsAsChangedByItsModeOrAValueOfTheModeInUse) {
    CartesianPlot view;
    // These are the values a new view already has, so applying them changes nothing.
    const ViewRange asIs{.centred = true, .centreX = u"0", .centreY = u"0", .lowerX = u"-5", .lowerY = u"-5"};
    EXPECT_FALSE(applyViewRange(view, asIs));

    ViewRange lower = asIs;
    // The lower ends are still -5, so the change of mode alone makes this count.
    lower.centred = false;
    EXPECT_TRUE(applyViewRange(view, lower));
    EXPECT_EQ(view.rangeMode, OneAxisPlotView::LowerEnds);

    // A centre that is not in use is stored, but moves nothing.
    lower.centreY = u"3";
    EXPECT_FALSE(applyViewRange(view, lower));
    EXPECT_EQ(view.yCentre, 3);

    // This brings along the centre y of 3, which the view has already stored, so again only the
    // mode differs.
    ViewRange centred = lower;
    centred.centred = true;
    EXPECT_TRUE(applyViewRange(view, centred));
    // The centre is in use now, so going from 3 to 0.5 counts by itself.
    centred.centreY = u"1/2";
    EXPECT_TRUE(applyViewRange(view, centred));
    EXPECT_EQ(view.yCentre, 0.5);

    NumberLinePlot line;
    // The y fields are left out, as a number line has no vertical range to set.
    EXPECT_TRUE(applyViewRange(line, {.centred = true, .centreX = u"2", .lowerX = u"-5"}));
    EXPECT_EQ(line.xCentre, 2);
}

} // namespace
} // namespace quillet
