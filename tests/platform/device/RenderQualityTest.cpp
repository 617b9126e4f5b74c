// The renderer's speed choices under a virtual display: every quality level
// and render scale draws the same scene, a scaled view is stretched with the
// renderer's filter, shadows come and go with the level,
// point lights reach only what is in their range, the interface stays at
// full resolution, and the sky dome fills what the meshes leave uncovered.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Light.h"
#include "platform/Scene.h"
#include "platform/device/DesktopDevice.h"
#include "platform/device/LightList.h"
#include "platform/device/SceneRenderer.h"
#include "DeviceTestEngine.h"

namespace tw {
namespace {

class RenderQualityTest : public ::testing::Test {
protected:
    void open(const char* sceneName, RenderSettings settings = {}) {
        engine = test::makeDeviceEngine();
        engine->renderSettings() = settings;
        ASSERT_TRUE(engine->scenes().loadNow(sceneName));
        DesktopOptions options;
        options.audio = false;
        options.vsync = false;
        device = DesktopDevice::open(*engine, options);
        ASSERT_NE(device, nullptr) << "no window; is a display running?";
        for (int i = 0; i < 2; ++i) device->frame();
    }
    FrameCapture shoot(RenderSettings settings) {
        engine->renderSettings() = settings;
        return device->capture();
    }
    Light& addPointLight(Vec3 at, float range, float intensity) {
        GameObject& object = engine->scene()->createObject("Lamp");
        object.transform().setLocalPosition(at);
        Light& light = object.addComponent<Light>();
        light.kind = "point";
        light.color = {1, 1, 1, 1};
        light.range = range;
        light.intensity = intensity;
        return light;
    }
    void TearDown() override { device.reset(); }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<DesktopDevice> device;
};

const RenderSettings kMedium{RenderQuality::Medium, 1.0f};

float brightness(const Color& c) { return c.r + c.g + c.b; }
bool reddish(const Color& c) { return c.r > 0.35f && c.r > 2 * c.g && c.r > 2 * c.b; }
bool bluish(const Color& c) { return c.b > 0.6f && c.b > c.r + 0.3f; }
bool yellow(const Color& c) { return c.r > 0.8f && c.g > 0.8f && c.b < 0.3f; }

int count(const FrameCapture& shot, int x0, int y0, int x1, int y1, const std::function<bool(const Color&)>& match) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += match(shot.at(x, y)) ? 1 : 0;
    return n;
}

/// Pixels that are clearly darker in `shaded` than in `plain`.
int darkened(const FrameCapture& shaded, const FrameCapture& plain) {
    int n = 0;
    for (int y = 0; y < shaded.height; y += 2)
        for (int x = 0; x < shaded.width; x += 2) n += brightness(shaded.at(x, y)) < brightness(plain.at(x, y)) - 0.3f ? 1 : 0;
    return n;
}

TEST_F(RenderQualityTest, EveryLevelAndScaleDrawsTheSameScene) {
    struct Case {
        RenderQuality quality;
        float scale;
        int width;
    };
    const Case cases[] = {{RenderQuality::Low, 1.0f, 1280},    {RenderQuality::Medium, 1.0f, 1280}, {RenderQuality::High, 1.0f, 1280},
                          {RenderQuality::Medium, 0.5f, 640}, {RenderQuality::Low, 0.25f, 320},   {RenderQuality::High, 3.0f, 1280}};
    open("test_render");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(renderQualityName(c.quality)) + " at " + std::to_string(c.scale));
        FrameCapture shot = shoot({c.quality, c.scale});
        ASSERT_EQ(shot.width, 1280);
        ASSERT_EQ(shot.height, 720);
        EXPECT_EQ(device->sceneRenderer().stats().width, c.width);
        EXPECT_TRUE(reddish(shot.at(640, 360)));
        for (auto [x, y] : {std::pair{4, 4}, {1275, 4}, {4, 715}, {1275, 715}}) EXPECT_TRUE(bluish(shot.at(x, y))) << x << "," << y;
    }
}

TEST_F(RenderQualityTest, WithNoScalePickedTheWindowDrawsAtItsRenderersOwn) {
    open("test_render");
    const int expected = device->softwareRenderer() ? static_cast<int>(std::lround(1280 * RenderSettings::kSoftwareScale)) : 1280;
    EXPECT_EQ(engine->renderSettings().scale(), device->softwareRenderer() ? RenderSettings::kSoftwareScale : 1.0f);
    FrameCapture shot = device->capture();
    EXPECT_EQ(device->sceneRenderer().stats().width, expected);
    EXPECT_TRUE(reddish(shot.at(640, 360)));
    // A scale the player picks wins, whatever the renderer.
    engine->renderSettings().renderScale = 1.0f;
    device->capture();
    EXPECT_EQ(device->sceneRenderer().stats().width, 1280);
}

TEST_F(RenderQualityTest, AScaledViewIsStretchedWithTheRenderersFilter) {
    open("test_render");
    // At a quarter scale every pixel of the view covers 4 x 4 window pixels. A software renderer
    // repeats it over all of them; a graphics card blends neighbours, so edges shade across a block.
    FrameCapture shot = shoot({RenderQuality::Low, 0.25f});
    ASSERT_EQ(device->sceneRenderer().stats().width, 320);
    int unlike = 0, edges = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const Color& c = shot.at(x, y);
            const Color& corner = shot.at(x / 4 * 4, y / 4 * 4);
            unlike += brightness(c) != brightness(corner) ? 1 : 0;
            if (x % 4 == 0 && x >= 4) edges += reddish(c) != reddish(shot.at(x - 4, y)) ? 1 : 0;
        }
    ASSERT_GT(edges, 0) << "the scene shows no edge to stretch";
    if (device->softwareRenderer())
        EXPECT_EQ(unlike, 0);
    else
        EXPECT_GT(unlike, 0);
}

