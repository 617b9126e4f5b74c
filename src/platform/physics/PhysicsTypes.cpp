/*
 * Declares the physics components to the type registry with the ranges their fields accept, and
 * hooks a physics world into scene set-up. Registration adds the component types first and their
 * limits after. Installation is a separate step that only queues a callback and creates no world
 * itself.
 */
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
#include "platform/Reflect.h"

namespace tw {

namespace {

/// The values each field accepts; files and the console may not leave them.
void limitFields(TypeRegistry& registry) {
    // A mass of 0 passes here; for a non-kinematic body the world raises it to 1e-4, since Bullet
    // takes mass 0 as immovable.
    registry.limits<Rigidbody>().atLeast("mass", 0).atLeast("drag", 0).atLeast("angularDrag", 0);
    registry.limits<BoxCollider>().atLeast("size", 0).atLeast("friction", 0).range("bounciness", 0, 1);
    registry.limits<SphereCollider>().atLeast("radius", 0).atLeast("friction", 0).range("bounciness", 0, 1);
    // direction picks the axis: 0 x, 1 y, 2 z.
    registry.limits<CapsuleCollider>().atLeast("radius", 0).atLeast("height", 0).range("direction", 0, 2).atLeast("friction", 0).range(
        "bounciness", 0, 1);
    registry.limits<MeshCollider>().atLeast("friction", 0).range("bounciness", 0, 1);
    // The wheel sweep in PhysicsWorld.cpp applies the same 0.001 floor to the radius, so keep the
    // two in step.
    registry.limits<WheelCollider>().range("radius", 1e-3, 100).atLeast("mass", 1e-3).atLeast("suspensionDistance", 0).atLeast(
        "forceAppPointDistance", 0);
    registry.limits<JointSpring>().atLeast("spring", 0).atLeast("damper", 0).range("targetPosition", 0, 1);
    registry.limits<WheelFrictionCurve>()
        .atLeast("extremumSlip", 0)
        .atLeast("extremumValue", 0)
        .atLeast("asymptoteSlip", 0)
        .atLeast("asymptoteValue", 0)
        .atLeast("stiffness", 0);
}

}  // namespace

void registerPhysicsTypes(TypeRegistry& registry) {
    registry.add<Rigidbody>("Rigidbody");
    registry.add<BoxCollider>("BoxCollider");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
    registry.add<MeshCollider>("MeshCollider");
    registry.add<WheelCollider>("WheelCollider");
    limitFields(registry);
}

void installPhysics(Engine& engine) {
    // Each call appends another hook, so calling this twice on one engine would queue the world's
    // creation twice per scene.
    engine.sceneSetup.push_back([](Scene& scene) { scene.addSystem(std::make_unique<PhysicsWorld>(scene)); });
}

}  // namespace tw
