/*
 * Moves rides in and out of the settings store, encoded to bytes and then to base64 because the
 * store is given strings, and derives the key under which a level's ghost is kept.
 */
#include "bike/RideStore.h"

#include <filesystem>

#include "bike/RideCodec.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "progress/ReplayKeys.h"

namespace tw {

bool readStoredRide(const SettingsStore& store, std::string_view key, RideRecording& ride, std::string& error) {
    error.clear();
    const std::string text = store.getString(key);
    // Nothing stored is not a fault: the error stays empty, which is how a caller tells it from a
    // damaged ride.
    if (text.empty()) return false;
    std::string bytes;
    if (!fromBase64(text, bytes)) {
        error = "damaged: not the text form of a replay";
        return false;
    }
    DecodedRide decoded = decodeRide(bytes);
    if (!decoded.ok()) {
        error = decoded.error;
        return false;
    }
    // The caller's ride is written only here, so a failed read leaves it as it was.
    ride = std::move(decoded.ride);
    return true;
}

void storeRide(SettingsStore& store, std::string_view key, const RideRecording& ride) {
    store.setString(key, toBase64(encodeRide(ride)));
}

std::string trackSetOf(const Scene& scene) {
    const auto& list = scene.engine().scenes().buildList();
    const int index = scene.buildIndex();
    // A scene built outside the build list (tests) is its own set.
    if (index < 0 || index >= static_cast<int>(list.size())) return scene.name();
    return std::filesystem::path(list[static_cast<size_t>(index)].file).stem().string();
}

std::string ghostKeyFor(const Scene& scene, int level) { return replaykeys::ghostKey(trackSetOf(scene), level); }

}  // namespace tw
