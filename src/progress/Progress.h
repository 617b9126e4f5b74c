#pragma once
// The vocabulary every module shares: the keys of the stored progress, the
// scene names the game loads and the object tags, plus the few progress rules
// that more than one component applies. Everything that outlives a scene
// lives in the SettingsStore under these keys.

#include <string>
#include <string_view>

#include "progress/RideRecord.h"

namespace tw {

class SettingsStore;

/// Keys of the SettingsStore. Ints read 0 and strings "" until first written.
namespace keys {
/// Chosen bike, 1-based (int).
inline constexpr std::string_view Vehicle = "Vehicle";
/// Level being played, 1-based (int).
inline constexpr std::string_view Level = "Level";
/// Highest level the player may start (int).
inline constexpr std::string_view UnlockedLevel = "UnlockedLevel";
/// The player's money (int).
inline constexpr std::string_view TotalEarning = "TotalEarning";
/// 1 once the rate prompt has been shown (int).
inline constexpr std::string_view RateUs = "RateUs";
/// Outcome record, always written together in this order: earnings of the ride (int)...
inline constexpr std::string_view Earning = "Earning";
/// ...seconds left on the clock (int)...
inline constexpr std::string_view Time = "Time";
/// ...and how the ride ended (string, see outcomes).
inline constexpr std::string_view GameOver = "GameOver";
/// Index of the resume checkpoint (int).
inline constexpr std::string_view CheckPoint = "CheckPoint";
/// 1 when the next ride resumes at "CheckPoint" (int).
inline constexpr std::string_view Respawn = "Respawn";
/// Level selection's start mode (int).
inline constexpr std::string_view Selectedmode = "Selectedmode";
}  // namespace keys

/// Values of the "GameOver" key.
namespace outcomes {
inline constexpr std::string_view LevelComplete = "LevelComplete";
inline constexpr std::string_view Crash = "Crash";
inline constexpr std::string_view TimeUp = "TimeUp";
inline constexpr std::string_view LevelSkipped = "LevelSkipped";
}  // namespace outcomes

/// Names in the build's scene list.
namespace scenes {
inline constexpr std::string_view Splash = "Splash";
inline constexpr std::string_view Mainmenu = "Mainmenu";
inline constexpr std::string_view Gameplay = "Gameplay";
inline constexpr std::string_view GameOver = "Game Over";
/// Other names the game loads for the gameplay scene.
inline constexpr std::string_view GamePlay = "GamePlay";
inline constexpr std::string_view GameSpacePlay = "Game Play";
inline constexpr std::string_view GameSpacePlay1 = "Game Play 1";
inline constexpr std::string_view Game_Play = "Game_Play";
}  // namespace scenes

/// Object tags; comparisons are exact and case-sensitive.
namespace tags {
inline constexpr std::string_view Untagged = "Untagged";
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view CheckPoint = "CheckPoint";
inline constexpr std::string_view CheckPoint1 = "CheckPoint1";
inline constexpr std::string_view EndPoint = "EndPoint";
inline constexpr std::string_view FinishLine = "FinishLine";
inline constexpr std::string_view LevelFail = "LevelFail";
/// Crash zone that loads the results scene.
inline constexpr std::string_view GameOver = "GameOver";
/// Crash zone that ends the ride in place.
inline constexpr std::string_view gameover = "gameover";
inline constexpr std::string_view gadi = "gadi";
inline constexpr std::string_view circle = "circle";
inline constexpr std::string_view point = "point";
inline constexpr std::string_view football = "football";
inline constexpr std::string_view bottle = "bottle";
inline constexpr std::string_view destroy = "destroy";
/// One tag per kind of breakable prop.
inline constexpr std::string_view breakableProps[] = {
    "speed10", "speed20", "barrier2", "billboard3", "folding1", "billboard2", "billboard1",
    "folding5", "Cart1",  "bench1",  "booth2",   "booth1",     "warning",  "detour"};
}  // namespace tags

/// Fixed numbers of the progress rules.
namespace progress {
/// Earnings of a completed level; every other outcome earns 0.
inline constexpr int kCompleteEarning = 300;
/// Seconds a checkpoint adds to the clock.
inline constexpr float kCheckpointBonus = 25.0f;
/// Highest level number; Next stops here.
inline constexpr int kLastLevel = 15;
/// Number of bikes in the showroom.
inline constexpr int kVehicleCount = 8;
/// "Selectedmode" of the snow ride ("Game Play 1") and of the normal one.
inline constexpr int kSnowMode = 1;
inline constexpr int kNormalMode = 2;
}  // namespace progress

/// The outcome record as read back.
struct Outcome {
    int earning = 0;
    int time = 0;
    std::string gameOver;
};

/// Writes the outcome record in its fixed order "Earning", "Time", "GameOver" and, in the same commit,
/// what `ride` does to the records, so the two never disagree. Without a ride (null, or never begun)
/// the records stay as they are and the last ride shows no time. Every writer uses this.
RideResult writeOutcome(SettingsStore& store, int earning, int time, std::string_view gameOver, RideRecord* ride);
/// The completed-level record: 300 and the whole seconds left (never negative).
RideResult writeCompleteOutcome(SettingsStore& store, float secondsLeft, RideRecord* ride);
/// The crash record: 0, 0, "Crash".
RideResult writeCrashOutcome(SettingsStore& store, RideRecord* ride);
/// The time-up record: 0, 0, "TimeUp".
RideResult writeTimeUpOutcome(SettingsStore& store, RideRecord* ride);
/// Reads the outcome record.
Outcome readOutcome(const SettingsStore& store);

/// "Vehicle1".."Vehicle8": the owned flag of bike `number`.
std::string vehicleKey(int number);
/// The scene that plays a ride again (restart, next level, respawn): the snow ride "Game Play 1" while the
/// player's chosen mode is the snow ride, else `normal`, the name the normal ride reloads under.
std::string_view replayScene(const SettingsStore& store, std::string_view normal);
/// Adds `amount` to "TotalEarning", saturating at the int range so money never wraps.
void addToTotalEarning(SettingsStore& store, int amount);
/// After a completed `level`: unlocks the next one when `level` is the highest unlocked; true when it did.
bool unlockAfterCompletion(SettingsStore& store, int level);

}  // namespace tw
