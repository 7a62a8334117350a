/*
 * Feeds old inline plot codes to buildInlinePlot and checks the plot that comes out. A code is a
 * quoted axis setting followed by statements and a closing j, with formulas in postfix order.
 * Parsing goes from left to right and stops at the first error, which goes to the error log, while
 * the statements made before it are kept. The tests therefore look both at the statements left in
 * the plot and at the log, and the last one takes a code through question markup.
 */
#include "plot/LegacyPlotCode.h"
#include "model/graphics/GraphicEmbeds.h"
#include "plot/FunctionPlot.h"
#include "plot/PlotHooks.h"
#include "plot/statements/CurveStatement.h"
#include "plot/statements/SegmentStatement.h"
#include "plot/views/TwoAxisPlotView.h"
#include "support/Algorithmic.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "util/Errors.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace quillet {
namespace {

class LegacyPlotCodeTest : public test::ModelFixture {
protected:
    // Collects the filled slots in slot order and skips the empty ones. The pointers still belong
    // to the plot and are good only as long as it lives.
    std::vector<PlotStatement*> statementsOf(const FunctionPlot& plot) {
        std::vector<PlotStatement*> statements;
        for (int slot = 0; slot < PlotStatementList::kSlotCount; ++slot)
            if (PlotStatement* statement = plot.getStatementList()->statementAt(slot)) statements.push_back(statement);
        return statements;
    }

