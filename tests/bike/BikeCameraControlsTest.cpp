// The ride controls: every BikeCamera operation an on-screen button calls,
// the reset and police-light toggles, the keyboard and pad feeding the same
// operations, and the gameplay scene's buttons bound to them.

#include "BikeCameraFixture.h"

#include <functional>
#include <string>

#include "bike/ParticleSystem.h"
#include "bike/PoliceLights.h"
#include "bike/RideKeys.h"
#include "level/HudCameraScript.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"

namespace tw::test {
namespace {

using Read = std::function<float(const BikeControl&)>;

// The five readers return every control as a float, with true as 1 and false as 0, so that one
// table and one comparison can cover both the analog controls and the switches.
const Read kAccelFwd = [](const BikeControl& b) { return b.accelFwd; };
const Read kAccelBack = [](const BikeControl& b) { return b.accelBack; };
const Read kSteerAmount = [](const BikeControl& b) { return b.steerAmount; };
const Read kBrake = [](const BikeControl& b) { return b.brake ? 1.0f : 0.0f; };
const Read kShift = [](const BikeControl& b) { return b.shift ? 1.0f : 0.0f; };

// The operation is named and its arguments are given as text, so "0.5" has to arrive in the bike
// as 0.5 and "true" as a set flag.
struct OpCase {
    const char* name;
    const char* op;
    const char* press;
    const char* release;
    Read field;
    float pressed;
};

class BikeCameraOps : public BikeCameraFixture, public ::testing::WithParamInterface<OpCase> {};

TEST_P(BikeCameraOps, ButtonArgumentsLandInTheBikeAndStayUntilReleased) {
    const OpCase& c = GetParam();
    // Touch mode leaves these controls to the button operations, so a value that survives the ten
    // frames below was held and not written again.
    bike->controlMode = static_cast<int>(ControlMode::touch);
    frames(1);
    callOp(c.op, c.press);
    EXPECT_FLOAT_EQ(c.field(*bike), c.pressed);
    frames(10);  // held: nothing else writes the control
    EXPECT_FLOAT_EQ(c.field(*bike), c.pressed);
    callOp(c.op, c.release);
    EXPECT_FLOAT_EQ(c.field(*bike), 0.0f);
}

// The brake uses a field of its own with a negative value: full braking is -1 in accelBack, while
// accelFwd is left to the throttle.
INSTANTIATE_TEST_SUITE_P(
    Controls, BikeCameraOps,
    ::testing::Values(OpCase{"Throttle", "BikeAccelForward", "1", "0", kAccelFwd, 1},
                      OpCase{"HalfThrottle", "BikeAccelForward", "0.5", "0", kAccelFwd, 0.5f},
                      OpCase{"Brake", "BikeAccelBack", "-1", "0", kAccelBack, -1},
                      OpCase{"SteerLeft", "BikeSteer", "-1", "0", kSteerAmount, -1},
                      OpCase{"SteerRight", "BikeSteer", "1", "0", kSteerAmount, 1},
                      OpCase{"HandBrake", "BikeHandBrake", "true", "false", kBrake, 1},
                      OpCase{"Boost", "BikeShift", "true", "false", kShift, 1}),
    [](const auto& param) { return std::string(param.param.name); });

class BikeCameraParticles : public BikeCameraFixture {
protected:
    void SetUp() override {
        BikeCameraFixture::SetUp();
        ASSERT_NE(bike->bikeParticles.BikeParticle, nullptr);
        ASSERT_NE(bike->bikeParticles.PlayerParticle, nullptr);
        // A system nested under the bike's own shows whether starting and stopping reach the
        // children as well.
        GameObject& child = scene().createObject("Sparks", &bike->bikeParticles.BikeParticle->transform());
        childSystem = &child.addComponent<ParticleSystem>();
        // Without a rate above zero there might be no live particles to compare once the brake
        // stops the emission.
        bike->bikeParticles.BikeParticle->emissionRate = 30;
        frames(1);
    }
    std::vector<ParticleSystem*> all() const {
        return {bike->bikeParticles.BikeParticle, bike->bikeParticles.PlayerParticle, childSystem};
    }
    ParticleSystem* childSystem = nullptr;
};

TEST_F(BikeCameraParticles, ThrottleStartsThemAndTheBrakeStopsThemChildrenIncluded) {
    cam->BikeAccelForward(1);
    for (ParticleSystem* p : all()) EXPECT_TRUE(p->isEmitting()) << p->gameObject().name;
    frames(30);
    int live = bike->bikeParticles.BikeParticle->particleCount();
    EXPECT_GT(live, 0);
    // No frame runs between the two particle counts, so nothing can expire in between, and they
    // can only differ if the brake itself removes particles.
    cam->BikeAccelBack(-1);
    for (ParticleSystem* p : all()) EXPECT_FALSE(p->isEmitting()) << p->gameObject().name;
    // Stopping lets the live particles run out rather than wiping them.
    EXPECT_EQ(bike->bikeParticles.BikeParticle->particleCount(), live);
}

using BikeCameraReset = BikeCameraFixture;

TEST_F(BikeCameraReset, LiftsAndSetsTheBikeUprightAlongTheViewOncePerTwoSeconds) {
    frames(1);
    cam->CameraSwitch();
    cam->CameraSwitch();  // the side view looks along yaw 270
    seconds(2);
    float viewYaw = camTransform().eulerAngles().y;
    // Bike and view have to point clearly different ways, otherwise a reset that kept the bike's
    // own heading would pass the rotation check below.
    ASSERT_GT(std::fabs(deltaAngle(viewYaw, bike->transform().eulerAngles().y)), 45.0f);

    cam->RestBike();
    EXPECT_FLOAT_EQ(cam->restTime, 2.0f);
    step();
    // 500000 N on 1000 kg is 500 m/s² and gives 10 m/s in 0.02 s. Gravity takes off about 0.2, and
    // the bounds of 8 and 11 leave room for that and other small losses.
    EXPECT_GT(body().velocity().y, 8.0f);  // 500 kN on 1000 kg for one 0.02 s step
    EXPECT_LT(body().velocity().y, 11.0f);
    EXPECT_LT(angleBetween(bike->transform().rotation(), fromEuler(0, viewYaw, 0)), 2.0f);

    // Too soon: nothing happens, the cool-down keeps running.
    float vy = body().velocity().y;
    float left = cam->restTime;
    cam->RestBike();
    EXPECT_FLOAT_EQ(cam->restTime, left);
    // Without a second push gravity alone acts, so the upward speed has to drop in this step.
    step();
    EXPECT_LT(body().velocity().y, vy);

    // Enough to use up what is left of the cool-down, which must end at exactly 0 and not run
    // below it.
    seconds(2);
    EXPECT_FLOAT_EQ(cam->restTime, 0.0f);
    // The key goes through the same cool-down as the direct call. A value just under 2 shows a
    // fresh reset, with some room for the countdown having started.
    tap("G");
    EXPECT_GT(cam->restTime, 1.9f);
}

// Three seconds at time scale 0 must leave the full 2 s in place. One second at normal speed then
// takes off 1, with a tolerance of 0.02 for the length of a frame.
TEST_F(BikeCameraReset, CoolDownRunsOnGameTimeAndFreezesWithIt) {
    frames(1);
    cam->RestBike();
    engine->time().timeScale = 0.0f;
    seconds(3);
    EXPECT_FLOAT_EQ(cam->restTime, 2.0f);
    engine->time().timeScale = 1.0f;
    seconds(1);
    EXPECT_NEAR(cam->restTime, 1.0f, 0.02f);
}

// With no PoliceLights on the bike, neither the direct call nor the key may flip PLValue. If it
// flipped, the first press after lights were fitted would start from the wrong state.
TEST_F(BikeCameraReset, PoliceToggleIsANoOpOnABikeWithoutLights) {
    frames(1);
    cam->PoliceLightSwitch();
    tap("E");
    EXPECT_EQ(cam->PLValue, 0);
}

// PLValue starts at 0 and the lights start switched on, so the first press changes the value to 1
// but nothing that can be seen. The second press is the one that turns them off.
TEST_F(BikeCameraReset, PoliceToggleLeavesTheLightsOnFirstThenSwitchesThem) {
    frames(1);
    // Added after the camera has run a frame, and no frame follows before the first press, so the
    // toggle has to find the lights at the moment it is called.
    auto& lights = bike->gameObject().addComponent<PoliceLights>();
    const std::pair<int, bool> expected[] = {{1, true}, {0, false}, {1, true}, {0, false}};
    for (auto [value, on] : expected) {
        cam->PoliceLightSwitch();
        EXPECT_EQ(cam->PLValue, value);
        EXPECT_EQ(lights.activeLight, on);
    }
}

// hold is called with true to press and with false to let go, so each case also says how its own
// input returns to rest.
struct KeyCase {
    const char* name;
    std::function<void(Input&, bool)> hold;
    Read field;
    float held;
};

// Throttle and brake share this axis and its sign chooses between them. Letting go writes 0
// whatever v was.
void verticalAxis(Input& in, bool on, float v) { in.setAxis("Vertical", on ? v : 0.0f); }

class RideKeysFixture : public BikeCameraFixture {
protected:
    void SetUp() override {
        BikeCameraFixture::SetUp();
        // RideKeys passes input on for a touch bike only. In the simple mode the bike reads the
        // keys itself, as the last test with this fixture shows.
        bike->controlMode = static_cast<int>(ControlMode::touch);
        cam->gameObject().addComponent<RideKeys>();
        frames(1);
    }
};

class RideKeysMapping : public RideKeysFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(RideKeysMapping, KeysAndPadCallTheButtonOperations) {
    const KeyCase& c = GetParam();
    c.hold(input(), true);
    frames(1);
    EXPECT_FLOAT_EQ(c.field(*bike), c.held);
    c.hold(input(), false);
    frames(1);
    EXPECT_FLOAT_EQ(c.field(*bike), 0.0f);
}

// Partial values have to come through unrounded: half an axis gives 0.5 throttle and a stick at
// 0.6 gives 0.6 steering. Three different inputs all lead to the same boost flag.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RideKeysMapping,
    ::testing::Values(
        KeyCase{"UpArrowThrottle", [](Input& in, bool on) { verticalAxis(in, on, 1); }, kAccelFwd, 1},
        KeyCase{"RightTriggerHalfway", [](Input& in, bool on) { verticalAxis(in, on, 0.5f); }, kAccelFwd, 0.5f},
        KeyCase{"DownArrowBrake", [](Input& in, bool on) { verticalAxis(in, on, -1); }, kAccelBack, -1},
        KeyCase{"LeftSteer", [](Input& in, bool on) { in.setAxis("Horizontal", on ? -1.0f : 0.0f); }, kSteerAmount, -1},
        KeyCase{"StickRight", [](Input& in, bool on) { in.setAxis("Horizontal", on ? 0.6f : 0.0f); }, kSteerAmount, 0.6f},
        KeyCase{"SpaceHandBrake", [](Input& in, bool on) { in.setButton("Jump", on); }, kBrake, 1},
        KeyCase{"LeftShiftBoost", [](Input& in, bool on) { in.setKey("LeftShift", on); }, kShift, 1},
        KeyCase{"RightShiftBoost", [](Input& in, bool on) { in.setKey("RightShift", on); }, kShift, 1},
        KeyCase{"PadBoost", [](Input& in, bool on) { in.setButton("Boost", on); }, kShift, 1}),
    [](const auto& param) { return std::string(param.param.name); });

using RideKeysWithFingers = RideKeysFixture;

// RideKeys runs through these 20 frames with every input at rest. If it wrote its zeros each
// frame, it would wipe out the throttle and steering set by the finger, so resting input must not
// be passed on.
TEST_F(RideKeysWithFingers, KeysAtRestNeverOverrideAHeldButton) {
    cam->BikeAccelForward(1);  // a finger on the throttle
    cam->BikeSteer(-1);
    frames(20);
    EXPECT_FLOAT_EQ(bike->accelFwd, 1.0f);
    EXPECT_FLOAT_EQ(bike->steerAmount, -1.0f);
    EXPECT_GT(bike->speed, 1.0f);  // and the drive step rides on it
}

// The axis shows up in accel, which the bike fills itself, while accelFwd stays 0. A value in both
// would mean that the same key was applied twice.
TEST_F(RideKeysWithFingers, KeyboardModeBikesReadTheKeysThemselves) {
    bike->controlMode = static_cast<int>(ControlMode::simple);
    input().setAxis("Vertical", 1);
    frames(5);
    EXPECT_FLOAT_EQ(bike->accelFwd, 0.0f);
    EXPECT_FLOAT_EQ(bike->accel, 1.0f);
}

// The gameplay scene's on-screen controls, pressed like fingers, on a real bike.
class GameplayRideButtons : public ::testing::Test {
protected:
    void SetUp() override {
        // Both choices are stored before the scene loads, because the scene reads them as it
        // starts. Vehicle 1 is what makes Bikes/Bike1 the active bike.
        engine->store().setInt("Vehicle", 1);
        engine->store().setInt("Level", 1);
        ASSERT_TRUE(engine->scenes().loadNow("Gameplay"));
        runFrames(*engine, 1);
        GameObject* camObject = engine->scene()->find("HudCamera/PlayerCam");
        ASSERT_NE(camObject, nullptr);
        cam = camObject->getComponent<BikeCamera>();
        ASSERT_NE(cam, nullptr);
        // Objective dismissed and intro over: the ride controls are on screen.
        HudCameraScript::instance->ObjectiveOk();
        HudCameraScript::instance->ActiveCam();
        runFrames(*engine, 1);
        GameObject* chosen = engine->scene()->find("Bikes/Bike1");
        ASSERT_NE(chosen, nullptr);
        bike = chosen->getComponent<BikeControl>();
        ASSERT_NE(bike, nullptr);
        ASSERT_EQ(bike->controlMode, static_cast<int>(ControlMode::touch));
        ASSERT_EQ(cam->bikeScript, bike);
    }
    // Throws instead of asserting, because the fatal GoogleTest assertions work only in functions
    // that return void. GoogleTest reports the exception, with the path in it, as a failure of the
    // test.
    Button& button(const std::string& path) const {
        GameObject* object = engine->scene()->find(path);
        if (!object || !object->getComponent<Button>()) throw std::runtime_error("no button " + path);
        return *object->getComponent<Button>();
    }

