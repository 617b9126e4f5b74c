// The presentation cameras, the scenery animators and the effects
// playground end to end, through the console of the real game.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "platform/Math.h"
#include "support/GameProcess.h"

namespace tw::test {
namespace {

// A position and Euler angles in degrees, as the console's pose command prints them.
struct Pose {
    Vec3 position, euler;
    // Tests compare rotations as quaternions because different Euler triples can mean the same
    // turn, such as a yaw of 0 and one of 360.
    Quat rotation() const { return fromEuler(euler); }
};

/// The last "PATH position=(x, y, z) rotation=(x, y, z)" line printed for `path`.
Pose poseOf(const ScriptRun& run, const std::string& path) {
    std::istringstream in(run.output);
    std::string line;
    Pose pose;
    bool found = false;
    // Ending the prefix with " position=" stops a path from matching a longer one that begins
    // alike, such as Camera and CameraViews/Wide.
    const std::string prefix = path + " position=";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) != 0) continue;
        // Each matching line overwrites both the pose and found, so the last one decides: if it
        // doesn't yield all six numbers the check below fails, even after an earlier good line.
        found = std::sscanf(line.c_str() + prefix.size(), "(%f, %f, %f) rotation=(%f, %f, %f)", &pose.position.x, &pose.position.y,
                            &pose.position.z, &pose.euler.x, &pose.euler.y, &pose.euler.z) == 6;
    }
    // ASSERT can't be used in a function that returns a value, so after a failure the caller still
    // carries on with whatever the pose holds.
    EXPECT_TRUE(found) << "no pose of " << path << "\n" << run.output;
    return pose;
}

float numberOf(const ScriptRun& run, const std::string& name) {
    std::string text = run.value(name);
    EXPECT_FALSE(text.empty()) << name << "\n" << run.output;
    // std::stof throws on empty text. Returning 0 lets the test go on, with the failure above
    // already recorded.
    return text.empty() ? 0.0f : std::stof(text);
}

// The directory lives as long as one test, so runs within a test share a store and separate tests
// don't.
class Presentation : public ::testing::Test {
protected:
    TempDir dir;
    // Expects exit code 0, so a script that is meant to fail has to call runScript directly, as
    // the panel test does.
    ScriptRun run(const std::string& script, const std::string& scene) {
        ScriptRun r = runScript(script, dir.path() / "progress.db", "--scene '" + scene + "'");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return r;
    }
};

TEST_F(Presentation, TheShowroomCameraOrbitsTheBikeWithinItsPitchLimitsAtItsDistance) {
    auto r = run("call MainMenu.Play\nwait 2.5\n"
                 "drag 0 4\nframes 30\nget MouseOrbitScript.y\n"     // dragging up tilts the camera down to its lowest
                 "drag 0 -4\nframes 60\nget MouseOrbitScript.y\n"    // and the other way to its highest
                 "drag 3 1\nframes 10\ndrag end\nget MouseOrbitScript.x\nget MouseOrbitScript.isDrag\nwait 2\n"
                 "pose Canvas/VehicleSelectionPanel/ShowroomCamera\npose Showroom/Turntable/OrbitCentre\n"
                 "get MouseOrbitScript.distance\nget MouseOrbitScript.yMinLimit\nget MouseOrbitScript.yMaxLimit\n",
                 "Mainmenu");
    EXPECT_TRUE(r.hasLine("log: Drag"));
    EXPECT_TRUE(r.hasLine("MouseOrbitScript.isDrag = false"));
    std::istringstream in(r.output);
    std::vector<float> pitches;
    // The space after y keeps yMinLimit and yMaxLimit out. The number starts at 21, the length of
    // the prefix; the two must change together.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("MouseOrbitScript.y = ", 0) == 0) pitches.push_back(std::stof(line.substr(21)));
    // Has to be an ASSERT, since the lines below index both entries.
    ASSERT_EQ(pitches.size(), 2u) << r.output;
    EXPECT_FLOAT_EQ(pitches[0], numberOf(r, "MouseOrbitScript.yMinLimit"));
    EXPECT_FLOAT_EQ(pitches[1], numberOf(r, "MouseOrbitScript.yMaxLimit"));
    EXPECT_NEAR(numberOf(r, "MouseOrbitScript.x"), 150.0f, 1e-3f);  // 3 units x 5 degrees x 10 frames
    Pose camera = poseOf(r, "Canvas/VehicleSelectionPanel/ShowroomCamera");
    Pose centre = poseOf(r, "Showroom/Turntable/OrbitCentre");
    EXPECT_NEAR(distance(camera.position, centre.position), numberOf(r, "MouseOrbitScript.distance"), 0.01f);
    // The right distance alone would also fit a camera looking away, so its forward direction must
    // lie within half a degree of the line to the centre.
    EXPECT_LT(angleBetween(camera.rotation() * Vec3::forward(), centre.position - camera.position), 0.5f);
}

