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
    const std::vector<std::pair<MString, MString>> labels{{u"\u03C0", "2"}, {u"\u03C0", ""}, {u"3\u03C0", "2"}};
    for (int k = 1; k <= 3; ++k) {
        view.horizontalAxis.tickLabelText(k, false, false, numerator, denominator);
        EXPECT_EQ(std::pair(numerator, denominator), labels[static_cast<std::size_t>(k - 1)]) << "tick " << k;
    }
    const gfx::Rect area = view.plotArea();
    for (const double pole : {-1.5 * M_PI, -M_PI / 2, M_PI / 2, 1.5 * M_PI}) {
        const int x = drawn.pixelOf(pole, 0).x;
        int inked = 0;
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
    line.shown = circle.shown = false;
    drawn.draw();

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
    EXPECT_GT(inked, onLine / 4) << "the boundary y = x is drawn";
    EXPECT_LT(inked, onLine * 9 / 10) << "and dashed, for the relation is strict";

    PlotStatementList& list = *drawn.plot().getStatementList();
    const int lineSlot = list.indexOf(&line);
    const int circleDependents = circle.dependentCount();
    list.deleteStatement(lineSlot);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(circle.dependentCount(), circleDependents - 1);
}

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
        int lowest = 0;
        for (int column = end.x - 3; column <= end.x + 3; ++column)
            for (int row = end.y - 40; row <= end.y + 2; ++row)
                if (isBlue(drawn.at({column, row}))) lowest = std::max(lowest, row);
        return end.y - lowest;
    };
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
        EXPECT_GE(lowest, area.bottom - 2) << "down to y = " << view.pixelToPlot({near.x, lowest}).y.value;
    }
}

