// The level loop end to end, through the console of the real game: set-up,
// the clock behind the objective panel, pause and the other ride buttons, the
// three outcomes and what the results screen makes of them.

#include <gtest/gtest.h>

#include <vector>

#include "support/GameProcess.h"

namespace tw::test {
namespace {

// One row of the table: a console script and what the output of its run must show. The expected
// lines are looked up one at a time in the whole output, so neither their order nor the command
// that printed them is tested.
struct Scenario {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    // Console commands, one to a line. The literals are joined as they stand, so a piece that
    // lacks its closing \n would run two commands together.
    const char* script;
    std::vector<const char*> expected;
    /// Printed values that must agree, e.g. the clock and the level's time.
    std::vector<std::pair<const char*, const char*>> equal = {};
};

// Holds no state: what a scenario needs comes from its row, and its store directory is made inside
// the test body.
class LevelLoop : public ::testing::TestWithParam<Scenario> {};

// Each scenario runs in its own directory, so its store holds nothing from another one. That is
// why a row can expect exact totals, such as TotalEarning = 300 after one finish, or RateUs to be
// unset.
TEST_P(LevelLoop, Script) {
    TempDir dir;
    const Scenario& s = GetParam();
    // The vehicle is set ahead of the script, so a row that needs another one can set it again.
    // The std::string is needed because a literal and a const char* cannot be added.
    auto run = runScript(std::string("store set Vehicle 1\n") + s.script, dir.path() / "progress.db");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // EXPECT rather than ASSERT, so one run reports every missing line.
    for (const char* line : s.expected) EXPECT_TRUE(run.hasLine(line)) << "missing: " << line << "\n" << run.output;
    for (const auto& [a, b] : s.equal) {
        // Without this check, two names that both gave an empty value would compare equal and the
        // pair would pass.
        EXPECT_FALSE(run.value(a).empty()) << a << "\n" << run.output;
        EXPECT_EQ(run.value(a), run.value(b)) << a << " vs " << b;
    }
}

// Levels in the store count from 1 and the records from 0, so Level 9 is read as levels[8]. Waits
// sit on both sides of the delay under test: the restart is read at 1.9 s and 2.1 s around its two
// seconds, the crash at 0.4 s and 0.6 s around its half second. In the rate prompt row the results
// scene loads twice with Earning at 300, which makes the expected total 600.
const Scenario kScenarios[] = {
    {"ClockWaitsBehindTheObjectivePanel",
     "store set Level 9\nload Gameplay\nframes 1\nwait 3\ntime\nget HudCameraScript.mytime\n"
     "get HudCameraScript.levels[8].levelTime\nactive Rain\n",
     {"timeScale = 0", "Rain active=true"},
     {{"HudCameraScript.mytime", "HudCameraScript.levels[8].levelTime"}}},
    {"ObjectiveOkStartsTheClock",
     "store set Level 1\nload Gameplay\nframes 1\ncall HudCameraScript.ObjectiveOk\nwait 10\ntime\nactive Rain\n"
     "get HudCameraScript.objective\n",
     {"timeScale = 1", "Rain active=false", "HudCameraScript.objective = Canvas/Objective active=false"}},
    {"PauseFreezesAndMutesResumeRestores",
     "store set Level 2\nload Gameplay\nframes 1\ncall HudCameraScript.ObjectiveOk\nwait 1\ncall HudCameraScript.PauseButton\n"
     "time\nget HudCameraScript.pauseMenu\ncall HudCameraScript.resumeFunction\necho resumed\ntime\n",
     {"listenerVolume = 0", "HudCameraScript.pauseMenu = Canvas/PauseMenu active=true", "resumed", "listenerVolume = 1"}},
    {"RestartFromPauseReloadsTheLevelTwoSecondsLater",
     "store set Level 2\nload Gameplay\nframes 1\ncall HudCameraScript.ObjectiveOk\ncall HudCameraScript.PauseButton\n"
     "call HudCameraScript.restart\ntime\nwait 1.9\nscene\nwait 0.2\ntime\nscene\n",
     {"timeScale = 1", "listenerVolume = 1", "scene = Gameplay"}},
    {"MenuLeavesForTheMainMenu",
     "store set Level 2\nload Gameplay\nframes 1\ncall HudCameraScript.Menu\nwait 2.1\nscene\n", {"scene = Mainmenu"}},
    {"CompletionPaysAndUnlocksAtTheFrontier",
     "store set Level 4\nstore set UnlockedLevel 4\nload Gameplay\nframes 1\ncall HudCameraScript.ObjectiveOk\n"
     "call HudCameraScript.LevelComplete\nwait 2.2\nscene\nstore get Earning\nstore get GameOver\n"
     "store get UnlockedLevel\nstore get TotalEarning\nstore get RateUs\nget FinalGameOver.earningTxt\n",
     {"scene = Game Over", "Earning = 300", "GameOver = \"LevelComplete\"", "UnlockedLevel = 5", "TotalEarning = 300",
      "RateUs = (unset)", "FinalGameOver.earningTxt = Canvas/EarningText active=true text=\" $ 300\""}},
    {"ADoubledFinishPaysOnce",
     "store set Level 2\nstore set UnlockedLevel 7\nload Gameplay\nframes 1\ncall HudCameraScript.ObjectiveOk\n"
     "call HudCameraScript.LevelComplete\nwait 0.5\ncall HudCameraScript.LevelComplete\nwait 4\nscene\n"
     "store get TotalEarning\nstore get UnlockedLevel\n",
     {"scene = Game Over", "TotalEarning = 300", "UnlockedLevel = 7"}},
    {"FailZoneRecordsACrashHalfASecondLater",
     "store set Level 1\nstore set TotalEarning 50\nload Gameplay\nframes 1\ncall HudCameraScript.ObjectiveOk\n"
     "call HudCameraScript.LevelFail\nwait 0.4\nscene\nwait 0.2\nscene\nstore get Earning\nstore get Time\n"
     "store get GameOver\nstore get TotalEarning\nget FinalGameOver.crash\n",
     {"scene = Gameplay", "scene = Game Over", "Earning = 0", "Time = 0", "GameOver = \"Crash\"", "TotalEarning = 50",
      "FinalGameOver.crash = Canvas/Crash active=true"}},
    {"TheClockRunningOutIsTimeUp",
     // A returning rider: on the first ride the opening fly-by would hold the clock.
     "store set FlyBySeen1 1\n"
     "store set Level 1\nload Gameplay\nframes 1\ncall HudCameraScript.ObjectiveOk\nset HudCameraScript.mytime 0.05\nwait 0.5\n"
     "scene\nstore get GameOver\nget FinalGameOver.timeTxt\nget FinalGameOver.timeUp\n",
     {"scene = Game Over", "GameOver = \"TimeUp\"", "FinalGameOver.timeTxt = Canvas/TimeText active=true text=\" 0 Sec\"",
      "FinalGameOver.timeUp = Canvas/TimeUp active=true"}},
    {"RatePromptShowsOnceOnLevelThree",
     "store set Level 3\nstore set GameOver \"LevelComplete\"\nstore set Earning 300\nload Game Over\nframes 1\n"
     "get FinalGameOver.dialog\nstore set Level 6\nload Game Over\nframes 1\nget FinalGameOver.dialog\nstore get TotalEarning\n",
     {"FinalGameOver.dialog = Canvas/RateDialog active=true", "FinalGameOver.dialog = Canvas/RateDialog active=false",
      "TotalEarning = 600"}},
    {"NextStartsTheFollowingLevel",
     "store set Level 14\nstore set GameOver \"Crash\"\nload Game Over\nframes 1\ncall FinalGameOver.Next\nwait 0.2\nscene\n"
     "store get Level\n",
     {"scene = Gameplay", "Level = 15"}},
    {"RestartFromAFrozenResultsScreen",
     "store set Level 5\nstore set GameOver \"Crash\"\nload Game Over\nframes 1\ncall FinalGameOver.Restart\nwait 2.1\nscene\n"
     "store get Level\n",
     {"scene = Gameplay", "Level = 5"}},
};

// The lambda names each case after its row instead of its index, giving for example
// Console/LevelLoop.Script/MenuLeavesForTheMainMenu, so a filter still finds it when rows are
// added or moved.
INSTANTIATE_TEST_SUITE_P(Console, LevelLoop, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tw::test
