#include "platform/rig/Ragdoll.h"

#include <cassert>

#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "platform/physics/PhysicsInternal.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#pragma GCC diagnostic pop

namespace tw {

struct Ragdoll::Built {
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    // The Bullet bodies it was made for; a body that left the world and came back is a new one.
    const btRigidBody* a = nullptr;
    const btRigidBody* b = nullptr;
    PhysicsWorld* world = nullptr;
};

namespace {

btVector3 radians(Vec3 degrees) { return toBt(degrees * kDeg2Rad); }

/// Offset of a body's Bullet frame (its centre of mass) from its object's origin, in the object's axes.
Vec3 massOffset(const Rigidbody& rb) { return scale(rb.transform().lossyScale(), rb.centerOfMass); }

}  // namespace

void RagdollJoint::describe(FieldsBuilder<RagdollJoint>& b) {
    b.field("body", &RagdollJoint::body)
        .field("connectedBody", &RagdollJoint::connectedBody)
        .field("lowerLimit", &RagdollJoint::lowerLimit)
        .field("upperLimit", &RagdollJoint::upperLimit);
}

Ragdoll::Ragdoll() = default;

Ragdoll::Ragdoll(const Ragdoll& other) : Component(other), joints(other.joints) {}

// onDestroy has taken the joints out of the world by now; the bodies they named may be gone.
Ragdoll::~Ragdoll() = default;

void Ragdoll::awake() {
    bind_.clear();
    built_.clear();
    for (const RagdollJoint& j : joints) {
        assert(j.body && j.connectedBody && j.body != j.connectedBody);
        const Transform& bone = j.body->transform();
        const Transform& parent = j.connectedBody->transform();
        Quat parentInverse = inverse(parent.rotation());
        bind_.push_back({parentInverse * (bone.position() - parent.position()), normalized(parentInverse * bone.rotation())});
        built_.push_back(nullptr);
    }
}

bool Ragdoll::stale(size_t i) const {
    const Built* b = built_[i].get();
    if (!b) return false;
    const RagdollJoint& j = joints[i];
    const btRigidBody* a = j.connectedBody->slot ? j.connectedBody->slot->rigid.get() : nullptr;
    const btRigidBody* own = j.body->slot ? j.body->slot->rigid.get() : nullptr;
    return a != b->a || own != b->b;
}

void Ragdoll::build(size_t i) {
    const RagdollJoint& j = joints[i];
    if (!j.body->slot || !j.connectedBody->slot) return;
    auto* world = scene().system<PhysicsWorld>();
    if (!world) return;
    btRigidBody& parent = *j.connectedBody->slot->rigid;
    btRigidBody& bone = *j.body->slot->rigid;
    // The joint sits at the bone's origin, oriented like the bone's layout in the connected body. Bullet
    // measures the limits as the turn of its frame A seen from frame B, so the bone is body A: a knee's
    // +x bend is then +x in the limits too.
    btTransform inParent = toBt(bind_[i].position - massOffset(*j.connectedBody), bind_[i].rotation);
    btTransform inBone = toBt(-massOffset(*j.body), Quat::identity());
    auto built = std::make_unique<Built>();
    built->constraint = std::make_unique<btGeneric6DofSpring2Constraint>(bone, parent, inBone, inParent, RO_XYZ);
    built->constraint->setLinearLowerLimit(btVector3(0, 0, 0));
    built->constraint->setLinearUpperLimit(btVector3(0, 0, 0));
    built->constraint->setAngularLowerLimit(radians(j.lowerLimit));
    built->constraint->setAngularUpperLimit(radians(j.upperLimit));
    // Firm stops: Bullet's soft default lets a knee fold well past its limit when the rider lands on it.
    for (int axis = 0; axis < 6; ++axis) built->constraint->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
    built->a = &parent;
    built->b = &bone;
    built->world = world;
    // Neighbouring bones overlap at the joint; they must not push each other apart.
    world->impl().world.addConstraint(built->constraint.get(), true);
    built_[i] = std::move(built);
}

void Ragdoll::drop(size_t i) {
    Built* b = built_[i].get();
    if (!b) return;
    // A body that left the world took its joints out with it; only a joint whose bodies are both
    // still the ones it was made for is in the world now.
    if (!stale(i)) b->world->impl().world.removeConstraint(b->constraint.get());
    built_[i].reset();
}

void Ragdoll::dropAll() {
    for (size_t i = 0; i < built_.size(); ++i) drop(i);
}

void Ragdoll::fixedUpdate() {
    for (size_t i = 0; i < joints.size(); ++i) {
        if (stale(i)) drop(i);
        if (!built_[i]) build(i);
        if (!built_[i]) continue;
        const RagdollJoint& j = joints[i];
        built_[i]->constraint->setEnabled(!(j.body->isKinematic && j.connectedBody->isKinematic));
    }
}

void Ragdoll::onDisable() { dropAll(); }

void Ragdoll::onDestroy() { dropAll(); }

int Ragdoll::activeJointCount() const {
    int n = 0;
    for (size_t i = 0; i < built_.size(); ++i)
        if (built_[i] && !stale(i) && built_[i]->constraint->isEnabled()) ++n;
    return n;
}

void Ragdoll::describe(TypeBuilder<Ragdoll>& b) { b.field("joints", &Ragdoll::joints); }

}  // namespace tw