TEST(PlotDrawingTest, ASidewaysCurveRunsToTheEdgeOfTheViewToo) {
    DrawnPlot drawn;
    auto& view = dynamic_cast<TwoAxisPlotView&>(drawn.view());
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
    const gfx::Point centre = drawn.pixelOf(0, 0);
    for (int petal = 0; petal < 7; ++petal) {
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
    EXPECT_TRUE(drawn.anyNear(drawn.pixelOf(-1, 0.1), isBlue));
    EXPECT_TRUE(drawn.anyNear(drawn.pixelOf(-2.4, 0.01), isBlue)) << "shaded out to the left edge";
    EXPECT_FALSE(drawn.anyNear(drawn.pixelOf(1, 0.1), isBlue));
}

TEST(PlotDrawingTest, ACurveFarOutWhereItsStepIsLostInRoundingStillEnds) {
    DrawnPlot drawn;
    auto& view = dynamic_cast<TwoAxisPlotView&>(drawn.view());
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
    marker.draw(view);
    EXPECT_EQ(canvas.imagePort().image(), before);
    PlotMarker{{PlotValue{}, PlotValue::finite(1)}, 4}.draw(view);
    EXPECT_EQ(canvas.imagePort().image(), before);
    view.attachCanvas(nullptr);
}

/// A page of a print job that keeps each line with the pen and colour it was drawn with.
class PaperLines final : public gfx::Port {
public:
    struct Drawn {
        gfx::Point from, to;
        gfx::Pen pen;
        gfx::Color colour;
    };
    explicit PaperLines(gfx::Size size) : size_(size) {}
    bool isPaper() const override { return true; }
    std::vector<Drawn> lines;

private:
    gfx::Size surfaceSize() const override { return size_; }
    void put(gfx::Mark&& mark, const gfx::PortState& state) override {
        if (const auto* line = std::get_if<gfx::Mark::Line>(&mark.what))
            lines.push_back({line->from, line->to, state.pen, state.foreColor});
    }
    gfx::Size size_;
};

TEST(PlotDrawingTest, GridLinesAreDottedOnScreenAndPaperAndTheCurvesStaySolid) {
    DrawnPlot drawn;
    auto& view = dynamic_cast<TwoAxisPlotView&>(drawn.view());
    view.background = TwoAxisPlotView::GridLines;
    drawn.addBlueCurve("t", "t*t/3-2", 5);
    drawn.draw();

    // On screen every other point of a grid line has ink, and the points between are clear.
    const gfx::Point corner = drawn.pixelOf(1, 1);
    int inked = 0;
    for (int x = corner.x + 3; x < corner.x + 13; ++x) inked += isBlack(drawn.at({x, corner.y}));
    EXPECT_EQ(inked, 5);

    PaperLines paper{view.frame().size()};
    drawPlot(drawn.plot(), paper, gfx::Rect::at({}, view.frame().size()));
    int dotted = 0;
    for (const PaperLines::Drawn& line : paper.lines) {
        EXPECT_EQ(line.pen.pattern, gfx::kSolidPattern) << "a patterned line prints as dark as a solid one";
        if (line.pen.style == gfx::LineStyle::Dotted) {
            ++dotted;
            EXPECT_TRUE(line.from.x == line.to.x || line.from.y == line.to.y);
        }
        if (isBlue(line.colour)) {
            EXPECT_EQ(line.pen.style, gfx::LineStyle::Solid);
        }
    }
    EXPECT_GE(dotted, 18) << "a line for each tick of both axes but the axes themselves";
}

TEST(PlotDrawingTest, AnOriginOutsideThePlotPinsTheAxesToItsEdgesWithABreak) {
    DrawnPlot drawn;
    auto& view = dynamic_cast<TwoAxisPlotView&>(drawn.view());
    view.rangeMode = OneAxisPlotView::LowerEnds;
    view.setLowerEndText("20");
    view.setYLowerEndText("50");
    drawn.draw();
    const gfx::Rect area = view.plotArea();
    EXPECT_GT(area.width(), 150);
    EXPECT_GT(area.height(), 150);
    EXPECT_LT(drawn.pixelOf(20, 50).x, area.left + 12) << "the lowest values stand at the plot's corner";
    EXPECT_GT(drawn.pixelOf(20, 50).y, area.bottom - 12);
}

TEST(PlotDrawingTest, BothAxesLabelTheirEndTicksBesideTheirOwnLabels) {
    DrawnPlot drawn;
    drawn.draw();
    const auto inkIn = [&](gfx::Rect box) {
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                if (isBlack(drawn.at({x, y}))) return true;
        return false;
    };
    // The same range both ways: ticks from -5 to 5 on each axis.
    for (const int end : {-5, 5}) {
        const gfx::Point onX = drawn.pixelOf(end, 0);
        EXPECT_TRUE(inkIn({onX.x - 6, onX.y + 5, onX.x + 6, onX.y + 18})) << "x tick " << end;
        const gfx::Point onY = drawn.pixelOf(0, end);
        EXPECT_TRUE(inkIn({onY.x - 20, onY.y - 5, onY.x - 6, onY.y + 6})) << "y tick " << end;
    }
    const gfx::Rect area = drawn.view().axesArea();
    const gfx::Point top = drawn.pixelOf(0, 0);
    EXPECT_TRUE(inkIn({top.x + 4, area.top, top.x + 16, area.top + 14})) << "the y beside the top of its axis";
}

/// A port that keeps the texts drawn on it, each with how far it is turned.
class TextsDrawn final : public gfx::Port {
public:
    explicit TextsDrawn(gfx::Size size) : size_(size) {}
    std::vector<std::pair<std::u16string, double>> texts;

private:
    gfx::Size surfaceSize() const override { return size_; }
    void put(gfx::Mark&& mark, const gfx::PortState&) override {
        if (const auto* text = std::get_if<gfx::Mark::Text>(&mark.what)) texts.emplace_back(text->units, text->turn);
    }
    gfx::Size size_;
};

/// The smallest rectangle round the dark pixels inside `box`.
gfx::Rect inkWithin(const gfx::Image& image, const gfx::Rect& box) {
    gfx::Rect ink{box.right, box.bottom, box.left, box.top};
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (isBlack(gfx::toColor(image.pixel(x, y))))
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                       std::max(ink.bottom, y + 1)};
    return ink;
}

