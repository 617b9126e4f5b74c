#include "bike/RiderTypes.h"

#include "bike/BikeAnimation.h"
#include "platform/Reflect.h"
#include "platform/rig/RigTypes.h"

namespace tw {

void registerRiderTypes(TypeRegistry& registry) {
    // The skeleton rig and ragdoll serve only the rider, so they come with it.
    registerRigTypes(registry);
    registry.add<BikeAnimation>("BikeAnimation");
}

}  // namespace tw
