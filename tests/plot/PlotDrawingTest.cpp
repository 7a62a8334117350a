/*
 * Draws whole plots into images and checks the result by reading pixels. Most tests fill the text
 * fields of statements added to a DrawnPlot, call draw(), then turn plot coordinates into pixels
 * with pixelOf() and look for ink there. Colour separates what is tested from the rest: axes are
 * black, so a curve or a shading is usually looked for in blue. Axis units and view centres have
 * to be set before draw(). The marker and refresh tests attach an ImageCanvas to the view
 * themselves and compare whole images taken before and after a step.
 */
#include "platform/gfx/ImageFile.h"
#include "platform/gfx/ImagePort.h"
#include "platform/gfx/PageSetup.h"
#include "platform/gfx/PictureRecorder.h"
#include "platform/gfx/PrintJob.h"
#include "platform/gfx/marks/Mark.h"
#include "plot/FunctionPlot.h"
#include "plot/PlotHooks.h"
#include "plot/canvas/PlotCanvas.h"
#include "plot/statements/CompoundStatement.h"
#include "plot/statements/ConicStatements.h"
#include "plot/statements/NormalCurveStatement.h"
#include "plot/statements/ParametricStatement.h"
#include "plot/statements/PolarStatement.h"
#include "plot/statements/SegmentStatement.h"
#include "plot/statements/XEqualsStatement.h"
#include "plot/views/TwoAxisPlotView.h"
#include "support/DrawnPlot.h"
#include "support/Pixels.h"
#include "support/PlotFixtures.h"
#include "support/Programs.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>

