// Riding a bike through the console of the real game: axes in keyboard mode,
// the on-screen control fields in touch mode, as a tester would script it.

#include <gtest/gtest.h>

#include <cstdio>

#include "support/GameProcess.h"

namespace tw::test {
namespace {

float number(const ScriptRun& run, const std::string& name) {
    std::string v = run.value(name);
    EXPECT_FALSE(v.empty()) << name << "\n" << run.output;
    return v.empty() ? 0.0f : std::stof(v);
}

/// z of "PATH position=(x, y, z) ..." from the last pose line.
float poseZ(const ScriptRun& run) {
    auto at = run.output.rfind("Bike position=(");
    EXPECT_NE(at, std::string::npos) << run.output;
    float x = 0, y = 0, z = 0;
    if (at != std::string::npos) std::sscanf(run.output.c_str() + at, "Bike position=(%f, %f, %f)", &x, &y, &z);
    return z;
}

struct Mode {
    const char* name;
    const char* throttle;  // the lines that open the throttle
};

class Ride : public ::testing::TestWithParam<Mode> {};

TEST_P(Ride, ScriptedThrottleMovesTheBikeForwardThroughTheGears) {
    TempDir dir;
    std::string script = std::string("load TestBikeFlat\nframes 1\nset BikeControl.activeControl true\npose Bike\n") +
                         GetParam().throttle + "wait 4\nget BikeControl.speed\nget BikeControl.currentGear\n"
                         "get BikeControl.motorRPM\npose Bike\n";
    auto run = runScript(script, dir.path() / "progress.db");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_GT(number(run, "BikeControl.speed"), 20.0f);
    EXPECT_GE(number(run, "BikeControl.currentGear"), 2.0f);
    EXPECT_GT(number(run, "BikeControl.motorRPM"), 1000.0f);
    EXPECT_GT(poseZ(run), 10.0f) << "the bike rides along +z, its forward";
}

INSTANTIATE_TEST_SUITE_P(Console, Ride,
                         ::testing::Values(Mode{"Keyboard", "set BikeControl.controlMode 1\naxis Vertical 1\n"},
                                           Mode{"ArrowKey", "set BikeControl.controlMode 1\nkey down Up\n"},
                                           Mode{"Touch", "set BikeControl.controlMode 2\nset BikeControl.accelFwd 1\n"}),
                         [](const ::testing::TestParamInfo<Mode>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tw::test