TEST_F(RenderQualityTest, ShadowsFallOnlyAtMediumAndHigh) {
    open("test_render_showcase");
    FrameCapture plain = shoot({RenderQuality::Low, 1.0f});
    EXPECT_EQ(device->sceneRenderer().stats().shadowedDraws, 0);
    EXPECT_EQ(device->sceneRenderer().stats().shadowCasters, 0);
    for (RenderQuality q : {RenderQuality::Medium, RenderQuality::High}) {
        SCOPED_TRACE(renderQualityName(q));
        FrameCapture shaded = shoot({q, 1.0f});
        EXPECT_GT(device->sceneRenderer().stats().shadowedDraws, 0);
        // The cube, rock, barrel and cones throw patches of shadow on the ground.
        EXPECT_GT(darkened(shaded, plain), 250);
    }
}

TEST_F(RenderQualityTest, PointLightsReachOnlyWhatIsInTheirRange) {
    struct Case {
        const char* name;
        Vec3 at;
        float range, intensity;
        int lights, litDraws;
        bool brighter;
    };
    // The red cube is 1.5 m across at (0, 0, 5), facing the camera at the origin.
    const Case cases[] = {
        {"in front of the cube", {0, 0, 3}, 4.0f, 3.0f, 1, 1, true},
        {"too far to reach it", {0, 0, -8}, 4.0f, 3.0f, 1, 0, false},
        {"switched off", {0, 0, 3}, 4.0f, 0.0f, 0, 0, false},
    };
    open("test_render");
    const float unlit = brightness(shoot(kMedium).at(640, 360));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Light& light = addPointLight(c.at, c.range, c.intensity);
        float lit = brightness(shoot(kMedium).at(640, 360));
        EXPECT_EQ(device->sceneRenderer().stats().lights, c.lights);
        EXPECT_EQ(device->sceneRenderer().stats().litByLights, c.litDraws);
        if (c.brighter) {
            EXPECT_GT(lit, unlit + 0.2f);
        } else {
            EXPECT_NEAR(lit, unlit, 0.02f);
        }
        light.gameObject().setActive(false);
    }
}

TEST_F(RenderQualityTest, ManyLightsAddUpAndLowKeepsOnePerItem) {
    open("test_render");
    // Without sunlight the lamps' share shows in the red channel too, which the sun alone nearly fills.
    engine->scene()->find("Sun")->getComponent<Light>()->intensity = 0;
    addPointLight({-0.5f, 0, 3}, 4.0f, 1.5f);
    float one = brightness(shoot(kMedium).at(640, 360));

    // The second one reaches less deep into the cube's bounds, so it is the one low leaves out.
    addPointLight({0.5f, 0, 2}, 4.0f, 1.5f);
    float two = brightness(shoot(kMedium).at(640, 360));

    EXPECT_GT(two, one + 0.1f) << "the second light adds to the first";
    EXPECT_NEAR(brightness(shoot({RenderQuality::Low, 1.0f}).at(640, 360)), one, 0.02f) << "low draws only the nearer one";
}

TEST(LightListTest, KeepsTheLightsReachingDeepestWhenTooManyReach) {
    auto engine = test::makeDeviceEngine();
    ASSERT_TRUE(engine->scenes().loadNow("test_render"));
    std::vector<const Light*> lights;
    // Ranges 2 at x = 0, 10, 20, 30; the item sits at x = 9 with radius 1.
    for (int i = 0; i < 4; ++i) {
        GameObject& object = engine->scene()->createObject("L" + std::to_string(i));
        object.transform().setLocalPosition({10.0f * static_cast<float>(i), 0, 0});
        Light& light = object.addComponent<Light>();
        light.range = i == 3 ? 25.0f : 2.0f;
        lights.push_back(&light);
    }
    LightList list;
    list.collect(lights);
    std::vector<int> reaching;
    list.reaching({9, 0, 0}, 1.0f, 8, reaching);
    EXPECT_EQ(reaching, (std::vector<int>{1, 3}));
    // The wide light at x = 30 reaches 4 m past the item's centre, the one at x = 10 only 1 m.
    list.reaching({9, 0, 0}, 1.0f, 1, reaching);
    EXPECT_EQ(reaching, (std::vector<int>{3}));
    list.reaching({9, 0, 0}, 1.0f, 0, reaching);
    EXPECT_TRUE(reaching.empty());
}

TEST_F(RenderQualityTest, TheInterfaceStaysSharpAtAnyRenderScale) {
    open("test_render_ui");
    // "Label": window pixels x 120..520, y 130..230 (see RenderTest).
    int full = count(shoot({RenderQuality::Medium, 1.0f}), 120, 130, 520, 230, yellow);
    int quarter = count(shoot({RenderQuality::Medium, 0.25f}), 120, 130, 520, 230, yellow);
    EXPECT_GT(full, 500);
    EXPECT_EQ(quarter, full);
}

TEST_F(RenderQualityTest, TheSkyFillsWhatTheMeshesLeaveUncovered) {
    open("test_render_showcase");
    FrameCapture shot = device->capture();
    // Straight up is the deep sky colour (0.28, 0.52, 0.9); just above the horizon it pales to (0.78, 0.86, 0.95).
    Color top = shot.at(200, 2), low = shot.at(200, 200);
    EXPECT_GT(top.b, top.r + 0.35f);
    EXPECT_GT(low.r, top.r + 0.15f);
    EXPECT_GT(low.b, 0.85f);
    // Meshes stand in front of it: the red cube is drawn, not sky.
    EXPECT_TRUE(reddish(shot.at(460, 340)));
}

}  // namespace
}  // namespace tw
