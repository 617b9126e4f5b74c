#pragma once
// Registers this module's component types with the engine.

namespace tw {

class TypeRegistry;

void registerLevelTypes(TypeRegistry& registry);

}  // namespace tw
