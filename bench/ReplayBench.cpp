// What recording a ride costs, headless: a riding frame of the gameplay scene
// with the ride recorder and the ghost at work beside the same frame with both
// switched off, one snapshot of the ridden bike, and a ten-minute ride as it
// is stored (its bytes, and its text in the settings store) with the time to
// write and read it back.
//
// Global operator new is replaced in this program so the frame benchmarks can
// count the heap allocations their frames make.
//
//   build/bench/ReplayBench
//   build/bench/ReplayBench --benchmark_filter=RecordingFrame --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <time.h>

#include "bike/Autopilot.h"
#include "bike/BikeControl.h"
#include "bike/GhostRider.h"
#include "bike/RideCodec.h"
#include "bike/RideRecorder.h"
#include "bike/RideStore.h"
#include "bike/SnapshotRig.h"
#include "level/HudCameraScript.h"
#include "platform/Scene.h"
#include "progress/ReplayKeys.h"
#include "support/TestEngine.h"

#include "support/CountingNew.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLevels = 15;
constexpr int kBikes = 8;
constexpr double kTenMinutes = 600.0;

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

tw::RideRecorder* recorderOf(tw::Scene& scene) { return scene.find("HudCamera")->getComponent<tw::RideRecorder>(); }
tw::GhostRider* ghostOf(tw::Scene& scene) { return scene.find("Ghost")->getComponent<tw::GhostRider>(); }

/// What a riding frame carries besides the ride itself.
enum class Extras : int { None = 0, Recorder = 1, RecorderAndGhost = 2 };

/// Level 1 ridden by the autopilot a few seconds in, with a ghost of an earlier ride of it; the
/// recorder and the ghost are switched off from the start unless `extras` asks for them.
std::unique_ptr<tw::Engine> ridingEngine(Extras extras, const tw::RideRecording& ghost) {
    auto engine = tw::test::makeEngine();
    tw::storeRide(engine->store(), tw::replaykeys::ghostKey("Gameplay", 1), ghost);
    tw::HudCameraScript* hud = tw::test::startGameplay(*engine, 1, 1);
    if (!hud) return nullptr;
    if (extras == Extras::None) recorderOf(*engine->scene())->setEnabled(false);
    if (extras != Extras::RecorderAndGhost) ghostOf(*engine->scene())->setEnabled(false);
    hud->ActiveCam();
    tw::Autopilot::engage(*engine->scene()).On();
    tw::test::runSeconds(*engine, 8.0f);  // past the first pickups' first effects
    return engine;
}

/// The ride of level `level` by the autopilot, from its start to its results screen.
tw::RideRecording rideOf(int level) {
    auto engine = tw::test::makeEngine();
    engine->store().setInt("FlyBySeen1", 1);
    engine->store().setInt("FlyBySeen15", 1);
    tw::HudCameraScript* hud = tw::test::startGameplay(*engine, level, (level - 1) % kBikes + 1);
    if (!hud) return {};
    hud->ActiveCam();
    tw::Autopilot::engage(*engine->scene()).On();
    for (int i = 0; i < 300 * 60 && engine->scene()->name() != "Game Over"; ++i) engine->frame(kFrame);
    tw::RideRecording ride;
    std::string error;
    tw::readStoredRide(engine->store(), tw::replaykeys::LastRide, ride, error);
    return ride;
}

const tw::RideRecording& levelOneRide() {
    static const tw::RideRecording ride = rideOf(1);
    return ride;
}

/// Ten minutes of real riding: the autopilot's rides of every level, one after another.
const tw::RideRecording& tenMinuteRide() {
    static const tw::RideRecording ride = [] {
        tw::RideRecording all;
        all.scene = "Gameplay";
        all.level = 1;
        all.bike = 1;
        const size_t wanted = static_cast<size_t>(kTenMinutes * tw::RideRecording::kRate) + 1;
        for (int pass = 0; all.snapshots.size() < wanted && pass < 10; ++pass)
            for (int level = 1; level <= kLevels && all.snapshots.size() < wanted; ++level) {
                const tw::RideRecording one = rideOf(level);
                const size_t take = std::min(one.snapshots.size(), wanted - all.snapshots.size());
                all.snapshots.insert(all.snapshots.end(), one.snapshots.begin(), one.snapshots.begin() + static_cast<long>(take));
            }
        all.finish = all.duration();
        return all;
    }();
    return ride;
}

/// A riding frame: alone (0), with the recorder (1), with the recorder and the ghost (2).
void RecordingFrame(benchmark::State& state) {
    const auto extras = static_cast<Extras>(state.range(0));
    const tw::RideRecording& ghost = levelOneRide();
    auto engine = ridingEngine(extras, ghost);
    if (!engine) return state.SkipWithError("the gameplay scene does not load");
    long frames = 0, allocated = 0;
    double cpu = 0.0;
    for (auto _ : state) {
        allocations = 0;
        counting = true;
        const double start = threadSeconds();
        engine->frame(kFrame);
        cpu += threadSeconds() - start;
        counting = false;
        allocated += allocations.load();
        // A fresh ride well before the level (and the ghost's ride) can end.
        if (++frames % 1800 == 0) {
            state.PauseTiming();
            engine = ridingEngine(extras, ghost);
            state.ResumeTiming();
        }
    }
    state.counters["us_per_frame"] = cpu / static_cast<double>(std::max(frames, 1L)) * 1e6;
    state.counters["allocsPerFrame"] = static_cast<double>(allocated) / static_cast<double>(std::max(frames, 1L));
    if (extras == Extras::RecorderAndGhost && !ghostOf(*engine->scene())->hasGhost) state.SkipWithError("the ghost did not ride");
}
BENCHMARK(RecordingFrame)->DenseRange(0, 2)->ArgName("extras");

/// One snapshot of the ridden bike: what the recorder takes every frame.
void Snapshot(benchmark::State& state) {
    auto engine = ridingEngine(Extras::Recorder, levelOneRide());
    if (!engine) return state.SkipWithError("the gameplay scene does not load");
    const tw::BikeControl& bike = *tw::HudCameraScript::instance->Loader->getComponent<tw::BikeControl>();
    const tw::SnapshotRig rig = tw::rigOf(bike);
    for (auto _ : state) benchmark::DoNotOptimize(tw::takeSnapshot(rig, bike));
}
BENCHMARK(Snapshot);

/// A ten-minute ride written as a replay (and as the store's text); its sizes as counters.
void TenMinuteRideWritten(benchmark::State& state) {
    const tw::RideRecording& ride = tenMinuteRide();
    std::string bytes;
    for (auto _ : state) bytes = tw::encodeRide(ride);
    const double seconds = ride.duration();
    state.counters["rideSeconds"] = seconds;
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["storedChars"] = static_cast<double>(tw::toBase64(bytes).size());
    state.counters["bytesPerSecond"] = static_cast<double>(bytes.size()) / std::max(seconds, 1.0);
    state.counters["rawBytes"] = static_cast<double>(ride.snapshots.size() * sizeof(tw::RideSnapshot));
}
BENCHMARK(TenMinuteRideWritten)->Unit(benchmark::kMillisecond);

/// The same ride read back.
void TenMinuteRideRead(benchmark::State& state) {
    const std::string bytes = tw::encodeRide(tenMinuteRide());
    for (auto _ : state) {
        tw::DecodedRide back = tw::decodeRide(bytes);
        if (!back.ok()) return state.SkipWithError(back.error.c_str());
        benchmark::DoNotOptimize(back.ride.snapshots.data());
    }
}
BENCHMARK(TenMinuteRideRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
