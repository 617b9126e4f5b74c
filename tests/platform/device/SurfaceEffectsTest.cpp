// What the renderer makes of materials' named properties and of projectors:
// the highlight and pulse effects are drawn for the materials that carry
// their property and for no others, additive surfaces brighten what lies
// behind them, and a projector's decal lands on what it faces except on the
// layers it ignores.

#include <gtest/gtest.h>

#include "DeviceTestEngine.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/Projector.h"
#include "platform/Scene.h"
#include "platform/device/DesktopDevice.h"
#include "platform/device/SceneRenderer.h"

namespace tw {
namespace {

float brightness(const Color& c) { return c.r + c.g + c.b; }

/// A grey wall 10 m ahead of the camera of "test_render" (which looks along +z), filling the view.
/// One window serves every case; each starts from a fresh scene.
class SurfaceEffectsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine = test::makeDeviceEngine().release();
        ASSERT_TRUE(engine->scenes().loadNow("test_render"));
        DesktopOptions options;
        options.audio = false;
        options.vsync = false;
        device = DesktopDevice::open(*engine, options).release();
    }
    static void TearDownTestSuite() {
        delete device;
        delete engine;
        device = nullptr;
        engine = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(device, nullptr) << "no window; is a display running?";
        ASSERT_TRUE(engine->scenes().loadNow("test_render"));
        Scene& scene = *engine->scene();
        scene.find("RedCube")->setActive(false);
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        wallMaterial = &engine->assets().add<Material>("TestWall" + name);
        wallMaterial->color = {0.4f, 0.4f, 0.4f, 1};
        wallMaterial->unlit = true;
        wall = &scene.createObject("Wall");
        wall->transform().setPosition({0, 0, 10});
        wall->transform().setLocalScale({30, 20, 0.2f});
        auto& r = wall->addComponent<MeshRenderer>();
        r.mesh = engine->assets().find<Mesh>("cube");
        r.material = wallMaterial;
        device->frame();
    }
    Color centre() { return device->capture().at(640, 360); }
    Projector& projector(Material& decal) {
        GameObject& o = engine->scene()->createObject("Projector");
        o.transform().setPosition({0, 0, 2});  // looking along +z, at the wall
        auto& p = o.addComponent<Projector>();
        p.material = &decal;
        p.orthographic = true;
        p.orthographicSize = 1.5f;
        p.farClipPlane = 20;
        return p;
    }

    static Engine* engine;
    static DesktopDevice* device;
    Material* wallMaterial = nullptr;
    GameObject* wall = nullptr;
};

Engine* SurfaceEffectsTest::engine = nullptr;
DesktopDevice* SurfaceEffectsTest::device = nullptr;

TEST_F(SurfaceEffectsTest, PlainMaterialsAreDrawnWithoutAnyEffect) {
    FrameCapture shot = device->capture();
    EXPECT_NEAR(brightness(shot.at(640, 360)), 1.2f, 0.05f);
    EXPECT_EQ(device->sceneRenderer().stats().effectDraws, 0);
    EXPECT_EQ(device->sceneRenderer().stats().decalDraws, 0);
}

TEST_F(SurfaceEffectsTest, TheHighlightGlowsAroundItsPointOnTheSurface) {
    // Local to the wall: a quarter of its width to the right of centre, on its near face.
    wallMaterial->setVector("_LookAtPoint", {0.25f, 0, -0.5f});
    wallMaterial->setFloat("_HighlightRadius", 2.0f);
    wallMaterial->setVector("_HighlightColor", {1, 1, 0});
    FrameCapture shot = device->capture();
    EXPECT_EQ(device->sceneRenderer().stats().effectDraws, 1);
    // 7.5 m right of centre at 10 m is about 0.75 of the half-width to the right (60 degrees, 16:9).
    const int spotX = 640 + static_cast<int>(7.5f / (10.0f * std::tan(30.0f * kDeg2Rad) * 16.0f / 9.0f) * 640.0f);
    Color spot = shot.at(spotX, 360), plain = shot.at(640 - (spotX - 640), 360);
    EXPECT_GT(spot.r, plain.r + 0.4f) << "no glow at the point";
    EXPECT_LT(spot.b, spot.r - 0.3f) << "the glow takes its colour";
    EXPECT_NEAR(brightness(plain), 1.2f, 0.05f) << "the glow reaches only its radius";
}

