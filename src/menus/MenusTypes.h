#pragma once
// Registers this module's component types with the engine.

namespace tw {

class TypeRegistry;

void registerMenusTypes(TypeRegistry& registry);

}  // namespace tw
