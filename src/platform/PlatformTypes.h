#pragma once
// Registers the engine's own component types (labels, buttons, sources, ...).

namespace tw {

class TypeRegistry;

void registerPlatformTypes(TypeRegistry& registry);

}  // namespace tw
