// Frames per second of the window back end at 1280 x 720 on whatever OpenGL
// driver is present (Mesa's llvmpipe software renderer under a virtual
// display in CI): run with xvfb-run -a -s "-screen 0 1280x720x24".

#include <benchmark/benchmark.h>

#include "platform/Engine.h"
#include "platform/device/DesktopDevice.h"
#include "platform/device/DeviceTestEngine.h"
#include "level/HudCameraScript.h"
#include "support/TestEngine.h"

namespace {

void renderScene(benchmark::State& state, const char* sceneName) {
    auto engine = tw::test::makeDeviceEngine();
    if (!engine->scenes().loadNow(sceneName)) {
        state.SkipWithError("the test scene does not load");
        return;
    }
    tw::DesktopOptions options;
    options.audio = false;
    options.vsync = false;
    auto device = tw::DesktopDevice::open(*engine, options);
    if (!device) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    for (int i = 0; i < 5; ++i) device->frame();  // shaders compiled, meshes uploaded
    for (auto _ : state) device->frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

/// The game's own gameplay scene mid-ride: level 1, bike 1, follow camera and HUD.
void BM_RenderGameplay(benchmark::State& state) {
    auto engine = tw::test::makeEngine();
    tw::HudCameraScript* hud = tw::test::startGameplay(*engine, 1);
    if (!hud) {
        state.SkipWithError("the gameplay scene does not load");
        return;
    }
    hud->ActiveCam();
    tw::DesktopOptions options;
    options.audio = false;
    options.vsync = false;
    auto device = tw::DesktopDevice::open(*engine, options);
    if (!device) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    for (int i = 0; i < 5; ++i) device->frame();
    for (auto _ : state) device->frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RenderShowcase(benchmark::State& state) { renderScene(state, "test_render_showcase"); }
void BM_RenderSingleCube(benchmark::State& state) { renderScene(state, "test_render"); }
void BM_RenderInterfaceOnly(benchmark::State& state) { renderScene(state, "test_render_ui"); }

BENCHMARK(BM_RenderGameplay)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderShowcase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderSingleCube)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderInterfaceOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
