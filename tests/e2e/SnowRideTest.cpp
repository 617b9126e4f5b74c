// The snow ride end to end in the real executable, through the console: the
// main menu's snow ride button, the five-bike snow showroom (a bike bought
// with the reward button's money), level selection, "Game Play 1" ridden on
// that snow bike to the finish, the results, and a restart that stays on the
// snow.

#include <gtest/gtest.h>

#include "support/GameProcess.h"

namespace tw::test {
namespace {

TEST(SnowRide, FromTheSnowRideButtonThroughTheSnowShowroomToTheResultsAndBack) {
    TempDir dir;
    auto run = runScript(
        "load Mainmenu\n"
        "frames 1\n"
        "click Canvas/MainMenuPanel/SnowPlay\n"
        "wait 2.1\n"
        "store get Selectedmode\n"
        "active Canvas/SnowSelectionPanel\n"
        "active Canvas/VehicleSelectionPanel\n"
        // Seven presses of the reward: 700, enough for Sleet (600).
        "click Canvas/SnowSelectionPanel/Header/FreeMoney\nclick Canvas/SnowSelectionPanel/Header/FreeMoney\n"
        "click Canvas/SnowSelectionPanel/Header/FreeMoney\nclick Canvas/SnowSelectionPanel/Header/FreeMoney\n"
        "click Canvas/SnowSelectionPanel/Header/FreeMoney\nclick Canvas/SnowSelectionPanel/Header/FreeMoney\n"
        "click Canvas/SnowSelectionPanel/Header/FreeMoney\n"
        "click Canvas/SnowSelectionPanel/RightButton\n"
        "frames 1\n"
        "click Canvas/SnowSelectionPanel/BuyButton\n"
        "click Canvas/SnowSelectionPanel/UnlockDialog/Box/Yes\n"
        "frames 1\n"
        "store get Vehicle2\n"
        "store get TotalEarning\n"
        "click Canvas/SnowSelectionPanel/NextButton\n"
        "wait 1.1\n"
        "active Canvas/LevelSelectionPanel\n"
        "store get Vehicle\n"
        "click Canvas/LevelSelectionPanel/Page1/Level1\n"
        "frames 3\n"
        "scene\n"
        "wait 2.1\n"
        "scene\n"
        "active Bikes/Bike2\n"
        "get HudCameraScript.Loader\n"
        "call HudCameraScript.ObjectiveOk\n"
        "call HudCameraScript.ActiveCam\n"
        "bot on\n"
        "wait 90\n"
        "scene\n"
        "store get GameOver\n"
        "store get Earning\n"
        "store get TotalEarning\n"
        "call FinalGameOver.Restart\n"
        "wait 2.2\n"
        "scene\n"
        "active Bikes/Bike2\n",
        dir.path() / "progress.db");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* line :
         {"Selectedmode = 1", "Canvas/SnowSelectionPanel active=true", "Canvas/VehicleSelectionPanel active=false",
          "Vehicle2 = 1", "TotalEarning = 100", "Canvas/LevelSelectionPanel active=true", "Vehicle = 2", "scene = Mainmenu",
          "scene = Game Play 1", "Bikes/Bike2 active=true", "scene = Game Over", "GameOver = \"LevelComplete\"",
          "Earning = 300", "TotalEarning = 400"})
        EXPECT_TRUE(run.hasLine(line)) << "missing: " << line << "\n" << run.output;
    EXPECT_NE(run.value("HudCameraScript.Loader").find("Bikes/Bike2"), std::string::npos) << run.output;
    // The restart is the snow ride again, not the road one: the last "scene" line says so.
    const size_t lastScene = run.output.rfind("scene = ");
    ASSERT_NE(lastScene, std::string::npos);
    EXPECT_EQ(run.output.compare(lastScene, 20, "scene = Game Play 1\n"), 0) << run.output;
}

}  // namespace
}  // namespace tw::test
