// Printing 25 scrambled, regenerated forms with their keys, beside only drawing as many finished pages; and 25 forms
// of irrational formulas, beside the same forms of the same questions with values worked out in doubles as their text.

#include "DoubleCalculation.h"
#include "KeyFormulas.h"
#include "commands/printing/ExamForms.h"
#include "model/documents/MBookDocument.h"
#include "model/sets/MBook.h"
#include "render/pages/ExamLayout.h"
#include "render/pages/LayoutHost.h"
#include "render/pages/PrintLoop.h"
#include "support/Algorithmic.h"
#include "support/ModelFixture.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace quillet {
namespace {

constexpr int kForms = 25;
constexpr int kQuestions = 100;

MString fraction(int numerator, int denominator) {
    return MString::concat(R"(\f\oR\o\v)", MString{numerator}, R"(\x\v)", MString{denominator}, R"(\x\f)");
}

struct FractionTest : test::ModelEnvironment {
    FractionTest() {
        const test::QuestionSpec spec{
            .text = MString::concat("Multiply ", fraction(1, 2), " by ", fraction(3, 4), "."),
            .answers = {"*" + fraction(5, 6), fraction(6, 5), fraction(7, 6), fraction(5, 8)}};
        for (int number = 0; number < kQuestions; ++number)
            test::makeAlgorithmic(*quiz.add(spec), R"(\v1(1,9) \v2(10,19) \v3(2,9) \v4(10,19))",
                                  R"(\v5(\v1 \v3 *) \v6(\v2 \v4 *) \v7(\v1 \v3 +) \v8(\v2 \v4 +))");
        quiz.exam->setAnswerKeyOptions({.answerKeyOn = true});
    }

    test::TestExam quiz{pathOf("Fractions.tst")};
    const PrintRequest request = PrintRequest::toPdf(folder / "forms.pdf");
};

/// The sample testbank's algorithmic questions, and a short-answer question of each long formula of every operation.
struct FormulaTest : test::ModelEnvironment {
    FormulaTest() {
        NodeList questions;
        sample->findBook()->getTopNode()->collectContentNodes(questions);
        for (const auto& question : questions)
            if (question->getQuestion()->getVariables()) quiz.add(*question);
        for (const bench::FormulaTexts& texts : bench::longFormulas()) {
            const auto node = quiz.add({.type = QuestionType::ShortAnswer,
                                        .text = R"(From \v\o1\v, \v\o2\v and \v\o3\v?)",
                                        .answers = {R"(*\v\o9\v)"}});
            test::makeAlgorithmic(*node, texts.generation, texts.calculation);
        }
        quiz.exam->setAnswerKeyOptions({.answerKeyOn = true});
    }

    const MRefPtr<MBookDocument> sample = openTestbankForReading(QUILLET_SAMPLE_BOOK);
    test::TestExam quiz{pathOf("Formulas.tst")};
    const PrintRequest request = PrintRequest::toPdf(folder / "forms.pdf");
};

constexpr auto kIrrationalText = R"(From \v\o1\v, \v\o2\v and \v\o3\v?)";

/// Short-answer questions keyed by roots, trigonometry, logarithms, fractional powers and compound interest.
struct IrrationalTest : test::ModelEnvironment {
    IrrationalTest() {
        const std::vector<bench::FormulaTexts> formulas = bench::irrationalFormulas();
        for (int number = 0; number < kQuestions; ++number) {
            const auto& texts = formulas[static_cast<std::size_t>(number) % formulas.size()];
            const auto node =
                quiz.add({.type = QuestionType::ShortAnswer, .text = kIrrationalText, .answers = {R"(*\v\o9\v)"}});
            test::makeAlgorithmic(*node, texts.generation, texts.calculation);
        }
        quiz.exam->setAnswerKeyOptions({.answerKeyOn = true});
    }

    test::TestExam quiz{pathOf("Irrational.tst")};
    const PrintRequest request = PrintRequest::toPdf(folder / "forms.pdf");
};

/// A value in doubles as a calculation text writes it: nine significant digits, a negative one negated.
MString calculationOf(double value) {
    std::array<char, 32> digits{};
    std::snprintf(digits.data(), digits.size(), "%.9g%s", std::abs(value), value < 0 ? " i" : "");
    return MString::fromUtf8(digits.data());
}

/// The same questions with the same draws, each calculation replaced by the value that its formula gives in doubles
/// for one draw, and every formula drawn and worked out in doubles for each form: printing them regenerates, shows
/// and lays out each form and its key as the irrational ones do, with the formulas worked out in doubles.
struct IrrationalBase : test::ModelEnvironment {
    IrrationalBase() {
        for (int number = 0; number < kQuestions; ++number) {
            const auto& texts = formulas[static_cast<std::size_t>(number) % formulas.size()];
            calculations.emplace_back(texts.calculation);
            std::array<double, 51> variables{};
            bench::drawIrrationalValues(variables);
            (void)calculations.back().run(variables);
            const auto node =
                quiz.add({.type = QuestionType::ShortAnswer, .text = kIrrationalText, .answers = {R"(*\v\o9\v)"}});
            test::makeAlgorithmic(*node, texts.generation,
                                  MString::concat(R"(\v9()", calculationOf(variables[9]), ")"));
        }
        quiz.exam->setAnswerKeyOptions({.answerKeyOn = true});
    }

    /// Draws and works out every formula of a form in doubles.
    void workOutForm() {
        for (bench::DoubleCalculation& calculation : calculations) {
            std::array<double, 51> variables{};
            bench::drawIrrationalValues(variables);
            benchmark::DoNotOptimize(calculation.run(variables));
            benchmark::DoNotOptimize(variables);
        }
    }

    const std::vector<bench::FormulaTexts> formulas = bench::irrationalFormulas();
    std::vector<bench::DoubleCalculation> calculations; ///< Reading the texts of `formulas`.
    test::TestExam quiz{pathOf("Irrational.tst")};
    const PrintRequest request = PrintRequest::toPdf(folder / "forms.pdf");
};

void irrationalBase(benchmark::State& state) {
    IrrationalBase test;
    for (auto _ : state) {
        for (int form = 0; form < kForms; ++form) test.workOutForm();
        PrintRun run{test.request};
        if (!printForms(*test.quiz.exam, {.count = kForms}, run).printed || !run.finish())
            state.SkipWithError("not printed");
    }
}

template <class Test>
void forms(benchmark::State& state) {
    Test test;
    for (auto _ : state) {
        PrintRun run{test.request};
        if (!printForms(*test.quiz.exam, {.count = kForms}, run).printed || !run.finish())
            state.SkipWithError("not printed");
    }
}

template <class Test>
void formsBase(benchmark::State& state) {
    Test test;
    LayoutHost host{*test.quiz.exam};
    ExamLayout layout{host};
    layout.setForm(1);
    layout.setPrintMode(true);
    layout.paginate();
    for (auto _ : state) {
        PrintRun run{test.request};
        for (int form = 0; form < kForms; ++form) run.print(layout);
        if (!run.finish()) state.SkipWithError("not printed");
    }
}

BENCHMARK_TEMPLATE(forms, FractionTest)->Name("print/forms")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(formsBase, FractionTest)->Name("print/forms/base")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(forms, FormulaTest)->Name("print/formulas")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(formsBase, FormulaTest)->Name("print/formulas/base")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(forms, IrrationalTest)->Name("print/irrational")->Unit(benchmark::kMillisecond);
BENCHMARK(irrationalBase)->Name("print/irrational/base")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quillet
