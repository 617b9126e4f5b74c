#include "platform/rig/RigTypes.h"

#include "platform/Reflect.h"
#include "platform/rig/HumanoidRig.h"
#include "platform/rig/Ragdoll.h"

namespace tw {

void registerRigTypes(TypeRegistry& registry) {
    registry.add<HumanoidRig>("HumanoidRig");
    registry.add<Ragdoll>("Ragdoll");
}

}  // namespace tw
