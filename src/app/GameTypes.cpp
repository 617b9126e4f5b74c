/*
 * Prepares an engine for the game: each module adds its component types to the engine's type
 * registry, then physics is installed on the engine itself.
 */
#include "app/GameTypes.h"

#include "bike/AutopilotTypes.h"
#include "bike/BikeTypes.h"
#include "bike/CameraTypes.h"
#include "bike/ReplayTypes.h"
#include "bike/RiderTypes.h"
#include "level/LevelTypes.h"
#include "level/TrackTriggerTypes.h"
#include "menus/MenusTypes.h"
#include "platform/Engine.h"
#include "platform/PlatformTypes.h"
#include "platform/Reflect.h"
#include "platform/physics/PhysicsTypes.h"
#include "progress/ProgressTypes.h"
#include "world/WorldTypes.h"

namespace tw {

void setUpGame(Engine& engine) {
    // Held by reference, so the calls below fill the registry the engine itself uses; a copy would
    // leave the engine without these types.
    TypeRegistry& types = engine.types();
    registerPlatformTypes(types);
    registerPhysicsTypes(types);
    registerProgressTypes(types);
    registerLevelTypes(types);
    registerTrackTriggerTypes(types);
    registerBikeTypes(types);
    registerBikeCameraTypes(types);
    registerRiderTypes(types);
    registerAutopilotTypes(types);
    registerReplayTypes(types);
    registerWorldTypes(types);
    registerMenusTypes(types);
    installPhysics(engine);
}

}  // namespace tw