TEST_F(SurfaceEffectsTest, ThePulseDrawsABandAtItsHeightAboveTheMeshBottom) {
    // The wall is 20 m tall with its bottom 10 m below the camera: 10 m up is level with the camera.
    wallMaterial->setFloat("_TransitionOffset", 10.0f);
    wallMaterial->setFloat("_TransitionWidth", 1.0f);
    wallMaterial->setVector("_PulseColor", {0, 1, 0});
    FrameCapture shot = device->capture();
    EXPECT_EQ(device->sceneRenderer().stats().effectDraws, 1);
    Color band = shot.at(640, 360), above = shot.at(640, 60);
    EXPECT_GT(band.g, 0.9f);
    EXPECT_LT(band.r, 0.5f);
    EXPECT_NEAR(brightness(above), 1.2f, 0.05f) << "above the band nothing has passed yet";
    wallMaterial->setFloat("_TransitionOffset", 30.0f);
    EXPECT_LT(centre().g, 0.55f) << "a band above the top leaves only a faint wake";
}

TEST_F(SurfaceEffectsTest, AnAdditiveSurfaceBrightensWhatLiesBehindIt) {
    Material& glow = engine->assets().add<Material>("TestGlow");
    glow.color = {0.3f, 0, 0, 1};
    glow.unlit = true;
    glow.additive = true;
    GameObject& pane = engine->scene()->createObject("Pane");
    pane.transform().setPosition({0, 0, 5});
    pane.transform().setLocalScale({2, 2, 1});
    auto& r = pane.addComponent<MeshRenderer>();
    // One face: a closed mesh is drawn from both sides and would add twice.
    r.mesh = engine->assets().find<Mesh>("quad");
    r.material = &glow;
    Color c = centre();
    EXPECT_NEAR(c.r, 0.7f, 0.03f) << "grey plus the pane's red";
    EXPECT_NEAR(c.g, 0.4f, 0.03f);
}

struct DecalCase {
    const char* name;
    bool additive;
    bool ignoreWallLayer;
};

class DecalTest : public SurfaceEffectsTest, public ::testing::WithParamInterface<DecalCase> {};

TEST_P(DecalTest, AProjectorThrowsItsTextureOntoWhatItFaces) {
    const DecalCase& c = GetParam();
    Material& decal = engine->assets().add<Material>(std::string("TestDecal") + c.name);
    decal.color = {1, 0, 0, 0.5f};
    decal.transparent = !c.additive;
    decal.additive = c.additive;
    wall->layer = 6;
    Projector& p = projector(decal);
    if (c.ignoreWallLayer) p.ignoreLayers = 1 << 6;
    FrameCapture shot = device->capture();
    Color inside = shot.at(640, 360), outside = shot.at(640, 100);
    EXPECT_NEAR(brightness(outside), 1.2f, 0.05f) << "beyond the projector's picture";
    if (c.ignoreWallLayer) {
        EXPECT_NEAR(brightness(inside), 1.2f, 0.05f);
        EXPECT_EQ(device->sceneRenderer().stats().decalDraws, 0);
        return;
    }
    EXPECT_EQ(device->sceneRenderer().stats().decalDraws, 1);
    // Half-alpha red over grey: blended 0.7, 0.2, 0.2; added 0.9, 0.4, 0.4.
    EXPECT_NEAR(inside.r, c.additive ? 0.9f : 0.7f, 0.03f);
    EXPECT_NEAR(inside.g, c.additive ? 0.4f : 0.2f, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Blends, DecalTest,
                         ::testing::Values(DecalCase{"AlphaBlended", false, false}, DecalCase{"ColorBlended", true, false},
                                           DecalCase{"IgnoredLayer", false, true}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(SurfaceEffectsTest, ASurfaceFacingAwayFromTheProjectorTakesNoDecal) {
    Material& decal = engine->assets().add<Material>("TestDecalBehind");
    decal.color = {1, 0, 0, 1};
    decal.transparent = true;
    Projector& p = projector(decal);
    // Turned round, it looks away from the wall: nothing of the wall lies in its view.
    p.transform().setEulerAngles({0, 180, 0});
    EXPECT_NEAR(brightness(centre()), 1.2f, 0.05f);
}

}  // namespace
}  // namespace tw