TEST(PlotDrawingTest, TurnedAxisTitlesReadUpTheirSideAsOneLineOnScreenInPicturesAndInPrint) {
    const MString yTitle{"Height (m)"};
    const MString xTitle{"Time (s)"};
    DrawnPlot drawn;
    auto& view = dynamic_cast<TwoAxisPlotView&>(drawn.view());
    view.yTitle = yTitle;
    view.title = xTitle;
    view.titleHorizontal = false;
    const gfx::Image& screen = drawn.draw();

    gfx::ImagePort measure({10, 10});
    PlotCanvas canvas(measure);
    canvas.setTextSize(view.labelPointSize());
    const gfx::Rect frame = view.frame();
    const gfx::Rect area = view.axesArea();
    struct Side {
        const char* name;
        const MString& title;
        gfx::Rect strip;
    };
    const Side sides[] = {{"y title", yTitle, {frame.left, frame.top, area.left, frame.bottom}},
                          {"x title", xTitle, {area.left, area.bottom + 1, frame.right, frame.bottom}}};

    gfx::PictureRecorder recorder(gfx::Rect::at({}, frame.size()));
    drawPlot(drawn.plot(), recorder, gfx::Rect::at({}, frame.size()));
    gfx::ImagePort exported(frame.size());
    exported.drawPicture(recorder.takePicture(), gfx::Rect::at({}, frame.size()));
    const gfx::Image picture = exported.image();

    for (const Side& side : sides) {
        SCOPED_TRACE(side.name);
        // As tall as the title is long, as wide as a line is high: not a column of upright letters.
        for (const gfx::Image* image : {&screen, &picture}) {
            const gfx::Rect ink = inkWithin(*image, side.strip);
            EXPECT_NEAR(ink.height(), canvas.textWidth(side.title), 3) << testing::PrintToString(ink);
            EXPECT_LE(ink.width(), canvas.textHeight()) << testing::PrintToString(ink);
        }
    }

    TextsDrawn paper{frame.size()};
    drawPlot(drawn.plot(), paper, gfx::Rect::at({}, frame.size()));
    for (const Side& side : sides)
        EXPECT_THAT(paper.texts, testing::Contains(std::pair(side.title.str(), 90.0))) << side.name;

    test::TempFolder folder;
    const std::string pdf = folder / "graph.pdf";
    gfx::PrintJob job({.paperWidth = 300, .paperHeight = 300}, {.pdfPath = pdf}, "Graph");
    drawPlot(drawn.plot(), job.beginPage(), gfx::Rect::at({20, 20}, frame.size()));
    job.finish();
    const std::string printed = test::outputOf("pdftotext", {pdf, "-"});
    EXPECT_THAT(printed, testing::HasSubstr("Height (m)"));
    EXPECT_THAT(printed, testing::HasSubstr("Time (s)"));
}

/// The plot as it comes off the printer, at 72 dots to the inch.
gfx::Image printedPlot(FunctionPlot& plot) {
    test::TempFolder folder;
    const std::string pdf = folder / "graph.pdf";
    const gfx::Size size = plot.getPlot()->frame().size();
    {
        gfx::PrintJob job({.paperWidth = 300, .paperHeight = 300}, {.pdfPath = pdf}, "Graph");
        drawPlot(plot, job.beginPage(), gfx::Rect::at({}, size));
        job.finish();
    }
    return gfx::readImage(asBytes(test::outputOf("pdftoppm", {"-png", "-r", "72", pdf})))
        .cropped(gfx::Rect::at({}, size));
}

TEST(PlotDrawingTest, TickLabelsStayReadableOverTheDefaultShadingOnScreenAndInPrint) {
    DrawnPlot bare;
    const gfx::Image screenBare = bare.draw();
    const gfx::Image printBare = printedPlot(bare.plot());
    DrawnPlot shaded;
    auto& region = shaded.add(std::make_unique<YEqualsStatement>(StatementType::YEquals));
    region.expressionText = "x^2-3";
    region.relation = Relation::Greater;
    ASSERT_EQ(region.fillPatternCode(), kDottedFine);
    const gfx::Image screen = shaded.draw();
    const gfx::Image print = printedPlot(shaded.plot());

    // Round each label of the y axis that the region covers, and of the x axis under it, the labels stand as on a
    // plot without shading, and the shading is there beside them.
    const gfx::Point origin = shaded.pixelOf(0, 0);
    const auto labelOfY = [&](int value) {
        const int y = shaded.pixelOf(0, value).y;
        return gfx::Rect{origin.x - 18, y - 4, origin.x - 6, y + 5};
    };
    const auto labelOfX = [&](int value) {
        const int x = shaded.pixelOf(value, 0).x;
        return gfx::Rect{x - 3, origin.y + 6, x + 4, origin.y + 14};
    };
    std::vector<std::pair<std::string, gfx::Rect>> labels;
    for (const int value : {1, 2, 3, 4, -1, -2}) labels.emplace_back("y " + std::to_string(value), labelOfY(value));
    for (const int value : {-1, 1}) labels.emplace_back("x " + std::to_string(value), labelOfX(value));
    for (const auto& [name, around] : labels) {
        SCOPED_TRACE(name);
        const gfx::Rect onScreen = inkWithin(screenBare, around);
        ASSERT_FALSE(onScreen.isEmpty());
        EXPECT_TRUE(test::sameImage(screen.cropped(onScreen), screenBare.cropped(onScreen)));
        const gfx::Rect onPaper = inkWithin(printBare, around);
        ASSERT_FALSE(onPaper.isEmpty());
        EXPECT_TRUE(test::sameImage(print.cropped(onPaper), printBare.cropped(onPaper), 40));
    }
    EXPECT_NE(inkWithin(screen, labelOfY(3).inset(-12, 0)), inkWithin(screenBare, labelOfY(3).inset(-12, 0)))
        << "the region is shaded round the label";
}

