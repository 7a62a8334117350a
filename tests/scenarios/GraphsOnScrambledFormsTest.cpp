// A teacher prints three scrambled forms with their keys of a test whose question graphs a line that a variable
// moves, and checks on the paper that each form's graph crosses the y axis at the number that its key calls right; and
// makes another graph of the question on the test's page, which shows the question's value as it is now.

#include "model/graphics/GraphicEmbeds.h"
#include "model/question/MCalcVariant.h"
#include "platform/gfx/ImageFile.h"
#include "plot/FunctionPlot.h"
#include "plot/PlotHooks.h"
#include "plot/PlotStatementList.h"
#include "plot/statements/CurveStatement.h"
#include "render/elements/PrintElement.h"
#include "render/pages/ExamLayout.h"
#include "support/Algorithmic.h"
#include "support/AppFixture.h"
#include "support/PdfPrinter.h"
#include "support/PrintedPages.h"
#include "support/Programs.h"
#include "windows/test/VExamWin.h"

#include "calc/formula/CalcEngine.h"

#include <gmock/gmock.h>

#include <cmath>
#include <optional>
#include <regex>

namespace quillet::test {
namespace {

constexpr auto kStem = "Where does this line cross the y axis?";
/// The printed page, one pixel a point, as the words of the PDF file are placed.
constexpr int kPointsPerInch = 72;
/// Darker than this in every channel is ink.
constexpr int kInk = 128;

/// Where a plot's axes put the numbers, read from the tick labels 1 to 5 that the page prints round them.
struct PrintedAxes {
    gfx::Point origin;
    double pointsPerUnitX = 0, pointsPerUnitY = 0;