namespace quillet {
namespace {

using test::DrawnPlot;
using test::inkWithin;
using test::isBlack;
using test::isBlue;
using test::isWhite;
using test::kBlue;

TEST(PlotDrawingTest, TangentInStepsOfHalfPiHasFractionLabelsAndNoLineAcrossItsPoles) {
    DrawnPlot drawn;
    auto& view = dynamic_cast<TwoAxisPlotView&>(drawn.view());
    view.horizontalAxis.setUnitText(u"\u03C0/2");
    auto& tangent = drawn.add(std::make_unique<YEqualsStatement>(StatementType::YEquals));
    tangent.expressionText = "tan(x)";
    tangent.setColor(kBlue);
    drawn.draw();

    MString numerator;
    MString denominator;
    // Tick k stands at k times pi/2, so tick 2 reduces to a plain pi with an empty denominator.
    const std::vector<std::pair<MString, MString>> labels{{u"\u03C0", "2"}, {u"\u03C0", ""}, {u"3\u03C0", "2"}};
    for (int k = 1; k <= 3; ++k) {
        view.horizontalAxis.tickLabelText(k, false, false, numerator, denominator);
        EXPECT_EQ(std::pair(numerator, denominator), labels[static_cast<std::size_t>(k - 1)]) << "tick " << k;
    }
    const gfx::Rect area = view.plotArea();
    for (const double pole : {-1.5 * M_PI, -M_PI / 2, M_PI / 2, 1.5 * M_PI}) {
        const int x = drawn.pixelOf(pole, 0).x;
        int inked = 0;
        // A steep branch may put several blue pixels in its pole's column, so up to a quarter of
        // the height is allowed; a stroke joining two branches would fill nearly all of it.
        for (int y = area.top + 1; y < area.bottom; ++y) inked += isBlue(drawn.at({x, y})) ? 1 : 0;
        EXPECT_LT(inked, area.height() / 4) << "no line joins the branches at x = " << pole;
    }
    // Two pixels from a pole the curve lies beyond the plot.
    for (int x = drawn.pixelOf(-M_PI / 2, 0).x + 4; x <= drawn.pixelOf(M_PI / 2, 0).x - 4; ++x) {
        bool inked = false;
        for (int y = area.top + 1; y < area.bottom && !inked; ++y) inked = isBlue(drawn.at({x, y}));
        EXPECT_TRUE(inked) << "a branch has no gap, at pixel column " << x;
    }
}

TEST(PlotDrawingTest, ACompoundShadesOnlyWhereAllItsPartsHoldAndGoesWithAPart) {
    DrawnPlot drawn;
    auto& line = drawn.add(std::make_unique<YEqualsStatement>(StatementType::YEquals));
    line.expressionText = "x";
    line.relation = Relation::Greater;
    auto& circle = drawn.add(std::make_unique<CircleStatement>());
    circle.aText = circle.bText = "3";
    circle.relation = Relation::Less;
    auto& compound = drawn.add(std::make_unique<CompoundStatement>());
    compound.addComponent(&line);
    compound.addComponent(&circle);
    // The parts are hidden, so any shading or boundary found below is drawn by the compound.
    line.shown = circle.shown = false;
    drawn.draw();

    // The line asks for y > x and the circle for x^2 + y^2 < 9. (-1, 1) meets both, since 1 > -1
    // and 2 < 9; (1, -1) fails the first, (-2, 4) the second with 20, and (3, -4) both.
    const auto shaded = [&](double x, double y) { return drawn.anyNear(drawn.pixelOf(x, y), isBlue); };
    EXPECT_TRUE(shaded(-1, 1));
    EXPECT_TRUE(shaded(-1.5, 0.5));
    EXPECT_FALSE(shaded(1, -1)) << "inside the circle but below the line";
    EXPECT_FALSE(shaded(-2, 4)) << "above the line but outside the circle";
    EXPECT_FALSE(shaded(3, -4));

    int onLine = 0;
    int inked = 0;
    for (double x = -1.8; x <= 1.8; x += 0.02) {
        const gfx::Point p = drawn.pixelOf(x, x);
        ++onLine;
        inked += isBlack(drawn.at(p)) || isBlack(drawn.at({p.x + 1, p.y})) ? 1 : 0;
    }
    // Of about 180 samples, more than 45 and fewer than 162 have to be black: a missing boundary
    // gives almost none, a solid one almost all.
    EXPECT_GT(inked, onLine / 4) << "the boundary y = x is drawn";
    EXPECT_LT(inked, onLine * 9 / 10) << "and dashed, for the relation is strict";

    PlotStatementList& list = *drawn.plot().getStatementList();
    const int lineSlot = list.indexOf(&line);
    const int circleDependents = circle.dependentCount();
    // The compound goes with the deleted line, so of three statements the circle alone stays, with
    // one dependent fewer. The index and the old count are taken first, and line is not to be used
    // afterwards.
    list.deleteStatement(lineSlot);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(circle.dependentCount(), circleDependents - 1);
}

// Adds a blue, solidly filled inequality and returns a reference to it. The plot owns the
// statement, so the reference is good only while the plot keeps it. A null from or to leaves that
// domain limit as the statement was made with.
YEqualsStatement& inequality(DrawnPlot& drawn, const char* expression, Relation relation, const char* from = nullptr,
                             const char* to = nullptr) {
    auto& statement = drawn.add(std::make_unique<YEqualsStatement>(StatementType::YEquals));
    statement.expressionText = expression;
    statement.relation = relation;
    statement.setColor(kBlue);
    statement.setFillPattern(kSolidFill);
    if (from) statement.domainMinText = from;
    if (to) statement.domainMaxText = to;
    return statement;
}

TEST(PlotDrawingTest, ACompoundOfFunctionsShadesWhereTheirDomainsMeetAndNothingWhenTheyDoNot) {
    for (const bool meet : {true, false}) {
        DrawnPlot drawn;
        // Meeting domains share 1..3, so x = 2 is shaded, while 0.5 lies in the first alone and
        // 3.5 in the second alone. In the other case -3 and 3.5 each lie in one domain, which is
        // not enough.
        auto& first = inequality(drawn, "0", Relation::Greater, meet ? "0" : "-4", meet ? "3" : "-2");
        auto& second = inequality(drawn, "-1", Relation::Greater, meet ? "1" : "2", "4");
        first.shown = second.shown = false;
        auto& compound = drawn.add(std::make_unique<CompoundStatement>());
        compound.addComponent(&first);
        compound.addComponent(&second);
        drawn.draw();
        const auto shaded = [&](double x) { return drawn.anyNear(drawn.pixelOf(x, 2), isBlue); };
        SCOPED_TRACE(meet ? "domains 0..3 and 1..4" : "domains -4..-2 and 2..4");
        EXPECT_EQ(shaded(2), meet);
        EXPECT_FALSE(shaded(0.5));
        EXPECT_FALSE(shaded(-3));
        EXPECT_FALSE(shaded(3.5));
    }
}

TEST(PlotDrawingTest, WhereAFunctionIsNotDefinedItsInequalityShadesNothing) {
    DrawnPlot alone;
    inequality(alone, "sqrt(x)", Relation::Less);
    alone.draw();
    EXPECT_FALSE(alone.anyNear(alone.pixelOf(-2, -2), isBlue)) << "left of the origin";
    EXPECT_TRUE(alone.anyNear(alone.pixelOf(2, -2), isBlue));

    DrawnPlot together;
    auto& root = inequality(together, "sqrt(x)", Relation::Less);
    // At x = -2 the part y < 3 holds by itself, so an unshaded column there is due to the
    // undefined root alone.
    auto& below = inequality(together, "3", Relation::Less);
    root.shown = below.shown = false;
    auto& compound = together.add(std::make_unique<CompoundStatement>());
    compound.addComponent(&below);
    compound.addComponent(&root);
    together.draw();
    EXPECT_FALSE(together.anyNear(together.pixelOf(-2, -2), isBlue)) << "an undefined part empties its columns";
    EXPECT_TRUE(together.anyNear(together.pixelOf(2, -2), isBlue));
}

TEST(PlotDrawingTest, ACurveLiftsThePenWhereEitherCoordinateIsNotDefined) {
    DrawnPlot drawn;
    drawn.addBlueCurve("sqrt(t)+1", "t", 4);
    drawn.draw();
    // For t < 0 the point has a y but no x. Reading the missing x as 0 would draw a blue line down
    // the vertical axis, which these points look for.
    for (double y = -4; y < -0.5; y += 0.25)
        EXPECT_FALSE(drawn.anyNear(drawn.pixelOf(0, y), isBlue)) << "no line to x = 0 at y = " << y;
    EXPECT_TRUE(drawn.anyNear(drawn.pixelOf(2, 1), isBlue));
}

TEST(PlotDrawingTest, ACurveThatBeginsWhereItBecomesDefinedIsDrawnFromItsFirstStep) {
    DrawnPlot drawn;
    auto& semicircle = drawn.add(std::make_unique<YEqualsStatement>(StatementType::YEquals));
    semicircle.expressionText = "sqrt(16-x^2)";
    semicircle.setColor(kBlue);
    drawn.draw();
    // Each end rises steeply from the axis: the left one reaches as far down as the right one.
    const auto lowestInkNear = [&](double x) {
        const gfx::Point end = drawn.pixelOf(x, 0);
        // Rows grow downwards, so the largest blue row in these seven columns is the lowest ink,
        // and the result is its height above the axis in pixels.
        int lowest = 0;
        for (int column = end.x - 3; column <= end.x + 3; ++column)
            for (int row = end.y - 40; row <= end.y + 2; ++row)
                if (isBlue(drawn.at({column, row}))) lowest = std::max(lowest, row);
        return end.y - lowest;
    };
    // The curve is defined on -4..4 only and meets the axis at both ends. A left end begun one
    // sample late would stop higher than the right one; one pixel is left for rounding.
    EXPECT_LE(lowestInkNear(-4), lowestInkNear(4) + 1);
    EXPECT_TRUE(drawn.anyNear(drawn.pixelOf(0, 4), isBlue));
}

TEST(PlotDrawingTest, ACurveRunsToTheEdgeOfTheViewWhereItsFunctionStopsBeingDefined) {
    // Sampled from left to right, the first leaves its domain inside the view, the second enters it.
    for (const auto& [expression, asymptote] : {std::pair("ln(-1-x)", -1.0), std::pair("ln(x-1)", 1.0)}) {
        SCOPED_TRACE(expression);
        DrawnPlot drawn;
        auto& view = dynamic_cast<TwoAxisPlotView&>(drawn.view());
        view.setYCentreText("-5");
        auto& curve = drawn.add(std::make_unique<YEqualsStatement>(StatementType::YEquals));
        curve.expressionText = expression;
        curve.setColor(kBlue);
        drawn.draw();
        const gfx::Rect area = view.plotArea();
        const gfx::Point near = drawn.pixelOf(asymptote, 0);
        int lowest = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = near.x - 3; x <= near.x + 3; ++x)
                if (isBlue(drawn.at({x, y}))) lowest = y;
        // At y = -8 the curve is only e^-8, about 0.0003, from its asymptote, far less than a
        // pixel. Samples one column apart would end well above the edge, so the stroke has to be
        // carried on to it.
        EXPECT_GE(lowest, area.bottom - 2) << "down to y = " << view.pixelToPlot({near.x, lowest}).y.value;
    }
}

TEST(PlotDrawingTest, ASidewaysCurveRunsToTheEdgeOfTheViewToo) {
    DrawnPlot drawn;
    auto& view = dynamic_cast<TwoAxisPlotView&>(drawn.view());
    // Here y = 1 is the asymptote: x falls without bound along that row, and the view is moved
    // left to follow it.
    view.setCentreText("-5");
    auto& curve = drawn.add(std::make_unique<XEqualsStatement>());
    curve.expressionText = "ln(y-1)";
    curve.setColor(kBlue);
    drawn.draw();
    const gfx::Rect area = view.plotArea();
    const gfx::Point near = drawn.pixelOf(0, 1);
    int leftmost = area.right;
    for (int x = area.left; x < area.right; ++x)
        for (int y = near.y - 3; y <= near.y + 3; ++y)
            if (isBlue(drawn.at({x, y}))) leftmost = std::min(leftmost, x);
    EXPECT_LE(leftmost, area.left + 1) << "out to x = " << view.pixelToPlot({leftmost, near.y}).x.value;
}

TEST(PlotDrawingTest, ARoseDrawnLargeReachesTheTipOfEveryPetal) {
    DrawnPlot drawn(PlotKind::Polar);
    auto& rose = drawn.add(std::make_unique<PolarStatement>());
    rose.rText = u"3.7sin(7\u03B8)";
    rose.setColor(kBlue);
    ASSERT_TRUE(rose.isComplete());
    // As large as it prints on a page at 300 dots to the inch.
    constexpr int kLarge = 4;
    const gfx::Rect frame =
        gfx::Rect::at({}, {kLarge * drawn.view().frame().width(), kLarge * drawn.view().frame().height()});
    gfx::ImagePort port(frame.size());
    drawPlot(drawn.plot(), port, frame);
    const gfx::Image image = port.image();
    // Asked for after drawPlot() has laid the plot out in the large frame, so that these points
    // can index the large image directly.
    const gfx::Point centre = drawn.pixelOf(0, 0);
    for (int petal = 0; petal < 7; ++petal) {
        // sin(7 theta) is 1 where 7 theta = pi/2 + 2 pi k, which gives seven tips at distance 3.7,
        // the first at pi/14.
        const double theta = M_PI / 14 + petal * 2 * M_PI / 7;
        const gfx::Point tip = drawn.pixelOf(3.7 * std::cos(theta), 3.7 * std::sin(theta));
        if (std::abs(tip.x - centre.x) < kLarge) continue; // the axis hides it
        bool inked = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) inked = inked || isBlue(gfx::toColor(image.pixel(tip.x + dx, tip.y + dy)));
        EXPECT_TRUE(inked) << "petal " << petal << " at " << testing::PrintToString(tip);
    }
}

