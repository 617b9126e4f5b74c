#include "platform/physics/PhysicsTypes.h"

#include "platform/Engine.h"

namespace tw {

void registerPhysicsTypes(TypeRegistry& /*registry*/) {}

void installPhysics(Engine& /*engine*/) {}

}  // namespace tw