struct ConicCase {
    const char* name;
    std::function<std::unique_ptr<PlotStatement>(Relation)> make;
    /// The left side less the right side of the inequality, so that < holds where it is negative.
    std::function<double(double, double)> excess;
};

template <class Conic>
std::unique_ptr<PlotStatement> conic(Relation relation, const std::function<void(Conic&)>& set) {
    auto statement = std::make_unique<Conic>();
    statement->relation = relation;
    statement->setColor(kBlue);
    statement->setFillPattern(kSolidFill);
    set(*statement);
    return statement;
}

std::vector<ConicCase> conicCases() {
    using P = ParabolaStatement;
    using E = EllipseStatement;
    using C = CircleStatement;
    using H = HyperbolaStatement;
    const auto parabola = [](int form, const char* p, const char* lin, const char* sq) {
        return [=](Relation r) {
            return conic<P>(r, [&](P& s) {
                s.form = form;
                s.pText = p;
                s.linearOffsetText = lin;
                s.squaredOffsetText = sq;
            });
        };
    };
    const auto ellipse = [](int form) {
        return [=](Relation r) {
            return conic<E>(r, [&](E& s) {
                s.form = form;
                s.aText = "3";
                s.bText = "2";
                s.hText = "1";
                s.kText = "-1";
            });
        };
    };
    const auto circle = [](int form) {
        return [=](Relation r) {
            return conic<C>(r, [&](C& s) {
                s.form = form;
                s.aText = s.bText = "2";
                s.hText = "-1";
                s.kText = "1";
            });
        };
    };
    const auto hyperbola = [](int form) {
        return [=](Relation r) {
            return conic<H>(r, [&](H& s) {
                s.form = form;
                s.aText = "1";
                s.bText = "2";
                s.hText = "1";
                s.kText = "1";
            });
        };
    };
    const auto sq = [](double v) { return v * v; };
    return {
        {"parabola y^2 = 4x", parabola(0, "1", "0", "0"), [=](double x, double y) { return sq(y) - 4 * x; }},
        {"parabola y^2 = -4x", parabola(0, "-1", "0", "0"), [=](double x, double y) { return sq(y) + 4 * x; }},
        {"parabola x^2 = 4y", parabola(1, "1", "0", "0"), [=](double x, double y) { return sq(x) - 4 * y; }},
        {"parabola x^2 = -4y", parabola(1, "-1", "0", "0"), [=](double x, double y) { return sq(x) + 4 * y; }},
        {"parabola (y-1)^2 = 4(x+1)", parabola(2, "1", "-1", "1"),
         [=](double x, double y) { return sq(y - 1) - 4 * (x + 1); }},
        {"parabola (x-1)^2 = 4(y+2)", parabola(3, "1", "-2", "1"),
         [=](double x, double y) { return sq(x - 1) - 4 * (y + 2); }},
        {"ellipse at the origin", ellipse(0), [=](double x, double y) { return sq(x / 3) + sq(y / 2) - 1; }},
        {"ellipse at (1, -1)", ellipse(1), [=](double x, double y) { return sq((x - 1) / 3) + sq((y + 1) / 2) - 1; }},
        {"circle at the origin", circle(0), [=](double x, double y) { return sq(x) + sq(y) - 4; }},
        {"circle at (-1, 1)", circle(1), [=](double x, double y) { return sq(x + 1) + sq(y - 1) - 4; }},
        {"hyperbola opening sideways", hyperbola(0), [=](double x, double y) { return sq(x) - sq(y / 2) - 1; }},
        {"hyperbola opening up and down", hyperbola(1), [=](double x, double y) { return sq(y) - sq(x / 2) - 1; }},
        {"hyperbola sideways at (1, 1)", hyperbola(2),
         [=](double x, double y) { return sq(x - 1) - sq((y - 1) / 2) - 1; }},
        {"hyperbola up and down at (1, 1)", hyperbola(3),
         [=](double x, double y) { return sq(y - 1) - sq((x - 1) / 2) - 1; }},
    };
}