TEST_F(Presentation, TheMenuCameraIsHalfwayThroughItsGlideFiveSecondsAfterTheGameStarted) {
    auto r = run("wait 5\npose Camera\npose CameraViews/Wide\npose CameraViews/Bike\nwait 6\npose Camera\n", "Mainmenu");
    Quat wide = poseOf(r, "CameraViews/Wide").rotation();
    Quat bike = poseOf(r, "CameraViews/Bike").rotation();
    std::istringstream in(r.output);
    std::vector<Quat> camera;
    for (std::string line; std::getline(in, line);) {
        // p[0] to p[2] take the position and p[3] to p[5] the Euler angles. The CameraViews lines
        // fail to match at the letter after "Camera" and are skipped.
        float p[6];
        if (std::sscanf(line.c_str(), "Camera position=(%f, %f, %f) rotation=(%f, %f, %f)", p, p + 1, p + 2, p + 3, p + 4, p + 5) == 6)
            camera.push_back(fromEuler(p[3], p[4], p[5]));
    }
    ASSERT_EQ(camera.size(), 2u) << r.output;
    float whole = angleBetween(wide, bike);
    // Guards the checks below: with two views almost alike, a camera that never moved could pass
    // them.
    ASSERT_GT(whole, 10.0f);
    // Being half the whole angle from both ends puts the camera on the direct turn between them;
    // one check alone would also accept a camera turned off to the side.
    EXPECT_NEAR(angleBetween(camera[0], wide), whole / 2, 0.1f);
    EXPECT_NEAR(angleBetween(camera[0], bike), whole / 2, 0.1f);
    // Read after 5 + 6 = 11 s, when the glide must have ended on the bike view.
    EXPECT_LT(angleBetween(camera[1], bike), 0.05f);
}

TEST_F(Presentation, ASpinningSignTurnsAQuarterTurnASecond) {
    auto r = run("wait 2\npose Scenery/SpinningSign/Face\nwait 1\npose Scenery/SpinningSign/Face\nget Scenery/SpinningSign/Face:ObjRotate.Y\n",
                 "Playground");
    std::istringstream in(r.output);
    std::vector<float> yaw;
    for (std::string line; std::getline(in, line);) {
        float p[6];
        if (std::sscanf(line.c_str(), "Scenery/SpinningSign/Face position=(%f, %f, %f) rotation=(%f, %f, %f)", p, p + 1, p + 2, p + 3,
                        p + 4, p + 5) == 6)
            yaw.push_back(p[4]);
    }
    ASSERT_EQ(yaw.size(), 2u) << r.output;
    // The wrap matters when the yaw passes 360 between the readings: 300 then 30 differ by -270,
    // which wraps to 90.
    EXPECT_NEAR(repeat(yaw[1] - yaw[0], 360.0f), 90.0f, 0.05f);
    EXPECT_EQ(r.value("Scenery/SpinningSign/Face:ObjRotate.Y"), "90");
}

TEST_F(Presentation, TheEnergyGatePulsesToOneAndAHalfTwoAndAHalfSecondsAfterTheGameStarted) {
    auto r = run("wait 2.5\nmaterial AnimEnergyGate\nwait 5\nmaterial AnimEnergyGate\n", "Playground");
    std::istringstream in(r.output);
    std::vector<float> values;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("AnimEnergyGate._TransitionOffset = ", 0) == 0) values.push_back(std::stof(line.substr(35)));
    ASSERT_EQ(values.size(), 2u) << r.output;
    EXPECT_NEAR(values[0], 1.5f, 1e-3f);
    EXPECT_NEAR(values[1], 1.5f, 1e-3f);  // at 7.5 s, on the way down
}

