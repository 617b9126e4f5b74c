#pragma once
// Registers the bike cameras, the ride controls and their companions.

namespace tw {

class TypeRegistry;

void registerBikeCameraTypes(TypeRegistry& registry);

}  // namespace tw
