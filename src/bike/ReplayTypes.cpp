/*
 * Makes the replay's component types known to a type registry by name, then narrows the values
 * their fields accept. registerReplayTypes adds the types first and calls limitFields last, so the
 * limits are set on types that are already registered.
 */
#include "bike/ReplayTypes.h"

#include "bike/GhostRider.h"
#include "bike/ReplayCamera.h"
#include "bike/ReplayLauncher.h"
#include "bike/ReplayPlayer.h"
#include "bike/RideRecorder.h"
#include "platform/Reflect.h"

namespace tw {

namespace {

/// The values each field accepts; files and the console may not leave them.
void limitFields(TypeRegistry& registry) {
    registry.limits<GhostRider>().atLeast("gapSeconds", 0).atLeast("rigInterval", 0);
    // The same ends as ReplayPlayer::kSpeeds, 0.25 and 4: widen both together.
    registry.limits<ReplayPlayer>().range("speed", 0.25, 4).atLeast("time", 0);
    registry.limits<ReplayCamera>()
        .atLeast("distance", 0)
        .atLeast("smooth", 0)
        .atLeast("tracksideSpacing", 1)
        .atLeast("orbitDistance", 0)
        .range("orbitLowest", -89, 89)
        .range("orbitHighest", -89, 89)
        .range("view", 0, 2);
}

}  // namespace

void registerReplayTypes(TypeRegistry& registry) {
    registry.add<RideRecorder>("RideRecorder");
    registry.add<GhostRider>("GhostRider");
    registry.add<ReplayPlayer>("ReplayPlayer");
    registry.add<ReplayCamera>("ReplayCamera");
    registry.add<ReplayLauncher>("ReplayLauncher");
    limitFields(registry);
}

}  // namespace tw
