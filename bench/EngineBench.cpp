// Frame and physics costs of the engine, headless: an empty scene's frame, a
// frame of the gameplay scene during a ride, one physics step of it, and every
// level ridden start to finish by the autopilot.
//
// Global operator new is replaced in this program so that the riding
// benchmarks can count the heap allocations their frames make; Bullet's own
// allocator (its pools and arrays, which grow as new contact pairs form) is
// counted apart.
//
//   build/bench/EngineBench --benchmark_filter=RideLevel    # every level: cost a frame and real-time factor
//
// A ride's cost is its thread's CPU time, so other work on a shared machine does not count against it;
// wall_us_per_frame is the wall-clock figure beside it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <time.h>

#include <LinearMath/btAlignedAllocator.h>

#include "bike/Autopilot.h"
#include "level/HudCameraScript.h"
#include "platform/Scene.h"
#include "support/TestEngine.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<long> bulletAllocations{0};

void* allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* bulletAllocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}

void bulletFree(void* p) { std::free(p); }

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLevels = 15;
constexpr int kBikes = 8;
// The first frames of a ride make the per-wheel particle objects and fill the caches; after these
// a riding frame should allocate nothing.
constexpr int kWarmUpFrames = 120;
// Longer than any level's clock with every checkpoint bonus.
constexpr int kMostRideFrames = 200 * 60;

/// Allocations made by one call of `f`: ours (operator new) and Bullet's.
struct Allocations {
    long ours = 0;
    long bullet = 0;
};

template <class F>
Allocations allocationsOf(F&& f) {
    allocations = 0;
    bulletAllocations = 0;
    counting = true;
    f();
    counting = false;
    return {allocations.load(), bulletAllocations.load()};
}

double minimum(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

void EmptyFrame(benchmark::State& state) {
    auto engine = tw::test::makeEngine();
    engine->scenes().loadNow("Splash");
    for (auto _ : state) engine->frame(kFrame);
}
BENCHMARK(EmptyFrame);

/// `level` on its bike with the autopilot riding, so every frame does a real ride's work.
std::unique_ptr<tw::Engine> ridingEngine(int level, float underWaySeconds) {
    auto engine = tw::test::makeEngine();
    tw::HudCameraScript* hud = tw::test::startGameplay(*engine, level, (level - 1) % kBikes + 1);
    if (!hud) return nullptr;
    hud->ActiveCam();
    tw::Autopilot::engage(*engine->scene()).On();
    tw::test::runSeconds(*engine, underWaySeconds);
    return engine;
}

bool riding(const tw::Engine& engine) { return engine.scene() && engine.scene()->name() == "Gameplay"; }

void GameplayFrame(benchmark::State& state) {
    auto engine = ridingEngine(1, 2.0f);
    if (!engine) return state.SkipWithError("the gameplay scene does not load");
    long frames = 0, allocated = 0;
    for (auto _ : state) {
        allocated += allocationsOf([&] { engine->frame(kFrame); }).ours;
        // Restart well before the level can end, so every measured frame is a riding one.
        if (++frames % 1200 == 0) {
            state.PauseTiming();
            engine = ridingEngine(1, 2.0f);
            state.ResumeTiming();
        }
    }
    state.counters["allocsPerFrame"] = static_cast<double>(allocated) / static_cast<double>(std::max(frames, 1L));
}
BENCHMARK(GameplayFrame);

void GameplayPhysicsStep(benchmark::State& state) {
    auto engine = ridingEngine(1, 2.0f);
    if (!engine) return state.SkipWithError("the gameplay scene does not load");
    tw::Scene& scene = *engine->scene();
    const float dt = engine->time().fixedDeltaTime;
    for (auto _ : state) scene.fixedStep(dt);
}
BENCHMARK(GameplayPhysicsStep);

/// CPU time of this thread: on a machine shared with other work, the frames' own cost, without the
/// time the thread spent waiting for a core.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/// One level ridden by the autopilot from the start of the clock to the results screen; one
/// iteration is one whole ride (the scene loads are left out, the frames in between all count).
void RideLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto engine = ridingEngine(level, 0.0f);
        if (!engine) return state.SkipWithError("the gameplay scene does not load");
        long frames = 0, allocated = 0, allocatingFrames = 0, bullet = 0;
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = threadSeconds();
        // Up to the frame that would load the results screen, which is no riding frame.
        while (riding(*engine) && !engine->scenes().hasPending() && frames < kMostRideFrames) {
            const Allocations made = allocationsOf([&] { engine->frame(kFrame); });
            if (++frames > kWarmUpFrames) {
                allocated += made.ours;
                allocatingFrames += made.ours > 0 ? 1 : 0;
                bullet += made.bullet;
            }
        }
        const double cpu = threadSeconds() - cpuStart;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        state.SetIterationTime(cpu);
        const double perFrame = cpu / static_cast<double>(std::max(frames, 1L));
        state.counters["us_per_frame"] = perFrame * 1e6;
        state.counters["wall_us_per_frame"] = wall / static_cast<double>(std::max(frames, 1L)) * 1e6;
        state.counters["realTimeFactor"] = perFrame > 0.0 ? kFrame / perFrame : 0.0;
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["allocations"] = static_cast<double>(allocated);
        state.counters["allocatingFrames"] = static_cast<double>(allocatingFrames);
        state.counters["bulletAllocations"] = static_cast<double>(bullet);
    }
}
BENCHMARK(RideLevel)
    ->DenseRange(1, kLevels)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", minimum)
    ->DisplayAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    btAlignedAllocSetCustom(bulletAllocate, bulletFree);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
