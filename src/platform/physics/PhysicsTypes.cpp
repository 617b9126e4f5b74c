#include "platform/physics/PhysicsTypes.h"

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"

namespace tw {

void registerPhysicsTypes(TypeRegistry& registry) {
    registry.add<Rigidbody>("Rigidbody");
    registry.add<BoxCollider>("BoxCollider");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
    registry.add<MeshCollider>("MeshCollider");
    registry.add<WheelCollider>("WheelCollider");
}

void installPhysics(Engine& engine) {
    engine.sceneSetup.push_back([](Scene& scene) { scene.addSystem(std::make_unique<PhysicsWorld>(scene)); });
}

}  // namespace tw
