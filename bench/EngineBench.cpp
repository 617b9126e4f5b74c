// Frame costs of the engine, headless: an empty scene's frame and a frame of
// the gameplay scene during a ride.

#include <benchmark/benchmark.h>

#include "support/TestEngine.h"

namespace {

void EmptyFrame(benchmark::State& state) {
    auto engine = tw::test::makeEngine();
    engine->scenes().loadNow("Splash");
    for (auto _ : state) engine->frame(1.0f / 60.0f);
}
BENCHMARK(EmptyFrame);

void GameplayFrame(benchmark::State& state) {
    auto engine = tw::test::makeEngine();
    engine->store().setInt("Vehicle", 1);
    engine->store().setInt("Level", 1);
    engine->scenes().loadNow("Gameplay");
    engine->time().timeScale = 1.0f;
    for (auto _ : state) {
        engine->frame(1.0f / 60.0f);
        // Keep riding the same scene: a finished level would load the results screen.
        if (engine->scene()->name() != "Gameplay") {
            state.PauseTiming();
            engine->scenes().loadNow("Gameplay");
            engine->time().timeScale = 1.0f;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(GameplayFrame);

}  // namespace

BENCHMARK_MAIN();
