/*
 * Drives a plot's trace and checks it by its effects: the coordinate text, the marked pixel and
 * the picture on the canvas. Statements go into the list through add(), draw() paints a fresh
 * canvas, and startTrace() then yields a TraceState whose setStatement() picks the curve. From
 * there moves update the mark and the texts at once, without another draw(). Comparing with a
 * picture taken before the trace began shows whether the mark has been removed completely.
 */
#include "platform/gfx/ImagePort.h"
#include "plot/FunctionPlot.h"
#include "plot/canvas/PlotCanvas.h"
#include "plot/statements/ConicStatements.h"
#include "plot/statements/CurveStatement.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

// The layout and the image port share this size, so view pixels and image pixels coincide.
constexpr gfx::Size kFrame{225, 225};

/// A default cartesian plot (20 pixels a tick, unit 1, centred on the origin) drawn on a canvas of its own, with a
/// trace whose texts the test reads.
class TraceTest : public ::testing::Test {
protected:
    TraceTest() {
        plot_.createPlot(PlotKind::Cartesian);
        view().layout({}, kFrame);
        view().attachCanvas(&canvas_);
        plot_.setTraceDisplay({.caption = [this](const MString& text) { caption = text; },
                               .coordinates = [this](const MString& text) { coordinates = text; }});
    }

    template <class Statement>
    Statement& add(std::unique_ptr<Statement> statement, bool shown = true) {
        // The reference is taken before the pointer moves into the list, which owns the statement
        // from then on.
        Statement& added = *statement;
        added.shown = shown;
        (void)plot_.getStatementList()->addStatement(std::move(statement));
        // Called for its effect, not its answer: the formula has to be worked out before the
        // statement can be drawn or traced.
        added.isComplete();
        return added;
    }

    YEqualsStatement& addLine(const char* expression = "x", bool shown = true) {
        auto line = std::make_unique<YEqualsStatement>(StatementType::YEquals);
        line->expressionText = expression;
        return add(std::move(line), shown);
    }

    gfx::Image draw() {
        // The white fill wipes whatever was on the port, marks included, so pictures from separate
        // calls can be compared.
        port_.fill(gfx::Rect::at({}, kFrame), gfx::kWhite);
        plot_.drawContents();
        return port_.image();
    }

    // Reads the canvas as it stands, without drawing, so it shows what the trace itself has put
    // there or taken away.
    [[nodiscard]] gfx::Image image() const { return port_.image(); }
    [[nodiscard]] PlotView& view() const { return *plot_.getPlot(); }
    [[nodiscard]] gfx::Point markedPixel() const { return view().plotToPixel(plot_.trace()->markedPoint()); }

    // Members are destroyed from the bottom up: plot_ goes first, while its canvas, the port under
    // that and the texts its callbacks write to still exist. Keep plot_ last.
    MString caption;
    MString coordinates;
    gfx::ImagePort port_{kFrame};
    PlotCanvas canvas_{port_};
    FunctionPlot plot_;
};

TEST_F(TraceTest, TheArrowsMoveTheCrossAlongYEqualsXOnePixelAtATime) {
    PlotStatement& line = addLine();
    const gfx::Image plain = draw();
    TraceState& trace = plot_.startTrace();
    EXPECT_EQ(caption, u"Trace coordinates:");
    trace.setStatement(&line);
    EXPECT_EQ(coordinates, u"(0, 0)");
    EXPECT_NE(image(), plain);

    const gfx::Point origin = markedPixel();
    trace.stepRight();
    // One pixel is 1/20 of a unit, 0.05. On y = x the mark goes one pixel right and one up, and
    // pixel rows count downwards, hence y - 1.
    EXPECT_DOUBLE_EQ(trace.x(), 0.05);
    EXPECT_EQ(markedPixel(), (gfx::Point{origin.x + 1, origin.y - 1}));
    EXPECT_EQ(coordinates, u"(0.05, 0.05)");
    trace.stepLeft();
    trace.stepLeft();
    EXPECT_EQ(markedPixel(), (gfx::Point{origin.x - 1, origin.y + 1}));

    trace.jumpRight();
    // A jump is five pixels, 0.25, so from -0.05 it lands on 0.2.
    EXPECT_NEAR(trace.x(), 0.2, 1e-12);
    const double end = line.getXRange(false).second;
    // A hundred jumps of 0.25 would cover 25 units, far past the right side of the plot, so x is
    // held at the end of the curve's range.
    for (int i = 0; i < 100; ++i) trace.jumpRight();
    EXPECT_DOUBLE_EQ(trace.x(), end);
    trace.stepRight();
    EXPECT_DOUBLE_EQ(trace.x(), end);

    // Only the cross differs from the plot without a trace, and it goes with the trace.
    plot_.endTrace();
    EXPECT_EQ(image(), plain);
    EXPECT_EQ(caption, u"");
    EXPECT_EQ(coordinates, u"");
}

