// Importing a Moodle export of 5,000 questions, beside one of 500: the time should grow with the questions alone.

#include "import/MoodleReader.h"
#include "model/sets/MBook.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"

#include <benchmark/benchmark.h>
#include <string>

namespace quillet {
namespace {

std::string moodleExport(int questions) {
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?><quiz>)"
                      R"(<question type="category"><category><text>$course$/Imported</text></category></question>)";
    for (int number = 1; number <= questions; ++number) {
        const std::string n = std::to_string(number);
        xml += R"(<question type="multichoice"><name><text>Q)" + n +
               R"(</text></name>)"
               R"(<questiontext format="html"><text><![CDATA[<p>Which value has <b>élément )" +
               n + R"(</b> in <i>x² + )" + n + R"(</i>?</p>]]></text></questiontext>)";
        for (int choice = 1; choice <= 4; ++choice)
            xml += R"(<answer fraction=")" + std::string(choice == 1 ? "100" : "0") + R"(" format="html"><text>)" +
                   std::to_string(number * choice) + R"(</text><feedback><text>Voilà )" + std::to_string(choice) +
                   R"(.</text></feedback></answer>)";
        xml += "</question>";
    }
    return xml + "</quiz>";
}

void importQuestions(benchmark::State& state, int questions) {
    test::ModelEnvironment environment;
    const std::string xml = moodleExport(questions);
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        test::TestBank bank{environment.pathOf("Bank" + std::to_string(++run) + ".BOK")};
        bank.chapter("First").add({.text = "Already there."});
        state.ResumeTiming();
        const ImportResult result = importMoodleXml(asBytes(xml), {.book = bank.book});
        if (result.questions != questions) state.SkipWithError("not every question was imported");
        state.PauseTiming();
        bank.close();
        state.ResumeTiming();
    }
}

void moodle(benchmark::State& state) {
    importQuestions(state, 5'000);
}

void moodleBase(benchmark::State& state) {
    importQuestions(state, 500);
}

BENCHMARK(moodle)->Name("import/moodle")->Unit(benchmark::kMillisecond);
BENCHMARK(moodleBase)->Name("import/moodle/base")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quillet
