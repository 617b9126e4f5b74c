// The records as the gameplay scene writes them and the results screen shows
// them: the level controller times the ride from the moment the rider gets
// the controls, every outcome it writes carries the ride's records, and the
// results screen's record lines follow the last ride.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "GameplayFixture.h"
#include "level/ResultsRecords.h"
#include "platform/Image.h"
#include "platform/TextLabel.h"
#include "platform/UIRect.h"
#include "progress/Records.h"

namespace tw::test {
namespace {

class RideRecordsTest : public GameplayFixture {
protected:
    int storeInt(const std::string& key) const { return engine->store().getInt(key); }
};

TEST_F(RideRecordsTest, TheRideIsTimedFromTheControlsToTheEndZone) {
    startLevel(2);
    click("Canvas/Objective/OK");
    runSeconds(*engine, 3.0f);  // the intro flight costs clock time, not ride time
    hud->ActiveCam();
    runSeconds(*engine, 10.0f);
    hud->PauseButton();
    runSeconds(*engine, 5.0f);
    hud->resumeFunction();
    runSeconds(*engine, 2.5f);
    hud->LevelComplete();
    runSeconds(*engine, 2.5f);  // the finish wait and the results scene
    ASSERT_EQ(sceneName(), "Game Over");
    EXPECT_EQ(storeInt("Records.Last.Time"), 12500);
    EXPECT_EQ(storeInt("Records.Gameplay.2.BestTime"), 12500);
    EXPECT_EQ(storeInt("Records.Gameplay.2.Finishes"), 1);
    EXPECT_EQ(storeInt("Records.TimeRidden"), 12500);
    EXPECT_EQ(storeInt("Records.MoneyEarned"), 300);
    // The outcome record is the one it has always been: the clock ran through the intro and the finish
    // wait too, 60 - 3 - 10 - 2.5 - 2 seconds.
    EXPECT_EQ(storeInt("Time"), 42);
}

TEST_F(RideRecordsTest, EachEndingOfTheRideCountsInTheRecords) {
    struct Case {
        const char* name;
        void (*end)(HudCameraScript&);
        float wait;
        const char* gameOver;
        // The level's counts after this ride, and its finishing time.
        int rides, finishes, crashes, time;
    };
    const Case cases[] = {
        {"finish", [](HudCameraScript& h) { h.LevelComplete(); }, 2.2f, "LevelComplete", 1, 1, 0, 4000},
        {"fail zone", [](HudCameraScript& h) { h.LevelFail(); }, 0.7f, "Crash", 2, 1, 1, 0},
        {"clock out", [](HudCameraScript& h) { h.mytime = 0.01f; }, 0.2f, "TimeUp", 3, 1, 1, 0},
    };
    for (const Case& c : cases) {
        startRiding(2);
        runSeconds(*engine, 4.0f);
        c.end(*hud);
        runSeconds(*engine, c.wait);
        ASSERT_EQ(sceneName(), "Game Over") << c.name;
        EXPECT_EQ(engine->store().getString("GameOver"), c.gameOver) << c.name;
        EXPECT_EQ(storeInt("Records.Gameplay.2.Rides"), c.rides) << c.name;
        EXPECT_EQ(storeInt("Records.Gameplay.2.Finishes"), c.finishes) << c.name;
        EXPECT_EQ(storeInt("Records.Gameplay.2.Crashes"), c.crashes) << c.name;
        EXPECT_EQ(storeInt("Records.Last.Time"), c.time) << c.name;
    }
    EXPECT_EQ(storeInt("Records.Crashes"), 1);
    EXPECT_EQ(storeInt("Records.MoneyEarned"), 300);
}

TEST_F(RideRecordsTest, TheSnowRideKeepsItsOwnRecords) {
    engine->store().setInt("Level", 3);
    engine->store().setInt("Vehicle", 1);
    ASSERT_TRUE(engine->scenes().loadNow("Game Play 1"));
    runFrames(*engine, 1);
    hud = HudCameraScript::instance;
    ASSERT_NE(hud, nullptr);
    hud->ObjectiveOk();
    hud->ActiveCam();
    runSeconds(*engine, 6.0f);
    hud->LevelComplete();
    runSeconds(*engine, 2.2f);
    EXPECT_EQ(storeInt("Records.Snow.3.BestTime"), 6000);
    EXPECT_EQ(storeInt("Records.Gameplay.3.Rides"), 0);
}

/// The results scene with a last ride as the records left it.
struct LinesCase {
    const char* name;
    LastRide last;
    // Expected; null: the row or badge is hidden.
    const char* rideTime;
    const char* gap;
    const char* bestCaption;
    const char* best;
    const char* medal;
};

void PrintTo(const LinesCase& c, std::ostream* out) { *out << c.name; }

class ResultsLinesTest : public GameplayFixture, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(ResultsLinesTest, ShowTheTimeAgainstTheBestAndTheMedal) {
    const LinesCase& c = GetParam();
    engine->store().setInt("Level", 2);
    engine->store().setString("GameOver", c.last.time > 0 ? "LevelComplete" : "Crash");
    writeLastRide(engine->store(), c.last);
    ASSERT_TRUE(engine->scenes().loadNow("Game Over"));
    runFrames(*engine, 1);