TEST_F(TraceTest, TabMirrorsACurvesPointAndMovesToAHyperbolasOtherBranch) {
    PlotStatement& parabola = addLine("x^2");
    auto hyperbola = std::make_unique<HyperbolaStatement>();
    hyperbola->aText = hyperbola->bText = "1";
    HyperbolaStatement& sideways = add(std::move(hyperbola));
    const gfx::Image plain = draw();
    TraceState& trace = plot_.startTrace();

    trace.setStatement(&parabola);
    // Eight jumps of 0.25 go from 0 to 2; the mirror image in the y axis is -2, with the same y of
    // 4.
    for (int i = 0; i < 8; ++i) trace.jumpRight();
    ASSERT_NEAR(trace.x(), 2, 1e-9);
    trace.nextPart();
    EXPECT_NEAR(trace.x(), -2, 1e-9);
    EXPECT_EQ(coordinates, u"(-2, 4)");

    trace.setStatement(&sideways);
    trace.jumpRight();
    // The first branch's point is kept, since one nextPart() must lead to its mirror image and a
    // second one back to it.
    const PlotPoint right = trace.markedPoint();
    ASSERT_GT(right.x.value, 0);
    trace.nextPart();
    EXPECT_NEAR(trace.markedPoint().x.value, -right.x.value, 1e-9);
    trace.nextPart();
    EXPECT_NEAR(trace.markedPoint().x.value, right.x.value, 1e-9);

    plot_.endTrace();
    EXPECT_EQ(image(), plain);
}

TEST_F(TraceTest, AHiddenStatementGetsNoCrossNoCoordinatesAndIgnoresTheArrows) {
    PlotStatement& hidden = addLine("x", false);
    const gfx::Image plain = draw();
    TraceState& trace = plot_.startTrace();
    trace.setStatement(&hidden);
    const double x = trace.x();
    trace.stepRight();
    trace.jumpLeft();
    EXPECT_EQ(trace.x(), x);
    EXPECT_EQ(coordinates, u"");
    EXPECT_EQ(image(), plain);
}

TEST_F(TraceTest, ARedrawnCanvasGetsOneCrossAndADeletedStatementIsLetGo) {
    PlotStatement& line = addLine();
    const gfx::Image plain = draw();
    TraceState& trace = plot_.startTrace();
    trace.setStatement(&line);
    trace.stepRight();
    const gfx::Image traced = image();

    // The canvas is drawn anew as the window does: the old cross goes with the background.
    trace.hideMark();
    // Drawing the contents puts the mark back as well, so the picture equals the traced one.
    EXPECT_EQ(draw(), traced);

    PlotStatementList& list = *plot_.getStatementList();
    // The line reference dangles after this, so the checks go through the trace. The curve is
    // still on the canvas, as nothing has been redrawn; the mark alone is gone, which is why the
    // picture equals plain.
    list.deleteStatement(list.indexOf(&line));
    EXPECT_EQ(trace.statement(), nullptr);
    EXPECT_EQ(coordinates, u"");
    EXPECT_EQ(image(), plain);
}

} // namespace
} // namespace quillet
