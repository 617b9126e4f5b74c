// The outcome record and the records go to the file in one commit. A write
// forced to fail between them (the file refuses the first record key, after
// the outcome keys went in) must leave the file with neither, and what the
// game reads must still agree with itself.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/SettingsStore.h"
#include "progress/Progress.h"
#include "progress/RideRecord.h"
#include "support/StoreFile.h"
#include "support/TempDir.h"

namespace tw::test {
namespace {

class RecordsCommit : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path path = dir.path() / "progress.db";
    std::vector<std::string> logged;
    std::unique_ptr<SettingsStore> store;

    void SetUp() override {
        store = SettingsStore::open(path, [this](const std::string& line) { logged.push_back(line); });
        ASSERT_NE(store, nullptr);
        store->setInt("Level", 2);  // the file exists and holds our table
    }
    void exec(const std::string& sql) const { execOnFile(path, sql); }
    std::optional<std::string> inFile(const std::string& key) const { return valueInFile(path, key); }
    /// A finished ride of level 2 that took `seconds`.
    RideRecord rideOf(double seconds) const {
        RideRecord ride;
        ride.begin("Gameplay", 2, {65, 75, 85});
        ride.clockStarted();
        ride.advance(0.0f, {}, 0, 0);
        ride.advance(static_cast<float>(seconds), {}, 0, 0);
        return ride;
    }
};

TEST_F(RecordsCommit, AFailedRecordWriteTakesTheOutcomeWithIt) {
    // The file turns away the records, which are written after the outcome keys.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key LIKE 'Records.%' "
         "BEGIN SELECT RAISE(ABORT, 'forced failure'); END;");
    RideRecord ride = rideOf(70.0);
    writeCompleteOutcome(*store, 12.0f, &ride);

    EXPECT_EQ(inFile("GameOver"), std::nullopt) << "the outcome went in without its records";
    EXPECT_EQ(inFile("Earning"), std::nullopt);
    EXPECT_EQ(inFile("Records.Gameplay.2.Finishes"), std::nullopt);
    EXPECT_EQ(inFile("Level"), "2") << "what was saved before stays";
    EXPECT_FALSE(logged.empty()) << "the failure is reported";
    // The game goes on reading both from memory, kept together for the next save.
    EXPECT_EQ(store->getString("GameOver"), "LevelComplete");
    EXPECT_EQ(store->getInt("Records.Gameplay.2.Finishes"), 1);
    EXPECT_EQ(store->unsavedCount(), 3u + 6u + 5u + 4u) << "outcome, level record, totals, last ride";

    // Once the file takes writes again, the next one that gets through brings both.
    exec("DROP TRIGGER refuse;");
    store->setInt("Vehicle", 3);
    EXPECT_EQ(store->unsavedCount(), 0u);
    EXPECT_EQ(inFile("GameOver"), "LevelComplete");
    EXPECT_EQ(inFile("Records.Gameplay.2.Finishes"), "1");
    EXPECT_EQ(inFile("Records.Last.Time"), "70000");
    EXPECT_EQ(inFile("Vehicle"), "3");
}

TEST_F(RecordsCommit, AKilledGameWithTheBatchUnsavedHasNeitherOnTheNextStart) {
    exec("CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key LIKE 'Records.%' "
         "BEGIN SELECT RAISE(ABORT, 'forced failure'); END;");
    RideRecord ride = rideOf(70.0);
    writeCrashOutcome(*store, &ride);
    // What a process killed now leaves behind: the file alone.
    auto reopened = SettingsStore::open(path, [](const std::string&) {});
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->getString("GameOver"), "");
    EXPECT_EQ(reopened->getInt("Records.Gameplay.2.Rides"), 0);
    EXPECT_EQ(reopened->getInt("Level"), 2);
}

TEST_F(RecordsCommit, WithNothingInTheWayBothReachTheFile) {
    RideRecord ride = rideOf(70.0);
    writeCompleteOutcome(*store, 12.0f, &ride);
    EXPECT_EQ(inFile("GameOver"), "LevelComplete");
    EXPECT_EQ(inFile("Records.Gameplay.2.BestTime"), "70000");
    EXPECT_EQ(inFile("Records.Last.NewBest"), "1");
    EXPECT_TRUE(logged.empty());
}

}  // namespace
}  // namespace tw::test
