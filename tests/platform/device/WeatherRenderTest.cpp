// Rain, wet roads, clouds and speed lines under a virtual display. Each
// check draws the same moment twice, with and without the thing it checks,
// so the difference is that thing alone.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "DeviceTestEngine.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Rainfall.h"
#include "platform/Scene.h"
#include "platform/SpeedLines.h"
#include "platform/device/DesktopDevice.h"
#include "platform/device/SceneRenderer.h"

namespace tw {
namespace {

float brightness(const Color& c) { return c.r + c.g + c.b; }

/// Pixels of `a` and `b` (same size) whose colours differ by more than rounding, where `where` holds.
int differing(const FrameCapture& a, const FrameCapture& b, const std::function<bool(int, int)>& where = {}) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (where && !where(x, y)) continue;
            const Color p = a.at(x, y), q = b.at(x, y);
            n += std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.02f ? 1 : 0;
        }
    return n;
}

class WeatherRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = test::makeDeviceEngine();
        ASSERT_TRUE(engine->scenes().loadNow("test_render_showcase"));
        // No drifting clouds: two draws of one moment must differ only by what a test changes.
        engine->scene()->environment["clouds"] = {{"cover", 0}};
        // Streak pixels are counted at the window's own size, not at a software renderer's smaller view.
        engine->renderSettings().renderScale = 1.0f;
        DesktopOptions options;
        options.audio = false;
        options.vsync = false;
        device = DesktopDevice::open(*engine, options);
        ASSERT_NE(device, nullptr) << "no window; is a display running?";
        GameObject& object = engine->scene()->createObject("Rain");
        object.setActive(false);
        rain = &object.addComponent<Rainfall>();
        // Only the streaks: the sky and the sunlight as they are, nothing wet.
        rain->overcast = 0;
        rain->sunlight = 1;
        for (int i = 0; i < 2; ++i) device->frame();
    }
    void TearDown() override { device.reset(); }
    const SceneRenderer::Stats& stats() const { return device->sceneRenderer().stats(); }
    FrameCapture withRain(bool on) {
        rain->gameObject().setActive(on);
        return device->capture();
    }
    Transform& camera() const { return engine->scene()->find("Camera")->transform(); }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<DesktopDevice> device;
    Rainfall* rain = nullptr;
};

TEST_F(WeatherRenderTest, RainFallsAroundTheCameraWhileItsObjectIsActiveAndStopsWithIt) {
    const FrameCapture dry = withRain(false);
    EXPECT_EQ(stats().rainStreaks, 0);
    const FrameCapture wet = withRain(true);
    // The default quality draws half of the streaks.
    EXPECT_EQ(stats().rainStreaks, rain->streaks / 2);
    const int streakPixels = differing(dry, wet);
    EXPECT_GT(streakPixels, 2000);
    // Streaks are faint lines, not a veil over the view.
    EXPECT_LT(streakPixels, dry.width * dry.height / 4);

    // Far from where it was switched on, over open ground: the box of drops came along.
    camera().setPosition(camera().position() + Vec3{400, 30, 900});
    const FrameCapture farDry = withRain(false);
    const FrameCapture farWet = withRain(true);
    EXPECT_GT(differing(farDry, farWet), streakPixels / 3);

    // Switched off: nothing of it is drawn.
    const FrameCapture off = withRain(false);
    EXPECT_EQ(stats().rainStreaks, 0);
    EXPECT_EQ(differing(off, farDry), 0);
}

TEST_F(WeatherRenderTest, CoverOverheadAndTheParticleDensityThinTheStreaks) {
    rain->gameObject().setActive(true);
    rain->shelter = 0.85f;
    device->capture();
    EXPECT_NEAR(stats().rainStreaks, static_cast<float>(rain->streaks) * 0.5f * 0.15f, 1.5f);
    rain->shelter = 1;
    device->capture();
    EXPECT_EQ(stats().rainStreaks, 0);
    // The player's particle density thins them as it thins every other effect.
    rain->shelter = 0;
    engine->renderSettings().particleDensity = 0.5f;
    device->capture();
    EXPECT_NEAR(stats().rainStreaks, static_cast<float>(rain->streaks) * 0.5f * 0.5f, 1.5f);
}

TEST_F(WeatherRenderTest, TheRainWetsItsRoadsDarkerWithTheSkyMirroredWhereTheViewIsFlat) {
    rain->streaks = 0;
    rain->wetMaterials = {engine->assets().find<Material>("TrackGround1")};
    ASSERT_NE(rain->wetMaterials[0], nullptr);
    const FrameCapture dry = withRain(false);
    const FrameCapture wet = withRain(true);
    EXPECT_EQ(stats().wetDraws, 1);  // the road, and nothing else of the scene
    int darker = 0, brighter = 0, nearDarker = 0, nearAll = 0;
    for (int y = 0; y < dry.height; ++y)
        for (int x = 0; x < dry.width; ++x) {
            const float d = brightness(wet.at(x, y)) - brightness(dry.at(x, y));
            darker += d < -0.05f;
            brighter += d > 0.05f;
            if (y > dry.height * 2 / 3 && std::fabs(d) > 0.02f) {
                ++nearAll;
                nearDarker += d < 0.0f;
            }
        }
    EXPECT_GT(darker + brighter, 3000);
    // Near the camera the view looks down onto the water: the road under it shows, darker. Far off
    // the view skims the surface, and it turns to a mirror of the pale horizon.
    EXPECT_GT(nearAll, 500);
    EXPECT_EQ(nearDarker, nearAll);
    EXPECT_GT(brighter, 200);
}

TEST_F(WeatherRenderTest, SpeedLinesShowOnlyWithStrengthAndKeepTheMiddleClear) {
    SpeedLines& lines = engine->scene()->find("Camera")->addComponent<SpeedLines>();
    const FrameCapture none = device->capture();
    EXPECT_EQ(stats().speedLines, 0);
    lines.strength = 1;
    const FrameCapture full = device->capture();
    EXPECT_EQ(stats().speedLines, lines.lines);
    EXPECT_GT(differing(none, full), 1000);
    // The middle of the view, where the road ahead is, keeps clear of them.
    const int w = none.width, h = none.height;
    EXPECT_EQ(differing(none, full, [&](int x, int y) { return std::abs(x - w / 2) < w / 5 && std::abs(y - h / 2) < h / 5; }), 0);
    lines.strength = 0.5f;
    device->capture();
    EXPECT_EQ(stats().speedLines, lines.lines / 2);
}

TEST_F(WeatherRenderTest, CloudsShowInTheSkyAndRainCloudsGreyIt) {
    engine->scene()->environment["clouds"] = {{"cover", 0}};
    const FrameCapture clear = device->capture();
    engine->scene()->environment["clouds"] = {{"cover", 1}};
    const FrameCapture cloudy = device->capture();
    // The sky is the top of the view in this scene.
    auto sky = [&](int, int y) { return y < clear.height / 5; };
    EXPECT_GT(differing(clear, cloudy, sky), clear.width * clear.height / 5 / 20);
    rain->overcast = 1;
    rain->streaks = 0;
    const FrameCapture overcast = withRain(true);
    float cloudySat = 0, overcastSat = 0;
    for (int x = 0; x < clear.width; x += 4) {
        const Color a = cloudy.at(x, 2), b = overcast.at(x, 2);
        cloudySat += a.b - a.r;
        overcastSat += b.b - b.r;
    }
    EXPECT_LT(overcastSat, cloudySat * 0.5f);  // the blue drains out of the sky
}

}  // namespace
}  // namespace tw
