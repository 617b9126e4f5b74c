#pragma once
// Registers the replay's component types: the ride recorder, the ghost, the
// replay player with its camera and screen, and the button that starts one.

namespace tw {

class TypeRegistry;

void registerReplayTypes(TypeRegistry& registry);

}  // namespace tw