TEST(PlotDrawingTest, EveryConicShadesExactlyWhereItsInequalityHolds) {
    // Shading keeps clear of the tick labels beside the axes.
    constexpr int kLabelRoom = 18;
    for (const ConicCase& conicCase : conicCases()) {
        for (const Relation relation : {Relation::Less, Relation::Greater}) {
            SCOPED_TRACE(std::string(conicCase.name) + (relation == Relation::Less ? " with <" : " with >"));
            DrawnPlot drawn;
            drawn.add(conicCase.make(relation));
            drawn.draw();
            const gfx::Rect area = drawn.view().plotArea();
            int checked = 0;
            int wrong = 0;
            for (double x = -4.75; x <= 4.75; x += 0.25)
                for (double y = -4.75; y <= 4.75; y += 0.25) {
                    const gfx::Point p = drawn.pixelOf(x, y);
                    if (!area.inset(3, 3).contains(p)) continue;
                    // Leave out what lies on or next to the boundary, and what the axes and their labels cover.
                    const gfx::Point axes = drawn.pixelOf(0, 0);
                    if (std::abs(p.x - axes.x) < kLabelRoom || std::abs(p.y - axes.y) < kLabelRoom) continue;
                    const double step = 0.15;
                    const bool less = relation == Relation::Less;
                    const auto inside = [&](double px, double py) { return (conicCase.excess(px, py) < 0) == less; };
                    const bool holds = inside(x, y);
                    bool clear = true;
                    for (const double dx : {-step, 0.0, step})
                        for (const double dy : {-step, 0.0, step}) clear = clear && inside(x + dx, y + dy) == holds;
                    if (!clear || drawn.anyNear(p, isBlack)) continue;
                    ++checked;
                    if (isBlue(drawn.at(p)) != holds) {
                        ++wrong;
                        ADD_FAILURE() << "at (" << x << ", " << y << ") shaded " << !holds << ", should be " << holds;
                        if (wrong > 3) return;
                    }
                }
            EXPECT_GT(checked, 300);
        }
    }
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
    for (int y = closedEnd.y - 3; y <= closedEnd.y + 3; ++y) bracket += isBlack(drawn.at({closedEnd.x, y})) ? 1 : 0;
    EXPECT_GE(bracket, 5) << "the bracket's upright";
    const gfx::Point between = drawn.pixelOf(-2, 0);
    EXPECT_TRUE(isBlack(drawn.at({between.x, between.y - 1})) && isBlack(drawn.at({between.x, between.y + 1})))
        << "the segment is thicker than the axis";
    const gfx::Point rayPoint = drawn.pixelOf(4, 0);
    EXPECT_TRUE(isBlack(drawn.at({rayPoint.x, rayPoint.y - 1})) && isBlack(drawn.at({rayPoint.x, rayPoint.y + 1})));
    const int right = drawn.view().plotArea().right;
    int arrowhead = 0;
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
    plot.drawContents();
    EXPECT_EQ(canvas.imagePort().image(), blank) << "nothing is drawn while a full redraw waits";
    plot.refresh();
    EXPECT_TRUE(canvas.takeInvalidation());
    EXPECT_FALSE(plot.isFullRedrawPending());

    added.changed = true;
    plot.refresh();
    EXPECT_NE(canvas.imagePort().image(), blank) << "the changed statement is drawn at once";
    EXPECT_FALSE(added.changed);
    EXPECT_FALSE(canvas.takeInvalidation());
    view.attachCanvas(nullptr);
}

} // namespace
} // namespace quillet
