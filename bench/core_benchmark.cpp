// SPDX-License-Identifier: MIT
// The calculator core's operations, to keep them from regressing.
#include <benchmark/benchmark.h>

#include <string>

#include "entry.h"
#include "integer_text.h"
#include "random_source.h"
#include "string_display.h"

namespace {

// A full display that is still an integer: leading zeros never overflow.
const std::string kFullDisplay = std::string(254, '0') + "7";

void BM_ParseFullDisplay(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseInteger(kFullDisplay));
    }
}
BENCHMARK(BM_ParseFullDisplay);

void BM_ApplyOperator(benchmark::State& state) {
    StringDisplay display;
    for (auto _ : state) {
        display.text = "12345";
        ApplyOperator(display, Operator::Add);
        benchmark::DoNotOptimize(RunningTotal);
    }
}
BENCHMARK(BM_ApplyOperator);

void BM_Draw(benchmark::State& state) {
    RandomGenerator generator;
    for (auto _ : state) {
        benchmark::DoNotOptimize(generator.Draw(23));
    }
}
BENCHMARK(BM_Draw);

}  // namespace

BENCHMARK_MAIN();
