// Every level can be finished: from a fresh store, the real game rides each
// level on the autopilot, which uses only the on-screen controls' inputs,
// through every checkpoint to the end zone before the clock runs out, in the
// normal ride and in the snow ride ("Game Play 1", on its first snow bike).
// One case per level and ride, so ctest spreads them over the machine's cores.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/GameProcess.h"

namespace tw::test {
namespace {

constexpr int kLevels = 15;
constexpr int kBikes = 8;
constexpr float kCheckpointBonus = 25.0f;

std::string rideScript(const std::string& scene, int level, int bike) {
    const std::string record = "HudCameraScript.levels[" + std::to_string(level - 1) + "]";
    return "store set Vehicle " + std::to_string(bike) + "\nstore set Level " + std::to_string(level) + "\nload " + scene +
           "\nframes 1\nget " + record + ".levelTime\nget " + record + ".levelscore\nget " + record +
           ".checkPoints\ncall HudCameraScript.ObjectiveOk\ncall HudCameraScript.ActiveCam\nbot on\n"
           // Longer than any level's clock with every checkpoint bonus: the ride has ended by then.
           "wait 200\nscene\nstore get GameOver\nstore get Earning\nstore get Time\nstore get Records.Last.Medal\n";
}

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

/// Rides `level` of `scene` on `bike` and checks it was finished in time, through every checkpoint.
void expectFinished(const std::string& scene, int level, int bike) {
    TempDir dir;
    auto run = runScript(rideScript(scene, level, bike), dir.path() / "progress.db");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::string record = "HudCameraScript.levels[" + std::to_string(level - 1) + "]";
    const float levelTime = std::stof(run.value(record + ".levelTime"));
    const int checkpoints = countOf(run.value(record + ".checkPoints"), "CheckPoint");
    ASSERT_GE(checkpoints, 2) << run.output;
    ASSERT_LE(checkpoints, 6) << run.output;

    EXPECT_TRUE(run.hasLine("scene = Game Over")) << run.output;
    EXPECT_EQ(run.value("GameOver"), "\"LevelComplete\"") << run.output;
    EXPECT_EQ(run.value("Earning"), "300") << run.output;
    for (int k = 1; k <= checkpoints; ++k) {
        const std::regex passed("log: autopilot: checkpoint " + std::to_string(k) + " of " + std::to_string(checkpoints) +
                                " passed at [0-9.]+ s, [0-9.]+ s on the clock");
        EXPECT_TRUE(std::regex_search(run.output, passed)) << "checkpoint " << k << "\n" << run.output;
    }
    EXPECT_EQ(countOf(run.output, "nai score hoi"), 0) << "the end zone wanted more points\n" << run.output;

    // A human needs slack over the autopilot's line: at least a tenth of the clock is left.
    const std::string left = run.value("Time");
    ASSERT_FALSE(left.empty()) << run.output;
    const float available = levelTime + kCheckpointBonus * static_cast<float>(checkpoints);
    EXPECT_GE(std::stof(left), 0.1f * available) << run.output;

    // The medal times are set from these rides: every bike on the autopilot's line wins bronze at
    // least, and gold asks for more than the autopilot rides. Re-run tools/calibrate_medals.py when not.
    const std::string medal = run.value("Records.Last.Medal");
    EXPECT_TRUE(medal == "1" || medal == "2") << "medal " << medal << "\n" << run.output;
}

class EveryLevel : public ::testing::TestWithParam<int> {};

TEST_P(EveryLevel, TheAutopilotFinishesItInTime) {
    const int level = GetParam();
    // The bikes take turns, so every tuning rides at least one level.
    expectFinished("Gameplay", level, (level - 1) % kBikes + 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::Range(1, kLevels + 1),
                         [](const ::testing::TestParamInfo<int>& p) { return "Level" + std::to_string(p.param); });

class EverySnowLevel : public ::testing::TestWithParam<int> {};

TEST_P(EverySnowLevel, TheAutopilotFinishesItInTimeOnTheFirstSnowBike) { expectFinished("Game Play 1", GetParam(), 1); }

INSTANTIATE_TEST_SUITE_P(SnowLevels, EverySnowLevel, ::testing::Range(1, kLevels + 1),
                         [](const ::testing::TestParamInfo<int>& p) { return "Level" + std::to_string(p.param); });

class BotCommand : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path store = dir.path() / "progress.db";
};

TEST_F(BotCommand, OffHandsTheControlsBackAtRest) {
    auto run = runScript("store set Vehicle 1\nstore set Level 1\nload Gameplay\nframes 1\ncall HudCameraScript.ObjectiveOk\n"
                         "call HudCameraScript.ActiveCam\nbot on\nwait 4\nget BikeControl.accelFwd\nbot off\nframes 1\n"
                         "get BikeControl.accelFwd\nget BikeControl.steerAmount\nget Autopilot.engaged\nwait 10\nscene\n",
                         store);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.hasLine("log: autopilot on")) << run.output;
    EXPECT_TRUE(run.hasLine("log: autopilot off")) << run.output;
    EXPECT_TRUE(run.hasLine("BikeControl.accelFwd = 1")) << "riding flat out on the first straight\n" << run.output;
    EXPECT_TRUE(run.hasLine("BikeControl.accelFwd = 0")) << run.output;
    EXPECT_TRUE(run.hasLine("BikeControl.steerAmount = 0")) << run.output;
    EXPECT_TRUE(run.hasLine("Autopilot.engaged = false")) << run.output;
    // Nobody rides now: the bike rolls to a stop short of the first checkpoint and the ride goes on.
    EXPECT_TRUE(run.hasLine("scene = Gameplay")) << run.output;
    EXPECT_EQ(countOf(run.output, "checkpoint 1 of"), 0) << run.output;
}

TEST_F(BotCommand, WaitsForTheRideToStart) {
    // Behind the objective panel the world stands still; the autopilot touches nothing.
    auto run = runScript("store set Vehicle 1\nstore set Level 2\nload Gameplay\nframes 1\nbot on\nwait 2\n"
                         "get BikeControl.accelFwd\nget BikeControl.speed\n",
                         store);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.hasLine("BikeControl.accelFwd = 0")) << run.output;
    EXPECT_TRUE(run.hasLine("BikeControl.speed = 0")) << run.output;
}

