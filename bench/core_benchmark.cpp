// SPDX-License-Identifier: MIT
// The calculator core's operations, to keep them from regressing.
#include <benchmark/benchmark.h>

#include <string>

#include "entry.h"
#include "integer_text.h"
#include "random_source.h"
#include "string_display.h"
#include "xml_reader.h"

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

// One tag with many attributes: checking them for a repeated name must not grow with its square.
void BM_ReadManyAttributes(benchmark::State& state) {
    std::string document = "<a";
    for (int i = 0; i < state.range(0); ++i) {
        document += " x" + std::to_string(i) + "=''";
    }
    document += "/>";
    for (auto _ : state) {
        XmlReader reader(document);
        benchmark::DoNotOptimize(reader.ReadNextStartElement());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadManyAttributes)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

}  // namespace

BENCHMARK_MAIN();
