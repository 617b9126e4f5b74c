/*
 * Turns script calls into changes on a Bullet body, reached through slot, which is null while the
 * body is outside a world. Without a slot, velocities wait in the pending fields, moves go
 * straight to the transform and forces are dropped. With one, Force and Acceleration pile up in
 * the slot for the next world step, impulses and velocity changes alter Bullet's velocity at once,
 * and moves leave a target for that step.
 */
#include "platform/physics/Rigidbody.h"

#include <cassert>

#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "platform/physics/PhysicsInternal.h"

namespace tw {

// The slot and pending velocities are left at their defaults: a copied slot would have two
// components driving one Bullet body.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      centerOfMass(other.centerOfMass),
      freezeRotationX(other.freezeRotationX),
      freezeRotationY(other.freezeRotationY),
      freezeRotationZ(other.freezeRotationZ) {}

Rigidbody::~Rigidbody() = default;

void Rigidbody::onEnable() {
    if (auto* w = scene().system<PhysicsWorld>()) w->addBody(*this);
}

void Rigidbody::onDisable() {
    if (slot) scene().system<PhysicsWorld>()->removeBody(*this);
}

Vec3 Rigidbody::velocity() const { return slot ? fromBt(slot->rigid->getLinearVelocity()) : pendingVelocity_; }

void Rigidbody::setVelocity(Vec3 v) {
    if (!slot) {
        pendingVelocity_ = v;
        return;
    }
    slot->rigid->setLinearVelocity(toBt(v));
    // Bullet does not integrate a sleeping body, so without waking it the new velocity would have
    // no effect.
    slot->rigid->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return slot ? fromBt(slot->rigid->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (!slot) {
        pendingAngularVelocity_ = w;
        return;
    }
    slot->rigid->setAngularVelocity(toBt(w));
    slot->rigid->activate(true);
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    // Forces on a body outside the world, or on one that only follows its transform, go nowhere.
    if (!slot || isKinematic) return;
    btRigidBody& r = *slot->rigid;
    switch (mode) {
        // Calls within a step add up here, whereas the impulse cases below change the velocity
        // directly: 10 N·s on a 2 kg body adds 5 m/s.
        case ForceMode::Force: slot->force += force; break;
        case ForceMode::Acceleration: slot->acceleration += force; break;
        case ForceMode::Impulse: r.setLinearVelocity(r.getLinearVelocity() + toBt(force) * r.getInvMass()); break;
        case ForceMode::VelocityChange: r.setLinearVelocity(r.getLinearVelocity() + toBt(force)); break;
    }
    r.activate(true);
}

void Rigidbody::addRelativeForce(Vec3 force, ForceMode mode) { addForce(transform().rotation() * force, mode); }

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
    if (!slot || isKinematic) return;
    btRigidBody& r = *slot->rigid;
    switch (mode) {
        case ForceMode::Force: slot->torque += torque; break;
        case ForceMode::Acceleration: slot->angularAcceleration += torque; break;
        case ForceMode::Impulse:
            r.setAngularVelocity(r.getAngularVelocity() + r.getInvInertiaTensorWorld() * toBt(torque));
            break;
        case ForceMode::VelocityChange: r.setAngularVelocity(r.getAngularVelocity() + toBt(torque)); break;
    }
    r.activate(true);
}

void Rigidbody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    if (!slot || isKinematic) return;
    // Mass-free modes become their mass-scaled twins, so the turning part sees the same push.
    if (mode == ForceMode::Acceleration) {
        // With mass 2, an acceleration of 3 becomes 6 N; addForce divides the mass out again,
        // while addTorque gets a true moment.
        force *= mass;
        mode = ForceMode::Force;
    } else if (mode == ForceMode::VelocityChange) {
        force *= mass;
        mode = ForceMode::Impulse;
    }
    addForce(force, mode);
    // The arm runs from the centre of mass, so a force whose line passes through it gives no
    // torque.
    addTorque(cross(worldPoint - worldCenterOfMass(), force), mode);
}

void Rigidbody::setCenterOfMass(Vec3 local) {
    centerOfMass = local;
    if (slot) shiftCenterOfMass(*slot);
}

void Rigidbody::moveRotation(Quat rotation) {
    if (!slot) {
        transform().setRotation(rotation);
        return;
    }
    // Only a target is stored, so a second call before the step replaces the first.
    slot->hasMoveRotation = true;
    slot->moveRotation = normalized(rotation);
}

void Rigidbody::movePosition(Vec3 position) {
    if (!slot) {
        transform().setPosition(position);
        return;
    }
    slot->hasMovePosition = true;
    slot->movePosition = position;
}

void Rigidbody::setKinematic(bool kinematic) {
    // Compares with the public field, so after a direct write of the same value this returns early
    // and the change waits for the next step.
    if (isKinematic == kinematic) return;
    isKinematic = kinematic;
    if (slot) scene().system<PhysicsWorld>()->refreshBody(*this);
}

void Rigidbody::setFreezeRotation(bool x, bool y, bool z) {
    if (freezeRotationX == x && freezeRotationY == y && freezeRotationZ == z) return;
    freezeRotationX = x;
    freezeRotationY = y;
    freezeRotationZ = z;
    if (slot) scene().system<PhysicsWorld>()->refreshBody(*this);
}

Vec3 Rigidbody::worldCenterOfMass() const {
    // Bullet keeps a body's origin at its centre of mass, so no local offset is added.
    if (slot) return fromBt(slot->rigid->getCenterOfMassPosition());
    return transform().transformPoint(centerOfMass);
}

Vec3 Rigidbody::pointVelocity(Vec3 worldPoint) const {
    if (!slot) return pendingVelocity_ + cross(pendingAngularVelocity_, worldPoint - worldCenterOfMass());
    const btRigidBody& r = *slot->rigid;
    // Despite its name, Bullet's call takes an arm from the centre of mass in world axes and
    // returns v + ω × arm.
    return fromBt(r.getVelocityInLocalPoint(toBt(worldPoint) - r.getCenterOfMassPosition()));
}

// Inverts 1/mass plus the turning that a unit push causes at the point. On a 2 kg body a push
// through the centre has no turning term and meets 2 kg; a term of 0.5 gives 1 / (0.5 + 0.5) = 1
// kg. The direction must have unit length, since it enters the turning term twice.
float Rigidbody::effectiveMassAt(Vec3 worldPoint, Vec3 direction) const {
    if (!slot || isKinematic) return kInfinity;
    const btRigidBody& r = *slot->rigid;
    btVector3 d = toBt(direction);
    btVector3 arm = toBt(worldPoint) - r.getCenterOfMassPosition();
    btVector3 turn = (r.getInvInertiaTensorWorld() * arm.cross(d)).cross(arm);
    float inverse = r.getInvMass() + d.dot(turn);
    return inverse > 0.0f ? 1.0f / inverse : kInfinity;
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& b) {
    // Names the same nine fields the copy constructor carries over; a new designer value belongs
    // in both.
    b.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("centerOfMass", &Rigidbody::centerOfMass)
        .field("freezeRotationX", &Rigidbody::freezeRotationX)
        .field("freezeRotationY", &Rigidbody::freezeRotationY)
        .field("freezeRotationZ", &Rigidbody::freezeRotationZ);
}

}  // namespace tw