TEST(PlotDrawingTest, AnInfiniteShadingBoundOfANormalCurveReachesTheEdgeOfTheView) {
    DrawnPlot drawn;
    auto& normal = drawn.add(std::make_unique<NormalCurveStatement>());
    normal.shadingMinText = u"-\u221E";
    normal.shadingMaxText = "0";
    normal.setColor(kBlue);
    normal.setFillPattern(kSolidFill);
    auto& view = dynamic_cast<TwoAxisPlotView&>(drawn.view());
    view.horizontalAxis.setUnitText("0.5");
    view.verticalAxis.setUnitText("0.05");
    drawn.draw();
    // A curve with mean 0 and deviation 1 is about 0.242 high at -1 and 0.022 at -2.4, so both
    // points lie under it; (1, 0.1) does too, but beyond the bound at 0.
    EXPECT_TRUE(drawn.anyNear(drawn.pixelOf(-1, 0.1), isBlue));
    EXPECT_TRUE(drawn.anyNear(drawn.pixelOf(-2.4, 0.01), isBlue)) << "shaded out to the left edge";
    EXPECT_FALSE(drawn.anyNear(drawn.pixelOf(1, 0.1), isBlue));
}

TEST(PlotDrawingTest, ACurveFarOutWhereItsStepIsLostInRoundingStillEnds) {
    DrawnPlot drawn;
    auto& view = dynamic_cast<TwoAxisPlotView&>(drawn.view());
    // Doubles near 10^17 are 16 apart, so adding a step of less than 8 returns the same number,
    // and a loop that waits for x to pass the right edge would never end. Getting past draw() is
    // the whole check.
    view.setCentreText("10^17");
    inequality(drawn, "x", Relation::Greater);
    drawn.draw();
    SUCCEED() << "the drawing came back";
}

