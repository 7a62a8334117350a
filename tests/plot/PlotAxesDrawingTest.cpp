/*
 * Draws whole plots and checks the axes, grid, titles and tick labels on screen, in recorded
 * pictures and in print. Bitmaps are examined for ink, while two recording ports stand in for the
 * output device and keep the lines or texts sent to them, so pens and turns can be checked
 * exactly. Where the real printing path matters, a PDF is made and read back with the pdftotext
 * and pdftoppm tools. Several tests set axis values far out of range and limit how much drawing
 * may result.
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
#include <string>
#include <vector>

namespace quillet {
namespace {

using test::DrawnPlot;
using test::inkWithin;
using test::isBlack;
using test::isBlue;
using test::isWhite;
using test::kBlue;

/// A page of a print job that keeps each line with the pen and colour it was drawn with.
class PaperLines final : public gfx::Port {
public:
    // The pen and colour are copied along with the ends, because the port's state changes as
    // drawing goes on.
    struct Drawn {
        gfx::Point from, to;
        gfx::Pen pen;
        gfx::Color colour;
    };
    explicit PaperLines(gfx::Size size) : size_(size) {}
    // Answering true lets the drawing code treat this port as a printer, which is where dotted
    // pens are expected in place of patterned ones.
    bool isPaper() const override { return true; }
    std::vector<Drawn> lines;

private:
    gfx::Size surfaceSize() const override { return size_; }
    void put(gfx::Mark&& mark, const gfx::PortState& state) override {
        // Marks of other kinds are dropped; the tests that use this port look only at lines.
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
    // Ten neighbouring pixels hold five dots whether the first one is inked or clear, so the check
    // doesn't depend on where the pattern starts. Beginning three pixels past the crossing keeps
    // the vertical grid line out of the count.
    for (int x = corner.x + 3; x < corner.x + 13; ++x) inked += isBlack(drawn.at({x, corner.y}));
    EXPECT_EQ(inked, 5);

    PaperLines paper{view.frame().size()};
    drawPlot(drawn.plot(), paper, gfx::Rect::at({}, view.frame().size()));
    int dotted = 0;
    for (const PaperLines::Drawn& line : paper.lines) {
        EXPECT_EQ(line.pen.pattern, gfx::kSolidPattern) << "a patterned line prints as dark as a solid one";
        // On paper the dots come from the pen's style, with the pattern left solid; on screen they
        // were read as alternate pixels.
        if (line.pen.style == gfx::LineStyle::Dotted) {
            ++dotted;
            EXPECT_TRUE(line.from.x == line.to.x || line.from.y == line.to.y);
        }
        if (isBlue(line.colour)) {
            EXPECT_EQ(line.pen.style, gfx::LineStyle::Solid);
        }
    }
    // With ticks from -5 to 5, each direction has eleven lines less the axis, so about twenty in
    // all. The bound allows for two fewer.
    EXPECT_GE(dotted, 18) << "a line for each tick of both axes but the axes themselves";
}

/// Puts the plot's origin outside it, below and left of its lowest values, so that both axes are pinned to its edges.
TwoAxisPlotView& pinAxes(DrawnPlot& drawn) {
    // Call this before draw(), since it only changes settings. The view returned belongs to
    // `drawn` and must not outlive it.
    auto& view = dynamic_cast<TwoAxisPlotView&>(drawn.view());
    view.rangeMode = OneAxisPlotView::LowerEnds;
    view.setLowerEndText("20");
    view.setYLowerEndText("50");
    return view;
}

TEST(PlotDrawingTest, AnOriginOutsideThePlotPinsTheAxesToItsEdgesWithABreak) {
    DrawnPlot drawn;
    const TwoAxisPlotView& view = pinAxes(drawn);
    drawn.draw();
    const gfx::Rect area = view.plotArea();
    EXPECT_GT(area.width(), 150);
    EXPECT_GT(area.height(), 150);
    // Pixel rows count downwards, so the lowest y value belongs near the bottom of the area and
    // the lowest x value near its left edge.
    EXPECT_LT(drawn.pixelOf(20, 50).x, area.left + 12) << "the lowest values stand at the plot's corner";
    EXPECT_GT(drawn.pixelOf(20, 50).y, area.bottom - 12);
}

TEST(PlotDrawingTest, BothAxesLabelTheirEndTicksBesideTheirOwnLabels) {
    DrawnPlot drawn;
    drawn.draw();
    // True if the box holds a black pixel. Its right and bottom edges are not part of it.
    const auto inkIn = [&](gfx::Rect box) {
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                if (isBlack(drawn.at({x, y}))) return true;
        return false;
    };
    // The same range both ways: ticks from -5 to 5 on each axis.
    for (const int end : {-5, 5}) {
        const gfx::Point onX = drawn.pixelOf(end, 0);
        // Labels of the x axis are looked for 5 to 18 pixels below the axis, and those of the y
        // axis 6 to 20 pixels to the left of it, so the ink of the axis line itself can't satisfy
        // the check.
        EXPECT_TRUE(inkIn({onX.x - 6, onX.y + 5, onX.x + 6, onX.y + 18})) << "x tick " << end;
        const gfx::Point onY = drawn.pixelOf(0, end);
        EXPECT_TRUE(inkIn({onY.x - 20, onY.y - 5, onY.x - 6, onY.y + 6})) << "y tick " << end;
    }
    const gfx::Rect area = drawn.view().axesArea();
    const gfx::Point top = drawn.pixelOf(0, 0);
    // Only the column of the origin is used here; the height comes from the top of the axes area.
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
        // Each text mark is kept whole, so a title drawn letter by letter would show up as many
        // entries and not match.
        if (const auto* text = std::get_if<gfx::Mark::Text>(&mark.what)) texts.emplace_back(text->units, text->turn);
    }
    gfx::Size size_;
};

TEST(PlotDrawingTest, TurnedAxisTitlesReadUpTheirSideAsOneLineOnScreenInPicturesAndInPrint) {
    const MString yTitle{"Height (m)"};
    const MString xTitle{"Time (s)"};
    DrawnPlot drawn;
    auto& view = dynamic_cast<TwoAxisPlotView&>(drawn.view());
    view.yTitle = yTitle;
    view.title = xTitle;
    view.titleHorizontal = false;
    const gfx::Image& screen = drawn.draw();

    // Used only for measuring, so its tiny size doesn't matter. The text size has to be set to the
    // view's before the widths are taken, or they wouldn't match the titles as drawn.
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
    // Each strip lies between the axes area and the edge of the frame. It must hold nothing but
    // its title, because the ink is measured as one box round everything black in the strip.
    const Side sides[] = {{"y title", yTitle, {frame.left, frame.top, area.left, frame.bottom}},
                          {"x title", xTitle, {area.left, area.bottom + 1, frame.right, frame.bottom}}};

    gfx::PictureRecorder recorder(gfx::Rect::at({}, frame.size()));
    drawPlot(drawn.plot(), recorder, gfx::Rect::at({}, frame.size()));
    gfx::ImagePort exported(frame.size());
    // Plays the recording back into a bitmap, so the same measurements can be applied to the
    // picture as to the screen.
    exported.drawPicture(recorder.takePicture(), gfx::Rect::at({}, frame.size()));
    const gfx::Image picture = exported.image();

    for (const Side& side : sides) {
        SCOPED_TRACE(side.name);
        // As tall as the title is long, as wide as a line is high: not a column of upright letters.
        for (const gfx::Image* image : {&screen, &picture}) {
            const gfx::Rect ink = inkWithin(*image, side.strip);
            // A title turned on its side is as tall as its text is wide. Upright letters stacked
            // in a column would miss this height, and a title left lying flat would be too wide
            // for the next check.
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
    // The job must be finished before the PDF is read by the other program.
    job.finish();
    // Finding the title as one piece of text shows that it can be searched for and copied from the
    // PDF, and is not just drawn in the right place.
    const std::string printed = test::outputOf("pdftotext", {pdf, "-"});
    EXPECT_THAT(printed, testing::HasSubstr("Height (m)"));
    EXPECT_THAT(printed, testing::HasSubstr("Time (s)"));
}

// Goes straight to PlotAxis with values a stored plot might hold. Drawing has to pick out the
// ticks in view rather than draw them all and rely on clipping, since the port records texts
// wherever they fall.
TEST(PlotDrawingTest, AxesThatStoredSettingsStretchFarBeyondTheirRoomLabelOnlyTheTicksInView) {
    using Direction = PlotAxis::Direction;
    struct Stretched {
        const char* what;
        Direction direction;
        int pixelsPerTick, labelSpacing, firstTick, tickCount, origin;
        std::vector<std::u16string> shown;
    };
    // Every label but 0 lies billions of pixels away; or a hundred thousand ticks run past a room of four.
    const Stretched cases[] = {
        {"labels spaced widely", Direction::Horizontal, 13852, 30060, 4, 10, 60, {u"0"}},
        {"ticks far too many", Direction::Vertical, 20, 1, 5000, 100000, 32000, {u"1599", u"1598", u"1597", u"1596"}},
    };
    const gfx::Rect area{0, 0, 120, 90};
    for (const Stretched& stretched : cases) {
        SCOPED_TRACE(stretched.what);
        PlotAxis axis{stretched.direction};
        axis.pixelsPerTick = stretched.pixelsPerTick;
        axis.labelSpacing = stretched.labelSpacing;
        axis.firstTick = axis.labelPhase = stretched.firstTick;
        axis.tickCount = stretched.tickCount;
        gfx::Region boxes;
        TextsDrawn port{area.size()};
        PlotCanvas canvas{port};
        axis.draw(canvas, {.area = area,
                           .origin = stretched.origin,
                           .line = area.width() / 2,
                           .crossingTick = true,
                           .labelBoxes = &boxes});

        std::vector<std::u16string> shown;
        for (const auto& [text, turn] : port.texts) shown.push_back(text);
        // Texts are kept in the order they were drawn, so the order counts too: from the top down
        // for the vertical axis.
        EXPECT_EQ(shown, stretched.shown);
        // The boxes collected while drawing must stay inside the area as well; one reserved for an
        // unseen label would reach far outside it.
        EXPECT_TRUE(area.contains(boxes.bounds())) << testing::PrintToString(boxes.bounds());
    }
}

/// The plot as it comes off the printer, at 72 dots to the inch.
gfx::Image printedPlot(FunctionPlot& plot) {
    test::TempFolder folder;
    const std::string pdf = folder / "graph.pdf";
    const gfx::Size size = plot.getPlot()->frame().size();
    {
        // The inner block closes the job before the PDF is turned into an image.
        gfx::PrintJob job({.paperWidth = 300, .paperHeight = 300}, {.pdfPath = pdf}, "Graph");
        drawPlot(plot, job.beginPage(), gfx::Rect::at({}, size));
        job.finish();
    }
    // At 72 dots to the inch a point becomes one pixel, so positions in the cropped page can be
    // compared directly with those on screen. The temporary folder lasts until the function
    // returns, after the image has been read.
    return gfx::readImage(asBytes(test::outputOf("pdftoppm", {"-png", "-r", "72", pdf})))
        .cropped(gfx::Rect::at({}, size));
}

TEST(PlotDrawingTest, AxisPensFarOutOfRangeLeaveTheShadingAndTheDotsOfTheGridWithinTheFrame) {
    // The two ends of a signed 16-bit range, so both a huge negative pen and a huge positive one
    // are tried.
    for (const int pen : {-32768, 32767}) {
        SCOPED_TRACE(pen);
        DrawnPlot plot;
        auto& view = dynamic_cast<CartesianPlot&>(plot.view());
        view.horizontalAxis.penWidth = view.verticalAxis.penHeight = pen;
        view.background = TwoAxisPlotView::Dots;
        auto& region = plot.add(std::make_unique<YEqualsStatement>(StatementType::YEquals));
        region.expressionText = "x^2-3";
        region.relation = Relation::Greater;
        plot.draw();
        // Holds only if the plot area lies wholly within the frame, since cutting it to the frame
        // must change nothing.
        EXPECT_EQ(view.plotArea().intersected(view.frame()), view.plotArea());

        // Such settings ask for ticks far beyond the frame, and for a dot at every pair of them.
        PaperLines paper{view.frame().size()};
        const gfx::Rect frame = gfx::Rect::at({}, view.frame().size());
        drawPlot(plot.plot(), paper, frame);
        int dots = 0;
        for (const PaperLines::Drawn& line : paper.lines) {
            // A grid dot is drawn as a line of no length, which tells it apart from the other
            // lines.
            if (line.from != line.to) continue;
            ++dots;
            EXPECT_TRUE(frame.contains(line.from)) << line.from.x << ", " << line.from.y;
        }
        // Allows at most one dot for each pixel of the frame, which rules out dots placed at tick
        // pairs that can't be seen.
        EXPECT_LE(dots, frame.width() * frame.height());
    }
}

TEST(PlotDrawingTest, AStoredAxisPenThickerThanThePlotDrawsItsBreaksAndArrowsOnlyWhereTheyCanShow) {
    DrawnPlot plot;
    // The axes are pinned to the edges because that is what makes them carry a break.
    TwoAxisPlotView& view = pinAxes(plot);
    view.setAxisPenSize({32767, 32767});

    // The break and the arrowheads are drawn again a pixel further for every pixel of the pen's thickness.
    PaperLines paper{view.frame().size()};
    const gfx::Rect frame = gfx::Rect::at({}, view.frame().size());
    drawPlot(plot.plot(), paper, frame);
    // The limit grows with the size of the frame and not with the pen. Repeating a break or an
    // arrowhead for each of the 32767 pixels of thickness would go far past it.
    EXPECT_LE(paper.lines.size(), 10 * (frame.width() + frame.height()));
}

TEST(PlotDrawingTest, TickLabelsStayReadableOverTheDefaultShadingOnScreenAndInPrint) {
    DrawnPlot bare;
    const gfx::Image screenBare = bare.draw();
    const gfx::Image printBare = printedPlot(bare.plot());
    DrawnPlot shaded;
    auto& region = shaded.add(std::make_unique<YEqualsStatement>(StatementType::YEquals));
    region.expressionText = "x^2-3";
    region.relation = Relation::Greater;
    // The test is about the default fill, so it stops here if a new region no longer starts with
    // that pattern.
    ASSERT_EQ(region.fillPatternCode(), kDottedFine);
    const gfx::Image screen = shaded.draw();
    const gfx::Image print = printedPlot(shaded.plot());

    // Round each label of the y axis that the region covers, and of the x axis under it, the labels stand as on a
    // plot without shading, and the shading is there beside them.
    const gfx::Point origin = shaded.pixelOf(0, 0);
    const auto labelOfY = [&](int value) {
        const int y = shaded.pixelOf(0, value).y;
        // A box 12 pixels wide and 9 high, to the left of the axis and centred on the tick. The
        // right and bottom edges are exclusive.
        return gfx::Rect{origin.x - 18, y - 4, origin.x - 6, y + 5};
    };
    const auto labelOfX = [&](int value) {
        const int x = shaded.pixelOf(value, 0).x;
        return gfx::Rect{x - 3, origin.y + 6, x + 4, origin.y + 14};
    };
    std::vector<std::pair<std::string, gfx::Rect>> labels;
    // At x = 0 the region y > x^2 - 3 begins above -3, so it covers the y labels from -2 to 4.
    // Under the x axis it reaches down to -2 at x = 1 and x = -1, but at x = 2 it begins only
    // above 1, so labels further out are not shaded.
    for (const int value : {1, 2, 3, 4, -1, -2}) labels.emplace_back("y " + std::to_string(value), labelOfY(value));
    for (const int value : {-1, 1}) labels.emplace_back("x " + std::to_string(value), labelOfX(value));
    for (const auto& [name, around] : labels) {
        SCOPED_TRACE(name);
        // The ink is located on the bare plot, and the same rectangle is then cut from both
        // images. An empty box would make the comparison meaningless, which is why it ends the
        // test.
        const gfx::Rect onScreen = inkWithin(screenBare, around);
        ASSERT_FALSE(onScreen.isEmpty());
        EXPECT_TRUE(test::sameImage(screen.cropped(onScreen), screenBare.cropped(onScreen)));
        const gfx::Rect onPaper = inkWithin(printBare, around);
        ASSERT_FALSE(onPaper.isEmpty());
        EXPECT_TRUE(test::sameImage(print.cropped(onPaper), printBare.cropped(onPaper), 40));
    }
    // Guards against passing because nothing was shaded at all. Widened by 12 pixels on each side,
    // the box must show more ink than on the bare plot.
    EXPECT_NE(inkWithin(screen, labelOfY(3).inset(-12, 0)), inkWithin(screenBare, labelOfY(3).inset(-12, 0)))
        << "the region is shaded round the label";
}

} // namespace
} // namespace quillet
