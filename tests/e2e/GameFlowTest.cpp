// A player's road through the whole game from a fresh install, in the real
// executable: splash, menu, showroom, level selection, a ride to the finish
// (the autopilot holds the controls), the results, and back in the showroom
// with the money; and buying bikes through the showroom's own buttons.

#include <gtest/gtest.h>

#include "support/GameProcess.h"

namespace tw::test {
namespace {

// Everything runs in one process on an empty store, so each step relies on the state left by the
// one before. The waits must outlast what they wait for: 4.1 s passes the four-second splash.
// ActiveCam ends the opening fly-by of level 1 at once, and the 90 s then exceed the level's 60 s
// clock.
TEST(GameFlow, FreshInstallToTheFirstCompletedLevelAndBackToTheShowroom) {
    TempDir dir;
    auto run = runScript(
        "scene\n"
        "wait 4.1\n"
        "scene\n"
        "click Canvas/MainMenuPanel/Play\n"
        "wait 2.1\n"
        "active Canvas/VehicleSelectionPanel\n"
        "store get Vehicle1\n"
        "store get Vehicle2\n"
        "click Canvas/VehicleSelectionPanel/NextButton\n"
        "wait 2.1\n"
        "active Canvas/LevelSelectionPanel\n"
        "store get UnlockedLevel\n"
        "click Canvas/LevelSelectionPanel/Page1/Level1\n"
        "frames 3\n"
        "scene\n"
        "call HudCameraScript.ObjectiveOk\n"
        "call HudCameraScript.ActiveCam\n"
        "bot on\n"
        "wait 90\n"
        "scene\n"
        "store get GameOver\n"
        "store get Earning\n"
        "store get UnlockedLevel\n"
        "store get TotalEarning\n"
        "call FinalGameOver.mainMenu\n"
        "wait 2.2\n"
        "scene\n"
        "click Canvas/MainMenuPanel/Play\n"
        "wait 2.1\n"
        "get VehicleSelection.totalEarningTxt\n",
        dir.path() / "progress.db");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The lines are looked up without regard to order. UnlockedLevel is read twice, so both 1,
    // from before the ride, and 2, from after it, must appear. The total equals the level's
    // earning because the store began with no money.
    for (const char* line : {"scene = Splash", "scene = Mainmenu", "Canvas/VehicleSelectionPanel active=true", "Vehicle1 = 1",
                             "Vehicle2 = (unset)", "Canvas/LevelSelectionPanel active=true", "UnlockedLevel = 1",
                             "scene = Gameplay", "scene = Game Over", "GameOver = \"LevelComplete\"", "Earning = 300",
                             "UnlockedLevel = 2", "TotalEarning = 300"})
        EXPECT_TRUE(run.hasLine(line)) << "missing: " << line << "\n" << run.output;
    // Just the digits are searched for, so the label may carry other text around the amount.
    EXPECT_NE(run.value("VehicleSelection.totalEarningTxt").find("300"), std::string::npos) << run.output;
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct Purchase {
    const char* name;
    int money;
    bool bought;
};

class Showroom : public ::testing::TestWithParam<Purchase> {};

// The price itself is not enough: 601 buys the bike and leaves 1, while 600 and 599 are refused
// and stay as they were.
TEST_P(Showroom, BuysOnlyWithMoreMoneyThanThePrice) {
    TempDir dir;
    // The same clicks run in all cases, the dialog's Yes included. After a refusal that click must
    // neither buy the bike nor stop the script.
    const Purchase& p = GetParam();
    // Bike 2 costs 600.
    auto run = runScript("store set TotalEarning " + std::to_string(p.money) +
                             "\nload Mainmenu\nframes 1\nclick Canvas/MainMenuPanel/Play\nwait 2.1\n"
                             "click Canvas/VehicleSelectionPanel/RightButton\nframes 1\n"
                             "click Canvas/VehicleSelectionPanel/BuyButton\nframes 1\n"
                             "active Canvas/VehicleSelectionPanel/UnlockDialog\n"
                             "active Canvas/VehicleSelectionPanel/InsufficientCash\n"
                             "click Canvas/VehicleSelectionPanel/UnlockDialog/Box/Yes\nframes 1\n"
                             "store get Vehicle2\nstore get TotalEarning\n",
                         dir.path() / "progress.db");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    if (p.bought) {
        EXPECT_TRUE(run.hasLine("Canvas/VehicleSelectionPanel/UnlockDialog active=true")) << run.output;
        EXPECT_TRUE(run.hasLine("Vehicle2 = 1")) << run.output;
        EXPECT_TRUE(run.hasLine("TotalEarning = " + std::to_string(p.money - 600))) << run.output;
    } else {
        // A refusal has to show its message and also leave both stored values untouched.
        EXPECT_TRUE(run.hasLine("Canvas/VehicleSelectionPanel/InsufficientCash active=true")) << run.output;
        EXPECT_TRUE(run.hasLine("Vehicle2 = (unset)")) << run.output;
        EXPECT_TRUE(run.hasLine("TotalEarning = " + std::to_string(p.money))) << run.output;
    }
}

// The three amounts surround the price of 600 by one on each side, which pins the comparison as
// strictly greater.
INSTANTIATE_TEST_SUITE_P(Console, Showroom,
                         ::testing::Values(Purchase{"AbovePrice", 601, true}, Purchase{"EqualToPrice", 600, false},
                                           Purchase{"BelowPrice", 599, false}),
                         [](const ::testing::TestParamInfo<Purchase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace tw::test
