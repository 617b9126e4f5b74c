// Back from a replay, the results screen shows the outcome it settled when
// the ride ended, as it was: the same panel and labels, and no second payment,
// unlock, prompt or sound. The screen after that settles as ever.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "level/FinalGameOver.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "progress/ReplayKeys.h"
#include "support/TestEngine.h"

namespace tw::test {
namespace {

bool active(const Engine& engine, const char* path) { return engine.scene()->find(path)->activeSelf(); }

TEST(ResultsReview, BackFromAReplayTheOutcomeShowsAgainAndNothingIsSettledTwice) {
    struct Case {
        const char* name;
        int earning;
        int time;
        const char* gameOver;
        const char* panel;
    };
    const Case cases[] = {
        {"a completed level at the unlock frontier, a rate-prompt level", 300, 41, "LevelComplete", "Canvas/LevelComplete"},
        {"a crash", 0, 0, "Crash", "Canvas/Crash"},
        {"time up", 0, 0, "TimeUp", "Canvas/TimeUp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Engine> engine = makeEngine();
        SettingsStore& store = engine->store();
        store.setInt("Level", 3);
        store.setInt("UnlockedLevel", 3);
        store.setInt("TotalEarning", 1000);
        store.setInt("Earning", c.earning);
        store.setInt("Time", c.time);
        store.setString("GameOver", c.gameOver);
        store.setInt(replaykeys::Review, 1);
        ASSERT_TRUE(engine->scenes().loadNow("Game Over"));
        runFrames(*engine, 1);

        EXPECT_TRUE(active(*engine, c.panel));
        EXPECT_EQ(engine->scene()->find("Canvas/TimeText")->getComponent<TextLabel>()->text, " " + std::to_string(c.time) + " Sec");
        EXPECT_EQ(engine->scene()->find("Canvas/EarningText")->getComponent<TextLabel>()->text, " $ " + std::to_string(c.earning));
        EXPECT_EQ(store.getInt("TotalEarning"), 1000);
        EXPECT_EQ(store.getInt("UnlockedLevel"), 3);
        EXPECT_EQ(store.getInt("RateUs"), 0);
        EXPECT_FALSE(active(*engine, "Canvas/RateDialog"));
        EXPECT_EQ(FinalGameOver::instance->gameObject().getComponent<AudioSource>()->oneShotCount, 0);
        EXPECT_EQ(store.getInt(replaykeys::Review), 0) << "once only";

        // The next time the screen starts it is the screen of a new ride, and settles it.
        ASSERT_TRUE(engine->scenes().loadNow("Game Over"));
        runFrames(*engine, 1);
        EXPECT_EQ(store.getInt("TotalEarning"), 1000 + c.earning);
    }
}

}  // namespace
}  // namespace tw::test
