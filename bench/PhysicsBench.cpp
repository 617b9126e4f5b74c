// Cost of one physics step: the "TestPhysicsRig" scene (ground, a ramp and
// one body on four ray-cast wheels) stepped directly through its world, the
// wheel casts alone, and the world of the gameplay scene with its level.

#include <benchmark/benchmark.h>

#include "platform/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WheelCollider.h"
#include "support/TestEngine.h"

namespace {

struct RigScene {
    RigScene() {
        engine->scenes().loadNow("TestPhysicsRig");
        world = engine->scene()->system<tw::PhysicsWorld>();
        wheels = engine->scene()->find("Rig")->getComponentsInChildren<tw::WheelCollider>();
        // Settle on the springs; the wheels keep the body awake, so every step does the full work.
        for (int i = 0; i < 50; ++i) world->fixedStep(0.02f);
    }
    std::unique_ptr<tw::Engine> engine = tw::test::makeEngine();
    tw::PhysicsWorld* world = nullptr;
    std::vector<tw::WheelCollider*> wheels;
};

void PhysicsStepWheeledBody(benchmark::State& state) {
    RigScene s;
    for (auto _ : state) s.world->fixedStep(0.02f);
    benchmark::DoNotOptimize(s.wheels.front()->rpm());
}
BENCHMARK(PhysicsStepWheeledBody);

void WheelCastsOnly(benchmark::State& state) {
    RigScene s;
    for (auto _ : state)
        for (tw::WheelCollider* w : s.wheels) w->simulate(0.02f);
    benchmark::DoNotOptimize(s.wheels.front()->compression());
}
BENCHMARK(WheelCastsOnly);

void GameplayWorldStep(benchmark::State& state) {
    auto engine = tw::test::makeEngine();
    engine->store().setInt("Vehicle", 1);
    engine->store().setInt("Level", 1);
    engine->scenes().loadNow("Gameplay");
    for (int i = 0; i < 10; ++i) engine->frame(0.02f);
    tw::PhysicsWorld* world = engine->scene()->system<tw::PhysicsWorld>();
    for (auto _ : state) world->fixedStep(0.02f);
    state.counters["steps"] = static_cast<double>(world->stepCount());
}
BENCHMARK(GameplayWorldStep);

}  // namespace

BENCHMARK_MAIN();
