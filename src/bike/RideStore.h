#pragma once
// Rides kept in the settings store: the level's ghost, the last ride, the
// ride a replay is asked to play. A damaged or incompatible one reads as
// none, with the reason, so the caller can drop it with a log line.

#include <string>
#include <string_view>

#include "bike/RideRecording.h"

namespace tw {

class Scene;
class SettingsStore;

/// The ride at `key`: true when it holds one; false with `error` empty when the key holds none,
/// with `error` saying what is wrong when what it holds is not a ride this game can read.
bool readStoredRide(const SettingsStore& store, std::string_view key, RideRecording& ride, std::string& error);

/// Keeps `ride` at `key`, replacing what was there.
void storeRide(SettingsStore& store, std::string_view key, const RideRecording& ride);

/// The track set of `scene` for the ghost keys: its scene file without the folder and ".json".
std::string trackSetOf(const Scene& scene);

/// The key of the ghost of `level` in the scene now running.
std::string ghostKeyFor(const Scene& scene, int level);

}  // namespace tw
