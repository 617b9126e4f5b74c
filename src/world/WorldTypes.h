#pragma once
// Registers this module's component types with the engine.

namespace tw {

class TypeRegistry;

void registerWorldTypes(TypeRegistry& registry);

}  // namespace tw
