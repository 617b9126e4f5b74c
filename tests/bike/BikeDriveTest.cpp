// The drive step and the frame step on a real bike over real physics:
// gearboxes, brakes, grip, boost and wheelie, airborne handling, the upright
// hold, the crash state and the trigger zones.

#include "BikeFixture.h"

#include <algorithm>
#include <cmath>

#include "bike/BikeAnimation.h"
#include "bike/Skidmarks.h"
#include "level/HudCameraScript.h"
#include "platform/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/SphereCollider.h"
#include "progress/Progress.h"

namespace tw::test {
namespace {

// Works the bike through its inputs, or writes its state directly, lets physics steps or frames
// run, and then checks what the bike leaves in its fields, wheel colliders and rigid body. An
// input has no effect until a step or frame has run, and a value written by hand holds only until
// the next step works on it, so several tests set a value, run a single step and read the result.
// Ground contact found in one step changes the handling in the next, which is why some checks wait
// for two. Gear 0 is reverse, and neutral is a separate flag beside the gear number.
class BikeDrive : public BikeFixture {
protected:
    /// Full throttle until the automatic gearbox reaches `gear`.
    void rideUpToGear(int gear) {
        // The throttle stays open when this returns. A failed ASSERT ends only this helper, not
        // the test that called it.
        throttle(1);
        ASSERT_TRUE(runUntil([&] { return bike->currentGear >= gear; }, 20)) << "gear " << bike->currentGear;
    }
};

TEST_F(BikeDrive, FirstForwardThrottleShiftsOutOfReverse) {
    EXPECT_EQ(bike->currentGear, 0);
    throttle(1);
    step();
    EXPECT_EQ(bike->currentGear, 1);
    EXPECT_FALSE(bike->Backward);
}

TEST_F(BikeDrive, AutomaticGearboxClimbsAndTopsOutBelowTheSpeedLimit) {
    throttle(1);
    float topSpeed = 0;
    int topGear = 0;
    for (int i = 0; i < 40 * 60; ++i) {
        frames(1);
        topSpeed = std::max(topSpeed, bike->speed);
        topGear = std::max(topGear, bike->currentGear);
        // Checked every frame because an engine speed above 5500 is dropped back to 5200 within
        // the step, so no frame may show the overshoot.
        ASSERT_LE(bike->motorRPM, 5500.0f);
    }
    // Index 0 of the gears is reverse, so the top gear is the size less one.
    EXPECT_EQ(topGear, static_cast<int>(bike->bikeSetting.gears.size()) - 1);
    EXPECT_GT(topSpeed, 100.0f);
    EXPECT_LT(topSpeed, bike->bikeSetting.LimitForwardSpeed);
    // Topped out: the last seconds add next to nothing.
    float before = bike->speed;
    seconds(3);
    EXPECT_NEAR(bike->speed, before, 0.05f * before);
}

TEST_F(BikeDrive, ReverseLatchTurnsTheBackwardControlIntoReverseDrive) {
    throttle(-1);
    seconds(3);
    EXPECT_EQ(bike->currentGear, 0);
    EXPECT_TRUE(bike->Backward);
    EXPECT_FLOAT_EQ(bike->accel, 1.0f);  // the latch flipped the backward control
    // Speed carries no sign: it reads 5 or more below while the bike rolls backward, so the
    // direction has to come from the forward velocity.
    EXPECT_LT(forwardVelocity(), -1.0f);
    EXPECT_LT(bike->speed, bike->bikeSetting.LimitBackwardSpeed + 5.0f);

    // Forward throttle while rolling backward fast changes nothing until the bike has slowed.
    ASSERT_GE(bike->speed, 5.0f);
    throttle(1);
    // At speed 5 or more the forward throttle leaves the bike in reverse; first gear comes only
    // once the speed is under 5, which the last check confirms.
    step();
    EXPECT_EQ(bike->currentGear, 0);
    ASSERT_TRUE(runUntil([&] { return bike->currentGear == 1; }, 10));
    EXPECT_LT(bike->speed, 5.0f);
}

TEST_F(BikeDrive, NegativeThrottleInFirstBrakesBothWheelsAndOnlyShiftsWhenStopped) {
    throttle(1);
    ASSERT_TRUE(runUntil([&] { return bike->speed > 3.0f; }, 5));
    ASSERT_EQ(bike->currentGear, 1);
    throttle(-1);
    step();
    EXPECT_EQ(bike->currentGear, 1);
    EXPECT_FLOAT_EQ(front().brakeTorque, bike->bikeSetting.brakePower);
    EXPECT_FLOAT_EQ(rear().brakeTorque, bike->bikeSetting.brakePower);
    // Braking to a stop, the engine never pushes against the held wheel.
    float pushed = 0;
    // The condition also samples the rear motor torque each time it is tested. Because the maximum
    // starts at 0, it records only torque that pushes forward.
    ASSERT_TRUE(runUntil([&] {
        pushed = std::max(pushed, rear().motorTorque);
        return bike->currentGear == 0;
    }, 10));
    EXPECT_FLOAT_EQ(pushed, 0.0f);
    EXPECT_LT(bike->speed, 1.0f);
}

TEST_F(BikeDrive, ReleasedThrottleBrakesBothWheels) {
    throttle(1);
    seconds(4);
    float riding = bike->speed;
    ASSERT_GT(riding, 20.0f);
    throttle(0);
    step();
    // Closing the throttle is not free rolling: both wheels get a fixed torque of 3000 and the
    // motor torque drops to zero.
    EXPECT_FLOAT_EQ(front().brakeTorque, 3000.0f);
    EXPECT_FLOAT_EQ(rear().brakeTorque, 3000.0f);
    EXPECT_FLOAT_EQ(rear().motorTorque, 0.0f);
    seconds(2);
    EXPECT_LT(bike->speed, riding * 0.8f);
}

TEST_F(BikeDrive, ManualGearboxWalksThroughNeutral) {
    bike->bikeSetting.automaticGear = false;
    // Neutral keeps gear 0 and sets this flag, so gear 0 means reverse with the flag off and
    // neutral with it on. The cases below therefore check both values.
    bike->NeutralGear = true;
    AudioSource& clunk = *bike->bikeSounds.switchGear;
    struct Case {
        bool up;
        int gear;
        bool neutral;
        bool accepted;
    };
    // Each case starts from the gear the case before it left, so the order matters and a new row
    // must fit its neighbours.
    const Case cases[] = {
        {false, 0, false, true},  // neutral -> reverse
        {false, 0, false, false}, // no gear below reverse
        {true, 0, true, true},    // reverse -> neutral
        {true, 1, false, true},   {true, 2, false, true}, {true, 3, false, true}, {true, 4, false, true},
        {true, 5, false, true},
        {true, 5, false, false},  // no gear above the top
        {false, 4, false, true},  {false, 3, false, true}, {false, 2, false, true}, {false, 1, false, true},
        {false, 0, true, true},   // first -> neutral
    };
    for (const Case& c : cases) {
        // An upward change blocks the next one for a second, so 1.1 seconds lets every case start
        // with the gearbox ready; a refusal then means the end of the range.
        seconds(1.1f);
        int sounds = clunk.playCount;
        c.up ? bike->ShiftUp() : bike->ShiftDown();
        EXPECT_EQ(bike->currentGear, c.gear);
        EXPECT_EQ(bike->NeutralGear, c.neutral);
        EXPECT_EQ(clunk.playCount - sounds, c.accepted ? 1 : 0);
    }
}

TEST_F(BikeDrive, GearChangesAreBlockedForASecondAfterUpAndATenthAfterDown) {
    bike->bikeSetting.automaticGear = false;
    bike->NeutralGear = true;
    bike->ShiftUp();
    EXPECT_EQ(bike->currentGear, 1);
    // Refused, as it comes at once after the first change. So is the downward one at 0.9 seconds,
    // while the one at 1.1 seconds is taken and leads to neutral.
    bike->ShiftUp();
    EXPECT_EQ(bike->currentGear, 1);
    seconds(0.9f);
    bike->ShiftDown();
    EXPECT_TRUE(bike->currentGear == 1 && !bike->NeutralGear);
    seconds(0.2f);
    bike->ShiftDown();
    EXPECT_TRUE(bike->NeutralGear);
    bike->ShiftDown();
    EXPECT_TRUE(bike->NeutralGear);
    seconds(0.15f);
    // 0.15 seconds is past the shorter block after a downward change, so this one goes from
    // neutral to reverse, which clears the flag.
    bike->ShiftDown();
    EXPECT_FALSE(bike->NeutralGear);
}

TEST_F(BikeDrive, NeutralRevsTheEngineButDrivesNothingUntilTheRiderShiftsUp) {
    bike->bikeSetting.automaticGear = false;
    bike->NeutralGear = true;
    throttle(1);
    seconds(2);
    EXPECT_GT(bike->motorRPM, bike->bikeSetting.idleRPM);
    EXPECT_FLOAT_EQ(rear().motorTorque, 0.0f);
    EXPECT_LT(bike->speed, 0.5f);
    // The key stands for an upward shift. It needs no wait, since no earlier gear change in this
    // test has started a block.
    press("PageUp");
    EXPECT_EQ(bike->currentGear, 1);
    EXPECT_FALSE(bike->NeutralGear);
    seconds(2);
    EXPECT_GT(forwardVelocity(), 2.0f);
}

TEST_F(BikeDrive, NeutralEngineSpeedFollowsTheThrottleThroughTheReverseRatioUnderTheCeiling) {
    bike->bikeSetting.automaticGear = false;
    bike->NeutralGear = true;
    throttle(1);
    struct Case {
        float before;
        float after;
    };
    // One step adds 0.05 x |2 x idleRPM x accel x gears[0]| = 700 to 0.95 of the old speed;
    // a result above 5500 falls back to 5200.
    const Case cases[] = {{0, 700}, {4000, 4500}, {5052, 5499.4f}, {5400, 5200}};
    for (const Case& c : cases) {
        // Set afresh so the cases don't build on each other; exactly one step follows, as a second
        // would turn 700 into 1365. From 4000 the step gives 3800 + 700 = 4500, and from 5400 it
        // gives 5130 + 700 = 5830, which is over the ceiling and becomes 5200.
        bike->motorRPM = c.before;
        step();
        EXPECT_NEAR(bike->motorRPM, c.after, 0.01f) << c.before;
    }
}

TEST_F(BikeDrive, BodyLeansWithSteeringScaledBySpeed) {
    struct Case {
        float speed;
        float lean;
    };
    // Full right steering leans the visible body left-down by maxTurn x maxSteerAngle at speed 100 and up.
    const Case cases[] = {{0, 0}, {50, -22.5f}, {100, -45}, {150, -45}};
    steering(1);
    for (const Case& c : cases) {
        for (int i = 0; i < 180; ++i) {
            // Put back in the same place in the air every frame, with its velocity rewritten, so
            // the bike neither falls nor drifts from the speed under test while the lean eases to
            // its final value.
            bike->transform().setPosition({0, 50, 0});
            // The case gives the speed in the bike's own unit, and dividing by kSpeedUnit turns it
            // into the metres per second the body takes.
            body().setVelocity({0, 0, c.speed / kSpeedUnit});
            frames(1);
        }
        EXPECT_NEAR(bike->MotorRotation, c.lean, 0.5f) << c.speed;
        // deltaAngle gives a signed turn from 0, so a roll reported as 315 counts as -45.
        float bodyRoll = deltaAngle(0, bike->bikeSetting.MainBody->localEulerAngles().z);
        EXPECT_NEAR(bodyRoll, c.lean, 0.6f) << c.speed;
    }
}

TEST_F(BikeDrive, HandBrakeWithThrottleSlidesTheRearWheelAndLaysASkidStrip) {
    rideUpToGear(2);
    seconds(1);
    // Read before the hand brake goes on, to show later that the hand brake changes the rear
    // wheel's brake and not the front's.
    float frontBrake = front().brakeTorque;
    handBrake(true);
    steering(1);
    int rearPasses = 0;
    for (int i = 0; i < 100; ++i) {
        step();
        ++rearPasses;
    }
    // Slip starts at 1 and closes one hundredth of its remaining distance to 3 in each step: after
    // 100 steps 0.99^100 is about 0.366, so slip is about 3 - 0.73 = 2.27. The rear stiffness is
    // divided by it, leaving the rear tyre less than half its grip.
    float expectedSlip = 3.0f - 2.0f * std::pow(0.99f, static_cast<float>(rearPasses));
    EXPECT_GT(bike->slip, 2.0f);
    EXPECT_NEAR(bike->slip, expectedSlip, 0.1f);
    EXPECT_NEAR(rear().sidewaysFriction.stiffness, bike->bikeSetting.stiffness / bike->slip, 1e-4f);
    EXPECT_NEAR(rear().forwardFriction.stiffness, bike->bikeSetting.stiffness / bike->slip, 1e-4f);
    EXPECT_FLOAT_EQ(front().sidewaysFriction.stiffness, bike->bikeSetting.stiffness);
    EXPECT_FLOAT_EQ(rear().brakeTorque, bike->bikeSetting.brakePower);
    EXPECT_FLOAT_EQ(front().brakeTorque, frontBrake);

    auto* marks = scene().find("Skidmarks")->getComponent<Skidmarks>();
    ASSERT_NE(marks, nullptr);
    EXPECT_GT(marks->numMarks, 2);
    EXPECT_GT(marks->quadCount(), 0);
    // Marks, quads and triangles are checked in turn, so a strip that is recorded but never
    // reaches the mesh fails too.
    EXPECT_FALSE(marks->mesh()->triangles.empty());
}

TEST_F(BikeDrive, SnowTakesItsShareOfBothTyresGripAndTheBikeStopsLater) {
    const HitGround& snow = bike->bikeSetting.hitGround.at(2);
    // The index is tied to the order of the table, so this stops the test if another ground takes
    // place 2.
    ASSERT_EQ(snow.tag, "snow");
    ASSERT_LT(snow.grip, 1.0f);
    // A copy taken before any driving. The front tyre is compared with this copy, the rear one
    // with the current setting divided by slip.
    const float creationStiffness = bike->bikeSetting.stiffness;

    // Full throttle on the street, then on the snow patch beside it, at the same speed each time,
    // then a hard brake: how far the bike slides before it stands.
    auto brakingDistance = [&](float x) {
        Vec3 p = bike->transform().position();
        bike->transform().setPosition({x, p.y, 60});
        throttle(1);
        // EXPECT rather than ASSERT, because ASSERT may be used only in functions returning void
        // and this lambda returns a distance.
        EXPECT_TRUE(runUntil([&] { return bike->speed > 60.0f; }, 20)) << x;
        Vec3 from = bike->transform().position();
        throttle(-1);
        EXPECT_TRUE(runUntil([&] { return bike->speed < 1.0f; }, 20)) << x;
        // Released as soon as the speed is under 1, since a backward throttle still held on a
        // stopped bike would shift it into reverse and drive it.
        throttle(0);
        return distance(bike->transform().position(), from);
    };
    const float onStreet = brakingDistance(0);
    step();
    EXPECT_FLOAT_EQ(front().sidewaysFriction.stiffness, creationStiffness);
    EXPECT_FLOAT_EQ(rear().forwardFriction.stiffness, bike->bikeSetting.stiffness / bike->slip);

    const float onSnow = brakingDistance(-60);
    step();
    EXPECT_FLOAT_EQ(front().sidewaysFriction.stiffness, creationStiffness * snow.grip);
    EXPECT_FLOAT_EQ(front().forwardFriction.stiffness, creationStiffness * snow.grip);
    EXPECT_FLOAT_EQ(rear().sidewaysFriction.stiffness, bike->bikeSetting.stiffness / bike->slip * snow.grip);
    EXPECT_GT(onSnow, onStreet * 1.15f) << "street " << onStreet << " m, snow " << onSnow << " m";
}

TEST_F(BikeDrive, RoughGroundHoldsTheBikeBackWithTheSameInputAsOnTheRoad) {
    // From a standstill on the street and on the rough ground beside it: the same full throttle
    // for five seconds, then the same five seconds rolling with the throttle shut.
    struct Ride {
        float top = 0;
        float coasted = 0;
    };
    auto ride = [&](float x) {
        // Each ride gets a fresh scene, so both start at rest, with nothing carried over from the
        // other.
        load("TestBikeFlat");
        Vec3 p = bike->transform().position();
        bike->transform().setPosition({x, p.y, 20});
        frames(2);
        throttle(1);
        seconds(5);
        Ride r;
        // This is the speed at the end of the five seconds, not the highest seen on the way.
        r.top = bike->speed;
        throttle(0);
        Vec3 from = bike->transform().position();
        seconds(5);
        r.coasted = distance(bike->transform().position(), from);
        return r;
    };
    const Ride street = ride(0);
    const Ride ground = ride(120);
    // Taken after both rides, since each one loads the scene again and a reference to an earlier
    // bike's table would not last.
    const auto& table = bike->bikeSetting.hitGround;
    auto entry = std::find_if(table.begin(), table.end(), [](const HitGround& h) { return h.tag == "ground"; });
    ASSERT_NE(entry, table.end());
    EXPECT_GT(entry->rolling, 0.0f);
    EXPECT_LT(ground.top, street.top * 0.95f) << "street " << street.top << ", ground " << ground.top;
    EXPECT_LT(ground.coasted, street.coasted * 0.9f) << "street " << street.coasted << " m, ground " << ground.coasted << " m";
}

TEST_F(BikeDrive, BoostDrainsInFiveSecondsAndFiresAgainOnceRefilledPastTwenty) {
    rideUpToGear(2);
    boostKey(true);
    ASSERT_TRUE(runUntil([&] { return bike->shifting; }, 1));
    float started = engine->time().time;
    ASSERT_TRUE(runUntil([&] { return !bike->shifmotor; }, 8));
    // The boost key stays held to the end of the test, so the reserve runs down without a break,
    // and the later restart comes from refilling rather than a new press.
    EXPECT_NEAR(engine->time().time - started, 5.0f, 0.2f);
    EXPECT_FLOAT_EQ(bike->powerShift, 0.0f);
    ASSERT_TRUE(runUntil([&] { return !bike->shifting; }, 1));
    float stopped = engine->time().time;
    ASSERT_TRUE(runUntil([&] { return bike->shifting; }, 5));
    // Two seconds to get back past 20 means the reserve refills at about 10 a second.
    EXPECT_NEAR(engine->time().time - stopped, 2.0f, 0.2f);
}

TEST_F(BikeDrive, WheelieRisesOnlyWhileTheBoostFires) {
    rideUpToGear(2);
    seconds(1);
    EXPECT_FLOAT_EQ(bike->Wheelie, 0.0f);
    boostKey(true);
    float highest = 0;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        highest = std::max(highest, bike->Wheelie);
        if (!bike->shifting) {
            EXPECT_LE(bike->Wheelie, highest);
        }
    }
    EXPECT_GT(highest, 1.0f);
    // The rise may run slightly over the set maximum, so two degrees of margin are allowed.
    EXPECT_LE(highest, bike->bikeSetting.maxWheelie + 2.0f);
    boostKey(false);
    // Falls back at 2 x 1.3 x speedWheelie degrees per second.
    seconds(highest / (2.6f * bike->bikeSetting.speedWheelie) + 0.1f);
    // The wait is worked out from the highest angle reached, so it covers the whole fall. An exact
    // 0 shows that the angle stops there and doesn't swing below.
    EXPECT_FLOAT_EQ(bike->Wheelie, 0.0f);
}

TEST_F(BikeDrive, AirborneBikeRaisesItsCentreOfMassLosesDampingAndFallsHard) {
    bike->transform().setPosition({0, 8, 0});
    step();
    // The first step lets the wheels find no ground, and the second applies the airborne handling.
    step();
    ASSERT_FALSE(front().isGrounded());
    ASSERT_FALSE(rear().isGrounded());
    EXPECT_EQ(body().centerOfMass, (Vec3{0, 0.2f, 0}));
    EXPECT_FLOAT_EQ(body().angularDrag, 1.0f);
    EXPECT_FALSE(bike->grounded);
    // Gravity plus the down force of both wheel passes: 2 x 10000 N on a tonne.
    float before = body().velocity().y;
    step();
    float perStep = body().velocity().y - before;
    // With a mass of 1000 this is 9.81 + 20 = 29.81 m/s², about three times plain gravity.
    float g = 9.81f + 2.0f * 10000.0f / body().mass;
    EXPECT_NEAR(perStep, -g * engine->time().fixedDeltaTime, 0.05f);

    ASSERT_TRUE(runUntil([&] { return rear().isGrounded(); }, 3));
    step();
    EXPECT_EQ(body().centerOfMass, bike->bikeSetting.shiftCentre);
    EXPECT_FLOAT_EQ(body().angularDrag, 10.0f);
}

TEST_F(BikeDrive, RampJumpFliesAndLandsUprightRiding) {
    load("TestBikeRamp");
    throttle(1);
    auto flying = [&] { return !front().isGrounded() && !rear().isGrounded(); };
    // Both wheels must be off the ground and the bike past z = 42, so a small hop earlier on the
    // run doesn't count as the jump.
    ASSERT_TRUE(runUntil([&] { return flying() && bike->transform().position().z > 42.0f; }, 8));
    step();
    EXPECT_EQ(body().centerOfMass, (Vec3{0, 0.2f, 0}));
    EXPECT_FLOAT_EQ(body().angularDrag, 1.0f);
    float peak = 0;
    while (flying()) {
        peak = std::max(peak, bike->transform().position().y);
        frames(1);
    }
    EXPECT_GT(peak, 2.5f);
    seconds(1);
    // The bike may still bounce after the first touch, so both wheels get a little more time to
    // settle.
    EXPECT_TRUE(runUntil([&] { return front().isGrounded() && rear().isGrounded(); }, 2));
    EXPECT_FLOAT_EQ(bike->flipRotate, 0.0f);
    Vec3 e = bike->transform().eulerAngles();
    EXPECT_LT(std::fabs(deltaAngle(e.x, 0)), 5.0f);
    EXPECT_LT(std::fabs(deltaAngle(e.z, 0)), 1.0f);
    EXPECT_GT(forwardVelocity(), 15.0f);
}

TEST_F(BikeDrive, FrameStepHoldsTheBikeUprightOrOnItsBack) {
    struct Case {
        float roll;
        float flip;
    };
    // Rolls between 90 and 270 are held at 180 and the rest at 0, with a case one degree either
    // side of each border.
    const Case cases[] = {{0, 0}, {45, 0}, {89, 0}, {91, 180}, {180, 180}, {269, 180}, {271, 0}, {330, 0}};
    for (const Case& c : cases) {
        // Through the body, so the turn replaces the hold the last frame asked for.
        bike->transform().setPosition({0, 20, 0});
        body().moveRotation(fromEuler(0, 0, c.roll));
        body().setVelocity(Vec3::zero());
        body().setAngularVelocity(Vec3::zero());
        // The first step only picks the side to hold; the step and frame after the check turn the
        // bike there.
        step();
        EXPECT_FLOAT_EQ(bike->flipRotate, c.flip) << c.roll;
        step();
        frames(1);
        EXPECT_NEAR(std::fabs(deltaAngle(bike->transform().eulerAngles().z, c.flip)), 0.0f, 0.5f) << c.roll;
    }
}

TEST_F(BikeDrive, CrashFreesRotationAndSwapsToTheWheelModelsColliders) {
    throttle(1);
    seconds(2);
    // Only the rider animation may hold `crash`; it would clear one it did not throw, so it steps aside.
    if (auto* rider = bike->gameObject().getComponent<BikeAnimation>()) rider->setEnabled(false);
    // From here the wheel colliders go off and the sphere colliders on the wheel models come on.
    // The loops below check that each wheel has just one of the two enabled, in both directions.
    bike->crash = true;
    step();
    frames(1);
    EXPECT_FALSE(body().freezeRotationZ);
    // Disabled wheel colliders report no ground, so the airborne centre of mass applies.
    EXPECT_EQ(body().centerOfMass, (Vec3{0, 0.2f, 0}));
    EXPECT_FLOAT_EQ(bike->accel, 0.0f);  // the rider is off: inputs rest
    EXPECT_EQ(bike->bikeSetting.MainBody->localRotation(), Quat::identity());
    EXPECT_FLOAT_EQ(bike->Wheelie, 0.0f);
    for (const WheelComponent& w : bike->wheels) {
        EXPECT_FALSE(w.collider->enabled());
        EXPECT_TRUE(w.wheel->gameObject().getComponent<SphereCollider>()->enabled());
    }

    bike->crash = false;
    // One step is enough to lock the roll again, so it is checked before the wheels have had time
    // to report ground.
    step();
    EXPECT_TRUE(body().freezeRotationZ);
    // The wheels cast again in this step; the grounded centre returns with the next one.
    step();
    EXPECT_EQ(body().centerOfMass, bike->bikeSetting.shiftCentre);
    for (const WheelComponent& w : bike->wheels) {
        EXPECT_TRUE(w.collider->enabled());
        EXPECT_FALSE(w.wheel->gameObject().getComponent<SphereCollider>()->enabled());
    }
}

TEST_F(BikeDrive, InactiveBikeIgnoresEveryInput) {
    bike->activeControl = false;
    throttle(1);
    steering(1);
    handBrake(true);
    boostKey(true);
    seconds(1);
    EXPECT_FLOAT_EQ(bike->accel, 0.0f);
    EXPECT_FLOAT_EQ(bike->steer, 0.0f);
    EXPECT_FALSE(bike->brake);
    EXPECT_FALSE(bike->shift);
    EXPECT_LT(bike->speed, 0.5f);
}

TEST_F(BikeDrive, TouchModeTakesTheOnScreenControls) {
    bike->controlMode = static_cast<int>(ControlMode::touch);
    throttle(-1);  // the keyboard is ignored in touch mode
    bike->accelFwd = 1;
    bike->steerAmount = 1;
    step();
    EXPECT_FLOAT_EQ(bike->accel, 1.0f);
    // Steering moves toward the requested 1 by 0.07 in a step and doesn't jump there.
    EXPECT_NEAR(bike->steer, 0.07f, 1e-6f);
    bike->accelFwd = 0;
    bike->accelBack = -1;
    // The step before has shifted the bike into first, so the backward control arrives as -1; in
    // reverse the latch would have turned it into 1.
    step();
    EXPECT_FLOAT_EQ(bike->accel, -1.0f);
}

TEST_F(BikeDrive, TriggerZonesRecordCheckpointsChimeAndFinishTheLevel) {
    GameObject& level = scene().createObject("Level");
    GameObject& controls = scene().createObject("Controls");
    level.setActive(false);
    auto& hud = level.addComponent<HudCameraScript>();
    hud.controlls = &controls;
    // Kept switched off so that its start does not freeze the clock; the bike reaches it through its
    // instance, which it would have set on waking.
    HudCameraScript::instance = &hud;
    // The instance is static and would outlive this test's objects. The destructor clears it on
    // every way out, including an early return from a failed ASSERT.
    struct Forget {
        ~Forget() { HudCameraScript::instance = nullptr; }
    } forget;

    auto enter = [&](const char* zone) {
        bike->transform().setPosition(scene().find(std::string("Zones/") + zone)->transform().position());
        step();
        step();
        // Leaving the zone matters: the second visit to the same checkpoint must chime again, and
        // for that the bike has to enter anew.
        bike->transform().setPosition({0, 0.85f, 0});
        step();
    };
    enter("CheckPoint1Zone");
    EXPECT_EQ(engine->store().getInt(keys::CheckPoint), 1);

    int chimes = bike->CheckAudio->playCount;
    enter("CheckPointZone");
    EXPECT_EQ(bike->CheckAudio->playCount, chimes + 1);
    enter("CheckPointZone");
    EXPECT_EQ(bike->CheckAudio->playCount, chimes + 2);

    // Makes sure the controls are still showing, so that hiding them can be put down to the finish
    // zone.
    ASSERT_TRUE(controls.activeSelf());
    enter("FinishZone");
    EXPECT_FALSE(controls.activeSelf());  // LevelComplete hides the ride controls
}

TEST_F(BikeDrive, CollisionPlaysTheCrashSound) {
    AudioSource& crash = *bike->bikeSounds.lowCrash;
    int before = crash.playCount;
    bike->transform().setPosition({0, 3, 0});
    // Upside down, the bike is held on its back by the frame step, so it lands on its body and not
    // on its wheels.
    bike->transform().setRotation(fromEuler(0, 0, 180));
    ASSERT_TRUE(runUntil([&] { return crash.playCount > before; }, 3));
}

}  // namespace
}  // namespace tw::test
