#include "plot/statements/CurveStatement.h"
#include "plot/statements/ParametricStatement.h"
#include "plot/statements/XEqualsStatement.h"
#include "support/DrawnPlot.h"

#include <gmock/gmock.h>

#include <functional>

namespace quillet {
namespace {

using test::DrawnPlot;
using test::isBlue;
using test::kBlue;

struct CurveCase {
    const char* name;
    std::function<void(DrawnPlot&)> add;
    double endX, endY;   ///< The curve's last point, at the end of its range.
    double pastX, pastY; ///< Where it would run on to, a little past that end.
};

/// Curves of the slope 4 over a range from 0 that ends at 1 (or the sideways one at 4): a student reads the slope from
/// the end point, so the end must be drawn where the mathematics puts it.
std::vector<CurveCase> curvesEndingInsideTheView() {
    return {
        {"y = 4x on [0, 1]",
         [](DrawnPlot& drawn) {
             auto& curve = drawn.add(std::make_unique<YEqualsStatement>(StatementType::YEquals));
             curve.expressionText = "4*x";
             curve.domainMinText = "0";
             curve.domainMaxText = "1";
             curve.setColor(kBlue);
         },
         1, 4, 1.25, 5},
        {"x = y/4 on [0, 4]",
         [](DrawnPlot& drawn) {
             auto& curve = drawn.add(std::make_unique<XEqualsStatement>(StatementType::XEquals));
             curve.expressionText = "y/4";
             curve.lowerBoundText = "0";
             curve.upperBoundText = "4";
             curve.setColor(kBlue);
         },
         1, 4, 1.25, 5},
        {"(t, 4t) on [0, 1]",
         [](DrawnPlot& drawn) {
             auto& curve = drawn.add(std::make_unique<ParametricStatement>(StatementType::Parametric));
             curve.fText = "t";
             curve.gText = "4*t";
             curve.tMinText = "0";
             curve.tMaxText = "1";
             curve.setColor(kBlue);
         },
         1, 4, 1.25, 5},
    };
}

TEST(CurveEndsTest, EveryCurveIsDrawnToTheEndOfItsRangeAndNoFurther) {
    for (const CurveCase& curve : curvesEndingInsideTheView()) {
        SCOPED_TRACE(curve.name);
        DrawnPlot drawn;
        curve.add(drawn);
        drawn.draw();
        const gfx::Point end = drawn.pixelOf(curve.endX, curve.endY);
        // The pixel of the end point itself is inked, not one a step short of it.
        bool inked = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) inked = inked || isBlue(drawn.at({end.x + dx, end.y + dy}));
        EXPECT_TRUE(inked) << "end at pixel " << end.x << ", " << end.y;
        EXPECT_FALSE(drawn.anyNear(drawn.pixelOf(curve.pastX, curve.pastY), isBlue));
        EXPECT_TRUE(drawn.anyNear(drawn.pixelOf(0, 0), isBlue));
    }
}

} // namespace
} // namespace quillet