    // The engine owns the scene, and cam and bike only point into it, so they are valid only while
    // that scene stays loaded.
    std::unique_ptr<Engine> engine = makeEngine();
    BikeCamera* cam = nullptr;
    BikeControl* bike = nullptr;
};

struct ButtonCase {
    const char* path;
    Read field;
    float pressed;
};

// No frame runs between press, check and release, so each button has to change the bike directly
// from its event. Both steering buttons share steerAmount, which is why each must be back at 0
// before the next is pressed.
TEST_F(GameplayRideButtons, EachButtonDrivesItsControlWhileHeld) {
    const ButtonCase cases[] = {
        {"Canvas/Controls/Throttle", kAccelFwd, 1},   {"Canvas/Controls/Brake", kAccelBack, -1},
        {"Canvas/Controls/SteerLeft", kSteerAmount, -1}, {"Canvas/Controls/SteerRight", kSteerAmount, 1},
        {"Canvas/Controls/HandBrake", kBrake, 1},      {"Canvas/Controls/Boost", kShift, 1},
    };
    for (const ButtonCase& c : cases) {
        button(c.path).press();
        EXPECT_FLOAT_EQ(c.field(*bike), c.pressed) << c.path;
        button(c.path).release();
        EXPECT_FLOAT_EQ(c.field(*bike), 0.0f) << c.path;
    }
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(errors(*engine).empty()) << errors(*engine).front();
}

TEST_F(GameplayRideButtons, ThumbsHoldSteeringAndThrottleTogether) {
    button("Canvas/Controls/SteerRight").press();
    button("Canvas/Controls/Throttle").press();
    button("Canvas/Controls/Boost").press();
    EXPECT_FLOAT_EQ(bike->steerAmount, 1.0f);
    EXPECT_FLOAT_EQ(bike->accelFwd, 1.0f);
    EXPECT_TRUE(bike->shift);
    // Letting go of one button may clear only its own control, so the throttle has to stay at 1.
    button("Canvas/Controls/SteerRight").release();
    EXPECT_FLOAT_EQ(bike->steerAmount, 0.0f);
    EXPECT_FLOAT_EQ(bike->accelFwd, 1.0f);
}

TEST_F(GameplayRideButtons, CameraButtonClicksAndChangesTheView) {
    ASSERT_EQ(cam->viewCount(), 3);
    // Three listed views plus view 0 make four positions, so the fourth click returns to 0.
    for (int expected : {1, 2, 3, 0}) {
        button("Canvas/Controls/Camera").click();
        EXPECT_EQ(cam->Switch, expected);
    }
    EXPECT_TRUE(errors(*engine).empty()) << errors(*engine).front();
}

TEST_F(GameplayRideButtons, PadCameraAndResetDoWhatTheirOnScreenButtonsDo) {
    // The frame after the release matters as much as the one with the press: without it a second
    // tap of the same button could look like one long hold.
    auto tapPad = [&](const char* name) {
        engine->input().setButton(name, true);
        runFrames(*engine, 1);
        engine->input().setButton(name, false);
        runFrames(*engine, 1);
    };
    auto* clicks = HudCameraScript::instance->gameObject().getComponent<AudioSource>();
    // Compared as a difference, since dismissing the objective in the setup may already have
    // played a click.
    const int before = clicks->oneShotCount;
    tapPad("Camera");
    EXPECT_EQ(cam->Switch, 1);
    EXPECT_EQ(clicks->oneShotCount, before + 1);

    // The bike is dropped in above the road, so its height is a usable reference only once it has
    // stopped falling.
    runSeconds(*engine, 1.0f);  // settled on the road
    const float y = bike->transform().position().y;
    tapPad("Reset");
    // ResetCar lifts the bike 2 units; one more frame of falling is all it has had since.
    EXPECT_GT(bike->transform().position().y, y + 1.5f);

    // With the ride's controls put away (paused), the pad does not reach them either.
    HudCameraScript::instance->PauseButton();
    tapPad("Camera");
    EXPECT_EQ(cam->Switch, 1);
    EXPECT_TRUE(errors(*engine).empty()) << errors(*engine).front();
}

TEST_F(GameplayRideButtons, DashboardIsWiredToTheHud) {
    EXPECT_NE(cam->BikeUI.speedText, nullptr);
    EXPECT_NE(cam->BikeUI.GearText, nullptr);
    EXPECT_NE(cam->BikeUI.tachometerNeedle, nullptr);
    EXPECT_NE(cam->BikeUI.barShiftGUI, nullptr);
    // The bar scale is the charge divided by 100, so 40 would give 0.4. The check below reads
    // powerShift again instead of using 40, because the frame in between may change it.
    bike->powerShift = 40;
    runFrames(*engine, 1);
    ASSERT_EQ(bike->currentGear, 0);
    EXPECT_EQ(cam->BikeUI.GearText->text, bike->speed > 1.0f ? "R" : "N");  // dropped in, falling
    // The cast drops the fraction, so 57.9 km/h has to show as 57 and not as 58.
    EXPECT_EQ(cam->BikeUI.speedText->text, std::to_string(static_cast<int>(speedIn(SpeedUnit::kmh, bike->speed))));
    EXPECT_NEAR(cam->BikeUI.barShiftGUI->transform().localScale().x, bike->powerShift / 100.0f, 1e-6f);
}

class GameplayChosenBike : public ::testing::TestWithParam<int> {};

TEST_P(GameplayChosenBike, CameraFollowsTheBikeTheShowroomChose) {
    auto engine = makeEngine();
    engine->store().setInt("Vehicle", GetParam());
    engine->store().setInt("Level", 1);
    ASSERT_TRUE(engine->scenes().loadNow("Gameplay"));
    runFrames(*engine, 1);
    auto* cam = engine->scene()->find("HudCamera/PlayerCam")->getComponent<BikeCamera>();
    GameObject* chosen = engine->scene()->find("Bikes/Bike" + std::to_string(GetParam()));
    ASSERT_NE(chosen, nullptr);
    // Target, rider and view list must all come from the same bike. A mix would follow one bike
    // while using the rider or the views of another.
    ASSERT_EQ(cam->target, &chosen->transform());
    auto* bike = chosen->getComponent<BikeControl>();
    ASSERT_NE(bike, nullptr);
    EXPECT_EQ(cam->BikerMan, bike->bikeSetting.bikerMan);
    EXPECT_EQ(cam->cameraSwitchView, &bike->bikeSetting.cameraSwitchView);
    HudCameraScript::instance->ObjectiveOk();
    HudCameraScript::instance->ActiveCam();
    runSeconds(*engine, 2);
    Vec3 pivot = chosen->transform().position() + Vec3{0, cam->height, 0};
    // Only an upper limit: the camera may be closer to the pivot than its set distance but not
    // farther away, even after two seconds of running.
    EXPECT_LE(distance(cam->transform().position(), pivot), cam->distance + 1e-3f);
    EXPECT_TRUE(errors(*engine).empty()) << errors(*engine).front();
}

INSTANTIATE_TEST_SUITE_P(Vehicles, GameplayChosenBike, ::testing::Values(1, 4, 8));

}  // namespace
}  // namespace tw::test
