// The player camera on a real bike over real physics: start-up from the
// chosen bike, the chase view with its line of sight, the fixed views, the
// crash view, the field of view and the keyboard shortcuts.

#include "BikeCameraFixture.h"

#include <algorithm>
#include <cmath>

#include "bike/BikeAnimation.h"
#include "bike/PoliceLights.h"
#include "platform/physics/BoxCollider.h"

namespace tw::test {
namespace {

using BikeCameraStart = BikeCameraFixture;

TEST_F(BikeCameraStart, FollowsTheChosenBikeItsRiderAndItsOwnViewList) {
    frames(1);
    EXPECT_EQ(cam->target, &bike->transform());
    EXPECT_EQ(cam->bikeScript, bike);
    EXPECT_EQ(cam->myRigidbody, bike->myRigidbody);
    EXPECT_EQ(cam->BikerMan, bike->bikeSetting.bikerMan);
    ASSERT_NE(cam->BikerMan, nullptr);
    // The bike's own list, so a change to it shows in the camera at once.
    EXPECT_EQ(cam->cameraSwitchView, &bike->bikeSetting.cameraSwitchView);
    EXPECT_EQ(cam->viewCount(), 3);
}

class BikeCameraNoBike : public BikeCameraFixture, public ::testing::WithParamInterface<int> {};

TEST_P(BikeCameraNoBike, ABikeNumberOutsideTheListLeavesTheCameraIdle) {
    engine->store().setInt("Vehicle", GetParam());
    Vec3 before = camTransform().position();
    seconds(1);
    EXPECT_EQ(cam->target, nullptr);
    EXPECT_EQ(cam->bikeScript, nullptr);
    EXPECT_EQ(camTransform().position(), before);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);
    EXPECT_EQ(cam->BikeUI.speedText->text, "");
    tap("G");
    EXPECT_EQ(cam->restTime, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(NumbersOutOfRange, BikeCameraNoBike, ::testing::Values(0, 2, -1));

using BikeCameraFollow = BikeCameraFixture;

TEST_F(BikeCameraFollow, SitsDistanceBehindAndAboveThePivotAtTheFixedPitch) {
    seconds(2);
    Vec3 back = camTransform().rotation() * Vec3{0, 0, -1};
    Vec3 expected = pivot() + back * cam->distance;
    EXPECT_NEAR(distance(camTransform().position(), expected), 0.0f, 1e-3f);
    EXPECT_NEAR(distance(camTransform().position(), pivot()), 5.0f, 1e-3f);
    Vec3 euler = camTransform().eulerAngles();
    EXPECT_NEAR(euler.x, 20.0f, 1e-3f);
    EXPECT_NEAR(std::fmod(euler.z, 360.0f), 0.0f, 1e-3f);
    // Looking down at 20 degrees from 5 m: 5 sin 20 above the pivot.
    EXPECT_NEAR(camTransform().position().y - pivot().y, 5.0f * std::sin(20.0f * kDeg2Rad), 1e-3f);
}

TEST_F(BikeCameraFollow, YawSwingsRoundBehindTheBikeWithLag) {
    bike->transform().setRotation(fromEuler(0, 90, 0));
    frames(1);
    float firstYaw = camTransform().eulerAngles().y;
    EXPECT_GT(firstYaw, 0.1f);
    EXPECT_LT(firstYaw, 45.0f);  // smoothed, not snapped
    EXPECT_GT(cam->yVelocity, 0.0f);
    seconds(3);
    // The bike settles from the turn on its own, so the camera trails it by a little.
    EXPECT_NEAR(deltaAngle(camTransform().eulerAngles().y, bike->transform().eulerAngles().y), 0.0f, 2.0f);
    // Behind the bike: the bike's forward points from the camera towards the pivot.
    Vec3 toPivot = normalized(pivot() - camTransform().position());
    EXPECT_GT(dot(toPivot, bike->transform().forward()), 0.9f);
}

TEST_F(BikeCameraFollow, TakesTheShorterWayRoundAcrossNorth) {
    bike->transform().setRotation(fromEuler(0, 350, 0));
    frames(1);
    float yaw = camTransform().eulerAngles().y;
    EXPECT_GT(yaw, 340.0f);  // turned left through 0, not right through 180
    seconds(3);
    EXPECT_NEAR(deltaAngle(camTransform().eulerAngles().y, 350.0f), 0.0f, 0.5f);
}

struct SightCase {
    const char* name;
    int mask;
    bool wall;
    bool blocked;
};

class BikeCameraSight : public BikeCameraFixture, public ::testing::WithParamInterface<SightCase> {
protected:
    static constexpr int kWallLayer = 8;
    /// A wall across the street 3 m behind the bike; its near face at z = -3.
    void buildWall() {
        GameObject& wall = scene().createObject("Wall");
        wall.layer = kWallLayer;
        wall.transform().setPosition({0, 3, -3.25f});
        wall.transform().setLocalScale({20, 10, 0.5f});
        wall.addComponent<BoxCollider>();
    }
};

TEST_P(BikeCameraSight, PullsInToTheFirstBlockingHit) {
    const SightCase& c = GetParam();
    if (c.wall) buildWall();
    cam->lineOfSightMask = c.mask;
    seconds(1);
    // The view line falls back at 20 degrees from the pivot to the wall's face at z = -3.
    float expected = c.blocked ? (pivot().z + 3.0f) / std::cos(20.0f * kDeg2Rad) : cam->distance;
    ASSERT_LT(expected, cam->distance + 1e-3f);
    EXPECT_NEAR(distance(camTransform().position(), pivot()), expected, 0.02f);
    EXPECT_NEAR(cam->AdjustLineOfSight(pivot(), camTransform().rotation() * Vec3{0, 0, -1}), expected, 0.02f);
    if (c.wall) {
        EXPECT_EQ(camTransform().position().z > -3.0f - 0.01f, c.blocked);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Masks, BikeCameraSight,
    ::testing::Values(SightCase{"DefaultMaskSeesThroughTheWall", 0, true, false},
                      SightCase{"WallLayerInTheMaskBlocks", 1 << 8, true, true},
                      SightCase{"OtherLayersOnlyIgnoreTheWall", 1 << 3, true, false},
                      SightCase{"EveryLayerBlocks", -1, true, true},
                      SightCase{"TheBikeNeverBlocksItsOwnView", -1, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

struct SwitchCase {
    int views;
    std::vector<int> sequence;  // Switch after each CameraSwitch
};

class BikeCameraViews : public BikeCameraFixture, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(BikeCameraViews, CameraSwitchCyclesThroughTheFixedViewsAndBack) {
    frames(1);
    bike->bikeSetting.cameraSwitchView.resize(static_cast<size_t>(GetParam().views));
    for (int expected : GetParam().sequence) {
        cam->CameraSwitch();
        EXPECT_EQ(cam->Switch, expected);
    }
}

TEST_P(BikeCameraViews, KeyCDoesTheSame) {
    frames(1);
    bike->bikeSetting.cameraSwitchView.resize(static_cast<size_t>(GetParam().views));
    for (int expected : GetParam().sequence) {
        tap("C");
        EXPECT_EQ(cam->Switch, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(ViewCounts, BikeCameraViews,
                         ::testing::Values(SwitchCase{0, {0, 0}}, SwitchCase{2, {1, 2, 0, 1}},
                                           SwitchCase{3, {1, 2, 3, 0}}));

using BikeCameraFixedView = BikeCameraFixture;

TEST_F(BikeCameraFixedView, JumpsToTheViewAndTurnsTowardItOverAFewFrames) {
    seconds(1);
    for (int k = 1; k <= cam->viewCount(); ++k) {
        cam->CameraSwitch();
        const Transform& view = *(*cam->cameraSwitchView)[static_cast<size_t>(k - 1)];
        float before = angleBetween(camTransform().rotation(), view.rotation());
        ASSERT_GT(before, 5.0f) << "view " << k;
        frames(1);
        EXPECT_NEAR(distance(camTransform().position(), view.position()), 0.0f, 1e-3f) << "view " << k;
        float after = angleBetween(camTransform().rotation(), view.rotation());
        EXPECT_LT(after, before) << "view " << k;
        EXPECT_GT(after, 0.5f * before) << "view " << k;  // turned part of the way, not snapped
        seconds(2);
        EXPECT_LT(angleBetween(camTransform().rotation(), view.rotation()), 0.5f) << "view " << k;
    }
    cam->CameraSwitch();
    EXPECT_EQ(cam->Switch, 0);
    frames(1);
    EXPECT_NEAR(distance(camTransform().position(), pivot()), 5.0f, 1e-3f);
}

using BikeCameraCrash = BikeCameraFixture;

TEST_F(BikeCameraCrash, StaysWhereItIsAndWatchesTheRiderUntilTheCrashEnds) {
    seconds(1);
    cam->CameraSwitch();  // the crash view wins over a fixed view too
    frames(1);
    // Only the rider animation may hold `crash`; it would clear one it did not throw, so it steps aside.
    if (auto* rider = bike->gameObject().getComponent<BikeAnimation>()) rider->setEnabled(false);
    bike->crash = true;
    body().setVelocity({0, 4, 6});  // the bike tumbles away
    Vec3 stand = camTransform().position();
    for (int i = 0; i < 30; ++i) {
        frames(1);
        ASSERT_EQ(camTransform().position(), stand) << "frame " << i;
        Vec3 toRider = normalized(cam->BikerMan->position() - stand);
        ASSERT_GT(dot(camTransform().forward(), toRider), 0.9999f) << "frame " << i;
        ASSERT_GT(camTransform().up().y, 0.0f);  // world up: no roll
        EXPECT_NEAR(camera->fieldOfView, BikeCamera::fieldOfViewFor(bike->speed), 1e-4f);
    }
    // Crash over: the fixed view chosen before resumes, wherever the bike has taken it.
    bike->crash = false;
    frames(1);
    EXPECT_EQ(cam->Switch, 1);
    const Transform& view = *(*cam->cameraSwitchView)[0];
    EXPECT_NE(camTransform().position(), stand);
    EXPECT_NEAR(distance(camTransform().position(), view.position()), 0.0f, 1e-3f);
}

using BikeCameraShake = BikeCameraFixture;

TEST_F(BikeCameraShake, AHardJoltOfTheBodyShakesTheViewBrieflyAndRidingDoesNot) {
    // Full throttle away from a standstill and up through the gears: no shake.
    input().setAxis("Vertical", 1);
    for (int i = 0; i < 180; ++i) {
        frames(1);
        ASSERT_EQ(cam->shakeOffset(), Vec3::zero()) << "frame " << i << ", speed " << bike->speed;
    }
    input().setAxis("Vertical", 0);
    struct Jolt {
        Vec3 change;  // m/s, within one frame
        bool shakes;
    };
    // A bump stays below the threshold; a hard landing (falling fast, stopped by the ground) does not.
    for (Jolt j : {Jolt{{0, -1.5f, 0}, false}, Jolt{{0, -9.0f, 0}, true}}) {
        body().setVelocity(body().velocity() + j.change);
        float largest = 0;
        for (int i = 0; i < 3; ++i) {
            frames(1);
            largest = std::max(largest, length(cam->shakeOffset()));
        }
        EXPECT_EQ(largest > 0.0f, j.shakes) << j.change.y;
        EXPECT_LE(largest, 0.12f + 1e-4f) << "a touch, not a quake";
        // Quickly damped: still within a second.
        seconds(1);
        EXPECT_EQ(cam->shakeOffset(), Vec3::zero()) << j.change.y;
    }
    // Position only: the chase view's pitch stays fixed and no roll comes in.
    body().setVelocity(body().velocity() + Vec3{0, -9.0f, 0});
    frames(2);
    ASSERT_GT(length(cam->shakeOffset()), 0.0f);
    EXPECT_NEAR(camTransform().eulerAngles().x, cam->Angle, 1e-3f);
    EXPECT_NEAR(camTransform().right().y, 0.0f, 1e-4f);
}

TEST_F(BikeCameraShake, ACrashMidShakeHoldsTheViewStillWhereItStood) {
    seconds(1);
    if (auto* rider = bike->gameObject().getComponent<BikeAnimation>()) rider->setEnabled(false);
    body().setVelocity({0, -9.0f, 0});
    frames(2);
    const Vec3 offset = cam->shakeOffset();
    ASSERT_GT(length(offset), 0.0f);
    const Vec3 unshaken = camTransform().position() - offset;
    bike->crash = true;
    body().setVelocity({0, 4, 6});  // thrown: another hard jolt, now while crashed
    frames(1);
    const Vec3 stand = camTransform().position();
    EXPECT_NEAR(distance(stand, unshaken), 0.0f, 1e-4f);
    for (int i = 0; i < 30; ++i) {
        frames(1);
        ASSERT_EQ(camTransform().position(), stand) << "frame " << i;
        ASSERT_EQ(cam->shakeOffset(), Vec3::zero()) << "frame " << i;
    }
}

struct FovCase {
    float speed;
    float fov;
};

class BikeCameraFov : public ::testing::TestWithParam<FovCase> {};

TEST_P(BikeCameraFov, WidensWithSpeedBetween60And90) {
    EXPECT_FLOAT_EQ(BikeCamera::fieldOfViewFor(GetParam().speed), GetParam().fov);
}

INSTANTIATE_TEST_SUITE_P(Speeds, BikeCameraFov,
                         ::testing::Values(FovCase{0, 60}, FovCase{50, 65}, FovCase{150, 75}, FovCase{300, 90},
                                           FovCase{450, 90}));

using BikeCameraRide = BikeCameraFixture;

TEST_F(BikeCameraRide, FieldOfViewAndSpeedReadOutFollowARealRide) {
    bike->controlMode = static_cast<int>(ControlMode::touch);
    frames(1);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);
    cam->BikeAccelForward(1);
    float widest = 60;
    for (int i = 0; i < 8 * 60; ++i) {
        frames(1);
        ASSERT_FLOAT_EQ(camera->fieldOfView, BikeCamera::fieldOfViewFor(bike->speed));
        ASSERT_EQ(cam->BikeUI.speedText->text, std::to_string(static_cast<int>(speedIn(SpeedUnit::kmh, bike->speed))));
        widest = std::max(widest, camera->fieldOfView);
    }
    EXPECT_GT(widest, 65.0f);
    // The chase view keeps up with the moving bike.
    EXPECT_NEAR(distance(camTransform().position(), pivot()), 5.0f, 1e-3f);
}

using BikeCameraKeys = BikeCameraFixture;

TEST_F(BikeCameraKeys, RReloadsTheRunningSceneByItsBuildIndex) {
    frames(1);
    int index = scene().buildIndex();
    auto starts = [&] {
        int n = 0;
        for (const auto& line : engine->log().history()) n += line.text == "scene TestBikeFlat";
        return n;
    };
    int startsBefore = starts();
    input().setKey("R", true);
    frames(1);
    input().setKey("R", false);
    ASSERT_NE(engine->scene(), nullptr);
    EXPECT_EQ(starts(), startsBefore + 1);
    EXPECT_EQ(engine->scene()->buildIndex(), index);
    EXPECT_EQ(engine->scene()->name(), "TestBikeFlat");
    EXPECT_EQ(engine->scene()->find("PlayerCam"), nullptr);  // the camera made at run time went with it
}

TEST_F(BikeCameraKeys, HeldKeysActOnlyOnTheFrameTheyGoDown) {
    frames(1);
    auto& lights = bike->gameObject().addComponent<PoliceLights>();
    input().setKey("E", true);
    input().setKey("G", true);
    frames(30);
    EXPECT_EQ(cam->PLValue, 1);
    EXPECT_TRUE(lights.activeLight);
    EXPECT_GT(cam->restTime, 1.0f);
    EXPECT_LT(cam->restTime, 2.0f);
    input().setKey("E", false);
    input().setKey("G", false);
    tap("E");
    EXPECT_EQ(cam->PLValue, 0);
    EXPECT_FALSE(lights.activeLight);
}

}  // namespace
}  // namespace tw::test
