#pragma once
// Registers this module's component types with the engine.

namespace tw {

class TypeRegistry;

void registerBikeTypes(TypeRegistry& registry);

}  // namespace tw
