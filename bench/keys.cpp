// Working out the keys of the sample testbank's algorithmic questions and of long formulas of every operation, from
// drawn values, beside the same formulas worked out in plain doubles by the bench's own evaluator.

#include "DoubleCalculation.h"
#include "KeyFormulas.h"
#include "calc/formula/Formula.h"
#include "support/ModelFixture.h"
#include "util/Errors.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace quillet {
namespace {

// ---- the engine ----

/// A question's texts with a draw that they accept, kept in an engine of its own.
struct DrawnQuestion {
    explicit DrawnQuestion(bench::FormulaTexts own) : texts(std::move(own)) {
        CalcListener nobody;
        for (int attempt = 0; attempt < 1000; ++attempt) {
            engine->errorFlags = 0;
            if (testCalcConditions(nobody, generateCalcValues(nobody, texts.generation, *engine, CalcDraw::Afresh),
                                   *engine))
                continue;
            const std::u16string_view clauses = calculateCalcValues(nobody, texts.calculation, *engine);
            if (!engine->errorFlags && !testCalcConditions(nobody, clauses, *engine)) break;
        }
        for (int variable = 1; variable <= engine->variableCount; ++variable)
            if (const CalcValue* drawn = calcFindValue(*engine, variable))
                drawnValues[variable] = drawn->value.toDouble();
    }

    bench::FormulaTexts texts;
    std::unique_ptr<CalcEngine> engine = std::make_unique<CalcEngine>();
    std::array<double, 51> drawnValues{};
};

struct KeyWork {
    KeyWork() {
        for (bench::FormulaTexts& texts : bench::sampleFormulas()) questions.emplace_back(std::move(texts));
        for (bench::FormulaTexts& texts : bench::longFormulas()) questions.emplace_back(std::move(texts));
    }

    const test::ModelEnvironment environment;
    const ErrorLogScope quiet{kNoLog};
    const CalcQuietScope silent;
    std::vector<DrawnQuestion> questions;
};

/// From its stored values, as a question is shown and printed: the values put back, the calculation and its clauses.
void keys(benchmark::State& state) {
    KeyWork work;
    if (work.questions.size() < 20) state.SkipWithError("the sample's questions were not read");
    CalcListener nobody;
    for (auto _ : state) {
        for (DrawnQuestion& question : work.questions) {
            CalcEngine& engine = *question.engine;
            engine.errorFlags = 0;
            (void)generateCalcValues(nobody, question.texts.generation, engine, CalcDraw::KeepValues);
            const std::u16string_view clauses = calculateCalcValues(nobody, question.texts.calculation, engine);
            benchmark::DoNotOptimize(testCalcConditions(nobody, clauses, engine));
        }
    }
}

void keysBase(benchmark::State& state) {
    KeyWork work;
    for (auto _ : state) {
        for (DrawnQuestion& question : work.questions) {
            std::array<double, 51> variables = question.drawnValues;
            benchmark::DoNotOptimize(bench::DoubleCalculation{question.texts.calculation}.run(variables));
            benchmark::DoNotOptimize(variables);
        }
    }
}

BENCHMARK(keys)->Name("keys/calculate")->Unit(benchmark::kMicrosecond);
BENCHMARK(keysBase)->Name("keys/calculate/base")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quillet
