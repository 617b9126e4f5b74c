#pragma once
// Keys of the settings store that the ghosts and the replays use. They sit
// beside the progress keys and never change them: a replay writes no outcome
// and pays nothing. Rides are kept as text (a replay file in base64), since
// the store keeps numbers and text; docs/replay-format.md describes them.

#include <string>
#include <string_view>

namespace tw::replaykeys {

/// The ride played last, however it ended (text); written when its scene closes.
inline constexpr std::string_view LastRide = "Replay.Last";
/// The ride the next gameplay scene plays back instead of starting one (text); "" once taken.
inline constexpr std::string_view Play = "Replay.Play";
/// 1: the next results screen shows the outcome record again without settling it (back from a
/// replay of the ride it settled); read and set back to 0 by that screen.
inline constexpr std::string_view Review = "Replay.Review";
// "Ghost.Off", the player's choice to ride without ghosts, is a setting (progress/Settings.h).
/// Every ghost's key starts with this.
inline constexpr std::string_view GhostPrefix = "Ghost.";

/// "Ghost.<track set>.<level>": the best finishing ride of a level (text). The track set is the
/// scene file the level was ridden in, so every name of the normal ride shares one ghost per level
/// and the snow ride keeps its own.
inline std::string ghostKey(std::string_view trackSet, int level) {
    return std::string(GhostPrefix) + std::string(trackSet) + "." + std::to_string(level);
}

}  // namespace tw::replaykeys
