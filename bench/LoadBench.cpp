// How long a scene change takes, headless: loading "Gameplay" (every level and
// every bike, about 3650 objects) over a running gameplay scene, as a restart
// does, and loading the small menu scene. Run with
//   build/bench/LoadBench --benchmark_repetitions=10
// to get the min and median the README quotes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "platform/Scene.h"
#include "support/TestEngine.h"

namespace {

/// Google Benchmark reports mean, median and spread; the README quotes min and median.
double smallest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void loadScene(benchmark::State& state, const char* name) {
    auto engine = tw::test::makeEngine();
    engine->store().setInt("Level", 1);
    engine->store().setInt("Vehicle", 1);
    // The first load reads the templates and (where kept) the scene file; a player pays that once.
    if (!engine->scenes().loadNow(name)) return state.SkipWithError("the scene does not load");
    for (auto _ : state) {
        bool loaded = engine->scenes().loadNow(name);
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["objects"] = static_cast<double>(engine->scene()->objects().size());
}

void GameplayLoad(benchmark::State& state) { loadScene(state, "Gameplay"); }
BENCHMARK(GameplayLoad)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", smallest);

void MainmenuLoad(benchmark::State& state) { loadScene(state, "Mainmenu"); }
BENCHMARK(MainmenuLoad)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", smallest);

/// The very first load of a run, templates and file reading included.
void GameplayFirstLoad(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = tw::test::makeEngine();
        engine->store().setInt("Level", 1);
        engine->store().setInt("Vehicle", 1);
        state.ResumeTiming();
        bool loaded = engine->scenes().loadNow("Gameplay");
        benchmark::DoNotOptimize(loaded);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(GameplayFirstLoad)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", smallest);

}  // namespace

BENCHMARK_MAIN();
