// Every editorial check over a testbank of 1,000 questions, one in ten with variables, beside walking the words of
// the same questions. And the same checks over 10,000 questions, beside 1,000.

#include "EveryCheckPlan.h"
#include "model/words/QuestionWords.h"
#include "support/Algorithmic.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "tools/checks/ContentChecks.h"
#include "tools/find/FindSearch.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace quillet {
namespace {

constexpr int kQuestions = 1000;
constexpr int kQuestionsPerSave = 1000;
constexpr int kAlgorithmicEvery = 10;

struct LargeTestbank : test::ModelEnvironment {
    explicit LargeTestbank(int count = kQuestions) {
        bank.chapter("Numbers");
        for (int number = 0; number < count; ++number) {
            if (number % 50 == 0) bank.section(MString::concat("Section ", MString(number / 50 + 1)));
            const bool algorithmic = number % kAlgorithmicEvery == 0;
            const auto node =
                bank.add({.text = algorithmic ? MString(R"(What is \v\o2\v?)")
                                              : MString::concat("Which of these is question ", MString(number), "?"),
                          .answers = {"*4", "5", "None of the above"},
                          .instruction = "Choose one.",
                          .explanation = "Because it is so.",
                          .topic = "Sums",
                          .difficulty = number % 6});
            if (algorithmic) test::makeAlgorithmic(*node, R"(\v1(1,9))", R"(\v2(\v1 2*))");
            // so that the cache can let go of what is written
            if ((number + 1) % kQuestionsPerSave == 0 && !bank.document->saveChanges())
                throw std::runtime_error("not saved");
        }
        reopen();
    }

    /// As a teacher's testbank is: saved, its texts not yet read.
    void reopen() {
        questions.clear();
        bank.reopen();
        NodeList chapters{bank.node(1)};
        for (const auto& node : FindSearch::collectQuestions(chapters)) questions.push_back(node);
        selection = FindSearch::collectQuestions(chapters);
    }

    test::TestBank bank{pathOf("Large.BOK")};
    std::vector<MRefPtr<MNode>> questions;
    NodeList selection;
};

TestPlan everyCheck() {
    TestPlan plan = bench::everyCheckSwitchedOn();
    plan.numberLineMaxHeight = 40;
    plan.regenerationSets = 10;
    plan.regenerationTries = 100;
    return asShown(plan);
}

/// `unread`: each time from a testbank whose texts have not been read yet.
void checkAll(benchmark::State& state, int count, bool unread) {
    LargeTestbank large{count};
    const TestPlan plan = everyCheck();
    for (auto _ : state) {
        if (unread) {
            state.PauseTiming();
            large.reopen();
            state.ResumeTiming();
        }
        const auto findings = runEditorialChecks(plan, large.questions);
        if (!findings || findings->empty()) state.SkipWithError("nothing found");
        benchmark::DoNotOptimize(findings);
    }
}

void testbank(benchmark::State& state) {
    checkAll(state, kQuestions, false);
}

void scale(benchmark::State& state) {
    checkAll(state, 10 * kQuestions, true);
}

void scaleBase(benchmark::State& state) {
    checkAll(state, kQuestions, true);
}

void testbankBase(benchmark::State& state) {
    LargeTestbank large;
    for (auto _ : state) {
        std::vector<std::unique_ptr<WordSource>> sources;
        sources.push_back(std::make_unique<QuestionTextWords>(large.selection));
        sources.push_back(std::make_unique<AnswerTextWords>(large.selection));
        for (const auto& source : sources) {
            for (MString word; source->nextWord(word);) benchmark::DoNotOptimize(word);
        }
    }
}

BENCHMARK(testbank)->Name("checks/testbank")->Unit(benchmark::kMillisecond);
BENCHMARK(testbankBase)->Name("checks/testbank/base")->Unit(benchmark::kMillisecond);
BENCHMARK(scale)->Name("checks/scale")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(scaleBase)->Name("checks/scale/base")->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace quillet