TEST(PlotDrawingTest, TheTraceMarkerVanishesWhenDrawnTwiceAndAMarkerAtAnUndefinedPointDrawsNothing) {
    FunctionPlot plot;
    plot.createPlot(PlotKind::Cartesian);
    ImageCanvas canvas({225, 225});
    PlotView& view = *plot.getPlot();
    view.attachCanvas(&canvas);
    plot.drawContents();
    const gfx::Image before = canvas.imagePort().image();
    const PlotMarker marker{{PlotValue::finite(1), PlotValue::finite(1)}, 4};
    marker.draw(view);
    EXPECT_NE(canvas.imagePort().image(), before);
    // Drawing the marker a second time undoes the first, so it can be taken away without redrawing
    // the plot under it.
    marker.draw(view);
    EXPECT_EQ(canvas.imagePort().image(), before);
    PlotMarker{{PlotValue{}, PlotValue::finite(1)}, 4}.draw(view);
    EXPECT_EQ(canvas.imagePort().image(), before);
    // The canvas is declared after the plot and so is destroyed before it; detaching leaves the
    // view no pointer to a dead canvas.
    view.attachCanvas(nullptr);
}

TEST(PlotDrawingTest, ANumberLineShowsAnOpenCircleABracketAndAnArrowedRay) {
    DrawnPlot drawn(PlotKind::NumberLine);
    auto segment = makeStatement(StatementType::NumberLineSegment);
    auto& piece = static_cast<SegmentStatement&>(*segment);
    piece.start().xText = "-3";
    piece.start().markerStyle = PointStatement::EmptyCircle;
    piece.end().xText = "-1";
    piece.end().markerStyle = PointStatement::Bracket;
    drawn.add(std::move(segment));
    auto ray = makeStatement(StatementType::NumberLineRay);
    static_cast<SegmentStatement&>(*ray).start().xText = "2";
    drawn.add(std::move(ray));
    const gfx::Image& image = drawn.draw();

    const gfx::Point open = drawn.pixelOf(-3, 0);
    EXPECT_TRUE(isWhite(drawn.at(open))) << "the circle is open";
    EXPECT_TRUE(isBlack(drawn.at({open.x + 4, open.y})) || isBlack(drawn.at({open.x + 5, open.y})));
    const gfx::Point closedEnd = drawn.pixelOf(-1, 0);
    int bracket = 0;
    // The thick segment alone blackens the axis row and the rows next to it, so five black rows of
    // seven need an upright.
    for (int y = closedEnd.y - 3; y <= closedEnd.y + 3; ++y) bracket += isBlack(drawn.at({closedEnd.x, y})) ? 1 : 0;
    EXPECT_GE(bracket, 5) << "the bracket's upright";
    const gfx::Point between = drawn.pixelOf(-2, 0);
    EXPECT_TRUE(isBlack(drawn.at({between.x, between.y - 1})) && isBlack(drawn.at({between.x, between.y + 1})))
        << "the segment is thicker than the axis";
    const gfx::Point rayPoint = drawn.pixelOf(4, 0);
    EXPECT_TRUE(isBlack(drawn.at({rayPoint.x, rayPoint.y - 1})) && isBlack(drawn.at({rayPoint.x, rayPoint.y + 1})));
    const int right = drawn.view().plotArea().right;
    int arrowhead = 0;
    // These rows start three above the axis, clear of the row the thick line adds, so the ink
    // counted here belongs to the arrowhead.
    for (int x = right - 10; x < right; ++x)
        for (int y = closedEnd.y - 8; y <= closedEnd.y - 3; ++y) arrowhead += isBlack(drawn.at({x, y})) ? 1 : 0;
    EXPECT_GT(arrowhead, 2) << "the ray ends in an arrowhead";
    (void)image;
}

