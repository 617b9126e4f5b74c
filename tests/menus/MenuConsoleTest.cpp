// The whole menu road in the real game process, through the scene's own
// buttons: splash, main menu, showroom purchase, level selection, gameplay.

#include <gtest/gtest.h>

#include "support/GameProcess.h"

namespace tw::test {
namespace {

// GoogleTest builds a new fixture for each test, so each run starts with its own directory and
// store file. The store path is computed from the directory, so the directory must stay declared
// first.
class MenuConsole : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path store = dir.path() / "progress.db";
};

TEST_F(MenuConsole, FromTheSplashToARideOnABoughtBike) {
    // The script buys the second bike: Right moves on to it, Buy opens the unlock dialog and Yes
    // pays. The money is set before Play so that it is in the store when the showroom opens. Each
    // 2.1 s wait outlasts a two-second loading wait.
    auto run = runScript(
        "wait 4.2\n"
        "scene\n"
        "store set TotalEarning 700\n"
        "click Canvas/MainMenuPanel/Play\n"
        "wait 2.1\n"
        "active Canvas/VehicleSelectionPanel\n"
        "click Canvas/VehicleSelectionPanel/RightButton\n"
        "frames 1\n"
        "click Canvas/VehicleSelectionPanel/BuyButton\n"
        "active Canvas/VehicleSelectionPanel/UnlockDialog\n"
        "click Canvas/VehicleSelectionPanel/UnlockDialog/Box/Yes\n"
        "frames 1\n"
        "click Canvas/VehicleSelectionPanel/NextButton\n"
        "wait 2.1\n"
        "active Canvas/LevelSelectionPanel\n"
        "click Canvas/LevelSelectionPanel/Page1/Level1\n"
        "frames 3\n"
        "scene\n"
        "store get TotalEarning\n"
        "store get Vehicle2\n"
        "store get Vehicle\n"
        "store get Level\n"
        "store get UnlockedLevel\n",
        store);
    // A failed run stops here, and the whole transcript is attached to every check so that the
    // step that went wrong can be found.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.hasLine("scene = Mainmenu")) << run.output;
    EXPECT_TRUE(run.hasLine("Canvas/VehicleSelectionPanel active=true")) << run.output;
    EXPECT_TRUE(run.hasLine("Canvas/VehicleSelectionPanel/UnlockDialog active=true")) << run.output;
    EXPECT_TRUE(run.hasLine("Canvas/LevelSelectionPanel active=true")) << run.output;
    EXPECT_TRUE(run.hasLine("scene = Gameplay")) << run.output;
    // The store held 700 before the purchase, so 100 left means the bike cost 600 and was charged
    // once.
    EXPECT_TRUE(run.hasLine("TotalEarning = 100")) << run.output;
    EXPECT_TRUE(run.hasLine("Vehicle2 = 1")) << run.output;
    // Owning and choosing are separate keys: Vehicle2 records the purchase, while Vehicle holds
    // the number of the bike taken into the ride.
    EXPECT_TRUE(run.hasLine("Vehicle = 2")) << run.output;
    EXPECT_TRUE(run.hasLine("Level = 1")) << run.output;
    EXPECT_TRUE(run.hasLine("UnlockedLevel = 1")) << run.output;
}

// Loading the menu directly skips the splash. Nothing is bought, so Next goes on with the bike
// first shown, and Level 9 is on the second page, which has to be turned to first.
TEST_F(MenuConsole, ALockedLevelStaysOnTheMenu) {
    auto run = runScript(
        "load Mainmenu\n"
        "click Canvas/MainMenuPanel/Play\n"
        "wait 2.1\n"
        "click Canvas/VehicleSelectionPanel/NextButton\n"
        "wait 2.1\n"
        "click Canvas/LevelSelectionPanel/Page1/NextPage\n"
        "click Canvas/LevelSelectionPanel/Page2/Level9\n"
        "frames 3\n"
        "active Canvas/LevelSelectionPanel/LockDialog\n"
        "scene\n",
        store);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The logged number shows that the click reached the level code with argument 9, so staying on
    // the menu is a refusal and not a missed click.
    EXPECT_TRUE(run.hasLine("log: 9")) << run.output;
    EXPECT_TRUE(run.hasLine("Canvas/LevelSelectionPanel/LockDialog active=true")) << run.output;
    EXPECT_TRUE(run.hasLine("scene = Mainmenu")) << run.output;
}

}  // namespace
}  // namespace tw::test
