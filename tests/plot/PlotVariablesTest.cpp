/*
 * Checks that a plot whose fields refer to a question's variable is drawn just like one with the
 * number typed in. Each entry of the table builds a plot around a given text; definitionWith()
 * stores and recomputes it, and drawn() turns the stored definition into an image. The test
 * compares the image for a typed 3 with the one for a variable that is 3. Hooks must be registered
 * and the variant calculated before that, which the fixture's constructor does.
 */
#include "model/graphics/PlotVariables.h"
#include "model/question/MCalcVariant.h"
#include "plot/FunctionPlot.h"
#include "plot/PlotHooks.h"
#include "plot/PlotStatementList.h"
#include "plot/statements/ConicStatements.h"
#include "plot/statements/CurveStatement.h"
#include "plot/statements/NormalCurveStatement.h"
#include "plot/statements/ParametricStatement.h"
#include "plot/statements/PointStatement.h"
#include "plot/statements/PolarStatement.h"
#include "plot/statements/PolynomialStatement.h"
#include "plot/statements/SegmentStatement.h"
#include "plot/statements/XEqualsStatement.h"
#include "plot/views/OneAxisPlotView.h"
#include "support/ModelFixture.h"
#include "support/Pixels.h"
#include "support/PlotFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace quillet {
namespace {

/// A statement of one type with `value` typed into one of its fields.
struct Varied {
    // Names the entry in failure messages; nothing is looked up by it.
    const char* type;
    PlotKind kind;
    // Receives a plot already created with the entry's kind. The value may be a number or a
    // variable reference, so each entry has to join it to its other text in a way that reads
    // correctly for both.
    std::function<void(FunctionPlot&, const MString& value)> make;
};

const Varied kVaried[] = {
    {"y = f(x)", PlotKind::Cartesian,
     [](FunctionPlot& plot, const MString& v) {
         test::addShown(plot, std::make_unique<YEqualsStatement>(StatementType::YEquals)).expressionText = "x^2-" + v;
     }},
    {"x = f(y)", PlotKind::Cartesian,
     [](FunctionPlot& plot, const MString& v) {
         test::addShown(plot, std::make_unique<XEqualsStatement>()).expressionText = "y^2/" + v;
     }},
    {"parametric", PlotKind::Cartesian,
     [](FunctionPlot& plot, const MString& v) {
         auto& curve = test::addShown(plot, std::make_unique<ParametricStatement>(StatementType::Parametric));
         // The value directly before cos is a factor: 3 gives 3cos(t), an ellipse 3 wide and 1
         // high on each side of the centre.
         curve.fText = v + "cos(t)";
         curve.gText = "sin(t)";
     }},
    {"point with its coordinates", PlotKind::Cartesian,
     [](FunctionPlot& plot, const MString& v) {
         auto& point = test::addShown(plot, std::make_unique<PointStatement>(StatementType::Point, 2));
         point.xText = v;
         point.yText = "1";
         // The label prints the coordinates, so the value has to come out right in the text as
         // well as in the place of the point.
         point.labelKind = PointStatement::Coordinates;
     }},
    {"segment", PlotKind::Cartesian,
     [](FunctionPlot& plot, const MString& v) {
         auto& segment = test::addShown(plot, std::make_unique<SegmentStatement>(StatementType::Segment, 2));
         segment.start().xText = "-4";
         segment.start().yText = "-1";
         segment.end().xText = v;
         segment.end().yText = "2";
     }},
    {"parabola", PlotKind::Cartesian,
     [](FunctionPlot& plot, const MString& v) {
         test::addShown(plot, std::make_unique<ParabolaStatement>()).pText = v;
     }},
    {"circle", PlotKind::Cartesian,
     [](FunctionPlot& plot, const MString& v) {
         auto& circle = test::addShown(plot, std::make_unique<CircleStatement>());
         circle.aText = circle.bText = v;
     }},
    {"ellipse", PlotKind::Cartesian,
     [](FunctionPlot& plot, const MString& v) {
         auto& ellipse = test::addShown(plot, std::make_unique<EllipseStatement>());
         ellipse.aText = v;
         ellipse.bText = "1";
     }},
    {"hyperbola", PlotKind::Cartesian,
     [](FunctionPlot& plot, const MString& v) {
         auto& hyperbola = test::addShown(plot, std::make_unique<HyperbolaStatement>());
         hyperbola.aText = v;
         hyperbola.bText = "1";
     }},
    {"polynomial by zeros", PlotKind::Cartesian,
     [](FunctionPlot& plot, const MString& v) {
         auto& polynomial = test::addShown(plot, std::make_unique<PolynomialStatement>());
         polynomial.construction = PolynomialStatement::ByZeros;
         for (const MString& zero : {MString{"-1"}, v}) {
             polynomial.addPoint();
             // addPoint() puts the new point at the end, so the last index is the one to fill. The
             // zeros are -1 and the value, both with y = 0.
             polynomial.pointAtIndex(polynomial.pointCount() - 1)->xText = zero;
             polynomial.pointAtIndex(polynomial.pointCount() - 1)->yText = "0";
         }
     }},
    {"normal curve", PlotKind::Cartesian,
     [](FunctionPlot& plot, const MString& v) {
         test::addShown(plot, std::make_unique<NormalCurveStatement>()).meanText = v;
     }},
    {"label", PlotKind::Cartesian,
     [](FunctionPlot& plot, const MString& v) {
         auto& label = test::addShown(plot, std::make_unique<PointStatement>(StatementType::Label, 2));
         label.xText = v;
         label.yText = "4";
         label.markerStyle = PointStatement::NoMarker;
         label.labelKind = PointStatement::OwnText;
         // The text stays the same, so only the label's position shows the value.
         label.labelText = "A";
     }},
    {"polar", PlotKind::Polar,
     [](FunctionPlot& plot, const MString& v) {
         test::addShown(plot, std::make_unique<PolarStatement>()).rText = v + u"sin(2\u03B8)";
     }},
    {"number line point", PlotKind::NumberLine,
     [](FunctionPlot& plot, const MString& v) {
         test::addShown(plot, std::make_unique<PointStatement>(StatementType::NumberLinePoint, 1)).xText = v;
     }},
    {"value of a tick", PlotKind::NumberLine,
     [](FunctionPlot& plot, const MString& v) {
         // This entry adds no statement: the value goes into the axis unit, and so changes the
         // tick labels. The cast holds because the entry's kind is a number line.
         dynamic_cast<OneAxisPlotView&>(*plot.getPlot()).horizontalAxis.setUnitText(v);
     }},
};

/// The plot of that statement, stored and worked out as the values that are current say.
PlotDefinition definitionWith(const Varied& varied, const MString& value) {
    FunctionPlot plot;
    plot.createPlot(varied.kind);
    varied.make(plot, value);
    // The plot is local, so what leaves the function is the stored definition alone. Recomputing
    // has to happen while the wanted values are current, which is up to the caller.
    PlotDefinition definition = storedPlot(plot);
    recomputePlot(definition);
    return definition;
}

gfx::Image drawn(const PlotDefinition& definition) {
    return test::drawnPlot(*plotOf(definition));
}

class PlotVariablesTest : public test::ModelFixture {
protected:
    PlotVariablesTest() {
        registerPlotHooks();
        // Both limits of the variable are 3, so its value can only be 3, the number the expected
        // image has typed in.
        variant->setTexts(R"(\v1(3,3))", {});
        variant->ensureCalculated();
    }

    MRefPtr<MCalcVariant> variant = dbNew<MCalcVariant>();
};

TEST_F(PlotVariablesTest, EveryStatementRecomputedWithAQuestionsValuesIsDrawnAsIfTheValueWereTypedIn) {
    for (const Varied& varied : kVaried) {
        SCOPED_TRACE(varied.type);
        const gfx::Image expected = drawn(definitionWith(varied, "3"));
        // If 2 and 3 gave the same picture, the comparison below would pass whatever the variable
        // did, so such an entry stops the test.
        ASSERT_FALSE(test::sameImage(expected, drawn(definitionWith(varied, "2")))) << "the value does not show";

        // The scope ends when the lambda returns, so the values are current for storing and
        // recomputing but gone before the drawing. The definition therefore has to carry its
        // results with it.
        const PlotDefinition definition = [&] {
            const CurrentVariantScope values(variant.get());
            return definitionWith(varied, R"(\v1)");
        }();
        // Drawn later, as on a printed page, where no values are current.
        EXPECT_TRUE(test::sameImage(drawn(definition), expected));
    }
}

} // namespace
} // namespace quillet
