// Printing 25 scrambled, regenerated forms with their keys, beside only drawing as many finished pages.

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

} // namespace
} // namespace quillet
