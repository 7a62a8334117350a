// Laying a test out again after one question changed, beside its first layout.

#include "render/pages/ExamLayout.h"
#include "render/pages/LayoutHost.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"

#include <benchmark/benchmark.h>

namespace quillet {
namespace {

constexpr int kQuestions = 200;

/// Questions of every type, in runs that share an instruction, with a key.
struct LongTest : test::ModelEnvironment {
    LongTest() {
        const auto types = test::everyQuestionType();
        for (int number = 0; number < kQuestions; ++number) {
            test::QuestionSpec spec = types[static_cast<std::size_t>(number / 5) % types.size()];
            spec.instruction = "Instruction " + MString{number / 10};
            quiz.add(spec);
        }
        quiz.exam->setOptionLetters("BH");
        quiz.exam->setAnswerKeyOptions({.answerKeyOn = true});
    }

    test::TestExam quiz{pathOf("Final.tst")};
    LayoutHost host{*quiz.exam};
};

void edit(benchmark::State& state) {
    LongTest test;
    ExamLayout layout{test.host};
    layout.paginate();
    const auto node = test.quiz.node(3);
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        node->getQuestion()->getText()->setPlainText(longer ? "A question\rof three\rlines" : "A question");
        layout.dropCachedElements(*node);
        layout.paginate();
    }
}

void editBase(benchmark::State& state) {
    LongTest test;
    for (auto _ : state) {
        state.PauseTiming();
        while (MRichText::purgeLoadedTexts(true)) {
        }
        state.ResumeTiming();
        ExamLayout layout{test.host};
        layout.paginate();
    }
}

BENCHMARK(edit)->Name("pages/edit")->Unit(benchmark::kMillisecond);
BENCHMARK(editBase)->Name("pages/edit/base")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quillet
