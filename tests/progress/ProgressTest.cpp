/*
 * Tests the saved progress in two ways: the free functions that write outcomes, unlocks and money
 * run alone on an in-memory store, then the same keys are read after whole rides through the
 * Gameplay and GameOver scenes. The plain tests seed a key, call a function and read the store
 * back. The fixture's helpers pick a level in the store, load the ride, drive the HUD script to an
 * ending and let frames run until the results scene is up. Money and unlocks pile up in that one
 * store, so a test with two rides checks the sum of both.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "level/HudCameraScript.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "progress/Progress.h"
#include "support/TestEngine.h"

namespace tw::test {
namespace {

TEST(Progress, FreshInstallReadsDefaults) {
    auto store = SettingsStore::openInMemory();
    EXPECT_EQ(store->getInt(keys::TotalEarning), 0);
    EXPECT_EQ(store->getInt(keys::UnlockedLevel), 0);
    for (int n = 1; n <= progress::kVehicleCount; ++n) EXPECT_EQ(store->getInt(vehicleKey(n)), 0) << n;
    Outcome none = readOutcome(*store);
    EXPECT_EQ(none.earning, 0);
    EXPECT_EQ(none.time, 0);
    EXPECT_EQ(none.gameOver, "");
}

TEST(Progress, VehicleKeysFollowTheBikeNumber) {
    EXPECT_EQ(vehicleKey(1), "Vehicle1");
    EXPECT_EQ(vehicleKey(8), "Vehicle8");
}

TEST(Progress, OutcomeWritersReplaceTheWholeRecord) {
    auto store = SettingsStore::openInMemory();
    // The record keeps whole seconds, so 10.7 is stored as 10. The 300 is not passed in: it is
    // what the writer pays for a finish.
    writeCompleteOutcome(*store, 10.7f, nullptr);
    Outcome done = readOutcome(*store);
    EXPECT_EQ(done.earning, 300);
    EXPECT_EQ(done.time, 10);
    EXPECT_EQ(done.gameOver, "LevelComplete");

    // A crash after a completion leaves no money or time behind in the record.
    writeCrashOutcome(*store, nullptr);
    Outcome crash = readOutcome(*store);
    EXPECT_EQ(crash.earning, 0);
    EXPECT_EQ(crash.time, 0);
    EXPECT_EQ(crash.gameOver, "Crash");

    writeTimeUpOutcome(*store, nullptr);
    EXPECT_EQ(readOutcome(*store).gameOver, "TimeUp");

    writeCompleteOutcome(*store, -0.5f, nullptr);
    EXPECT_EQ(readOutcome(*store).time, 0);
}

TEST(Progress, UnlockOnlyAtTheFrontier) {
    struct Case {
        int unlocked, level, after;
        bool unlocks;
    };
    // A completion moves the unlock by one only when the level equals the stored value: 4 on 4
    // gives 5, while 2 on 7 is a replay. A stored 0 does not unlock from level 1, so a fresh store
    // needs its first level opened some other way.
    const Case cases[] = {{4, 4, 5, true}, {7, 2, 7, false}, {1, 1, 2, true}, {0, 1, 0, false}, {15, 15, 16, true}};
    for (const auto& c : cases) {
        auto store = SettingsStore::openInMemory();
        store->setInt(keys::UnlockedLevel, c.unlocked);
        EXPECT_EQ(unlockAfterCompletion(*store, c.level), c.unlocks) << c.unlocked << " " << c.level;
        EXPECT_EQ(store->getInt(keys::UnlockedLevel), c.after);
    }
}

TEST(Progress, MoneySaturatesInsteadOfWrapping) {
    auto store = SettingsStore::openInMemory();
    addToTotalEarning(*store, 300);
    EXPECT_EQ(store->getInt(keys::TotalEarning), 300);
    // 300 more would pass INT_MAX by 200, and signed overflow is undefined in C++, so the sum has
    // to be clamped before it is stored. The negative case below does the same at INT_MIN.
    store->setInt(keys::TotalEarning, INT_MAX - 100);
    addToTotalEarning(*store, 300);
    EXPECT_EQ(store->getInt(keys::TotalEarning), INT_MAX);
    store->setInt(keys::TotalEarning, INT_MIN + 10);
    addToTotalEarning(*store, -300);
    EXPECT_EQ(store->getInt(keys::TotalEarning), INT_MIN);
}

// The whole road through the game's scenes, as the player rides it.
class ProgressLoop : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine = makeEngine();
    // Bound to the store the engine owns, so it must be declared after engine: members are
    // initialised in declaration order.
    SettingsStore& store = engine->store();

    void rideAndFinish(int level) {
        store.setInt(keys::Level, level);
        store.setInt(keys::Vehicle, 2);
        ASSERT_TRUE(engine->scenes().loadNow(scenes::Gameplay));
        runFrames(*engine, 1);
        // Read afresh after each load, since the pointer belongs to the scene just built and not
        // to the one of the previous ride.
        HudCameraScript* hud = HudCameraScript::instance;
        ASSERT_NE(hud, nullptr);
        hud->ObjectiveOk();
        hud->ActiveCam();
        hud->LevelComplete();
        runSeconds(*engine, 2.5f);
        ASSERT_EQ(engine->scene()->name(), scenes::GameOver);
    }
    void rideAndCrash(int level) {
        store.setInt(keys::Level, level);
        ASSERT_TRUE(engine->scenes().loadNow(scenes::Gameplay));
        runFrames(*engine, 1);
        HudCameraScript::instance->ObjectiveOk();
        HudCameraScript::instance->LevelFail();
        runSeconds(*engine, 1.0f);
        ASSERT_EQ(engine->scene()->name(), scenes::GameOver);
    }
};

TEST_F(ProgressLoop, SameLevelTwiceUnlocksOnceAndPaysTwice) {
    store.setInt(keys::UnlockedLevel, 4);
    rideAndFinish(4);
    rideAndFinish(4);
    EXPECT_EQ(store.getInt(keys::UnlockedLevel), 5);
    // The first finish moves the unlock from 4 to 5, so on the second ride level 4 is no longer
    // the frontier; the pay of 300 comes both times.
    EXPECT_EQ(store.getInt(keys::TotalEarning), 600);
}

TEST_F(ProgressLoop, CrashAfterCompletionKeepsTheMoney) {
    store.setInt(keys::UnlockedLevel, 1);
    rideAndFinish(1);
    rideAndCrash(2);
    EXPECT_EQ(store.getInt(keys::TotalEarning), 300);
    EXPECT_EQ(store.getInt(keys::UnlockedLevel), 2);
    EXPECT_EQ(readOutcome(store).gameOver, "Crash");
}

TEST_F(ProgressLoop, RatePromptOnLevelThreeThenNeverAgain) {
    store.setInt(keys::UnlockedLevel, 6);
    rideAndFinish(3);
    EXPECT_TRUE(engine->scene()->find("Canvas/RateDialog")->activeSelf());
    EXPECT_EQ(store.getInt(keys::RateUs), 1);
    // RateUs is already 1 from the first ride, and the same engine and store are still in use.
    rideAndFinish(6);
    EXPECT_FALSE(engine->scene()->find("Canvas/RateDialog")->activeSelf());
}

}  // namespace
}  // namespace tw::test