TEST_F(BotCommand, ADirectStartFromAFreshStoreRidesLevelOneToTheEnd) {
    // No bike or level ever chosen (a demo straight into the gameplay scene): the first of each, for
    // the camera and the track's zones as well as for the level controller.
    auto run = runScript("load Gameplay\nframes 1\nget BikeCamera.target\ncall HudCameraScript.ObjectiveOk\n"
                         "call HudCameraScript.ActiveCam\nbot on\nwait 4\nget BikeCamera.BikeUI.speedText\nwait 200\n"
                         "scene\nstore get GameOver\nstore get Vehicle\nstore get Level\n",
                         store);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.hasLine("BikeCamera.target = Bikes/Bike1 active=true")) << run.output;
    // The dashboard shows the ride: four seconds in, the bike is well under way.
    const std::string speed = run.value("BikeCamera.BikeUI.speedText");
    ASSERT_NE(speed.find("text=\""), std::string::npos) << run.output;
    EXPECT_EQ(speed.find("text=\"0\""), std::string::npos) << speed;
    EXPECT_EQ(countOf(run.output, "no level record"), 0) << run.output;
    EXPECT_TRUE(run.hasLine("scene = Game Over")) << run.output;
    EXPECT_EQ(run.value("GameOver"), "\"LevelComplete\"") << run.output;
    EXPECT_EQ(run.value("Vehicle"), "1") << run.output;
    EXPECT_EQ(run.value("Level"), "1") << run.output;
}

TEST_F(BotCommand, NeedsOnOrOff) {
    auto run = runScript("load Gameplay\nbot sideways\necho not reached\n", store);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("bot needs on|off"), std::string::npos) << run.output;
    EXPECT_FALSE(run.hasLine("not reached"));
}

}  // namespace
}  // namespace tw::test