TEST(PlotDrawingTest, ANewNumberLineHoldsItsLineTicksAndLabelsWhole) {
    DrawnPlot drawn(PlotKind::NumberLine);
    const gfx::Image& image = drawn.draw();
    const gfx::Rect frame = drawn.view().frame();
    const gfx::Rect ink = test::inkBounds(image);
    EXPECT_GT(ink.top, frame.top) << "nothing is cut at the top";
    EXPECT_LT(ink.bottom, frame.bottom) << "nor at the bottom";
    EXPECT_LT(frame.height(), 3 * ink.height()) << "and little is left empty";
    // Every label under its tick, whole: the lowest ink lies a line of text below the axis.
    const int axis = drawn.pixelOf(0, 0).y;
    for (const int value : {-4, -1, 0, 3}) {
        const gfx::Point tick = drawn.pixelOf(value, 0);
        // The box is 17 columns wide around the tick and starts four rows below the axis, to leave
        // out the axis line. A label that is missing or cut short falls below seven rows.
        const gfx::Rect label = inkWithin(image, {tick.x - 8, axis + 4, tick.x + 9, frame.bottom});
        EXPECT_GE(label.height(), 7) << "label " << value << " " << testing::PrintToString(label);
    }
}

} // namespace
} // namespace quillet

namespace quillet {
namespace {

TEST(PlotRefreshTest, AFullRedrawWaitsForTheCanvasAndThenOnlyChangedStatementsAreDrawn) {
    FunctionPlot plot;
    plot.createPlot(PlotKind::Cartesian);
    ImageCanvas canvas({225, 225});
    PlotView& view = *plot.getPlot();
    view.attachCanvas(&canvas);
    auto line = std::make_unique<YEqualsStatement>(StatementType::YEquals);
    line->expressionText = "x";
    line->shown = true;
    line->isComplete();
    YEqualsStatement& added = *line;
    (void)plot.getStatementList()->addStatement(std::move(line));
    plot.drawContents();
    canvas.clear();
    const gfx::Image blank = canvas.imagePort().image();

    plot.requestFullRedraw();
    // A pending full redraw holds drawing back. The refresh() after it hands the request to the
    // canvas as an invalidation and clears the pending state.
    plot.drawContents();
    EXPECT_EQ(canvas.imagePort().image(), blank) << "nothing is drawn while a full redraw waits";
    plot.refresh();
    EXPECT_TRUE(canvas.takeInvalidation());
    EXPECT_FALSE(plot.isFullRedrawPending());

    // With nothing pending, the changed flag is enough: refresh() draws the statement straight
    // away, clears the flag and asks the canvas for no new invalidation.
    added.changed = true;
    plot.refresh();
    EXPECT_NE(canvas.imagePort().image(), blank) << "the changed statement is drawn at once";
    EXPECT_FALSE(added.changed);
    EXPECT_FALSE(canvas.takeInvalidation());
    view.attachCanvas(nullptr);
}

} // namespace
} // namespace quillet
