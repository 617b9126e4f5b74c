// Pointers on the canvas: which button a finger lands on, and what holding,
// sliding off and lifting do. No window is needed: points are canvas units.

#include <gtest/gtest.h>

#include "DeviceTestEngine.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/UIRect.h"
#include "platform/device/PointerRouter.h"

namespace tw {
namespace {

// Drives a PointerRouter with down and up calls at canvas points and checks which buttons of a
// real scene end up pressed or clicked. Presses and clicks are counted through the play counts of
// two audio sources in that scene, so a sound played twice shows a doubled event. The fixture owns
// the engine, and the scene pointer is valid only while that engine lives. Each pointer is known
// by its id, which must be the same in down and up.
class PointerRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = test::makeDeviceEngine();
        ASSERT_TRUE(engine->scenes().loadNow("test_render_ui"));
        scene = engine->scene();
    }
    // The path must name an object that has a Button, since both lookups are dereferenced
    // unchecked.
    Button& button(const char* path) { return *scene->find(path)->getComponent<Button>(); }
    int plays(const char* object) { return scene->find(object)->getComponent<AudioSource>()->playCount; }

    std::unique_ptr<Engine> engine;
    Scene* scene = nullptr;
    PointerRouter router;
    // Canvas centres from the scene: GoButton (320, 180), Throttle (1152, 108), Steer (128, 108).
    const Vec3 go{320, 180, 0}, throttle{1152, 108, 0}, steer{128, 108, 0}, empty{640, 420, 0};
};

TEST_F(PointerRouterTest, PressThenLiftOnTheButtonClicksIt) {
    router.down(*scene, PointerRouter::kMouse, go);
    EXPECT_TRUE(button("Canvas/GoButton").pressed);
    EXPECT_EQ(plays("Presses"), 1);
    EXPECT_EQ(plays("Clicks"), 0);
    // Lifts at (370, 200), away from the press point but still on the button, which spans x 200 to
    // 440 and y 120 to 240.
    router.up(*scene, PointerRouter::kMouse, go + Vec3{50, 20, 0});
    EXPECT_FALSE(button("Canvas/GoButton").pressed);
    EXPECT_EQ(plays("Presses"), 1) << "the click must not press a second time";
    EXPECT_EQ(plays("Clicks"), 1);
}

TEST_F(PointerRouterTest, SlidingOffReleasesWithoutClicking) {
    router.down(*scene, 7, go);
    // No movement is reported in between: the lift point alone decides that this is a release and
    // not a click.
    router.up(*scene, 7, empty);
    EXPECT_FALSE(button("Canvas/GoButton").pressed);
    EXPECT_EQ(plays("Clicks"), 0);
}

TEST_F(PointerRouterTest, TwoFingersHoldTwoButtonsAtOnce) {
    router.down(*scene, 1, throttle);
    router.down(*scene, 2, steer);
    EXPECT_TRUE(button("Canvas/Throttle").pressed);
    EXPECT_TRUE(button("Canvas/Steer").pressed);
    router.up(*scene, 2, steer);
    EXPECT_TRUE(button("Canvas/Throttle").pressed);
    EXPECT_FALSE(button("Canvas/Steer").pressed);
}

TEST_F(PointerRouterTest, AButtonStaysHeldUntilItsLastFingerLifts) {
    router.down(*scene, 1, throttle);
    // Lands at (1182, 108), on the same button as the first finger, so two pointers hold it and
    // the first lift must not release it.
    router.down(*scene, 2, throttle + Vec3{30, 0, 0});
    router.up(*scene, 1, throttle);
    EXPECT_TRUE(button("Canvas/Throttle").pressed);
    router.up(*scene, 2, throttle);
    EXPECT_FALSE(button("Canvas/Throttle").pressed);
}

TEST_F(PointerRouterTest, WhatCannotBePressedIsLeftAlone) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> arrange;
    };
    const std::vector<Case> cases = {
        {"button not interactable", [](Scene& s) { s.find("Canvas/GoButton")->getComponent<Button>()->interactable = false; }},
        {"button component disabled", [](Scene& s) { s.find("Canvas/GoButton")->getComponent<Button>()->setEnabled(false); }},
        {"button object inactive", [](Scene& s) { s.find("Canvas/GoButton")->setActive(false); }},
        {"a visible panel drawn on top",
         [](Scene& s) {
             // Stretched over the whole canvas and half transparent: its alpha of 0.5 is enough to
             // take the pointer from the button below.
             GameObject& panel = s.createObject("Panel", &s.find("Canvas")->transform());
             panel.addComponent<UIRect>().stretch = true;
             panel.addComponent<Image>().color = {0, 0, 0, 0.5f};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds a new engine and scene for each case, as the arrangements change the scene and
        // the play counts must start afresh. The old scene is destroyed, so nothing found in it
        // may be used after this.
        SetUp();
        c.arrange(*scene);
        // Drops whatever the router held from the previous scene.
        router = PointerRouter{};
        router.down(*scene, 1, go);
        router.up(*scene, 1, go);
        EXPECT_EQ(plays("Presses"), 0);
        EXPECT_EQ(plays("Clicks"), 0);
    }
}

// The counterpart of the visible panel above: the same stretched panel with alpha 0 lets the
// pointer through, and a hit on a caption resolves to the button that is its parent.
TEST_F(PointerRouterTest, InvisiblePanelsAndCaptionsDoNotBlock) {
    GameObject& panel = scene->createObject("Glass", &scene->find("Canvas")->transform());
    panel.addComponent<UIRect>().stretch = true;
    panel.addComponent<Image>().color = {1, 1, 1, 0};
    // The point is on the caption "GO", a child of the button.
    EXPECT_EQ(PointerRouter::hitTest(*scene, go), &button("Canvas/GoButton"));
}

TEST_F(PointerRouterTest, ReleaseAllLetsGoOfEverything) {
    router.down(*scene, 1, throttle);
    router.down(*scene, 2, steer);
    // Takes no scene or points: the router lets go of what it recorded in down, and afterwards
    // holding gives null for a finger that never lifted.
    router.releaseAll();
    EXPECT_FALSE(button("Canvas/Throttle").pressed);
    EXPECT_FALSE(button("Canvas/Steer").pressed);
    EXPECT_EQ(router.holding(1), nullptr);
}

TEST_F(PointerRouterTest, ScaledAndTurnedElementsAreHitWhereTheyAreDrawn) {
    GameObject& go_ = *scene->find("Canvas/GoButton");
    go_.transform().setLocalScale({0.5f, 1, 1});  // 240 wide becomes 120: x 260..380
    // x 370 is inside the narrowed span, while 430 is inside the unscaled one, 200 to 440, and
    // must now miss.
    EXPECT_EQ(PointerRouter::hitTest(*scene, {370, 180, 0}), &button("Canvas/GoButton"));
    EXPECT_EQ(PointerRouter::hitTest(*scene, {430, 180, 0}), nullptr);
    // Restores the scale first, so that the checks below depend on the rotation alone.
    go_.transform().setLocalScale({1, 1, 1});
    go_.transform().setLocalEulerAngles({0, 0, 90});  // now 120 wide and 240 tall
    // Turned, the button spans x 260 to 380 and y 60 to 300. y 290 would miss the upright button,
    // which ends at 240, and x 430 would hit it.
    EXPECT_EQ(PointerRouter::hitTest(*scene, {320, 290, 0}), &button("Canvas/GoButton"));
    EXPECT_EQ(PointerRouter::hitTest(*scene, {430, 180, 0}), nullptr);
}

}  // namespace
}  // namespace tw
