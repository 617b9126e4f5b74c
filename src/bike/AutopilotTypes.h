#pragma once
// Registers the autopilot's component types with the engine.

namespace tw {

class TypeRegistry;

void registerAutopilotTypes(TypeRegistry& registry);

}  // namespace tw