TEST_F(Presentation, ThreeClicksThreeSecondsApartCallTwoStormsThatLeaveAfterTenSeconds) {
    // The button is released and a frame passes, so the next click counts as a new press.
    const std::string click = "button down Fire1\nframes 1\nbutton up Fire1\nframes 1\n";
    auto r = run("pointer 640 300\nframes 2\n" + click + "count Storm\nwait 3\n" + click + "count Storm\nwait 3\n" + click +
                     "count Storm\nwait 4.5\ncount Storm\nwait 6\ncount Storm\n",
                 "Playground");
    std::istringstream in(r.output);
    std::vector<std::string> counts;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("count Storm = ", 0) == 0) counts.push_back(line.substr(14));
    // The clicks fall at about 0, 3 and 6 s. The first calls a storm, the second adds none and the
    // third brings the count to 2. At about 10.5 s the first storm has gone, and at 16.5 s so has
    // the one called at 6 s.
    EXPECT_EQ(counts, (std::vector<std::string>{"1", "1", "2", "1", "0"})) << r.output;
}

TEST_F(Presentation, TheDrawbridgeWakesOnceASecondAfterThePlayersRoverAndNeverForAnyoneElse) {
    // The grey rover crosses the zone from the start; the red one, tagged Player, reaches it about 9 s in.
    auto r = run("wait 8.5\nget Scenery/Drawbridge/Hinge:Animator.time\nenabled Scenery/Drawbridge/Zone:BoxCollider\n"
                 "wait 1.4\nget Scenery/Drawbridge/Hinge:Animator.time\nwait 1\nget Scenery/Drawbridge/Hinge:Animator.time\n"
                 "enabled Scenery/Drawbridge/Zone:BoxCollider\nenabled Scenery/Drawbridge/Hinge:Animator\nget Scenery/Rovers/Red:Animator.time\n",
                 "Playground");
    std::istringstream in(r.output);
    std::vector<float> times;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Scenery/Drawbridge/Hinge:Animator.time = ", 0) == 0) times.push_back(std::stof(line.substr(41)));
    ASSERT_EQ(times.size(), 3u) << r.output;
    // The readings are taken at 8.5, 9.9 and 10.9 s. Exact equality with 0 is wanted here, because
    // the hinge's animation must not have begun at all.
    EXPECT_EQ(times[0], 0.0f) << "the grey rover is not the player";
    EXPECT_EQ(times[1], 0.0f) << "the red rover is in the zone, but the second has not passed";
    // With the rover arriving at about 9 s and one second's delay, the hinge has been moving for
    // roughly 0.9 s by this reading; 0.3 leaves room for the arrival to shift a little.
    EXPECT_GT(times[2], 0.3f);
    EXPECT_TRUE(r.hasLine("Scenery/Drawbridge/Zone:BoxCollider enabled=true"));
    // The zone's collider is on at the first reading and off at the last, once the bridge has
    // woken.
    EXPECT_TRUE(r.hasLine("Scenery/Drawbridge/Zone:BoxCollider enabled=false"));
    EXPECT_TRUE(r.hasLine("Scenery/Drawbridge/Hinge:Animator enabled=true"));
}

TEST_F(Presentation, ThePanelSwitchesTheStormsLook) {
    // Color Blended is pressed twice, with its look read after each press, and then key 1 is
    // tapped before Alpha Blended is read again. The frame after each input lets the scene act on
    // it before the state is printed.
    auto r = run("frames 1\npanel\npanel press Color Blended\nframes 1\nactive Looks/AlphaBlended\nactive Looks/ColorBlended\n"
                 "panel press Color Blended\nframes 1\nactive Looks/ColorBlended\nkey down 1\nframes 1\nkey up 1\nframes 1\n"
                 "active Looks/AlphaBlended\n",
                 "Playground");
    EXPECT_TRUE(r.hasLine("panel = [\"Alpha Blended\", \"Color Blended\"]"));
    EXPECT_TRUE(r.hasLine("Looks/ColorBlended active=true"));
    EXPECT_TRUE(r.hasLine("Looks/AlphaBlended active=false"));
    EXPECT_TRUE(r.hasLine("Looks/AlphaBlended active=true"));
    // Started without the fixture's helper because exit code 2 is the expected result here.
    auto bad = runScript("panel press Nothing Here\n", dir.path() / "progress.db", "--scene Playground");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("no panel shows a button \"Nothing Here\""), std::string::npos) << bad.output;
}

TEST_F(Presentation, TheMainMenuLeadsToThePlaygroundAndBack) {
    // The scene is printed once after each click, so both names can only appear if both clicks
    // changed it.
    auto r = run("click Canvas/MainMenuPanel/Playground\nframes 3\nscene\nclick Canvas/Back\nframes 3\nscene\n", "Mainmenu");
    EXPECT_TRUE(r.hasLine("scene = Playground"));
    EXPECT_TRUE(r.hasLine("scene = Mainmenu"));
}

}  // namespace
}  // namespace tw::test
