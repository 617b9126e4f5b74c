// The pause keys through the real game's console, under the names the window
// feeds: Escape pauses the ride and the pad's Start resumes it; in the main
// menu Escape still brings up the exit dialog.

#include <gtest/gtest.h>

#include "support/GameProcess.h"

namespace tw::test {
namespace {

TEST(PauseKeysInTheGame, EscapePausesTheRideAndStartResumesIt) {
    TempDir dir;
    auto run = runScript(
        "store set Vehicle 1\nstore set Level 1\nload Gameplay\nframes 1\ncall HudCameraScript.ObjectiveOk\n"
        "call HudCameraScript.ActiveCam\nframes 2\n"
        "key down Escape\nframes 1\nkey up Escape\nwait 1\necho paused\ntime\nactive Canvas/PauseMenu\n"
        "button down Pause\nframes 1\nbutton up Pause\nframes 1\necho resumed\ntime\nactive Canvas/PauseMenu\n",
        dir.path() / "progress.db");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto paused = run.output.find("paused\n");
    const auto resumed = run.output.find("resumed\n");
    ASSERT_NE(paused, std::string::npos) << run.output;
    ASSERT_NE(resumed, std::string::npos) << run.output;
    const std::string whilePaused = run.output.substr(paused, resumed - paused);
    const std::string afterResume = run.output.substr(resumed);
    EXPECT_NE(whilePaused.find("timeScale = 0\nlistenerVolume = 0\n"), std::string::npos) << run.output;
    EXPECT_NE(whilePaused.find("Canvas/PauseMenu active=true"), std::string::npos) << run.output;
    EXPECT_NE(afterResume.find("timeScale = 1\nlistenerVolume = 1\n"), std::string::npos) << run.output;
    EXPECT_NE(afterResume.find("Canvas/PauseMenu active=false"), std::string::npos) << run.output;
}

TEST(PauseKeysInTheGame, EscapeInTheMainMenuOpensTheExitDialog) {
    TempDir dir;
    auto run = runScript("load Mainmenu\nframes 1\nkey down Escape\nframes 1\nactive Canvas/ExitDialog\n",
                         dir.path() / "progress.db");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.hasLine("Canvas/ExitDialog active=true")) << run.output;
}

}  // namespace
}  // namespace tw::test
