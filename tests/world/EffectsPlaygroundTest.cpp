// The effects playground's parts: the pointer-aimed target, the storm it
// calls with its cool-down, and the panel that switches the two looks.

#include <string>
#include <vector>

#include "WorldFixture.h"
#include "platform/Camera.h"
#include "platform/Projector.h"
#include "platform/physics/BoxCollider.h"
#include "world/AoEMouseTarget.h"
#include "world/DemoStorm.h"
#include "world/DemoUI.h"
#include "world/LightningFlash.h"

namespace tw::test {
namespace {

// The camera stands 20 m up and 20 m back, pitched 45 degrees down, so the ray through the screen
// centre runs from (0, 20, -20) to the ground at the origin. Tests move the pointer or the camera,
// then run a frame for the aim to catch up.
class PlaygroundTest : public WorldFixture {
protected:
    Camera* camera = nullptr;
    GameObject* target = nullptr;
    AoEMouseTarget* aim = nullptr;

    void SetUp() override {
        WorldFixture::SetUp();
        GameObject& eye = object("MainCamera", {0, 20, -20});
        eye.transform().setEulerAngles({45, 0, 0});
        camera = &add<Camera>(eye);
        camera->main = true;
        target = &object("Target");
        aim = &add<AoEMouseTarget>(*target);
    }
    void pointAt(float x, float y) { engine->input().setPointer({x, y, 0}); }
    /// Where the ray through a screen point meets the ground plane y = 0.
    Vec3 groundUnder(float x, float y) const {
        // Solves origin.y + t * direction.y = 0 for t. The ray has to slope downwards: a level one
        // divides by zero and a rising one gives a point behind the camera. No collider is
        // consulted, which keeps this independent of the aim component.
        Ray ray = camera->screenPointToRay({x, y, 0}, engine->input().screenSize());
        return ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
    }
    // The button is held for one frame and let go for the next, because a cast comes from the
    // release and both states have to be seen.
    void click(const char* button = "Fire1") {
        engine->input().setButton(button, true);
        frames(1);
        engine->input().setButton(button, false);
        frames(1);
    }
    std::vector<GameObject*> storms() const {
        std::vector<GameObject*> out;
        for (GameObject* o : scene().objects())
            if (o->name == "Storm" && !o->isDestroyed()) out.push_back(o);
        return out;
    }
};

// [SECTION] Aiming

TEST_F(PlaygroundTest, TheTargetHangsAboveTheGroundUnderThePointer) {
    const Vec3 points[] = {{640, 360, 0}, {100, 80, 0}, {1200, 600, 0}};
    for (Vec3 p : points) {
        pointAt(p.x, p.y);
        frames(1);
        Vec3 ground = groundUnder(p.x, p.y);
        EXPECT_NEAR(distance(target->transform().position(), ground + Vec3{0, 10, 0}), 0.0f, 0.01f) << p.x << ", " << p.y;
    }
    aim->YOffset = 4.0f;
    frames(1);
    EXPECT_NEAR(target->transform().position().y, 4.0f, 0.01f);
    EXPECT_EQ(aim->Camera, camera);  // the main camera, taken once
}

TEST_F(PlaygroundTest, ThePointerOverTheSkyLeavesTheTargetWhereItWas) {
    camera->transform().setEulerAngles({20, 0, 0});
    pointAt(640, 360);
    frames(1);
    // The first frame has put the target over ground about 55 m ahead of the camera (20 / tan 20
    // degrees), so a reset to the origin would be noticed.
    const Vec3 before = target->transform().position();
    // Half of the 60-degree view is 30, so the top edge of the screen looks 30 - 20 = 10 degrees
    // above the horizon and no ray there meets the ground.
    pointAt(640, 715);  // above the horizon of a camera pitched 20 degrees down with a 60-degree view
    frames(1);
    EXPECT_EQ(target->transform().position(), before);
}

TEST_F(PlaygroundTest, TheRayPassesThroughTheLayersTheProjectorIgnores) {
    // The crate's centre is 2 m up and it is 4 m tall, so it stands on the ground with its near
    // face at z = -1. The 45-degree ray crosses that face at y = 1, and the offset of 10 makes 11.
    GameObject& crate = object("Crate", groundUnder(640, 360) + Vec3{0, 2, 0});
    crate.layer = 3;
    box(crate, {2, 4, 2});
    pointAt(640, 360);
    frames(1);
    // Looking 45 degrees down at the crate, the ray meets its near face 1 m up.
    EXPECT_NEAR(target->transform().position().y, 11.0f, 0.01f) << "the crate catches the ray when no layer is ignored";
    auto& ring = add<Projector>(*target);
    // A bit mask, with bit 3 for the crate's layer. The projector joins after the aim has run, so
    // it must be noticed on a later frame; the ray then goes on to the ground and the height falls
    // to 10.
    ring.ignoreLayers = 1 << 3;
    frames(1);
    EXPECT_NEAR(target->transform().position().y, 10.0f, 0.01f);
}

TEST_F(PlaygroundTest, WithoutAnyCameraItReportsItEveryFrameAndStaysPut) {
    camera->gameObject().setActive(false);
    frames(3);
    EXPECT_EQ(logged("AoETarget: Camera is null"), 3);
    EXPECT_EQ(target->transform().position(), Vec3{});
}

// [SECTION] Casting

TEST_F(PlaygroundTest, ReleasingTheButtonCallsAStormOverTheAimedPoint) {
    add<DemoStorm>(*target);
    pointAt(700, 300);
    frames(1);
    EXPECT_TRUE(storms().empty());
    click();
    auto made = storms();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NEAR(distance(made[0]->transform().position(), groundUnder(700, 300) + Vec3{0, 10, 0}), 0.0f, 0.01f);
    EXPECT_EQ(made[0]->transform().rotation(), Quat::identity());
    // The storm goes after its 10 s; another button than the one named calls none.
    frames(10 * 60);
    EXPECT_TRUE(storms().empty());
    // Ten seconds have passed, more than the cool-down, so an empty scene here is due to the
    // button's name. The click after it shows that a cast was possible.
    click("Jump");
    EXPECT_TRUE(storms().empty());
    click();
    EXPECT_EQ(storms().size(), 1u);
}

TEST_F(PlaygroundTest, ThreeCastsThreeSecondsApartMakeTwoStormsThatLastTenSecondsEach) {
    auto& caster = add<DemoStorm>(*target);
    frames(1);
    const float start = engine->time().time;
    caster.CastSpell({1, 0, 2});
    EXPECT_FLOAT_EQ(caster.lastCast, start);
    frames(3 * 60);
    caster.CastSpell({4, 0, 2});  // cooling down
    // A refused cast must leave lastCast alone. If it moved to 3 s, the cast at 6 s would again be
    // only 3 s after it and be refused too.
    EXPECT_FLOAT_EQ(caster.lastCast, start);
    frames(3 * 60);
    caster.CastSpell({-5, 0, 6});
    EXPECT_GT(caster.lastCast, start + 5.9f);
    auto made = storms();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->transform().position(), (Vec3{1, 10, 2}));
    EXPECT_EQ(made[1]->transform().position(), (Vec3{-5, 10, 6}));
    // 6 + 4 s and 5 frames: the second storm is only 4 s old. The 5 spare frames carry over to the
    // last check, where the second is past its 10 s as well.
    frames(4 * 60 + 5);  // the first is 10 s old
    EXPECT_EQ(storms().size(), 1u);
    frames(6 * 60);
    EXPECT_TRUE(storms().empty());
}

TEST_F(PlaygroundTest, TheStormRainsAndFlashes) {
    auto& caster = add<DemoStorm>(*target);
    frames(1);
    caster.CastSpell({0, 0, 0});
    GameObject* storm = storms().at(0);
    auto* flash = storm->getComponent<LightningFlash>();
    ASSERT_NE(flash, nullptr);
    ASSERT_NE(flash->bolt, nullptr);
    bool boltSeen = false, darkSeen = false;
    // Five seconds, looked at frame by frame. Each frame sets one of the two flags, so both end up
    // true only if the bolt was seen on and off.
    for (int i = 0; i < 5 * 60; ++i) {
        frames(1);
        (flash->bolt->activeSelf() ? boltSeen : darkSeen) = true;
    }
    EXPECT_TRUE(boltSeen);
    EXPECT_TRUE(darkSeen);
    EXPECT_GE(flash->flashes, 2);
    int drops = 0;
    for (Transform* child : storm->transform().children())
        for (const auto& c : child->gameObject().components())
            if (c->type().name == "ParticleSystem") drops += 1;
    EXPECT_GE(drops, 4);
}

// [SECTION] The look switch

class DemoPanelTest : public PlaygroundTest {
protected:
    GameObject* alpha = nullptr;
    GameObject* color = nullptr;
    DemoUI* ui = nullptr;

