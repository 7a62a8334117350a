/*
 * Prints several forms of a one-question algorithmic test whose text holds a plot of its variable,
 * then reads the PDF back to see that plot, stem and key agree in each form. The fixture builds
 * the question first and embeds the plot afterwards. The test walks the pages in order and checks
 * each key page against the test page read just before it.
 */
#include "commands/printing/ExamForms.h"

#include "model/graphics/GraphicEmbeds.h"
#include "plot/FunctionPlot.h"
#include "plot/PlotHooks.h"
#include "plot/statements/PointStatement.h"
#include "render/pages/PrintLoop.h"
#include "support/Algorithmic.h"
#include "support/ModelFixture.h"
#include "support/PdfPrinter.h"
#include "support/PrintedPages.h"
#include "support/ScriptedUser.h"

#include <gmock/gmock.h>

#include <regex>
#include <set>

namespace quillet::test {
namespace {

/// A plot of one point at the question's value, labelled with its coordinates.
PlotDefinition plotOfTheValue() {
    FunctionPlot plot;
    plot.createPlot(PlotKind::Cartesian);
    auto point = std::make_unique<PointStatement>(StatementType::Point, 2);
    // The label follows variable 1, so a draw of 3 should print the point as (3, 0).
    point->xText = R"(\v\o1\v)";
    point->yText = "0";
    point->labelKind = PointStatement::Coordinates;
    point->shown = true;
    point->isComplete();
    (void)plot.getStatementList()->addStatement(std::move(point));
    return storedPlot(plot);
}

// Gives the first capture group and not the whole match, so a pattern needs one pair of
// parentheses; without a match the result is empty.
std::string firstMatch(const std::string& text, const std::string& pattern) {
    std::smatch match;
    return std::regex_search(text, match, std::regex{pattern}) ? match[1].str() : std::string();
}

class PlotFormsTest : public ModelFixture {
protected:
    PlotFormsTest() {
        registerPlotHooks();
        quiz.exam->setAnswerKeyOptions({.answerKeyOn = true});
        // The stem shows variable 2 and the choices variables 3 and 1: a draw of 3 reads "Halve
        // 6:" with 9 wrong and 3 right.
        const auto node = quiz.add({.text = R"(Halve \v\o2\v:)", .answers = {R"(\v\o3\v)", R"(*\v\o1\v)"}});
        question = makeAlgorithmic(*node, R"(\v1(1,4))", R"(\v2(\v1 2*) \v3(\v1 3*))");
        (void)insertPlotReference(*question->getText(), plotOfTheValue(), GraphicPlacement::Inline);
        // The plot came in after the question got its variables, so the fields are refreshed once
        // more with the current values.
        question->refreshVariableFields(question->getVariables());
    }

    ScriptedUser user;
    PdfPrinter printer{folder / "forms.pdf"};
    TestExam quiz{pathOf("Quiz.tst")};
    MRefPtr<MQuestion> question;
};

TEST_F(PlotFormsTest, APlotOfAVariableFollowsItsDrawInEveryPrintedFormAndTheKeyStillMatches) {
    PrintRun run{{}};
    ASSERT_TRUE(printForms(*quiz.exam, {.count = 4}, run).printed);
    ASSERT_TRUE(run.finish());
    std::set<std::string> plotted;
    std::string test;
    for (const std::string& page : pdfPages(printer.path)) {
        // A page without the key's heading is kept as the test page that the next key page
        // answers.
        if (countOf(page, "Answer Key") == 0) {
            test = page;
            continue;
        }
        SCOPED_TRACE(test + page);
        const std::string doubled = firstMatch(test, R"(Halve (\d+))");
        const std::string point = firstMatch(test, R"(\((\d+), ?0\))");
        ASSERT_FALSE(point.empty()) << "the plot's label shows the value";
        EXPECT_EQ(std::stoi(doubled), 2 * std::stoi(point));
        const std::string keyed = firstMatch(page, R"(1\) +([A-Z]))");
        // The keyed letter becomes part of the next pattern: key "B" looks up the number after
        // "B)" on the test page.
        EXPECT_EQ(firstMatch(test, keyed + R"(\) +(\d+))"), point);
        plotted.insert(point);
    }
    // Equal draws collapse in the set, so this fails if each form plotted the same value, and also
    // if no key page was found.
    EXPECT_GT(plotted.size(), 1U) << "the forms' plots differ";
}

} // namespace
} // namespace quillet::test
