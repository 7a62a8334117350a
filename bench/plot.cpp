// Drawing a cartesian plot of fifteen statements beside drawing as many line segments, with the same pens, straight
// through the port.

#include "platform/gfx/ImagePort.h"
#include "platform/gfx/marks/Mark.h"
#include "plot/FunctionPlot.h"
#include "plot/PlotHooks.h"
#include "plot/statements/CompoundStatement.h"
#include "plot/statements/ConicStatements.h"
#include "plot/statements/NormalCurveStatement.h"
#include "plot/statements/PointStatement.h"
#include "plot/statements/XEqualsStatement.h"
#include "support/ModelFixture.h"
#include "support/PlotFixtures.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace quillet {
namespace {

// Both benchmarks build the same plot and draw on a 600 by 600 image. One calls drawPlot in its
// timed loop. The other calls it once before timing, into a LineRecorder that turns the marks into
// strokes, and its loop only replays those strokes, so working out the curves stays outside its
// time. The plot's layout, the recorder's surface and both ports share this size, so the recorded
// coordinates fit the image they are replayed on.
constexpr gfx::Size kImageSize{600, 600};

// Hands the new statement to the plot and returns a reference to it, so that a caller can still
// set a fill pattern or take its address for a compound.
YEqualsStatement& curve(FunctionPlot& plot, const char* expression, Relation relation = Relation::Equal,
                        std::int32_t colour = 1) {
    auto& statement = test::addShown(plot, std::make_unique<YEqualsStatement>(StatementType::YEquals));
    statement.expressionText = expression;
    statement.relation = relation;
    statement.setColor(colour);
    return statement;
}

void point(FunctionPlot& plot, const char* x, const char* y) {
    auto& statement = test::addShown(plot, std::make_unique<PointStatement>(StatementType::Point, 2));
    statement.xText = x;
    statement.yText = y;
    statement.labelKind = PointStatement::Coordinates;
}

/// Curves, shaded inequalities, a compound and points, as a teacher's plot has them.
std::unique_ptr<FunctionPlot> fifteenStatements() {
    auto plot = std::make_unique<FunctionPlot>();
    plot->createPlot(PlotKind::Cartesian);
    plot->getPlot()->layout({}, kImageSize);
    curve(*plot, "sin(x)", Relation::Equal, 2);
    curve(*plot, "tan(x)", Relation::Equal, 3);
    curve(*plot, "x^3/10-x", Relation::Equal, 4);
    curve(*plot, "x^2/4-3", Relation::LessOrEqual, 2).setFillPattern(kForwardDiagonal);
    // This line and the circle are added in their own right first, because the compound below
    // takes pointers to them.
    auto& line = curve(*plot, "x+1", Relation::Greater);
    auto& circle = test::addShown(*plot, std::make_unique<CircleStatement>());
    circle.aText = circle.bText = "3";
    circle.relation = Relation::Less;
    circle.setColor(3);
    auto& compound = test::addShown(*plot, std::make_unique<CompoundStatement>());
    compound.addComponent(&line);
    compound.addComponent(&circle);
    auto& sideways = test::addShown(*plot, std::make_unique<XEqualsStatement>());
    sideways.expressionText = "y^2/3";
    sideways.relation = Relation::Greater;
    sideways.setFillPattern(kVerticalHatch);
    auto& ellipse = test::addShown(*plot, std::make_unique<EllipseStatement>());
    ellipse.aText = "4";
    ellipse.bText = "2";
    auto& normal = test::addShown(*plot, std::make_unique<NormalCurveStatement>());
    normal.shadingMinText = "-1";
    normal.shadingMaxText = "2";
    point(*plot, "1", "2");
    point(*plot, "-2", "-3");
    point(*plot, "3", "1");
    point(*plot, "-4", "4");
    curve(*plot, "abs(x)-4", Relation::Equal, 5);
    PlotStatementList& list = *plot->getStatementList();
    // Runs over the slots before any timing starts; an empty slot gives null and is passed over,
    // and the answers are dropped.
    for (int slot = 0; slot < PlotStatementList::kSlotCount; ++slot)
        if (PlotStatement* statement = list.statementAt(slot)) statement->isComplete();
    return plot;
}

/// Keeps the lines that are drawn on it, with their pens, and shows nothing.
class LineRecorder final : public gfx::Port {
public:
    // Pen and colour are copied with each stroke, since the port's state can change between one
    // mark and the next.
    struct Stroke {
        gfx::Point from;
        gfx::Point to;
        gfx::Pen pen;
        gfx::Color colour;
    };
    std::vector<Stroke> strokes;

private:
    [[nodiscard]] gfx::Size surfaceSize() const override { return kImageSize; }
    // Lines are kept with the state in force when they arrive, and region fills are cut into
    // columns; other marks leave no stroke, so the replay does without them.
    void put(gfx::Mark&& mark, const gfx::PortState& state) override {
        if (const auto* line = std::get_if<gfx::Mark::Line>(&mark.what))
            strokes.push_back({line->from, line->to, state.pen, state.foreColor});
        // The plot gathers its shading, a segment per pixel column, into one fill; here they are segments again.
        const auto* fill = std::get_if<gfx::Mark::Fill>(&mark.what);
        const auto* area = fill ? std::get_if<gfx::Region>(&fill->shape) : nullptr;
        if (!area) return;
        const gfx::Pen pen{.pattern = fill->ink.pattern, .mode = gfx::Transfer::Over};
        const gfx::Rect bounds = area->bounds();
        for (int x = bounds.left; x < bounds.right; ++x) {
            // The limits start crossed over, so a column that no rectangle covers fails the test
            // below. With bounds from 10 to 50 and rectangles 20 to 30 and 30 to 45 over x, top
            // goes from 50 to 20 and bottom from 10 to 30 to 45, which gives one stroke from y 20
            // to y 44. A gap between two rectangles would be drawn over.
            int top = bounds.bottom;
            int bottom = bounds.top;
            for (const gfx::Rect& rect : area->rects())
                if (rect.left <= x && x < rect.right)
                    top = std::min(top, rect.top), bottom = std::max(bottom, rect.bottom);
            // A rectangle's bottom lies one past its last row, so the stroke ends at bottom - 1.
            if (top < bottom) strokes.push_back({{x, top}, {x, bottom - 1}, pen, fill->ink.color});
        }
    }
};

void draw(benchmark::State& state) {
    const test::ModelEnvironment environment;
    const auto plot = fifteenStatements();
    gfx::ImagePort port(kImageSize);
    for (auto _ : state) {
        drawPlot(*plot, port, gfx::Rect::at({}, kImageSize));
        // Reading a pixel back makes the result count as used, so the compiler cannot drop the
        // drawing.
        benchmark::DoNotOptimize(port.image().pixel(300, 300));
    }
}

void drawBase(benchmark::State& state) {
    const test::ModelEnvironment environment;
    const auto plot = fifteenStatements();
    LineRecorder recorder;
    drawPlot(*plot, recorder, gfx::Rect::at({}, kImageSize));
    gfx::ImagePort port(kImageSize);
    for (auto _ : state) {
        for (const LineRecorder::Stroke& stroke : recorder.strokes) {
            // Set for every stroke, even when nothing changed, so the base includes the cost of
            // these calls.
            port.setPen(stroke.pen);
            port.setForeColor(stroke.colour);
            port.drawLine(stroke.from, stroke.to);
        }
        benchmark::DoNotOptimize(port.image().pixel(300, 300));
    }
    // The number of strokes in one pass, not summed over the iterations.
    state.counters["segments"] = static_cast<double>(recorder.strokes.size());
}

BENCHMARK(draw)->Name("plot/draw")->Unit(benchmark::kMillisecond);
BENCHMARK(drawBase)->Name("plot/draw/base")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quillet
