// Frames per second of the window back end at 1280 x 720 on whatever OpenGL
// driver is present (Mesa's llvmpipe software renderer under a virtual
// display in CI). The figure that matters is two cores of llvmpipe:
//
//   LP_NUM_THREADS=2 taskset -c 2,3 xvfb-run -a -s "-screen 0 1280x720x24" build/bench/RenderBench
//
// Every frame steps the game by a fixed 1/60 s and each run draws a fixed
// number of frames, so every build and every run draws exactly the same
// moments of the ride; each case runs several times and reports the
// median and the minimum of the frame rate.

#include <benchmark/benchmark.h>
#include <sched.h>

#include <cstdlib>
#include <string>

#include "bike/Autopilot.h"
#include "bike/ParticleSystem.h"
#include "level/HudCameraScript.h"
#include "platform/Engine.h"
#include "platform/RenderSettings.h"
#include "platform/device/DesktopDevice.h"
#include "platform/device/DeviceTestEngine.h"
#include "support/TestEngine.h"

namespace {

/// Frames drawn per run: three seconds of the ride, unless RENDER_BENCH_FRAMES says otherwise (comparing
/// two lengths of run under a counter of instructions takes the set-up out of the count).
int framesPerRun() {
    const char* asked = std::getenv("RENDER_BENCH_FRAMES");
    int frames = asked ? std::atoi(asked) : 0;
    return frames > 0 ? frames : 180;
}
constexpr int kRuns = 5;
/// The autopilot rides this long before drawing starts, so the bike is well into the level.
constexpr float kRideInSeconds = 8.0f;

std::unique_ptr<tw::DesktopDevice> openDevice(tw::Engine& engine) {
    tw::DesktopOptions options;
    options.audio = false;
    options.vsync = false;
    options.fixedFrameSeconds = tw::kHeadlessFrame;
    return tw::DesktopDevice::open(engine, options);
}

void drawFrames(benchmark::State& state, tw::DesktopDevice& device) {
    for (int i = 0; i < 5; ++i) device.frame();  // shaders compiled, meshes uploaded
    for (auto _ : state) device.frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

/// The game's own gameplay scene (or the snow ride) mid-ride: `level` on bike 1, ridden by the
/// autopilot, follow camera, HUD and dust (and falling snow, or rain). `rain` false stops the rain of
/// a rainy level, for its cost beside the same ride dry.
void renderGameplay(benchmark::State& state, int level, tw::RenderSettings settings, const char* sceneName = "Gameplay",
                    bool rain = true) {
    auto engine = tw::test::makeEngine();
    engine->renderSettings() = settings;
    tw::HudCameraScript* hud = tw::test::startGameplay(*engine, level, 1, sceneName);
    if (!hud) {
        state.SkipWithError("the gameplay scene does not load");
        return;
    }
    hud->ActiveCam();
    if (!rain && hud->Rain) hud->Rain->setActive(false);
    tw::Autopilot::engage(*engine->scene()).On();
    tw::test::runSeconds(*engine, kRideInSeconds);
    auto device = openDevice(*engine);
    if (!device) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    // The same sprites the game hands the window: dust, smoke and sparks.
    device->setBillboardSource([](const tw::Scene& scene, std::vector<tw::Billboard>& out) {
        for (tw::GameObject* object : scene.objects()) {
            if (!object->activeInHierarchy()) continue;
            for (auto* system : object->getComponents<tw::ParticleSystem>())
                for (const auto& p : system->particles()) out.push_back({p.position, p.size, p.color});
        }
    });
    drawFrames(state, *device);
}

void renderScene(benchmark::State& state, const char* sceneName, tw::RenderSettings settings) {
    auto engine = tw::test::makeDeviceEngine();
    engine->renderSettings() = settings;
    if (!engine->scenes().loadNow(sceneName)) {
        state.SkipWithError("the test scene does not load");
        return;
    }
    auto device = openDevice(*engine);
    if (!device) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    drawFrames(state, *device);
}

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void configure(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(framesPerRun())
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", minimum);
}

/// Names read "Gameplay/level:1/medium/scale:100", or ".../low/scale:default" for the scale the window picks
/// for its renderer when the player has picked none.
std::string caseName(const std::string& scene, const tw::RenderSettings& s) {
    const std::string scale = s.renderScale ? std::to_string(static_cast<int>(*s.renderScale * 100 + 0.5f)) : "default";
    return scene + "/" + tw::renderQualityName(s.quality) + "/scale:" + scale;
}

void registerAll() {
    using Q = tw::RenderQuality;
    // The default quality at the whole window's size, so these figures compare across machines and renderers.
    const tw::RenderSettings defaults{Q::Low, 1.0f};
    // What a player gets without touching a setting: the window's own scale for its renderer.
    const tw::RenderSettings outOfTheBox;
    const tw::RenderSettings gameplayCases[] = {{Q::Low, 1.0f}, {Q::Medium, 1.0f}, {Q::High, 1.0f}, {Q::Low, 0.75f},
                                                {Q::Medium, 0.75f}, {Q::Low, 0.5f}, outOfTheBox};
    for (int level : {1, 6})
        for (const tw::RenderSettings& s : gameplayCases)
            configure(benchmark::RegisterBenchmark(caseName("Gameplay/level:" + std::to_string(level), s).c_str(),
                                                   [level, s](benchmark::State& st) { renderGameplay(st, level, s); }));
    // Every other level out of the box: each has its own world, weather and time of day (level 3 rains).
    for (int level = 2; level <= 15; ++level)
        if (level != 6)
            configure(benchmark::RegisterBenchmark(caseName("Gameplay/level:" + std::to_string(level), outOfTheBox).c_str(),
                                                   [level, outOfTheBox](benchmark::State& st) { renderGameplay(st, level, outOfTheBox); }));
    // A level it rains on (streaks, splashes, the wet road and the overcast sky), and the same ride dry.
    for (const tw::RenderSettings& s : {gameplayCases[0], gameplayCases[1]}) {
        configure(benchmark::RegisterBenchmark(caseName("Gameplay/level:3", s).c_str(),
                                               [s](benchmark::State& st) { renderGameplay(st, 3, s); }));
        configure(benchmark::RegisterBenchmark(caseName("Gameplay/level:3/rain:off", s).c_str(),
                                               [s](benchmark::State& st) { renderGameplay(st, 3, s, "Gameplay", false); }));
    }
    // The snow ride's falling snow against the same levels at the default quality.
    for (int level : {1, 6})
        configure(benchmark::RegisterBenchmark(caseName("GameplaySnow/level:" + std::to_string(level), defaults).c_str(),
                                               [level, defaults](benchmark::State& st) { renderGameplay(st, level, defaults, "Game Play 1"); }));
    configure(benchmark::RegisterBenchmark(caseName("Showcase", defaults).c_str(),
                                           [defaults](benchmark::State& st) { renderScene(st, "test_render_showcase", defaults); }));
    configure(benchmark::RegisterBenchmark(caseName("InterfaceOnly", defaults).c_str(),
                                           [defaults](benchmark::State& st) { renderScene(st, "test_render_ui", defaults); }));
}

/// How many cores llvmpipe may use here: its thread count and this process's CPU set.
void describeMachine() {
    cpu_set_t set;
    CPU_ZERO(&set);
    int allowed = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
    const char* threads = std::getenv("LP_NUM_THREADS");
    benchmark::AddCustomContext("cores allowed", std::to_string(allowed));
    benchmark::AddCustomContext("LP_NUM_THREADS", threads ? threads : "(unset: one per core)");
}

}  // namespace

int main(int argc, char** argv) {
    describeMachine();
    registerAll();
    // Several runs by default, for the median and the minimum; a --benchmark_repetitions given later wins.
    std::vector<char*> args(argv, argv + argc);
    std::string runs = "--benchmark_repetitions=" + std::to_string(kRuns);
    args.insert(args.begin() + 1, runs.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