    void SetUp() override {
        PlaygroundTest::SetUp();
        alpha = &object("AlphaBlended");
        object("Ring", {}, &alpha->transform());
        color = &object("ColorBlended");
        // The child is switched off by itself as well, since hidden() reads its own flag, which a
        // parent's state does not change.
        object("Ring", {}, &color->transform()).setActive(false);
        color->setActive(false);
        ui = &add<DemoUI>(object("Demo"));
        ui->alphaBlend = alpha;
        ui->colorBlend = color;
        frames(1);
    }
    // The variant and its first child must agree. A variant switched without its child is neither
    // shown nor hidden, so a half-done switch fails either check.
    bool shown(GameObject* o) const { return o->activeSelf() && o->transform().child(0)->gameObject().activeSelf(); }
    bool hidden(GameObject* o) const { return !o->activeSelf() && !o->transform().child(0)->gameObject().activeSelf(); }
};

TEST_F(DemoPanelTest, DescribesTwoStackedButtonsTenUnitsInFromTheTopLeft) {
    ImmediateUI& gui = engine->gui();
    ASSERT_EQ(gui.panelCount(), 1u);
    const auto& panel = gui.panel(0);
    EXPECT_EQ(panel.topLeft, (Vec3{10, 10, 0}));
    ASSERT_EQ(panel.count, 2u);
    EXPECT_EQ(panel.buttons[0], "Alpha Blended");
    EXPECT_EQ(panel.buttons[1], "Color Blended");
}

struct SwitchCase {
    const char* name;
    std::vector<std::string> steps;  // "press LABEL" or "key N"
    bool alphaShown;
};

class DemoSwitch : public DemoPanelTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(DemoSwitch, ShowsOneVariantWithItsChildrenAndHidesTheOther) {
    for (const std::string& step : GetParam().steps) {
        // rfind with position 0 tests only the start of the string. What follows the prefix is the
        // argument: "press Color Blended" gives the label "Color Blended" and "key 2" gives "2".
        if (step.rfind("press ", 0) == 0) {
            ASSERT_TRUE(engine->gui().press(step.substr(6)));
        } else {
            std::string key = step.substr(4);
            engine->input().setKey(key, true);
            frames(1);
            engine->input().setKey(key, false);
        }
        frames(1);
    }
    if (GetParam().alphaShown) {
        EXPECT_TRUE(shown(alpha));
        EXPECT_TRUE(hidden(color));
    } else {
        EXPECT_TRUE(shown(color));
        EXPECT_TRUE(hidden(alpha));
    }
}

// ColorTwice proves that a button selects its look and does not toggle it; the last case has a
// button undo what a key did.
INSTANTIATE_TEST_SUITE_P(Steps, DemoSwitch,
                         ::testing::Values(SwitchCase{"ColorTwice", {"press Color Blended", "press Color Blended"}, false},
                                           SwitchCase{"ColorThenAlpha", {"press Color Blended", "press Alpha Blended"}, true},
                                           SwitchCase{"KeyTwo", {"key 2"}, false},
                                           SwitchCase{"KeyTwoThenOne", {"key 2", "key 1"}, true},
                                           SwitchCase{"KeyTwoThenAlphaButton", {"key 2", "press Alpha Blended"}, true}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(DemoPanelTest, AKeyHeldDownDoesNothingUntilItIsReleased) {
    engine->input().setKey("2", true);
    frames(3);
    EXPECT_TRUE(shown(alpha));
    engine->input().setKey("2", false);
    frames(1);
    EXPECT_TRUE(shown(color));
}

}  // namespace
}  // namespace tw::test
