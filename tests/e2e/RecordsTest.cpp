// The player's records end to end, through the console of the real game: a
// first finish sets the best time and a medal, a slower ride keeps them, a
// faster one replaces them, the results screen and level selection say so,
// and a game killed around the outcome leaves outcome and records agreeing.

#include <gtest/gtest.h>

#include <string>

#include "support/GameProcess.h"

namespace tw::test {
namespace {

/// Level 1 ridden for `seconds` from the moment the controls show, then the end zone; the results
/// screen's lines and the level's records are printed.
std::string finishAfter(int seconds) {
    return "store set Vehicle 1\nstore set Level 1\nload Gameplay\nframes 1\ncall HudCameraScript.ObjectiveOk\n"
           "wait 2\ncall HudCameraScript.ActiveCam\nwait " +
           std::to_string(seconds) +
           "\ncall HudCameraScript.LevelComplete\nwait 2.5\nscene\nstore get Records.Gameplay.1.BestTime\n"
           "store get Records.Gameplay.1.Medal\nstore get Records.Gameplay.1.Rides\nstore get Records.Last.Time\n"
           "get ResultsRecords.rideTimeTxt\nget ResultsRecords.gapTxt\nget ResultsRecords.bestTxt\n"
           "get ResultsRecords.medalTxt\n";
}

class Records : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path store = dir.path() / "progress.db";
};

TEST_F(Records, AFirstFinishSetsTheBestASlowerOneKeepsItAFasterOneReplacesIt) {
    // Level 1's medals: gold within 65 s, silver 75, bronze 85; its clock runs a minute without checkpoints.
    auto first = runScript(finishAfter(50), store);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_TRUE(first.hasLine("scene = Game Over")) << first.output;
    EXPECT_TRUE(first.hasLine("Records.Gameplay.1.BestTime = 50000")) << first.output;
    EXPECT_TRUE(first.hasLine("Records.Gameplay.1.Medal = 3")) << first.output;
    EXPECT_TRUE(first.hasLine("ResultsRecords.rideTimeTxt = Canvas/RideTimeRow/Value active=true text=\"0:50.00\""))
        << first.output;
    EXPECT_TRUE(first.hasLine("ResultsRecords.gapTxt = Canvas/RideTimeRow/Gap active=true text=\"NEW BEST\""))
        << first.output;
    EXPECT_TRUE(first.hasLine("ResultsRecords.medalTxt = Canvas/MedalBadge/Text active=true text=\"GOLD\""))
        << first.output;

    auto slower = runScript(finishAfter(55), store);
    ASSERT_EQ(slower.exitCode, 0) << slower.output;
    EXPECT_TRUE(slower.hasLine("Records.Last.Time = 55000")) << slower.output;
    EXPECT_TRUE(slower.hasLine("Records.Gameplay.1.BestTime = 50000")) << slower.output;
    EXPECT_TRUE(slower.hasLine("Records.Gameplay.1.Rides = 2")) << slower.output;
    EXPECT_TRUE(slower.hasLine("ResultsRecords.gapTxt = Canvas/RideTimeRow/Gap active=true text=\"+5.00\""))
        << slower.output;
    EXPECT_TRUE(slower.hasLine("ResultsRecords.bestTxt = Canvas/BestRow/Value active=true text=\"0:50.00\""))
        << slower.output;

    const std::string levelSelection =
        "load Mainmenu\nwait 1\ncall MainMenu.Play\nwait 2.5\ncall VehicleSelection.NextBtnFun\nwait 2.5\n"
        "get Canvas/LevelSelectionPanel/Page1/Level1/Best:TextLabel.text\n"
        "active Canvas/LevelSelectionPanel/Page1/Level1/Medal\nget LevelMedals.goldCount\n";
    auto faster = runScript(finishAfter(45) + levelSelection, store);
    ASSERT_EQ(faster.exitCode, 0) << faster.output;
    EXPECT_TRUE(faster.hasLine("Records.Gameplay.1.BestTime = 45000")) << faster.output;
    EXPECT_TRUE(faster.hasLine("Records.Gameplay.1.Rides = 3")) << faster.output;
    EXPECT_TRUE(faster.hasLine("ResultsRecords.gapTxt = Canvas/RideTimeRow/Gap active=true text=\"NEW BEST\""))
        << faster.output;
    EXPECT_TRUE(faster.hasLine("ResultsRecords.bestTxt = Canvas/BestRow/Value active=true text=\"0:50.00\""))
        << "the old best beside the new one\n" << faster.output;
    EXPECT_TRUE(faster.hasLine("Canvas/LevelSelectionPanel/Page1/Level1/Best:TextLabel.text = \"0:45.00\""))
        << faster.output;
    EXPECT_TRUE(faster.hasLine("Canvas/LevelSelectionPanel/Page1/Level1/Medal active=true")) << faster.output;
    EXPECT_TRUE(faster.hasLine("LevelMedals.goldCount = Canvas/LevelSelectionPanel/MedalTotals/GoldCount active=true "
                               "text=\"1\""))
        << faster.output;
}

TEST_F(Records, AKilledGameLeavesTheOutcomeAndTheRecordsAgreeing) {
    const std::string ride =
        "store set Vehicle 1\nstore set Level 2\nload Gameplay\nframes 1\ncall HudCameraScript.ObjectiveOk\n"
        "call HudCameraScript.ActiveCam\nwait 20\ncall HudCameraScript.LevelComplete\n";
    const std::string check =
        "store get GameOver\nstore get Earning\nstore get Records.Gameplay.2.Rides\n"
        "store get Records.Gameplay.2.Finishes\nstore get Records.Last.Time\nstore get Records.MoneyEarned\n";
    // Killed in the finish wait, before the outcome is written (paused there, so the headless game
    // cannot race ahead to the write): neither is there.
    const std::string pausedInTheWait = "call HudCameraScript.PauseButton\necho waiting\nwait 10000\n";
    ASSERT_TRUE(killWhenPrinted(ride + pausedInTheWait, "waiting", store));
    auto before = runScript(check, store);
    EXPECT_TRUE(before.hasLine("GameOver = (unset)")) << before.output;
    EXPECT_TRUE(before.hasLine("Records.Gameplay.2.Rides = (unset)")) << before.output;
    EXPECT_TRUE(before.hasLine("Records.MoneyEarned = (unset)")) << before.output;

    // Killed once the results screen is up: both are there, and say the same ride.
    ASSERT_TRUE(killWhenPrinted(ride + "wait 2.5\nscene\nwait 10000\n", "scene = Game Over", store));
    auto after = runScript(check, store);
    EXPECT_TRUE(after.hasLine("GameOver = \"LevelComplete\"")) << after.output;
    EXPECT_TRUE(after.hasLine("Earning = 300")) << after.output;
    EXPECT_TRUE(after.hasLine("Records.Gameplay.2.Rides = 1")) << after.output;
    EXPECT_TRUE(after.hasLine("Records.Gameplay.2.Finishes = 1")) << after.output;
    EXPECT_TRUE(after.hasLine("Records.Last.Time = 20000")) << after.output;
    EXPECT_TRUE(after.hasLine("Records.MoneyEarned = 300")) << after.output;
}

}  // namespace
}  // namespace tw::test
