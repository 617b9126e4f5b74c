// Escape, P and the pad's Start pause and resume a ride through the same
// operations as the on-screen pause and resume buttons, and only when those
// buttons could be pressed.

#include "GameplayFixture.h"

#include <functional>
#include <ostream>

namespace tw::test {
namespace {

struct PauseInput {
    const char* name;
    /// Presses (true) or releases (false) the control, under the name the window and the console use.
    std::function<void(Input&, bool)> hold;
};

void PrintTo(const PauseInput& c, std::ostream* out) { *out << c.name; }

class PauseKeysTest : public GameplayFixture, public ::testing::WithParamInterface<PauseInput> {
protected:
    /// Down for one frame, then up for one frame, as a quick tap.
    void tap() {
        GetParam().hold(engine->input(), true);
        runFrames(*engine, 1);
        GetParam().hold(engine->input(), false);
        runFrames(*engine, 1);
    }
    bool paused() const {
        return engine->time().timeScale == 0.0f && engine->listenerVolume == 0.0f && active("Canvas/PauseMenu") &&
               !active("Canvas/Controls");
    }
};

TEST_P(PauseKeysTest, TapPausesTheRideAndTheNextTapResumesIt) {
    startRiding(1);
    runFrames(*engine, 5);
    const int clicks = clicksPlayed();
    tap();
    EXPECT_TRUE(paused());
    EXPECT_EQ(clicksPlayed(), clicks + 1);  // PauseButton's click
    const float frozenClock = hud->mytime;
    runSeconds(*engine, 1.0f);
    EXPECT_EQ(hud->mytime, frozenClock);

    tap();
    EXPECT_EQ(engine->time().timeScale, 1.0f);
    EXPECT_EQ(engine->listenerVolume, 1.0f);
    EXPECT_FALSE(active("Canvas/PauseMenu"));
    EXPECT_TRUE(active("Canvas/Controls"));
    runFrames(*engine, 3);
    EXPECT_LT(hud->mytime, frozenClock);
}

TEST_P(PauseKeysTest, HoldingTheKeyTogglesOnceNotEveryFrame) {
    startRiding(1);
    GetParam().hold(engine->input(), true);
    runFrames(*engine, 10);
    EXPECT_TRUE(paused());
    GetParam().hold(engine->input(), false);
    runFrames(*engine, 1);
    EXPECT_TRUE(paused());
}

TEST_P(PauseKeysTest, DoesNothingWhileTheObjectiveOrTheIntroHoldsTheScreen) {
    startLevel(1);
    tap();
    EXPECT_FALSE(active("Canvas/PauseMenu"));
    EXPECT_TRUE(active("Canvas/Objective"));
    EXPECT_EQ(engine->time().timeScale, 0.0f);

    click("Canvas/Objective/OK");  // the intro flies; the controls are not up yet
    tap();
    EXPECT_FALSE(active("Canvas/PauseMenu"));
    EXPECT_EQ(engine->time().timeScale, 1.0f);
}

TEST_P(PauseKeysTest, DoesNothingOnceTheRideHasEnded) {
    startRiding(1);
    hud->LevelComplete();
    tap();
    EXPECT_FALSE(active("Canvas/PauseMenu"));
    EXPECT_EQ(engine->time().timeScale, 1.0f);
    runSeconds(*engine, 2.5f);
    EXPECT_EQ(sceneName(), "Game Over");
}

TEST_P(PauseKeysTest, CannotResumeWhileRestartIsLoading) {
    startRiding(1);
    tap();
    click("Canvas/PauseMenu/Restart");
    tap();
    EXPECT_TRUE(active("Canvas/PauseMenu"));
    EXPECT_FALSE(active("Canvas/Controls"));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, PauseKeysTest,
    ::testing::Values(PauseInput{"Escape", [](Input& in, bool on) { in.setKey("Escape", on); }},
                      PauseInput{"P", [](Input& in, bool on) { in.setKey("P", on); }},
                      PauseInput{"PadStart", [](Input& in, bool on) { in.setButton("Pause", on); }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tw::test
