// The player's records: medals by finishing time, the text of times, which
// record set a scene counts for, and what each ride's outcome does to a
// level's records and to the totals.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/SettingsStore.h"
#include "progress/Progress.h"
#include "progress/Records.h"
#include "progress/RideRecord.h"

namespace tw::test {
namespace {

// Thresholds are in seconds and times in milliseconds, so 65 means 65000 and the limit itself
// still earns the medal. A time of zero or less earns nothing, although it lies under each
// threshold, because it means that no time was measured. A threshold of zero means the medal is
// not on offer, which is why 10000 with only bronze set gives bronze.
TEST(Records, MedalsGoToTimesAtOrUnderTheirThreshold) {
    const MedalTimes level{65, 75, 85};
    const MedalTimes bronzeOnly{0, 0, 85};
    struct Case {
        int timeMs;
        MedalTimes times;
        Medal medal;
    };
    const Case cases[] = {
        {64999, level, Medal::Gold},      {65000, level, Medal::Gold},   {65001, level, Medal::Silver},
        {75000, level, Medal::Silver},    {85000, level, Medal::Bronze}, {85001, level, Medal::None},
        {0, level, Medal::None},          {-5, level, Medal::None},      {10000, bronzeOnly, Medal::Bronze},
        {10000, MedalTimes{}, Medal::None},
    };
    for (const Case& c : cases) EXPECT_EQ(medalFor(c.timeMs, c.times), c.medal) << c.timeMs;
}

TEST(Records, TimesReadAsMinutesSecondsAndHundredths) {
    struct Case {
        int ms;
        const char* time;
        const char* gap;
    };
    // Hundredths are cut and not rounded: 62359 reads as 1:02.35. A ride time below zero shows as
    // zero, but a gap keeps its sign and leaves out the minutes when there are none, so -300 is
    // -0.30 and -64250 is -1:04.25.
    const Case cases[] = {
        {0, "0:00.00", "+0.00"},        {58100, "0:58.10", "+58.10"},    {62359, "1:02.35", "+1:02.35"},
        {600000, "10:00.00", "+10:00.00"}, {-300, "0:00.00", "-0.30"}, {-64250, "0:00.00", "-1:04.25"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatRideTime(c.ms), c.time) << c.ms;
        EXPECT_EQ(formatTimeGap(c.ms), c.gap) << c.ms;
    }
}

TEST(Records, EveryNameOfTheNormalRideSharesItsRecordsAndTheSnowRideHasItsOwn) {
    for (const char* name : {"Gameplay", "GamePlay", "Game Play", "Game_Play"})
        EXPECT_EQ(records::rideOf(name), "Gameplay") << name;
    EXPECT_EQ(records::rideOf("Game Play 1"), "Snow");
    // A scene name outside the known spellings is its own record set, so test scenes do not mix
    // with the normal ride.
    EXPECT_EQ(records::rideOf("TestBikeFlat"), "TestBikeFlat");
    EXPECT_EQ(records::levelKey("Snow", 3, "BestTime"), "Records.Snow.3.BestTime");
}

TEST(Records, AHandEditedMedalOutsideTheFourReadsAsNone) {
    auto store = SettingsStore::openInMemory();
    // One value lies above the range and one below it, so both ends of the check are covered, in
    // the level record and in the last ride.
    store->setInt("Records.Gameplay.2.Medal", 7);
    store->setInt("Records.Last.Medal", -1);
    EXPECT_EQ(readLevelRecord(*store, "Gameplay", 2).medal, Medal::None);
    EXPECT_EQ(readLastRide(*store).medal, Medal::None);
}

/// A ride of level 1 of the normal ride, medals at 65, 75 and 85 seconds, ridden through RideRecord
/// the way the level controller does.
class RideRecords : public ::testing::Test {
protected:
    std::unique_ptr<SettingsStore> store = SettingsStore::openInMemory();
    // One object serves several rides: begin starts a new one, and a second outcome written
    // without begin belongs to the same ride.
    RideRecord ride;

