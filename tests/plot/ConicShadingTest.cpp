/*
 * Draws conic inequalities through the plot pipeline and compares the shading, pixel by pixel,
 * with the inequality worked out directly in floating point. A table pairs a factory for each
 * statement with a function giving the left side less the right side, so the expected answer never
 * passes through the statement's own code. The test builds one fresh plot for each pairing of
 * table row and relation, draws it, and then samples a lattice of plot coordinates. Samples near
 * the boundary, the axes or black ink are dropped, and a minimum count makes sure that enough are
 * left to mean something.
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
using test::isBlack;
using test::isBlue;
using test::isWhite;
using test::kBlue;

// One row of the table: the same conic twice over, once as a statement to draw and once as plain
// arithmetic. The two must be kept in step by hand, because nothing derives one from the other.
struct ConicCase {
    const char* name;
    // A factory and not a finished statement, because each plot takes ownership of the one added
    // to it and the row is used once for < and once for >.
    std::function<std::unique_ptr<PlotStatement>(Relation)> make;
    /// The left side less the right side of the inequality, so that < holds where it is negative.
    std::function<double(double, double)> excess;
};

// Gives a conic the settings the cases share, then lets the caller fill in its own fields. The
// callback runs last, so it could override the shared ones. The solid blue fill matters to the
// test, which reads a single pixel for each sample: with a patterned fill a shaded point could
// come out unpainted.
template <class Conic>
std::unique_ptr<PlotStatement> conic(Relation relation, const std::function<void(Conic&)>& set) {
    auto statement = std::make_unique<Conic>();
    statement->relation = relation;
    statement->setColor(kBlue);
    statement->setFillPattern(kSolidFill);
    set(*statement);
    return statement;
}

// The table of cases. Each local helper returns a lambda that captures by value, since that lambda
// lives on in the table after the helper's own arguments are gone. The innermost lambda may
// capture by reference because conic() calls it before returning.
std::vector<ConicCase> conicCases() {
    using P = ParabolaStatement;
    using E = EllipseStatement;
    using C = CircleStatement;
    using H = HyperbolaStatement;
    // Forms 0 and 1 are the parabolas about the origin, 2 and 3 the shifted ones. Both offsets are
    // subtracted: form 2 with a linear offset of -1 and a squared offset of 1 gives (y - 1)^2 =
    // 4(x + 1).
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
    // The centre (1, -1) is set for both forms, but the expected inequality of form 0 leaves it
    // out. The case at the origin therefore also shows that form 0 ignores hText and kText.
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
    // Here a belongs to the positive term whichever way the curve opens. With a = 1 and b = 2,
    // form 0 is x^2 - (y/2)^2 = 1 and form 1 is y^2 - (x/2)^2 = 1.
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
    // Each pairing gets its own DrawnPlot, so no shading is left over from the one before.
    for (const ConicCase& conicCase : conicCases()) {
        for (const Relation relation : {Relation::Less, Relation::Greater}) {
            SCOPED_TRACE(std::string(conicCase.name) + (relation == Relation::Less ? " with <" : " with >"));
            DrawnPlot drawn;
            drawn.add(conicCase.make(relation));
            drawn.draw();
            const gfx::Rect area = drawn.view().plotArea();
            int checked = 0;
            int wrong = 0;
            // The lattice has 39 steps each way, 1521 samples in all. A step of 0.25 is exact in
            // binary, so adding it up causes no drift and the last value is 4.75 itself.
            for (double x = -4.75; x <= 4.75; x += 0.25)
                for (double y = -4.75; y <= 4.75; y += 0.25) {
                    const gfx::Point p = drawn.pixelOf(x, y);
                    if (!area.inset(3, 3).contains(p)) continue;
                    // Leave out what lies on or next to the boundary, and what the axes and their labels cover.
                    const gfx::Point axes = drawn.pixelOf(0, 0);
                    if (std::abs(p.x - axes.x) < kLabelRoom || std::abs(p.y - axes.y) < kLabelRoom) continue;
                    const double step = 0.15;
                    const bool less = relation == Relation::Less;
                    // Comparing with `less` turns the answer round for >. An excess of exactly
                    // zero would count as inside for >, but such a sample lies on the boundary and
                    // is dropped by the test of its neighbours.
                    const auto inside = [&](double px, double py) { return (conicCase.excess(px, py) < 0) == less; };
                    const bool holds = inside(x, y);
                    bool clear = true;
                    // Keeps a sample only if the point and its eight neighbours, 0.15 away, agree.
                    // For the circle at the origin, (1.5, 1.25) has an excess of -0.1875, but
                    // (1.65, 1.4) has +0.6825, so that sample is too close to the edge and is
                    // skipped.
                    for (const double dx : {-step, 0.0, step})
                        for (const double dy : {-step, 0.0, step}) clear = clear && inside(x + dx, y + dy) == holds;
                    if (!clear || drawn.anyNear(p, isBlack)) continue;
                    ++checked;
                    if (isBlue(drawn.at(p)) != holds) {
                        ++wrong;
                        // This branch is reached only when the pixel and the mathematics disagree,
                        // so !holds is what was actually painted.
                        ADD_FAILURE() << "at (" << x << ", " << y << ") shaded " << !holds << ", should be " << holds;
                        // Leaves the whole test at the fourth wrong sample, not just this case, so
                        // that one badly shaded conic doesn't bury the log under hundreds of
                        // failures.
                        if (wrong > 3) return;
                    }
                }
            // Without a lower bound, a case whose samples were nearly all skipped would pass
            // without having checked anything.
            EXPECT_GT(checked, 300);
        }
    }
}

} // namespace
} // namespace quillet
