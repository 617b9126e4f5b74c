// The speed lines over the player camera: none until the followed bike is
// fast, all of them once it is very fast, none while it lies crashed, and
// the camera's field of view left to its own rule.

#include <gtest/gtest.h>

#include "BikeCameraFixture.h"
#include "bike/BikeAnimation.h"
#include "bike/SpeedCue.h"
#include "platform/SpeedLines.h"

namespace tw::test {
namespace {

struct CueCase {
    float start, full, speed, strength;
};

class SpeedCueStrength : public ::testing::TestWithParam<CueCase> {};

TEST_P(SpeedCueStrength, NoneUpToTheStartSpeedAllFromTheFullSpeed) {
    SpeedCue cue;
    cue.startSpeed = GetParam().start;
    cue.fullSpeed = GetParam().full;
    EXPECT_FLOAT_EQ(cue.strengthFor(GetParam().speed), GetParam().strength);
}

INSTANTIATE_TEST_SUITE_P(Speeds, SpeedCueStrength,
                         ::testing::Values(CueCase{95, 150, 0, 0}, CueCase{95, 150, 95, 0}, CueCase{95, 150, 122.5f, 0.5f},
                                           CueCase{95, 150, 150, 1}, CueCase{95, 150, 400, 1}, CueCase{95, 150, -30, 0},
                                           // Start and full at one speed: a switch, not a division by zero.
                                           CueCase{100, 100, 99.9f, 0}, CueCase{100, 100, 100, 1}));

class SpeedCueRide : public BikeCameraFixture {
protected:
    void SetUp() override {
        BikeCameraFixture::SetUp();
        lines = &cam->gameObject().addComponent<SpeedLines>();
        cue = &cam->gameObject().addComponent<SpeedCue>();
        // Speeds this street's bike reaches in a few seconds.
        cue->startSpeed = 20;
        cue->fullSpeed = 40;
        bike->controlMode = static_cast<int>(ControlMode::touch);
    }
    SpeedLines* lines = nullptr;
    SpeedCue* cue = nullptr;
};

TEST_F(SpeedCueRide, LinesComeAboveTheirSpeedGoInACrashAndLeaveTheFieldOfViewAlone) {
    frames(1);
    cam->BikeAccelForward(1);
    float fastSince = -1;
    for (int i = 0; i < 8 * 60; ++i) {
        frames(1);
        ASSERT_FLOAT_EQ(camera->fieldOfView, BikeCamera::fieldOfViewFor(bike->speed)) << "frame " << i;
        if (bike->speed <= cue->startSpeed && fastSince < 0) {
            ASSERT_FLOAT_EQ(lines->strength, 0.0f) << "frame " << i;
        }
        if (bike->speed >= cue->fullSpeed && fastSince < 0) fastSince = static_cast<float>(i) / 60.0f;
    }
    ASSERT_GE(fastSince, 0.0f) << "the bike never reached " << cue->fullSpeed;
    ASSERT_GE(bike->speed, cue->fullSpeed);
    EXPECT_FLOAT_EQ(lines->strength, 1.0f);

    if (auto* rider = bike->gameObject().getComponent<BikeAnimation>()) rider->setEnabled(false);
    bike->crash = true;
    frames(6);  // easing out: 0.1 s of 0.35 s
    EXPECT_GT(lines->strength, 0.0f);
    EXPECT_LT(lines->strength, 1.0f);
    seconds(0.4f);
    EXPECT_FLOAT_EQ(lines->strength, 0.0f);
}

}  // namespace
}  // namespace tw::test
