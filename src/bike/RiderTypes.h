#pragma once
// Registers the rider's component types: the rider animation and the rig it drives.

namespace tw {

class TypeRegistry;

void registerRiderTypes(TypeRegistry& registry);

}  // namespace tw
