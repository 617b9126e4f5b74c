#pragma once
// Registers the physics component types and gives every new scene its physics world.

namespace tw {

class Engine;
class TypeRegistry;

void registerPhysicsTypes(TypeRegistry& registry);
/// Adds the scene-setup hook that creates one physics world per scene.
void installPhysics(Engine& engine);

}  // namespace tw
