// Drawing from a range of hundredths above a million, none of which a file's single gives back, beside drawing from an
// ordinary range of hundredths.

#include "calc/formula/Formula.h"
#include "util/Random.h"

#include <benchmark/benchmark.h>

namespace quillet {
namespace {

void drawFrom(benchmark::State& state, const char16_t* generation) {
    const CalcQuietScope quiet;
    CalcListener nobody;
    CalcEngine engine;
    seedRandom(1);
    for (auto _ : state) benchmark::DoNotOptimize(generateCalcValues(nobody, generation, engine, CalcDraw::Afresh));
}

void unkept(benchmark::State& state) {
    drawFrom(state, u"\\v1(1234567.51,1234567.52):2");
}

void unkeptBase(benchmark::State& state) {
    drawFrom(state, u"\\v1(1.51,1.52):2");
}

BENCHMARK(unkept)->Name("draws/unkept")->Unit(benchmark::kMicrosecond);
BENCHMARK(unkeptBase)->Name("draws/unkept/base")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quillet
