// Cost of riding one bike: a single physics step of the flat test scene, and
// the real-time factor of a 60-second headless ride (simulated seconds per
// wall-clock second).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "app/Boot.h"
#include "bike/BikeControl.h"
#include "platform/AppServices.h"
#include "platform/Engine.h"
#include "platform/Scene.h"

namespace {

std::unique_ptr<tw::Engine> flatScene() {
    auto engine = tw::bootEngine(TARNWICK_ASSET_DIR, tw::SettingsStore::openInMemory(), std::make_unique<tw::AppServices>());
    if (!engine->scenes().loadNow("TestBikeFlat")) return nullptr;
    return engine;
}

/// A rider who keeps the throttle open and weaves gently, boosting now and then.
void ride(tw::Engine& engine, float elapsed) {
    tw::Input& in = engine.input();
    in.setAxis("Vertical", 1.0f);
    in.setAxis("Horizontal", 0.3f * std::sin(elapsed * 0.5f));
    in.setKey("LeftShift", static_cast<int>(elapsed) % 10 < 3);
}

void BM_PhysicsStepOneBike(benchmark::State& state) {
    auto engine = flatScene();
    if (!engine) {
        state.SkipWithError("TestBikeFlat did not load");
        return;
    }
    const float dt = engine->time().fixedDeltaTime;
    float elapsed = 0;
    for (int i = 0; i < 150; ++i, elapsed += dt) {
        ride(*engine, elapsed);
        engine->frame(dt);
    }
    for (auto _ : state) {
        ride(*engine, elapsed);
        engine->frame(dt);  // one frame of one fixed step: physics, drive step, frame step
        elapsed += dt;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStepOneBike);

void BM_HeadlessRide60s(benchmark::State& state) {
    constexpr float kRideSeconds = 60.0f;
    constexpr float kFrame = 1.0f / 60.0f;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = flatScene();
        state.ResumeTiming();
        if (!engine) {
            state.SkipWithError("TestBikeFlat did not load");
            return;
        }
        float elapsed = 0;
        for (int i = 0; i < static_cast<int>(kRideSeconds * 60.0f); ++i, elapsed += kFrame) {
            ride(*engine, elapsed);
            engine->frame(kFrame);
        }
        benchmark::DoNotOptimize(engine->scene()->find("Bike")->getComponent<tw::BikeControl>()->speed);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    // Simulated seconds per wall-clock second.
    state.counters["realTimeFactor"] =
        benchmark::Counter(kRideSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessRide60s)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
