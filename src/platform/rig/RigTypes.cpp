/*
 * Makes the rig component types known to the registry and bounds their editable fields by name, so
 * a field renamed in a describe function must be renamed here too.
 */
#include "platform/rig/RigTypes.h"

#include "platform/Reflect.h"
#include "platform/rig/HumanoidRig.h"
#include "platform/rig/Ragdoll.h"

namespace tw {

namespace {

/// The values each field accepts; files and the console may not leave them.
void limitFields(TypeRegistry& registry) {
    registry.limits<RigPose>()
        .range("spine", -180, 180)
        .range("head", -180, 180)
        .range("upperArm", -180, 180)
        .range("lowerArm", -180, 180)
        .range("hand", -180, 180)
        .range("upperLeg", -180, 180)
        .range("lowerLeg", -180, 180)
        .range("foot", -180, 180);
    // Zero is allowed for tuckSpeed because evaluate then skips the division; a zero airBlendRate
    // freezes the airborne blend.
    registry.limits<HumanoidRig>().atLeast("airBlendRate", 0).range("airFootRelease", 0, 1).atLeast("tuckSpeed", 0);
    registry.limits<RagdollJoint>().range("lowerLimit", -180, 180).range("upperLimit", -180, 180);
}

}  // namespace

void registerRigTypes(TypeRegistry& registry) {
    registry.add<HumanoidRig>("HumanoidRig");
    registry.add<Ragdoll>("Ragdoll");
    limitFields(registry);
}

}  // namespace tw
