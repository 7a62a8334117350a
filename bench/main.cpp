#include "support/TestHome.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    const quillet::test::TestHome home;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
