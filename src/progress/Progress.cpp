/*
 * Stores how a ride ended and keeps the player's running progress in the settings store. The
 * complete, crash and time-up writers all go through writeOutcome, which readOutcome mirrors.
 * Total earnings and level unlocking are separate calls that writeOutcome does not make.
 */
#include "progress/Progress.h"

#include <cstdint>
#include <limits>

#include "platform/SettingsStore.h"

namespace tw {

RideResult writeOutcome(SettingsStore& store, int earning, int time, std::string_view gameOver, RideRecord* ride) {
    // Lives until the function returns, so the ride's own writes fall inside the same batch.
    SettingsStore::Batch together(store);
    store.setInt(keys::Earning, earning);
    store.setInt(keys::Time, time);
    store.setString(keys::GameOver, gameOver);
    if (ride && ride->active()) return ride->write(store, gameOver, earning);
    // Without an active ride an empty record is written, so an earlier ride's record does not pass
    // for this one.
    writeLastRide(store, {});
    return {};
}

RideResult writeCompleteOutcome(SettingsStore& store, float secondsLeft, RideRecord* ride) {
    // Drops the fraction, so 12.9 gives 12; negative values give 0.
    int whole = secondsLeft > 0.0f ? static_cast<int>(secondsLeft) : 0;
    return writeOutcome(store, progress::kCompleteEarning, whole, outcomes::LevelComplete, ride);
}

RideResult writeCrashOutcome(SettingsStore& store, RideRecord* ride) {
    return writeOutcome(store, 0, 0, outcomes::Crash, ride);
}

RideResult writeTimeUpOutcome(SettingsStore& store, RideRecord* ride) {
    return writeOutcome(store, 0, 0, outcomes::TimeUp, ride);
}

Outcome readOutcome(const SettingsStore& store) {
    return {store.getInt(keys::Earning), store.getInt(keys::Time), store.getString(keys::GameOver)};
}

std::string vehicleKey(int number) { return std::string(keys::Vehicle) + std::to_string(number); }

std::string_view replayScene(const SettingsStore& store, std::string_view normal) {
    // A snow ride played again stays on the snow, on the same snow bike: the normal scene would
    // read its "Vehicle" as one of the road bikes.
    return store.getInt(keys::Selectedmode) == progress::kSnowMode ? scenes::GameSpacePlay1 : normal;
}

void addToTotalEarning(SettingsStore& store, int amount) {
    // Summed in 64 bits and then clamped, because an int sum could overflow.
    std::int64_t sum = static_cast<std::int64_t>(store.getInt(keys::TotalEarning)) + amount;
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    store.setInt(keys::TotalEarning, static_cast<int>(sum < lo ? lo : (sum > hi ? hi : sum)));
}

bool unlockAfterCompletion(SettingsStore& store, int level) {
    int unlocked = store.getInt(keys::UnlockedLevel);
    // Only the newest unlocked level opens the next: with 5 unlocked, completing 5 stores 6, while
    // replaying 2 changes nothing.
    if (unlocked != level) return false;
    store.setInt(keys::UnlockedLevel, unlocked + 1);
    return true;
}

}  // namespace tw