    [[nodiscard]] double xOf(double value) const { return origin.x + value * pointsPerUnitX; }
    [[nodiscard]] double yOf(double value) const { return origin.y - value * pointsPerUnitY; }
    [[nodiscard]] double valueAtY(double y) const { return (origin.y - y) / pointsPerUnitY; }
};

double middleX(const PrintedWord& word) {
    return word.left + word.width / 2;
}

double middleY(const PrintedWord& word) {
    return word.top + word.height / 2;
}

/// The labels 1 to 5 of the x axis stand in one row, those of the y axis one above the other with their right edges
/// in line.
std::optional<PrintedAxes> axesOnPage(const std::vector<PrintedWord>& words, int page) {
    std::vector<const PrintedWord*> digits[6];
    for (const PrintedWord& word : words)
        if (word.page == page && word.text.size() == 1 && word.text[0] >= '1' && word.text[0] <= '5')
            digits[word.text[0] - '0'].push_back(&word);
    const auto lineUp = [&](auto sameLine) -> std::optional<std::array<const PrintedWord*, 6>> {
        for (const PrintedWord* one : digits[1]) {
            std::array<const PrintedWord*, 6> labels{nullptr, one};
            for (int value = 2; value <= 5; ++value)
                for (const PrintedWord* each : digits[value])
                    if (sameLine(*one, *each)) labels[value] = each;
            if (std::ranges::count(labels, nullptr) == 1) return labels;
        }
        return std::nullopt;
    };
    const auto row = lineUp([](const PrintedWord& a, const PrintedWord& b) { return std::abs(a.top - b.top) < 1; });
    const auto column = lineUp([](const PrintedWord& a, const PrintedWord& b) {
        return std::abs(a.left + a.width - b.left - b.width) < 1.5 && std::abs(a.top - b.top) > 5;
    });
    if (!row || !column) return std::nullopt;
    PrintedAxes axes;
    axes.pointsPerUnitX = (middleX(*(*row)[5]) - middleX(*(*row)[1])) / 4;
    axes.pointsPerUnitY = (middleY(*(*column)[1]) - middleY(*(*column)[5])) / 4;
    axes.origin = {static_cast<int>(std::lround(middleX(*(*row)[1]) - axes.pointsPerUnitX)),
                   static_cast<int>(std::lround(middleY(*(*column)[1]) + axes.pointsPerUnitY))};
    return axes;
}

/// Where the ink of a column of the page lies between two heights, as a value of the y axis; nothing without ink.
std::optional<double> inkAt(const gfx::Image& page, const PrintedAxes& axes, double x, double fromValue,
                            double toValue) {
    const int column = static_cast<int>(std::lround(axes.xOf(x)));
    double sum = 0;
    int count = 0;
    for (int y = static_cast<int>(axes.yOf(toValue)); y <= static_cast<int>(axes.yOf(fromValue)); ++y) {
        const gfx::Pixel pixel = page.pixel(column, y);
        const bool ink = ((pixel >> 16) & 0xFF) < kInk && ((pixel >> 8) & 0xFF) < kInk && (pixel & 0xFF) < kInk;
        if (ink) sum += y, ++count;
    }
    if (count == 0) return std::nullopt;
    return axes.valueAtY(sum / count);
}

gfx::Image pageImage(const std::string& pdf, int page) {
    const std::string number = std::to_string(page);
    return gfx::readImage(asBytes(outputOf(
        "pdftoppm", {"-png", "-r", std::to_string(kPointsPerInch), "-f", number, "-l", number, "-singlefile", pdf})));
}

/// The number that the choice printed after the letter stands for, with the printed minus sign.
std::optional<long> printedNumber(std::string text) {
    if (text.starts_with("\u2212")) text.replace(0, std::string_view{"\u2212"}.size(), "-");
    try {
        return std::stol(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

/// The first page, from 1, of the form's questions: the last page number on it is the form's letter and a number.
int firstPageOf(const std::vector<std::string>& pages, char letter) {
    static const std::regex pageNumber{R"(\b([A-Y])-\d+\b)"};
    for (std::size_t page = 0; page < pages.size(); ++page) {
        std::string last;
        for (std::sregex_iterator match{pages[page].begin(), pages[page].end(), pageNumber}, end; match != end; ++match)
            last = (*match)[1];
        if (last == std::string(1, letter) && countOf(pages[page], "Answer Key") == 0)
            return static_cast<int>(page) + 1;
    }
    return 0;
}

class GraphsOnScrambledFormsTest : public AppFixture {
protected:
    /// One question with the line y = x + v1 in its text, and v1 and three numbers that are never v1 as choices; its
    /// values drawn and its graph worked out, as adding it to a test does.
    GraphsOnScrambledFormsTest() {
        registerPlotHooks();
        TestExam quiz{pathOf("Lines.tst")};
        quiz.exam->setAnswerKeyOptions({.answerKeyOn = true});
        const auto node = quiz.add({.text = MString::concat(kStem, " "),
                                    .answers = {R"(*\v\o1\v)", R"(\v\o2\v)", R"(\v\o3\v)", R"(\v\o4\v)"}});
        const auto question = makeAlgorithmic(*node, R"(\v1(1,4))", R"(\v2(\v1 5 +) \v3(\v1 10 +) \v4(\v1 i))");
        FunctionPlot plot;
        plot.createPlot(PlotKind::Cartesian);
        auto line = std::make_unique<YEqualsStatement>(StatementType::YEquals);
        line->expressionText = R"(x+\v1)";
        line->shown = true;
        (void)plot.getStatementList()->addStatement(std::move(line));
        MFormattedText& text = *question->getText();
        text.setSelection(text.getTextLength(), text.getTextLength());
        (void)insertPlotReference(text, storedPlot(plot), GraphicPlacement::Inline);
        const CalcQuietScope quiet;
        EXPECT_TRUE(regenerateQuestion(*question, nullptr, true));
        quiz.close();
    }
};

TEST_F(GraphsOnScrambledFormsTest, EachFormsGraphCrossesTheYAxisWhereItsKeySays) {
    launch();
    (void)open(pathOf("Lines.tst"));
    const PdfPrinter printer{pathOf("Lines.pdf").toUtf8()};
    // Each form from a copy of its own, whose draws and numbers must come back to the file and its keys.
    setSharedFormProcesses(3);
    printForms(3);
    const std::vector<std::string> pages = pdfPages(printer.path);
    const std::map<char, PrintedForm> forms = formsIn(pages);
    ASSERT_EQ(forms.size(), 3U) << joined(pages);
    const std::vector<PrintedWord> words = pdfWords(printer.path);

    for (const auto& [letter, form] : forms) {
        SCOPED_TRACE(std::string{"form "} + letter + "\n" + form.test + form.key);
        std::smatch keyed;
        ASSERT_TRUE(std::regex_search(form.key, keyed, std::regex{R"((^|\s)1\) +([A-D])\b)"}));
        const std::optional<long> right =
            printedNumber(choiceAfter(form.test, form.test.find(kStem), keyed[2].str()[0]));
        ASSERT_TRUE(right);
        ASSERT_GE(*right, 1);

        const int page = firstPageOf(pages, letter);
        ASSERT_GT(page, 0);
        const std::optional<PrintedAxes> axes = axesOnPage(words, page);
        ASSERT_TRUE(axes) << "no graph with labelled axes on page " << page;
        // At x = 1 the line is at 1 + v1, between 2 and 5, where the page has no other ink.
        const std::optional<double> atOne = inkAt(pageImage(printer.path, page), *axes, 1, 1.5, 5.4);
        ASSERT_TRUE(atOne) << "the line is missing";
        EXPECT_NEAR(*atOne, 1 + *right, 0.25);
    }
    quit();
}

TEST_F(GraphsOnScrambledFormsTest, AGraphMadeOnTheTestPageIsDrawnWithItsQuestionsValue) {
    launch();
    auto& window = dynamic_cast<VExamWin&>(open(pathOf("Lines.tst")));
    const MRefPtr<MNode> node = window.getQuestionNodeAt(1);
    PrintElement* body = window.getLayout().find([&](PrintElement& element) {
        return element.getKind() == QuestionTag::Body && element.getEnclosingNode() == node.get();
    });
    ASSERT_TRUE(body);
    ui.doubleClickAt("CExam.SPanl1", body->getRect().topLeft() + gfx::Point{3, 3});
    ui.press("Home");
    ui.expectDialog("PlotWindow", [this] {
        ui.expectDialog("FuncList", [this] {
            ui.expectDialog("GetF", [this] {
                ui.enter("TEdExpression", R"(x-\v1)");
                ui.click("PButOK");
            });
            ui.pick("CBoxType", "y = f(x)");
            ui.click("PButOK");
        });
        ui.clickTool("PlotToolbar", 4);
        ui.clickTool("PlotToolbar", 3);
    });
    ui.chooseMenu(Cmd::CartesianPlot);
    ui.press("Escape");

    const auto question = node->getQuestion();
    const double value = question->getVariables()->valueText(R"(\v1)").toDouble().value_or(0);
    ASSERT_GE(value, 1);
    const PlotEmbedList plots = collectPlotEmbeds(*question->getText());
    ASSERT_EQ(plots.size(), 2U);
    const auto made = plotOf(*readPlot(plots.front()));
    const auto* line = dynamic_cast<const YEqualsStatement*>(made->getStatementList()->statementAt(0));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->pointAt(0).y.value, -value);
    EXPECT_EQ(line->pointAt(2).y.value, 2 - value);
    ui.expectAlert("Do you want to save", "No");
    quit();
}

} // namespace
} // namespace quillet::test
