// The ride settings in the real gameplay scene: the on-screen controls'
// size and hand, and the camera view a ride starts in. Each lays itself out
// from the scene's own layout, so choices never compound, and a choice made
// mid-ride shows on the next frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bike/BikeCamera.h"
#include "level/HudCameraScript.h"
#include "platform/GameObject.h"
#include "platform/UIRect.h"
#include "progress/Settings.h"
#include "support/TestEngine.h"

namespace tw::test {
namespace {

// Rides the gameplay scene, changes settings through changeSetting and then measures the controls'
// rectangles, in canvas units, or reads the camera's view number. The layout tests measure the
// controls once before the first choice, and those rectangles are the reference for the later
// checks. A measurement is therefore only useful as a reference if it is taken after ride() and
// before choose().
constexpr float kCanvasWidth = 1280, kCanvasHeight = 720;
// The order matters: the mirror test uses indexes 3 and 4 as the left and right steering arrows,
// and the measured rectangles are matched to these names by index.
const std::vector<std::string> kControls = {"Pause", "Camera", "Reset", "SteerLeft", "SteerRight",
                                            "Throttle", "Brake", "Boost", "HandBrake"};

class RideSettings : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine = makeEngine();

    void ride() {
        engine->store().setInt("FlyBySeen1", 1);
        HudCameraScript* hud = startGameplay(*engine, 1);
        ASSERT_NE(hud, nullptr);
        hud->ActiveCam();
        runFrames(*engine, 1);
    }
    // An empty result means the value was accepted; otherwise it holds the message to print. The
    // frame afterwards lets the scene take up the choice before anything is measured.
    void choose(Setting s, const char* value) {
        auto problem = changeSetting(*engine, s, value);
        ASSERT_FALSE(problem) << *problem;
        runFrames(*engine, 1);
    }
    // Returns a copy, so a rectangle measured earlier keeps its numbers when the layout changes.
    // It uses EXPECT because gtest's ASSERT macros only work in functions that return void.
    Rect rect(const std::string& control) const {
        GameObject* o = engine->scene()->find("Canvas/Controls/" + control);
        EXPECT_NE(o, nullptr) << control;
        return o ? o->getComponent<UIRect>()->canvasRect() : Rect{};
    }
    BikeCamera& camera() const { return *engine->scene()->find("HudCamera/PlayerCam")->getComponent<BikeCamera>(); }
};

// The comparisons are strict, so rectangles that merely share an edge do not overlap: spans 0 to
// 10 and 10 to 20 count as apart.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_F(RideSettings, LeftHandedMirrorsTheControlsAndKeepsTheSteeringPairInOrder) {
    ride();
    const Rect dashboard = rect("Dashboard");
    std::vector<Rect> right;
    for (const std::string& c : kControls) right.push_back(rect(c));

    choose(Setting::leftHanded, "on");
    const Rect left = rect("SteerLeft"), rightArrow = rect("SteerRight");
    EXPECT_LT(left.x, rightArrow.x) << "the left arrow stays left of the right arrow";
    EXPECT_GT(left.x, kCanvasWidth / 2) << "steering moves to the right hand";
    EXPECT_LT(rect("Throttle").x, kCanvasWidth / 2) << "the pedals move to the left hand";
    for (size_t i = 0; i < kControls.size(); ++i) {
        // The two arrows swap places instead of each taking its own mirror image, so they are
        // checked as a pair below. The others must mirror one by one: x 20 with width 100 goes to
        // 1280 - 20 - 100 = 1160.
        if (kControls[i].rfind("Steer", 0) == 0) continue;
        const Rect r = rect(kControls[i]);
        EXPECT_FLOAT_EQ(r.x, kCanvasWidth - right[i].x - right[i].width) << kControls[i];
        EXPECT_FLOAT_EQ(r.y, right[i].y) << kControls[i];
    }
    // As a group the steering pair takes the mirrored span.
    EXPECT_FLOAT_EQ(left.x, kCanvasWidth - right[4].x - right[4].width);
    EXPECT_FLOAT_EQ(rightArrow.x, kCanvasWidth - right[3].x - right[3].width);
    // The dashboard is not in kControls and must stay where it is for either hand.
    const Rect d = rect("Dashboard");
    EXPECT_FLOAT_EQ(d.x, dashboard.x);
    EXPECT_FLOAT_EQ(d.width, dashboard.width);

    choose(Setting::leftHanded, "off");
    for (size_t i = 0; i < kControls.size(); ++i) EXPECT_FLOAT_EQ(rect(kControls[i]).x, right[i].x) << kControls[i];
}

TEST_F(RideSettings, EverySizeAndHandKeepsTheControlsApartAndOnTheScreen) {
    ride();
    std::vector<Rect> scene;
    for (const std::string& c : kControls) scene.push_back(rect(c));
    for (const char* hand : {"off", "on"}) {
        for (const char* size : {"70", "100", "130"}) {
            SCOPED_TRACE(std::string(hand) + " " + size);
            choose(Setting::leftHanded, hand);
            choose(Setting::touchSize, size);
            // The scale applies to the first measurement, not to the size chosen before it: going
            // from 70 to 130 must give 1.3 times the original width, not 0.7 * 1.3 = 0.91 times.
            const float scale = std::stof(size) / 100.0f;
            for (size_t i = 0; i < kControls.size(); ++i) {
                const Rect a = rect(kControls[i]);
                EXPECT_FLOAT_EQ(a.width, scene[i].width * scale) << kControls[i];
                EXPECT_GE(a.x, 0.0f) << kControls[i];
                EXPECT_GE(a.y, 0.0f) << kControls[i];
                EXPECT_LE(a.x + a.width, kCanvasWidth) << kControls[i];
                EXPECT_LE(a.y + a.height, kCanvasHeight) << kControls[i];
                for (size_t j = i + 1; j < kControls.size(); ++j)
                    EXPECT_FALSE(overlap(a, rect(kControls[j]))) << kControls[i] << " and " << kControls[j];
            }
        }
    }
    // The loops end on left-handed at 130, so this checks the way back to the starting layout
    // after every combination.
    choose(Setting::leftHanded, "off");
    choose(Setting::touchSize, "100");
    for (size_t i = 0; i < kControls.size(); ++i) {
        EXPECT_FLOAT_EQ(rect(kControls[i]).x, scene[i].x) << kControls[i];
        EXPECT_FLOAT_EQ(rect(kControls[i]).width, scene[i].width) << kControls[i];
    }
}

TEST_F(RideSettings, TheChosenViewStartsTheRideAndThePlayersOwnSwitchingStands) {
    // Chosen before the gameplay scene is loaded, so the ride itself has to pick up the view as it
    // starts.
    choose(Setting::cameraView, "side");
    ride();
    EXPECT_EQ(camera().Switch, 2);
    // Moves the view on from 2 to 3, a view that differs from the setting, so that a reset to the
    // setting would show in the next check.
    camera().CameraSwitch();
    choose(Setting::masterVolume, "50");
    EXPECT_EQ(camera().Switch, 3) << "another setting's change leaves the player's view alone";
    choose(Setting::cameraView, "chase");
    EXPECT_EQ(camera().Switch, 1);
    choose(Setting::cameraView, "follow");
    EXPECT_EQ(camera().Switch, 0);
}

}  // namespace
}  // namespace tw::test
