#pragma once
// Everything a running game needs registered and installed in its engine.

namespace tw {

class Engine;

/// Registers every component type of the game and installs the per-scene services.
void setUpGame(Engine& engine);

}  // namespace tw