    /// A ride that gets the controls at once and rides `seconds` in frames of 1/60 s at `speed` m/s.
    void rideFor(float seconds, int points = 0, int smashed = 0, float speed = 20.0f, int level = 1,
                 const char* set = "Gameplay") {
        ride.begin(set, level, {65, 75, 85});
        ride.clockStarted();
        ride.controlsShown();
        // The half rounds to the nearest frame, so a float product just under a whole number does
        // not lose one: 70 seconds give 4200 frames.
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int f = 0; f <= frames; ++f) {
            // Frame 0 takes no time and only places the bike, so 4200 timed steps follow it. At 20
            // m/s the last position is 20 * 4200 / 60 = 1400 metres.
            const float dt = f == 0 ? 0.0f : 1.0f / 60.0f;
            ride.advance(dt, {0, 0, speed * static_cast<float>(f) / 60.0f}, points, smashed);
        }
    }
    // The 10 seconds go to the outcome record alone; the time in the level's records comes from
    // the ride, so one finish can show 10 in the first and 70000 in the second.
    RideResult finish() { return writeCompleteOutcome(*store, 10.0f, &ride); }
    LevelRecord level(int n = 1, const char* set = "Gameplay") const { return readLevelRecord(*store, set, n); }
};

TEST_F(RideRecords, AFirstFinishSetsTheBestTimeAndTheMedal) {
    rideFor(70.0f, 140, 3);
    const RideResult result = finish();
    EXPECT_EQ(result.time, 70000);
    EXPECT_EQ(result.medal, Medal::Silver);
    EXPECT_TRUE(result.newBest);

    const LevelRecord r = level();
    EXPECT_EQ(r.bestTime, 70000);
    EXPECT_EQ(r.bestPoints, 140);
    EXPECT_EQ(r.rides, 1);
    EXPECT_EQ(r.finishes, 1);
    EXPECT_EQ(r.crashes, 0);
    EXPECT_EQ(r.medal, Medal::Silver);

    const RecordTotals t = readTotals(*store);
    EXPECT_EQ(t.distance, 1400);
    EXPECT_EQ(t.timeRidden, 70000);
    EXPECT_EQ(t.propsSmashed, 3);
    EXPECT_EQ(t.moneyEarned, 300);

    const LastRide last = readLastRide(*store);
    EXPECT_EQ(last.time, 70000);
    // Zero stands for no earlier best, as this is the first finish on the level.
    EXPECT_EQ(last.previousBest, 0);
    EXPECT_EQ(last.medal, Medal::Silver);
    EXPECT_TRUE(last.newBest);
    // The outcome record itself is what it always was.
    EXPECT_EQ(readOutcome(*store).gameOver, "LevelComplete");
    EXPECT_EQ(readOutcome(*store).time, 10);
}

TEST_F(RideRecords, ASlowerFinishKeepsTheBestAndAFasterOneReplacesIt) {
    rideFor(70.0f, 140);
    finish();

    // 80 seconds is slower than the best of 70 and earns only bronze, yet its 200 points beat 140.
    // Time, medal and points are therefore compared separately.
    rideFor(80.0f, 200);
    RideResult slower = finish();
    EXPECT_FALSE(slower.newBest);
    EXPECT_EQ(slower.medal, Medal::Bronze);
    EXPECT_EQ(level().bestTime, 70000);
    EXPECT_EQ(level().medal, Medal::Silver) << "the best medal stays";
    EXPECT_EQ(level().bestPoints, 200) << "points count on their own";
    EXPECT_EQ(readLastRide(*store).previousBest, 70000);
    EXPECT_FALSE(readLastRide(*store).newBest);

    rideFor(60.0f, 100);
    RideResult faster = finish();
    EXPECT_TRUE(faster.newBest);
    EXPECT_EQ(faster.medal, Medal::Gold);
    EXPECT_EQ(level().bestTime, 60000);
    EXPECT_EQ(level().medal, Medal::Gold);
    EXPECT_EQ(level().bestPoints, 200);
    EXPECT_EQ(level().rides, 3);
    EXPECT_EQ(level().finishes, 3);
    EXPECT_EQ(readLastRide(*store).previousBest, 70000);
    // The total covers slower rides too: 70 + 80 + 60 seconds is 210000 ms, and three finishes at
    // 300 make 900.
    EXPECT_EQ(readTotals(*store).timeRidden, 210000);
    EXPECT_EQ(readTotals(*store).moneyEarned, 900);
}

TEST_F(RideRecords, CrashesAndTimeUpsCountAsRidesWithoutATime) {
    rideFor(70.0f);
    finish();

    rideFor(12.0f, 500, 2);
    RideResult crash = writeCrashOutcome(*store, &ride);
    EXPECT_EQ(crash.time, 0);
    EXPECT_FALSE(crash.newBest);
    rideFor(30.0f);
    writeTimeUpOutcome(*store, &ride);

    const LevelRecord r = level();
    EXPECT_EQ(r.rides, 3);
    EXPECT_EQ(r.finishes, 1);
    EXPECT_EQ(r.crashes, 1);
    EXPECT_EQ(r.bestTime, 70000);
    EXPECT_EQ(r.bestPoints, 0) << "a crashed ride's points are not a finished ride's";
    const RecordTotals t = readTotals(*store);
    EXPECT_EQ(t.crashes, 1);
    // Rides without a finish still add their time: 70 + 12 + 30 seconds. They add no money, so
    // that total stays at the 300 of the one finish.
    EXPECT_EQ(t.timeRidden, 112000);
    EXPECT_EQ(t.propsSmashed, 2);
    EXPECT_EQ(t.moneyEarned, 300);
    // The results screen after a time-up still has the best to show.
    const LastRide last = readLastRide(*store);
    EXPECT_EQ(last.time, 0);
    EXPECT_EQ(last.previousBest, 70000);
    EXPECT_EQ(last.medal, Medal::None);
}

TEST_F(RideRecords, ARideWhoseOutcomeIsWrittenTwiceCountsOnceAsTheLastOne) {
    rideFor(70.0f);
    finish();
    // A fail zone during the finish wait: the results screen shows the crash, and so do the records.
    writeCrashOutcome(*store, &ride);
    // The second outcome replaces the first instead of adding to it, so the finish, its best time,
    // its medal and its 300 are all taken back. The ride itself and its 70 seconds still count,
    // once.
    const LevelRecord r = level();
    EXPECT_EQ(r.rides, 1);
    EXPECT_EQ(r.finishes, 0);
    EXPECT_EQ(r.crashes, 1);
    EXPECT_EQ(r.bestTime, 0);
    EXPECT_EQ(r.medal, Medal::None);
    EXPECT_EQ(readTotals(*store).moneyEarned, 0);
    EXPECT_EQ(readTotals(*store).crashes, 1);
    EXPECT_EQ(readTotals(*store).timeRidden, 70000);

    // Two finishes of one ride (the end zone entered twice) count one finish.
    rideFor(66.0f);
    finish();
    finish();
    EXPECT_EQ(level().rides, 2);
    EXPECT_EQ(level().finishes, 1);
    // Only this ride's 300 is left, because the crash above took back the pay of the first ride,
    // and the repeated finish pays nothing more.
    EXPECT_EQ(readTotals(*store).moneyEarned, 300);
}

TEST_F(RideRecords, EachRecordSetAndLevelKeepsItsOwn) {
    rideFor(70.0f, 0, 0, 20.0f, 4, "Gameplay");
    finish();
    rideFor(90.0f, 0, 0, 20.0f, 4, "Snow");
    finish();
    EXPECT_EQ(level(4, "Gameplay").bestTime, 70000);
    EXPECT_EQ(level(4, "Snow").bestTime, 90000);
    EXPECT_EQ(level(3, "Gameplay").rides, 0);
    EXPECT_EQ(readTotals(*store).timeRidden, 160000) << "totals are over every ride";
}

TEST_F(RideRecords, TheRideTimeLeavesOutTheIntroPausesAndTheFinishWait) {
    ride.begin("Gameplay", 1, {65, 75, 85});
    const auto frames = [&](int n, float dt) {
        for (int f = 0; f < n; ++f) ride.advance(dt, {}, 0, 0);
    };
    frames(60, 1.0f / 60.0f);  // behind the objective panel the clock has not started
    EXPECT_EQ(ride.seconds(), 0.0);
    ride.clockStarted();
    // These three seconds run after the clock has started, but must not remain in the ride time
    // once the controls first appear.
    frames(180, 1.0f / 60.0f);  // the intro flight
    ride.controlsShown();
    EXPECT_EQ(ride.seconds(), 0.0);
    frames(600, 1.0f / 60.0f);
    frames(300, 0.0f);  // paused: frozen frames
    // Only the first call for a ride may set the time to zero; doing so again here would lose the
    // ten seconds ridden before the pause.
    ride.controlsShown();  // the controls come back after the pause; the time goes on
    frames(600, 1.0f / 60.0f);
    ride.stop();  // in the end zone
    frames(120, 1.0f / 60.0f);
    // Two stretches of 600 frames at 1/60 s make 20 seconds. The frozen frames add zero, and the
    // two seconds after stop are ignored.
    EXPECT_EQ(finish().time, 20000);
}

TEST_F(RideRecords, DistanceCountsRiddenMetresButNotABikePutSomewhereElse) {
    ride.begin("Gameplay", 1, {});
    ride.clockStarted();
    ride.advance(0.0f, {0, 0, 0}, 0, 0);
    ride.advance(1.0f / 60.0f, {3, 0, 4}, 0, 0);
    ride.advance(1.0f / 60.0f, {3, 0, 500}, 0, 0);  // a reset moved it far along
    ride.advance(1.0f / 60.0f, {3, 0, 510}, 0, 0);
    // The first step is 5 metres (3 across, 4 along) and the last is 10. The jump of 496 between
    // them is left out, but its end becomes the new starting point, or the last step would be
    // measured from the old place.
    EXPECT_DOUBLE_EQ(ride.distance(), 15.0);
}

TEST_F(RideRecords, AFinishWithNoMeasuredTimeSetsNoBest) {
    // Only the console can finish a ride whose clock never ran.
    ride.begin("Gameplay", 1, {65, 75, 85});
    // The finish is still counted, but a time of 0 must not be stored as a best that no real ride
    // could beat.
    RideResult result = finish();
    EXPECT_EQ(result.time, 0);
    EXPECT_FALSE(result.newBest);
    EXPECT_EQ(result.medal, Medal::None);
    EXPECT_EQ(level().finishes, 1);
    EXPECT_EQ(level().bestTime, 0);
}

TEST_F(RideRecords, AnOutcomeWithoutARideLeavesTheRecordsAndShowsNoLastTime) {
    rideFor(70.0f);
    finish();
    RideRecord notBegun;
    // A record on which begin was not called is treated like a null one: the level and the totals
    // stay as they were, and the last ride is cleared so the results screen does not show the 70
    // seconds of an earlier ride.
    writeCrashOutcome(*store, &notBegun);
    writeCompleteOutcome(*store, 5.0f, nullptr);
    EXPECT_EQ(level().rides, 1);
    EXPECT_EQ(readTotals(*store).moneyEarned, 300);
    const LastRide last = readLastRide(*store);
    EXPECT_EQ(last.time, 0);
    EXPECT_EQ(last.previousBest, 0);
    EXPECT_FALSE(last.newBest);
}

}  // namespace
}  // namespace tw::test