    EXPECT_EQ(active("Canvas/RideTimeRow"), c.rideTime != nullptr);
    if (c.rideTime) {
        EXPECT_EQ(object("Canvas/RideTimeRow/Value").getComponent<TextLabel>()->text, c.rideTime);
        EXPECT_EQ(object("Canvas/RideTimeRow/Gap").getComponent<TextLabel>()->text, c.gap);
    }
    EXPECT_EQ(active("Canvas/BestRow"), c.best != nullptr);
    if (c.best) {
        EXPECT_EQ(object("Canvas/BestRow/Caption").getComponent<TextLabel>()->text, c.bestCaption);
        EXPECT_EQ(object("Canvas/BestRow/Value").getComponent<TextLabel>()->text, c.best);
        // With no ride time above it, the best takes that row's place: no gap under the earnings.
        const float rideRowY = object("Canvas/RideTimeRow").getComponent<UIRect>()->anchor.y;
        const float bestRowY = object("Canvas/BestRow").getComponent<UIRect>()->anchor.y;
        if (c.rideTime) {
            EXPECT_LT(bestRowY, rideRowY);
        } else {
            EXPECT_EQ(bestRowY, rideRowY);
        }
    }
    EXPECT_EQ(active("Canvas/MedalBadge"), c.medal != nullptr);
    if (c.medal) {
        EXPECT_EQ(object("Canvas/MedalBadge/Text").getComponent<TextLabel>()->text, c.medal);
        EXPECT_EQ(object("Canvas/MedalBadge/Disc").getComponent<Image>()->color, medalColor(c.last.medal));
    }
}

INSTANTIATE_TEST_SUITE_P(
    LastRides, ResultsLinesTest,
    ::testing::Values(
        LinesCase{"FirstFinish", {70000, 0, Medal::Silver, true}, "1:10.00", "NEW BEST", nullptr, nullptr, "SILVER"},
        LinesCase{"NewBest", {64000, 70000, Medal::Gold, true}, "1:04.00", "NEW BEST", "Old best:", "1:10.00", "GOLD"},
        LinesCase{"Slower", {74250, 70000, Medal::Silver, false}, "1:14.25", "+4.25", "Best:", "1:10.00", "SILVER"},
        LinesCase{"NoMedal", {99000, 70000, Medal::None, false}, "1:39.00", "+29.00", "Best:", "1:10.00", nullptr},
        LinesCase{"CrashWithABest", {0, 70000, Medal::None, false}, nullptr, nullptr, "Best:", "1:10.00", nullptr},
        LinesCase{"CrashOnAFreshLevel", {0, 0, Medal::None, false}, nullptr, nullptr, nullptr, nullptr, nullptr}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace tw::test
