#pragma once
// Registers the skeleton rig and ragdoll component types.

namespace tw {

class TypeRegistry;

void registerRigTypes(TypeRegistry& registry);

}  // namespace tw
