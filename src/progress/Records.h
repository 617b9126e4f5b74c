#pragma once
// The player's records: per level the best finishing time and points, how
// often it was ridden, finished and crashed, and the medal won; over all
// rides the distance and time ridden, props smashed, crashes and money
// earned. They live in the SettingsStore beside the progress keys, under
// keys of their own that start with "Records.", and are written together with
// the outcome record of each ride (see RideRecord). docs/records.md lists the
// keys and how each value is measured.

#include <string>
#include <string_view>

#include "platform/Assets.h"
#include "platform/ReflectFwd.h"

namespace tw {

class SettingsStore;

/// Medals by finishing time; a better medal has a larger value.
enum class Medal : int { None = 0, Bronze = 1, Silver = 2, Gold = 3 };

/// A level's medal thresholds: the slowest finishing time, in seconds, that still wins each medal.
/// 0 means the level gives no such medal.
struct MedalTimes {
    float gold = 0.0f;
    float silver = 0.0f;
    float bronze = 0.0f;

    static void describe(FieldsBuilder<MedalTimes>& b);
};

/// One level's records in one record set.
struct LevelRecord {
    /// Best finishing time in milliseconds; 0 until the level is finished with a measured time.
    int bestTime = 0;
    /// Most points on a finished ride.
    int bestPoints = 0;
    /// Rides that ended with an outcome (finish, crash or time up).
    int rides = 0;
    int finishes = 0;
    int crashes = 0;
    /// The best medal ever won on the level.
    Medal medal = Medal::None;
};

/// Sums over every ride of every level.
struct RecordTotals {
    /// Whole metres.
    int distance = 0;
    /// Milliseconds.
    int timeRidden = 0;
    int propsSmashed = 0;
    int crashes = 0;
    /// What the rides earned (the outcome record's "Earning"), not what the showroom took or gave.
    int moneyEarned = 0;
};

/// What the results screen shows of the ride just played.
struct LastRide {
    /// Finishing time in milliseconds; 0 when the ride did not finish.
    int time = 0;
    /// The level's best time before this ride; 0 when it had none.
    int previousBest = 0;
    /// The medal this ride's time wins.
    Medal medal = Medal::None;
    /// The ride set the level's best time.
    bool newBest = false;
};

namespace records {
/// Record set of the normal ride, whichever of its scene names started it.
inline constexpr std::string_view Gameplay = "Gameplay";
/// Record set of the snow ride ("Game Play 1").
inline constexpr std::string_view Snow = "Snow";
/// Every record key starts with this.
inline constexpr std::string_view Prefix = "Records.";

/// The record set a ride in scene `sceneName` counts for: "Gameplay" for the normal ride's names,
/// "Snow" for "Game Play 1", the scene name itself for any other scene.
std::string rideOf(std::string_view sceneName);
/// "Records.<ride>.<level>.<field>", e.g. "Records.Gameplay.3.BestTime".
std::string levelKey(std::string_view ride, int level, std::string_view field);
/// "Records.<field>" for a total, e.g. "Records.Distance"; "Records.Last.<field>" for the last ride.
std::string totalKey(std::string_view field);
std::string lastKey(std::string_view field);
}  // namespace records

/// The best medal a finishing time of `timeMs` milliseconds wins; None for a time of 0 or less.
Medal medalFor(int timeMs, const MedalTimes& times);
/// True when a finish in `timeMs` milliseconds beats the level's best (or the level has none yet).
/// The one rule for "the best finishing ride of a level": the ride that set `bestTime`.
bool isNewBest(const LevelRecord& before, int timeMs);

LevelRecord readLevelRecord(const SettingsStore& store, std::string_view ride, int level);
void writeLevelRecord(SettingsStore& store, std::string_view ride, int level, const LevelRecord& record);
RecordTotals readTotals(const SettingsStore& store);
void writeTotals(SettingsStore& store, const RecordTotals& totals);
LastRide readLastRide(const SettingsStore& store);
void writeLastRide(SettingsStore& store, const LastRide& last);

/// "GOLD", "SILVER", "BRONZE", or "" for none.
std::string_view medalName(Medal medal);
/// The medal's colour wherever it is drawn; a dim grey for none.
Color medalColor(Medal medal);
/// A ride time as minutes, seconds and hundredths: "1:02.35", "0:58.10".
std::string formatRideTime(int timeMs);
/// The gap between two ride times, signed: "+4.25", "-0.30", "+1:04.25" from a minute on.
std::string formatTimeGap(int gapMs);
/// `a` + `b`, held at the int range instead of wrapping.
int saturatingAdd(int a, long long b);

}  // namespace tw