    /// The formula of the only statement of a code made of one function.
    std::string formulaOf(const std::string& postfix) {
        // Supplies the axis setting, the start of a function and the final j. The caller's text
        // must bring its own closing parenthesis, as in "2.5il)".
        const auto plot = buildInlinePlot("\"Xt1u1 tick\"VYo50\\v(" + postfix + "j");
        const auto statements = statementsOf(*plot);
        // Checked before the cast, so a code that failed to parse shows up as a readable mismatch
        // in the comparison.
        if (statements.size() != 1 || statements[0]->type() != StatementType::YEquals) return "(no function)";
        return static_cast<YEqualsStatement*>(statements[0])->expressionText.toUtf8();
    }
};

TEST_F(LegacyPlotCodeTest, ReadsTheAxisSettings) {
    struct Case {
        const char* code;
        int spacing;
        int count;
        const char* step;
        std::int32_t background;
    };
    // The expected spacing is 88 pixels divided by the grid count with the fraction dropped: 88 /
    // 4 = 22 and 88 / 12 = 7. A d after the u divides the step by ten, giving 5/10, and a p
    // multiplies it by 3.1415.
    const Case cases[] = {
        {"\"Xa lot\"j", 88, 1, "1", CartesianPlot::NoBackground},
        {"\"Xt4u2 tick\"j", 22, 4, "2", CartesianPlot::Dots},
        {"\"Xt4ud5 none\"j", 22, 4, "5/10", CartesianPlot::GridLines},
        {"\"Xt12up1 clean\"j", 7, 12, "1*3.1415", CartesianPlot::NoBackground},
    };
    const ErrorLogScope log{pathOf("errors.log")};
    for (const Case& expected : cases) {
        const auto plot = buildInlinePlot(expected.code);
        const auto& view = static_cast<const CartesianPlot&>(*plot->getPlot());
        for (const PlotAxis* axis : {&view.horizontalAxis, &view.verticalAxis}) {
            EXPECT_EQ(axis->pixelsPerTick, expected.spacing) << expected.code;
            EXPECT_EQ(axis->labelSpacing, expected.count) << expected.code;
            EXPECT_EQ(axis->unitText.toUtf8(), expected.step) << expected.code;
        }
        EXPECT_EQ(view.background, expected.background) << expected.code;
        EXPECT_EQ(view.horizontalAxis.axisLabel.toUtf8(), "x");
    }
    // Must come before the malformed code below, which writes to the same log.
    EXPECT_FALSE(log.loggedAnything());

    const auto malformed = buildInlinePlot("\"Xt30u2 tick\"j");
    EXPECT_TRUE(log.loggedAnything()) << "a grid count above 25 is reported";
}

// Operands wait until an operator takes them. For the first code, x and 2 become (x ^ 2) at the ^,
// and then 3 and the + make ((x ^ 2) + 3). Single letters stand for functions: s gives sin, D
// squareroot, l ln, and i negates. The sequence with 49 turns into x, while the one with 12 passes
// through unchanged.
TEST_F(LegacyPlotCodeTest, RewritesPostfixFunctionsInTheSystemsNames) {
    EXPECT_EQ(formulaOf("\\v\\o49\\v2^3+)"), "((x ^ 2) + 3)");
    EXPECT_EQ(formulaOf("\\v\\o49\\vs)"), "sin(x)");
    EXPECT_EQ(formulaOf("\\v\\o12\\v\\v\\o49\\vD*)"), "(\\v\\o12\\v * squareroot(x))");
    EXPECT_EQ(formulaOf("2.5il)"), "ln(-(2.5))");
}

// A QS setting applies to the next function only: the third function has none before it and falls
// back to Equal. The LS entry between the functions produces no statement, so five are expected.
TEST_F(LegacyPlotCodeTest, MakesPointsSegmentsAndShadedFunctionsInOrder) {
    const auto plot = buildInlinePlot("\"Xt2u1 tick\"QO1,2 QL0,0,3,\\v\\o4\\v QS>5 VYo50\\v(\\v\\o49\\v) LS123456789 "
                                      "QS<1 VYo50\\v(1) VYo50\\v(2)j");
    const auto statements = statementsOf(*plot);
    ASSERT_EQ(statements.size(), 5U);
    const auto& point = static_cast<PointStatement&>(*statements[0]);
    EXPECT_EQ(point.markerStyle, PointStatement::EmptyCircle);
    EXPECT_EQ(point.xText.toUtf8() + "," + point.yText.toUtf8(), "1,2");
    auto& segment = static_cast<SegmentStatement&>(*statements[1]);
    EXPECT_EQ(segment.end().yText.toUtf8(), "\\v\\o4\\v");
    const Relation expected[] = {Relation::GreaterOrEqual, Relation::Less, Relation::Equal};
    for (int i = 0; i < 3; ++i) {
        // Slots 0 and 1 hold the point and the segment, so function i is statement 2 + i.
        const auto& function = static_cast<YEqualsStatement&>(*statements[static_cast<std::size_t>(2 + i)]);
        EXPECT_EQ(function.relation, expected[i]) << i;
        EXPECT_TRUE(function.shown);
    }
}

// Each code opens with a valid point, and most have another after the fault. Exactly one statement
// means that the first point was kept and that the parser did not pick up again behind the error.
TEST_F(LegacyPlotCodeTest, AnErrorDropsTheRestAndKeepsWhatCameBefore) {
    const char* const codes[] = {
        "\"Xt2u1 tick\"QO1,2 ZZ QO3,4j",
        "\"Xt2u1 tick\"QO1,2 VYo50\\v(\\v\\o49\\vr) QO3,4j",
        "\"Xt2u1 tick\"QO1,2 VYo50\\v(\\v\\o49\\vw) QO3,4j",
        "\"Xt2u1 tick\"QO1,2 VYo50\\v(\\x) QO3,4j",
        "\"Xt2u1 tick\"QO1,2 VYo50\\v(+) QO3,4j",
        "\"Xt2u1 tick\"QO1,2 VY(x) QO3,4j",
        "\"Xt2u1 tick\"QO1,2 QOa,4j",
        "\"Xt2u1 tick\"QO1,2 VYo50\\v(1111111111+++++++++)j",
    };
    for (const char* code : codes) {
        const ErrorLogScope log{pathOf("errors.log")};
        const auto plot = buildInlinePlot(code);
        EXPECT_EQ(statementsOf(*plot).size(), 1U) << code;
        EXPECT_TRUE(log.loggedAnything()) << code;
    }
}

TEST_F(LegacyPlotCodeTest, AnUnknownStatementIsReportedWithItsLettersAndTheRestOfTheCode) {
    {
        // The inner block ends the log scope before the file is opened for reading below.
        const ErrorLogScope log{pathOf("errors.log")};
        (void)buildInlinePlot("\"Xt2u1 tick\"QO1,2 ZY QO3,4j");
    }
    std::ifstream in{folder / "errors.log"};
    const std::string logged{std::istreambuf_iterator<char>{in}, {}};
    // The message quotes the code from the unknown letters to its end, including the final j, so
    // the place of the fault can be found in a long code.
    EXPECT_NE(logged.find("Unknown parameter in function plot ZY QO3,4j"), std::string::npos) << logged;
}

TEST_F(LegacyPlotCodeTest, AnOldPlotCodeInQuestionMarkupBecomesAPlot) {
    registerPlotHooks();
    test::TestBank bank{pathOf("Legacy.BOK")};
    const auto node = bank.add({.text = "placeholder"});
    MFormattedText& text = *node->getQuestion()->getText();
    // The code now sits inside question markup. The expected formula is the one buildInlinePlot
    // gives for the same function above, so both ways in have to agree.
    test::setMarkup(text, u"Graph: \\j\\o\"Xt4u1 tick\"VYo50\\v(\\v\\o49\\vs)j\\j.");
    const PlotEmbedList plots = collectPlotEmbeds(text);
    ASSERT_EQ(plots.size(), 1U);
    const auto plot = plotOf(*readPlot(plots[0]));
    const auto statements = statementsOf(*plot);
    ASSERT_EQ(statements.size(), 1U);
    EXPECT_EQ(static_cast<YEqualsStatement*>(statements[0])->expressionText.toUtf8(), "sin(x)");
}

} // namespace
} // namespace quillet
