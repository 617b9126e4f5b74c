// The ride recorder: it starts with the rider's controls, takes the bike's
// pose at its rate on the physics clock, times the checkpoints and the
// finish, keeps the ride when the scene closes, and keeps a finishing ride
// as the level's ghost only when it is the best one.

#include "RideFixture.h"

#include <cmath>

#include "bike/RideCodec.h"
#include "bike/SnapshotRig.h"
#include "app/Boot.h"
#include "platform/SettingsStore.h"
#include "progress/Records.h"
#include "support/StoreFile.h"
#include "support/TempDir.h"

namespace tw::test {
namespace {

class Recorder : public RideFixture {
protected:
    RideRecorder& recorder() const { return only<RideRecorder>(); }
};

TEST_F(Recorder, RecordsNothingUntilTheRiderHasTheControls) {
    engine->store().setInt("FlyBySeen1", 1);
    hud = startGameplay(*engine, 1, 1);
    ASSERT_NE(hud, nullptr);
    runSeconds(*engine, 3.0f);  // the intro flies, the clock runs, nobody rides
    EXPECT_FALSE(recorder().recording());
    EXPECT_EQ(recorder().snapshots, 0);
    hud->ActiveCam();
    runFrames(*engine, 2);
    EXPECT_TRUE(recorder().recording());
    EXPECT_EQ(recorder().snapshots, 1);
}

TEST_F(Recorder, EachSnapshotIsTheBikesPoseAtItsMomentOfTheRide) {
    ride(1);
    runFrames(*engine, 1);
    const SnapshotRig rig = rigOf(bike());
    struct Seen {
        float rideTime;
        RideSnapshot pose;
    };
    std::vector<Seen> frames;
    for (int frame = 0; frame < 600; ++frame) {
        runFrames(*engine, 1);
        frames.push_back({recorder().rideTime, takeSnapshot(rig, bike())});
    }
    // Every tenth of a second a physics step and a snapshot fall on the same moment: there the
    // snapshot is the pose the frame showed.
    int compared = 0;
    const std::vector<RideSnapshot>& kept = recorder().ride().snapshots;
    for (const Seen& seen : frames) {
        const double k = static_cast<double>(seen.rideTime) * RideRecording::kRate;
        if (std::fabs(k - std::round(k)) > 1e-3) continue;
        const RideSnapshot& snapshot = kept.at(static_cast<size_t>(std::lround(k)));
        SCOPED_TRACE("at " + std::to_string(seen.rideTime) + " s");
        EXPECT_LE(distance(snapshot.bikePosition, seen.pose.bikePosition), 0.001f);
        EXPECT_LE(angleBetween(snapshot.bikeRotation, seen.pose.bikeRotation), 0.05f);
        EXPECT_LE(angleBetween(snapshot.body, seen.pose.body), 0.05f);
        EXPECT_LE(distance(snapshot.riderPosition, seen.pose.riderPosition), 0.001f);
        EXPECT_NEAR(snapshot.speed, seen.pose.speed, 0.05f);
        ++compared;
    }
    EXPECT_GT(compared, 50);
    // Ten seconds of frames are ten seconds of ride on the physics clock, 30 snapshots each.
    EXPECT_NEAR(recorder().rideTime, 10.0f, 0.03f);
    EXPECT_EQ(recorder().snapshots, static_cast<int>(std::floor(recorder().rideTime * RideRecording::kRate + 1e-4)) + 1);
    EXPECT_GT(bike().speed, 50.0f) << "the bike was riding, not standing";
}

TEST_F(Recorder, TimesTheCheckpointsAndTheFinishAndKeepsTheRideWhenItsSceneCloses) {
    rideToResults(1);
    const RideRecording last = stored(replaykeys::LastRide);
    EXPECT_EQ(last.scene, "Gameplay");
    EXPECT_EQ(last.level, 1);
    EXPECT_EQ(last.bike, 1);
    ASSERT_EQ(last.checkpoints.size(), 2u) << "level 1 has two checkpoints";
    EXPECT_GT(last.checkpoints[0], 10.0f);
    EXPECT_LT(last.checkpoints[0], last.checkpoints[1]);
    ASSERT_TRUE(last.finished());
    EXPECT_LT(last.checkpoints[1], last.finish);
    // The ride goes on to the end of the finish's wait, where the results screen takes over.
    EXPECT_NEAR(last.duration(), last.finish + 2.0f, 0.1f);
    // The bike at the finish sits in the level's end zone.
    const RideSnapshot atFinish = last.at(last.finish);
    EXPECT_GT(distance(atFinish.bikePosition, last.snapshots.front().bikePosition), 300.0f);
}

TEST_F(Recorder, AFinishThatIsTheLevelsBestInTheRecordsBecomesItsGhost) {
    RideRecording older;
    older.scene = "Gameplay";
    older.level = 1;
    older.bike = 2;
    older.snapshots.resize(3);
    older.finish = 0.1f;
    const std::string kept = toBase64(encodeRide(older));

    struct Case {
        const char* name;
        /// The level's best time in the records before the ride, milliseconds; 0: none.
        int bestBefore;
        /// What the ghost key holds before the ride; empty: nothing.
        std::string ghostBefore;
        bool replaced;
    };
    const Case cases[] = {
        {"the level's first finish", 0, "", true},
        {"faster than the best", 500000, kept, true},
        {"slower than the best, with a ghost of it", 1000, kept, false},
        {"slower than the best, with no ghost to show", 1000, "", true},
        {"slower than the best, with a ghost that cannot be read", 1000, "not a ride", true},
    };
    const std::string key = replaykeys::ghostKey("Gameplay", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine = makeEngine();
        if (c.bestBefore > 0) {
            LevelRecord best;
            best.bestTime = c.bestBefore;
            best.rides = best.finishes = 1;
            writeLevelRecord(engine->store(), records::rideOf("Gameplay"), 1, best);
        }
        if (!c.ghostBefore.empty()) engine->store().setString(key, c.ghostBefore);
        rideToResults(1);
        if (!c.replaced) {
            EXPECT_EQ(engine->store().getString(key), c.ghostBefore);
            continue;
        }
        const RideRecording ghost = stored(key);
        const RideRecording last = stored(replaykeys::LastRide);
        EXPECT_EQ(ghost.bike, 1);
        EXPECT_TRUE(ghost.finished());
        EXPECT_FLOAT_EQ(ghost.finish, last.finish);
        // Kept as the finish was written, at the end of the finish's wait: the whole ride.
        EXPECT_NEAR(ghost.duration(), ghost.finish + 2.0f, 0.1f);
        EXPECT_LE(ghost.snapshots.size(), last.snapshots.size());
    }
}

TEST_F(Recorder, EachTrackSetKeepsAGhostOfItsOwnWhateverNameItsSceneIsLoadedBy) {
    struct Case {
        const char* scene;
        const char* kept;
        const char* untouched;
    };
    const Case cases[] = {
        {"Gameplay", "Ghost.Gameplay.1", "Ghost.GameplaySnow.1"},
        {"Game_Play", "Ghost.Gameplay.1", "Ghost.GameplaySnow.1"},
        {"Game Play 1", "Ghost.GameplaySnow.1", "Ghost.Gameplay.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        engine = makeEngine();
        rideToResults(1, 1, c.scene);
        EXPECT_TRUE(stored(c.kept).finished());
        EXPECT_FALSE(engine->store().hasKey(c.untouched));
    }
}

TEST_F(Recorder, TheGhostGoesToTheFileInTheSameCommitAsTheOutcomeAndTheRecords) {
    TempDir dir;
    const auto file = dir.path() / "progress.db";
    auto store = SettingsStore::open(file, [](const std::string&) {});
    ASSERT_NE(store, nullptr);
    store->setInt("Level", 1);  // the file exists and holds its table
    // The file turns the ghost away: the outcome and the records, in the same commit, must go with it.
    execOnFile(file, "CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key LIKE 'Ghost.%' "
               "BEGIN SELECT RAISE(ABORT, 'forced failure'); END;");
    engine = bootEngine(TARNWICK_ASSET_DIR, std::move(store), std::make_unique<AppServices>());
    const std::string ghost = replaykeys::ghostKey("Gameplay", 1);
    rideToResults(1);
    EXPECT_FALSE(valueInFile(file, ghost).has_value());
    EXPECT_FALSE(valueInFile(file, "GameOver").has_value()) << "the outcome went in without its ghost";
    EXPECT_FALSE(valueInFile(file, "Records.Gameplay.1.BestTime").has_value());
    EXPECT_EQ(engine->store().getString("GameOver"), "LevelComplete") << "the game reads them from memory";
    EXPECT_TRUE(stored(ghost).finished());

    // Once the file takes the ghost, the next save takes all of them together.
    execOnFile(file, "DROP TRIGGER refuse;");
    engine->store().setInt("Level", 1);
    EXPECT_TRUE(valueInFile(file, ghost).has_value());
    EXPECT_TRUE(valueInFile(file, "GameOver").has_value());
    EXPECT_TRUE(valueInFile(file, "Records.Gameplay.1.BestTime").has_value());
}

TEST_F(Recorder, ACrashedRideIsKeptAsTheLastRideButNeverAsTheGhost) {
    ride(1);
    runSeconds(*engine, 5.0f);
    hud->LevelFail();
    ASSERT_TRUE(until("Game Over", 5.0f));
    const RideRecording last = stored(replaykeys::LastRide);
    EXPECT_FALSE(last.finished());
    EXPECT_NEAR(last.duration(), 5.5f, 0.1f);
    EXPECT_EQ(engine->store().getString(replaykeys::ghostKey("Gameplay", 1)), "");
}

}  // namespace
}  // namespace tw::test
