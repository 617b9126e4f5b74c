/*
 * Enters a collider into the scene's physics world when enabled and takes it out when disabled; a
 * non-null slot is the sign that a world holds it.
 */
#include "platform/physics/Collider.h"

#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"

namespace tw {

// Leaves slot null, so a copy never passes for the registered original.
Collider::Collider(const Collider& other)
    : Component(other),
      isTrigger(other.isTrigger),
      friction(other.friction),
      bounciness(other.bounciness),
      materialName(other.materialName) {}

Collider::~Collider() = default;

Rigidbody* Collider::attachedRigidbody() const { return gameObject().getComponentInParent<Rigidbody>(); }

ShapeKey Collider::shapeKey() const {
    ShapeKey key;
    Vec3 s = transform().lossyScale();
    // These take values 0 to 5; fillShapeKey then adds the type's own from 6 on.
    key.values = {s.x, s.y, s.z, friction, bounciness, isTrigger ? 1.0f : 0.0f};
    fillShapeKey(key);
    return key;
}

PhysicsWorld* Collider::world() const { return scene().system<PhysicsWorld>(); }

void Collider::refreshShape() {
    if (slot) world()->refreshCollider(*this);
}

void Collider::onEnable() {
    if (PhysicsWorld* w = world()) w->addCollider(*this);
}

void Collider::onDisable() {
    if (slot) world()->removeCollider(*this);
}

}  // namespace tw
