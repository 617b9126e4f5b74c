// Frame and physics costs of the engine, headless: an empty scene's frame, a
// frame of the gameplay scene during a ride, and one physics step of it.

#include <benchmark/benchmark.h>

#include "bike/Autopilot.h"
#include "level/HudCameraScript.h"
#include "platform/Scene.h"
#include "support/TestEngine.h"

namespace {

void EmptyFrame(benchmark::State& state) {
    auto engine = tw::test::makeEngine();
    engine->scenes().loadNow("Splash");
    for (auto _ : state) engine->frame(1.0f / 60.0f);
}
BENCHMARK(EmptyFrame);

/// Level 1 on bike 1 with the autopilot riding, so every frame does a real ride's work.
std::unique_ptr<tw::Engine> ridingEngine() {
    auto engine = tw::test::makeEngine();
    tw::HudCameraScript* hud = tw::test::startGameplay(*engine, 1);
    if (!hud) return nullptr;
    hud->ActiveCam();
    tw::Autopilot::engage(*engine->scene()).On();
    tw::test::runSeconds(*engine, 2.0f);  // under way
    return engine;
}

void GameplayFrame(benchmark::State& state) {
    auto engine = ridingEngine();
    if (!engine) return state.SkipWithError("the gameplay scene does not load");
    long frames = 0;
    for (auto _ : state) {
        engine->frame(1.0f / 60.0f);
        // Restart well before the level can end, so every measured frame is a riding one.
        if (++frames % 1200 == 0) {
            state.PauseTiming();
            engine = ridingEngine();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(GameplayFrame);

void GameplayPhysicsStep(benchmark::State& state) {
    auto engine = ridingEngine();
    if (!engine) return state.SkipWithError("the gameplay scene does not load");
    tw::Scene& scene = *engine->scene();
    const float dt = engine->time().fixedDeltaTime;
    for (auto _ : state) scene.fixedStep(dt);
}
BENCHMARK(GameplayPhysicsStep);

}  // namespace

BENCHMARK_MAIN();
