#include "platform/physics/PhysicsWorld.h"

// Index of this file:
// [SECTION] Constants
// [SECTION] Object kinds and pair rules   what a Bullet object stands for; who may meet whom
// [SECTION] Poses                         where a collider, wheel or body sits in Bullet's terms
// [SECTION] World set-up                  the Bullet world, layers and gravity
// [SECTION] Registration                  colliders and bodies joining, changing and leaving
// [SECTION] Stepping                      one fixed step: sync in, wheels, Bullet, write back
// [SECTION] Events                        collision-begin and zone-entry bookkeeping and delivery
// [SECTION] Queries                       ray casts

#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>
#include <type_traits>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace tw {

// [SECTION] Constants

namespace {

// Bodies slower than this for two seconds go to sleep. Bullet's defaults
// (0.8 m/s) would stop a slowly rolling football dead.
constexpr float kSleepLinear = 0.05f;
constexpr float kSleepAngular = 0.05f;
// Bullet needs a finite ray; nothing in a level is farther away.
constexpr float kLongestRay = 100000.0f;

}  // namespace

// [SECTION] Object kinds and pair rules

namespace {

struct ObjectInfo {
    BodySlot* body = nullptr;
    ColliderSlot* collider = nullptr;
};

ObjectInfo infoOf(const btCollisionObject* o) {
    ObjectInfo info;
    if (o->getUserIndex() == static_cast<int>(ObjectKind::Body))
        info.body = static_cast<BodySlot*>(o->getUserPointer());
    else if (o->getUserIndex() == static_cast<int>(ObjectKind::Collider))
        info.collider = static_cast<ColliderSlot*>(o->getUserPointer());
    return info;
}

BodySlot* ownerOf(ObjectInfo i) { return i.body ? i.body : i.collider ? i.collider->body : nullptr; }
SlotRole roleOf(ObjectInfo i) { return i.body ? SlotRole::BodyChild : i.collider->role; }
int layerOf(ObjectInfo i) {
    return i.body ? i.body->body->gameObject().layer : i.collider->collider->gameObject().layer;
}
ActorKey actorOf(ObjectInfo i) {
    if (BodySlot* b = ownerOf(i)) return b->body;
    return i.collider->collider;
}

bool nested(const BodySlot& a, const BodySlot& b) {
    const Transform& ta = a.body->transform();
    const Transform& tb = b.body->transform();
    return ta.isChildOf(tb) || tb.isChildOf(ta);
}

/// Static, or a body that only follows its transform: nothing pushes it.
bool unyielding(const BodySlot* b) { return !b || b->rigid->isKinematicObject(); }

bool pairAllowed(ObjectInfo a, ObjectInfo b) {
    if ((!a.body && !a.collider) || (!b.body && !b.collider)) return false;
    if ((a.body && a.body->children.empty()) || (b.body && b.body->children.empty())) return false;
    BodySlot* ba = ownerOf(a);
    BodySlot* bb = ownerOf(b);
    if (!ba && !bb) return false;  // nothing static ever meets something static
    if (ba == bb) return false;
    // A body does not collide with bodies nested in its own hierarchy (a rider on a bike).
    if (ba && bb && nested(*ba, *bb)) return false;
    SlotRole ra = roleOf(a);
    SlotRole rb = roleOf(b);
    bool zoneA = ra == SlotRole::Trigger, zoneB = rb == SlotRole::Trigger;
    if (zoneA && zoneB) return false;
    if ((ra == SlotRole::Wheel || rb == SlotRole::Wheel) && !(zoneA || zoneB)) return false;
    // Two solids of which neither can give way (static, or moved only by its transform) never meet: a
    // kinematic football resting on the road would otherwise be tested against it every step.
    return zoneA || zoneB || !unyielding(ba) || !unyielding(bb);
}

// Layers are tested here, every step, rather than when Bullet first pairs two objects: scripts
// change layers and the matrix at any time, and a pair must follow at once.
void layerNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto& owner = static_cast<LayerDispatcher&>(dispatcher).world;
    ObjectInfo a = infoOf(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject));
    ObjectInfo b = infoOf(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
    bool known = (a.body || a.collider) && (b.body || b.collider);
    if (known && !owner.layersCollide(layerOf(a), layerOf(b))) {
        if (pair.m_algorithm) {
            btManifoldArray manifolds;
            pair.m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return pairAllowed(infoOf(static_cast<const btCollisionObject*>(p0->m_clientObject)),
                           infoOf(static_cast<const btCollisionObject*>(p1->m_clientObject)));
    }
};

/// Collider of a body touched at compound child `index` (the first child when Bullet gives none).
Collider* childCollider(const BodySlot& body, int index) {
    assert(!body.children.empty());
    if (index < 0 || index >= static_cast<int>(body.children.size())) index = 0;
    return body.children[static_cast<size_t>(index)]->collider;
}

Collider* colliderOf(ObjectInfo i, int childIndex) {
    return i.body ? childCollider(*i.body, childIndex) : i.collider->collider;
}

/// The collider a zone is told entered it. A body enters as a whole, once, whichever of its parts
/// touched first (often a wheel, or a part on a child object): the zone hears of it through a
/// collider on the body's own object, which carries the body's tag, when it has one there.
Collider* enteringCollider(ObjectInfo i, int childIndex) {
    Collider* touched = colliderOf(i, childIndex);
    BodySlot* body = ownerOf(i);
    if (!body) return touched;
    const GameObject& own = body->body->gameObject();
    if (&touched->gameObject() == &own) return touched;
    for (ColliderSlot* child : body->children)
        if (&child->collider->gameObject() == &own) return child->collider;
    return touched;
}

}  // namespace

// [SECTION] Poses

namespace {

/// Where a lone collider's Bullet object sits: its transform, shifted by the shape's centre.
btTransform colliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return toBt(t.transformPoint(c.shapeCenter()), t.rotation());
}

btTransform wheelPose(const WheelCollider& wheel) {
    Vec3 hub;
    Quat rot;
    wheel.getWorldPose(hub, rot);
    return toBt(hub, rot);
}

Vec3 scaledCenter(const BodySlot& b) { return scale(b.body->transform().lossyScale(), b.centerOfMass); }

btTransform bodyPose(const BodySlot& b, Vec3 position, Quat rotation) {
    return toBt(position + rotation * scaledCenter(b), rotation);
}

Vec3 withoutLockedSpin(const BodySlot& b, Vec3 w) {
    const Rigidbody& rb = *b.body;
    if (!rb.freezeRotationX && !rb.freezeRotationY && !rb.freezeRotationZ) return w;
    Quat rot = fromBt(b.rigid->getWorldTransform().getRotation());
    if (rb.freezeRotationX) w -= rot * Vec3::right() * dot(w, rot * Vec3::right());
    if (rb.freezeRotationY) w -= rot * Vec3::up() * dot(w, rot * Vec3::up());
    if (rb.freezeRotationZ) w -= rot * Vec3::forward() * dot(w, rot * Vec3::forward());
    return w;
}

}  // namespace

// [SECTION] World set-up

PhysicsWorld::Impl::Impl(PhysicsWorld& owner)
    : dispatcher(&config, owner), world(&dispatcher, &broadphase, &solver, &config),
      filter(std::make_unique<PairFilter>()) {
    world.getPairCache()->setOverlapFilterCallback(filter.get());
    dispatcher.setNearCallback(layerNearCallback);
    // Static objects are moved only through syncColliders, which refreshes their bounds itself.
    world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>(*this)) {
    std::fill(std::begin(collisionMatrix_), std::end(collisionMatrix_), ~0u);
    impl_->world.setGravity(toBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
    // Normally every component has left already; whatever is left is unhooked so nothing dangles.
    for (auto& s : impl_->colliders) {
        if (s->object) impl_->world.removeCollisionObject(s->object.get());
        s->collider->slot = nullptr;
    }
    for (auto& b : impl_->bodies) {
        impl_->world.removeRigidBody(b->rigid.get());
        b->body->slot = nullptr;
    }
    impl_->world.getPairCache()->setOverlapFilterCallback(nullptr);
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    assert(a >= 0 && a < 32 && b >= 0 && b < 32);
    unsigned bitA = 1u << a, bitB = 1u << b;
    if (collide) {
        collisionMatrix_[a] |= bitB;
        collisionMatrix_[b] |= bitA;
    } else {
        collisionMatrix_[a] &= ~bitB;
        collisionMatrix_[b] &= ~bitA;
    }
    // A sleeping body may just have lost what it rested on.
    for (auto& body : impl_->bodies)
        if (!body->body->isKinematic) body->rigid->activate(true);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (collisionMatrix_[a] >> b & 1u) != 0;
}

unsigned PhysicsWorld::collisionMask(int layer) const {
    return layer >= 0 && layer < 32 ? collisionMatrix_[layer] : 0u;
}

void PhysicsWorld::setGravity(Vec3 g) {
    gravity_ = g;
    impl_->world.setGravity(toBt(g));
    for (auto& b : impl_->bodies)
        if (b->body->useGravity) b->rigid->setGravity(toBt(g));
}

// [SECTION] Registration

namespace {

void removeOwnObject(PhysicsWorld::Impl& impl, ColliderSlot& s) {
    if (!s.object) return;
    impl.world.removeCollisionObject(s.object.get());
    s.object.reset();
}

void addOwnObject(PhysicsWorld::Impl& impl, ColliderSlot& s) {
    Collider& c = *s.collider;
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(s.shape.get());
    o->setUserIndex(static_cast<int>(ObjectKind::Collider));
    o->setUserPointer(&s);
    o->setFriction(c.friction);
    o->setRestitution(c.bounciness);
    int flags = 0;
    if (s.role == SlotRole::Static) {
        flags = btCollisionObject::CF_STATIC_OBJECT;
    } else {
        flags = btCollisionObject::CF_NO_CONTACT_RESPONSE |
                (s.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
    }
    o->setCollisionFlags(flags);
    btTransform pose = s.role == SlotRole::Wheel ? wheelPose(static_cast<WheelCollider&>(c)) : colliderPose(c);
    o->setWorldTransform(pose);
    o->setInterpolationWorldTransform(pose);
    s.lastPosition = c.transform().position();
    s.lastRotation = c.transform().rotation();
    s.seenPose = c.transform().poseVersion();
    // Moving zones are checked every step; static ones only when something active comes by.
    o->setActivationState(s.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    impl.world.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    s.object = std::move(o);
}

void applyMassProps(BodySlot& b) {
    Rigidbody& rb = *b.body;
    btRigidBody& r = *b.rigid;
    b.applied = settingsOf(rb);
    btCollisionShape* shape = r.getCollisionShape();
    int flags = r.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.children.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (rb.isKinematic) {
        r.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        r.setMassProps(0.0f, btVector3(0, 0, 0));
        // Without colliders it meets nothing: asleep, it costs the broadphase nothing as it follows its
        // transform (a riding rider's limbs). Its motion is still kept; see saveSleepingKinematics.
        if (b.children.empty())
            r.forceActivationState(ISLAND_SLEEPING);
        else
            r.setActivationState(DISABLE_DEACTIVATION);
    } else {
        float mass = std::max(rb.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (b.children.empty()) {
            float i = 0.1f * mass;  // a solid ball of 0.5 m radius
            inertia = btVector3(i, i, i);
        } else {
            shape->calculateLocalInertia(mass, inertia);
        }
        r.setCollisionFlags(flags);
        r.setMassProps(mass, inertia);
        // Continuous collision for fast bodies: a bike at full speed covers more than a wall's
        // thickness in one step. The sweep only runs when a step moves the body over half its size.
        if (!b.children.empty()) {
            btVector3 centre;
            btScalar radius = 0;
            shape->getBoundingSphere(centre, radius);
            r.setCcdMotionThreshold(radius * 0.5f);
            r.setCcdSweptSphereRadius(radius * 0.3f);
        }
        btVector3 inv = r.getInvInertiaDiagLocal();
        // Locks are along the body's own axes: no turning impulse can reach a locked axis.
        if (rb.freezeRotationX) inv.setX(0);
        if (rb.freezeRotationY) inv.setY(0);
        if (rb.freezeRotationZ) inv.setZ(0);
        r.setInvInertiaDiagLocal(inv);
        r.forceActivationState(ACTIVE_TAG);
        r.setDeactivationTime(0);
    }
    // No gyroscopic terms: they would fight the axis locks.
    r.setFlags(rb.useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    r.setFriction(b.children.empty() ? 0.6f : b.children.front()->collider->friction);
    r.setRestitution(b.children.empty() ? 0.0f : b.children.front()->collider->bounciness);
    r.updateInertiaTensor();
}

btTransform childTransform(const BodySlot& b, const ColliderSlot& child) {
    return toBt(child.offsetInBody - scaledCenter(b), child.rotationInBody);
}

void rebuildBody(PhysicsWorld& owner, BodySlot& b) {
    PhysicsWorld::Impl& impl = owner.impl();
    btRigidBody& r = *b.rigid;
    if (r.isInWorld()) impl.world.removeRigidBody(&r);
    const Transform& t = b.body->transform();
    Vec3 origin = t.position();
    Quat inverseRot = inverse(t.rotation());
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
    for (ColliderSlot* child : b.children) {
        const Transform& ct = child->collider->transform();
        child->offsetInBody = inverseRot * (ct.transformPoint(child->collider->shapeCenter()) - origin);
        child->rotationInBody = normalized(inverseRot * ct.rotation());
        compound->addChildShape(childTransform(b, *child), child->shape.get());
    }
    r.setCollisionShape(b.children.empty() ? b.empty.get() : static_cast<btCollisionShape*>(compound.get()));
    b.compound = std::move(compound);
    applyMassProps(b);
    impl.world.addRigidBody(&r, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    r.setGravity(b.body->useGravity ? toBt(owner.gravity()) : btVector3(0, 0, 0));
}

void forgetActor(PhysicsWorld::Impl& impl, ActorKey actor) {
    impl.touching.forget(actor);
    impl.inside.forget(actor);
}

void place(PhysicsWorld& owner, ColliderSlot& s, bool rebuildOwner) {
    PhysicsWorld::Impl& impl = owner.impl();
    Collider& c = *s.collider;
    Rigidbody* rb = c.attachedRigidbody();
    s.body = rb ? rb->slot : nullptr;
    s.key = c.shapeKey();
    s.shape = c.makeShape(c.transform().lossyScale());
    if (dynamic_cast<WheelCollider*>(&c)) {
        s.role = s.body && s.shape ? SlotRole::Wheel : SlotRole::Detached;
        if (s.role == SlotRole::Wheel) {
            ++s.body->wheelCount;
            addOwnObject(impl, s);
        }
        return;
    }
    if (!s.shape) {
        s.role = SlotRole::Detached;
        return;
    }
    if (c.isTrigger) {
        s.role = SlotRole::Trigger;
        addOwnObject(impl, s);
    } else if (s.body) {
        s.role = SlotRole::BodyChild;
        s.body->children.push_back(&s);
        if (rebuildOwner) rebuildBody(owner, *s.body);
    } else {
        s.role = SlotRole::Static;
        addOwnObject(impl, s);
    }
}

void unplace(PhysicsWorld& owner, ColliderSlot& s, bool rebuildOwner) {
    PhysicsWorld::Impl& impl = owner.impl();
    if (s.role == SlotRole::BodyChild) {
        std::erase(s.body->children, &s);
        if (rebuildOwner) rebuildBody(owner, *s.body);
    } else if (s.role == SlotRole::Wheel) {
        --s.body->wheelCount;
    }
    removeOwnObject(impl, s);
    if (s.role != SlotRole::BodyChild || rebuildOwner) s.shape.reset();
    s.role = SlotRole::Detached;
    s.body = nullptr;
}

}  // namespace

namespace {

/// A cleared slot from the spares, or a new one when there is none.
template <class Slot>
std::unique_ptr<Slot> takeSlot(std::vector<std::unique_ptr<Slot>>& spares) {
    if (spares.empty()) return std::make_unique<Slot>();
    std::unique_ptr<Slot> slot = std::move(spares.back());
    spares.pop_back();
    return slot;
}

/// Moves a registered slot to the spares, emptied (Bullet objects released) but with its lists' room kept.
template <class Slot>
void retireSlot(std::vector<std::unique_ptr<Slot>>& live, Slot* slot, std::vector<std::unique_ptr<Slot>>& spares) {
    auto at = std::find_if(live.begin(), live.end(), [slot](const auto& owned) { return owned.get() == slot; });
    assert(at != live.end());
    if (at == live.end()) return;
    std::unique_ptr<Slot> owned = std::move(*at);
    live.erase(at);
    if constexpr (std::is_same_v<Slot, BodySlot>) {
        std::vector<ColliderSlot*> children = std::move(owned->children);
        children.clear();
        *owned = BodySlot{};
        owned->children = std::move(children);
    } else {
        *owned = Slot{};
    }
    spares.push_back(std::move(owned));
}

}  // namespace

namespace {

template <class T>
void addRoom(std::vector<T>& list, size_t extra) {
    list.reserve(std::max(list.capacity(), list.size()) + extra);
}

}  // namespace

void PhysicsWorld::makeRoomFor(const GameObject& tree, int copies) {
    const auto n = static_cast<size_t>(std::max(copies, 0));
    const std::vector<Collider*> colliders = tree.getComponentsInChildren<Collider>(true);
    const std::vector<Rigidbody*> bodies = tree.getComponentsInChildren<Rigidbody>(true);
    Impl& impl = *impl_;
    addRoom(impl.colliders, colliders.size() * n);
    addRoom(impl.bodies, bodies.size() * n);
    addRoom(impl.wheels, colliders.size() * n);
    addRoom(impl.handedOver, colliders.size());
    addRoom(impl.contacts, colliders.size() * n);
    addRoom(impl.zoneEntries, colliders.size() * n);
    impl.touching.reserve(colliders.size() * n);
    impl.inside.reserve(colliders.size() * n);
    // Fresh slots now, each body's with room for its own colliders; retired ones go back with room to spare.
    size_t widest = 0;
    for (const Rigidbody* rb : bodies)
        widest = std::max<size_t>(widest, std::count_if(colliders.begin(), colliders.end(),
                                                        [rb](const Collider* c) { return c->attachedRigidbody() == rb; }));
    addRoom(impl.spareColliderSlots, 2 * colliders.size() * n);
    addRoom(impl.spareBodySlots, 2 * bodies.size() * n);
    for (size_t i = 0; i < colliders.size() * n; ++i) impl.spareColliderSlots.push_back(std::make_unique<ColliderSlot>());
    for (size_t i = 0; i < bodies.size() * n; ++i) {
        auto slot = std::make_unique<BodySlot>();
        slot->children.reserve(widest);
        impl.spareBodySlots.push_back(std::move(slot));
    }
}

void PhysicsWorld::addCollider(Collider& collider) {
    assert(!collider.slot);
    std::unique_ptr<ColliderSlot> slot = takeSlot(impl_->spareColliderSlots);
    slot->collider = &collider;
    collider.slot = slot.get();
    impl_->colliders.push_back(std::move(slot));
    if (auto* wheel = dynamic_cast<WheelCollider*>(&collider)) impl_->wheels.push_back(wheel);
    place(*this, *collider.slot, true);
}

void PhysicsWorld::removeCollider(Collider& collider) {
    ColliderSlot* s = collider.slot;
    if (!s) return;
    unplace(*this, *s, true);
    std::erase(impl_->wheels, &collider);
    forgetActor(*impl_, &collider);
    collider.slot = nullptr;
    retireSlot(impl_->colliders, s, impl_->spareColliderSlots);
}

void PhysicsWorld::refreshCollider(Collider& collider) {
    ColliderSlot* s = collider.slot;
    if (!s) return;
    unplace(*this, *s, true);
    place(*this, *s, true);
}

void PhysicsWorld::addBody(Rigidbody& body) {
    assert(!body.slot);
    std::unique_ptr<BodySlot> owned = takeSlot(impl_->spareBodySlots);
    BodySlot& b = *owned;
    b.body = &body;
    b.centerOfMass = body.centerOfMass;
    b.empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(std::max(body.mass, 1e-4f), nullptr, b.empty.get());
    b.rigid = std::make_unique<btRigidBody>(info);
    btRigidBody& r = *b.rigid;
    r.setUserIndex(static_cast<int>(ObjectKind::Body));
    r.setUserPointer(&b);
    r.setDamping(0.0f, 0.0f);
    r.setSleepingThresholds(kSleepLinear, kSleepAngular);
    const Transform& t = body.transform();
    b.lastPosition = t.position();
    b.lastRotation = t.rotation();
    r.setCenterOfMassTransform(bodyPose(b, b.lastPosition, b.lastRotation));
    body.slot = &b;
    impl_->bodies.push_back(std::move(owned));
    // Colliders (and zones and wheels) already in the world that belong to this body move over.
    std::vector<ColliderSlot*>& adopted = impl_->handedOver;
    adopted.clear();
    for (auto& s : impl_->colliders)
        if (s->collider->attachedRigidbody() == &body) adopted.push_back(s.get());
    for (ColliderSlot* s : adopted) unplace(*this, *s, true);
    for (ColliderSlot* s : adopted) place(*this, *s, false);
    rebuildBody(*this, b);
    r.setLinearVelocity(toBt(body.velocity()));
    r.setAngularVelocity(toBt(body.angularVelocity()));
}

void PhysicsWorld::removeBody(Rigidbody& body) {
    BodySlot* b = body.slot;
    if (!b) return;
    // Joints (a ragdoll's) must not outlive the Bullet body they hold; their owners see the slot gone.
    for (btRigidBody& r = *b->rigid; r.getNumConstraintRefs() > 0;) impl_->world.removeConstraint(r.getConstraintRef(0));
    impl_->world.removeRigidBody(b->rigid.get());
    std::vector<ColliderSlot*>& orphans = impl_->handedOver;
    orphans.clear();
    for (auto& s : impl_->colliders)
        if (s->body == b) orphans.push_back(s.get());
    for (ColliderSlot* s : orphans) unplace(*this, *s, false);
    body.slot = nullptr;
    forgetActor(*impl_, &body);
    // Colliders that stay on stand alone (static, or on an outer body) from now on.
    for (ColliderSlot* s : orphans)
        if (s->collider->isActiveAndEnabled()) place(*this, *s, true);
    retireSlot(impl_->bodies, b, impl_->spareBodySlots);
}

void PhysicsWorld::refreshBody(Rigidbody& body) {
    BodySlot* b = body.slot;
    if (!b) return;
    bool wasKinematic = b->rigid->isKinematicObject();
    rebuildBody(*this, *b);
    if (wasKinematic && !body.isKinematic) {
        b->rigid->setLinearVelocity(btVector3(0, 0, 0));
        b->rigid->setAngularVelocity(btVector3(0, 0, 0));
    }
    b->rigid->setAngularVelocity(toBt(withoutLockedSpin(*b, fromBt(b->rigid->getAngularVelocity()))));
    // Zones riding on the body switch between following it and standing still.
    for (auto& s : impl_->colliders)
        if (s->body == b && s->object) {
            removeOwnObject(*impl_, *s);
            addOwnObject(*impl_, *s);
        }
}

void shiftCenterOfMass(BodySlot& b) {
    Vec3 target = b.body->centerOfMass;
    if (target == b.centerOfMass) return;
    btRigidBody& r = *b.rigid;
    btTransform pose = r.getCenterOfMassTransform();
    Quat rot = fromBt(pose.getRotation());
    Vec3 oldCenter = fromBt(pose.getOrigin());
    Vec3 shift = rot * scale(b.body->transform().lossyScale(), target - b.centerOfMass);
    b.centerOfMass = target;
    for (size_t i = 0; i < b.children.size(); ++i)
        b.compound->updateChildTransform(static_cast<int>(i), childTransform(b, *b.children[i]),
                                         i + 1 == b.children.size());
    // The material point at the new centre already moved with v + w × r; keep it so.
    btVector3 v = r.getVelocityInLocalPoint(toBt(shift));
    pose.setOrigin(toBt(oldCenter + shift));
    r.setCenterOfMassTransform(pose);
    r.setLinearVelocity(v);
    if (!r.isKinematicObject()) r.activate(true);
}

// [SECTION] Stepping

namespace {

void syncBodies(PhysicsWorld& owner) {
    for (auto& owned : owner.impl().bodies) {
        BodySlot& b = *owned;
        Rigidbody& rb = *b.body;
        if (settingsOf(rb) != b.applied) owner.refreshBody(rb);
        shiftCenterOfMass(b);
        const Transform& t = rb.transform();
        Vec3 pos = t.position();
        Quat rot = t.rotation();
        bool moved = pos != b.lastPosition || rot != b.lastRotation;
        if (b.hasMovePosition) pos = b.movePosition;
        if (b.hasMoveRotation) rot = b.moveRotation;
        moved = moved || b.hasMovePosition || b.hasMoveRotation;
        btRigidBody& r = *b.rigid;
        if (rb.isKinematic) {
            // Bullet derives the kinematic velocity from the pose change, so pushed bodies get a shove.
            if (moved) r.setWorldTransform(bodyPose(b, pos, rot));
            // Put in place before its first step: no pose change to derive a velocity from.
            if (moved && !b.stepped) {
                r.setInterpolationWorldTransform(r.getWorldTransform());
                r.setLinearVelocity(btVector3(0, 0, 0));
                r.setAngularVelocity(btVector3(0, 0, 0));
            }
        } else if (moved) {
            r.setCenterOfMassTransform(bodyPose(b, pos, rot));
            r.activate(true);
        }
    }
}

void syncColliders(PhysicsWorld& owner) {
    PhysicsWorld::Impl& impl = owner.impl();
    for (auto& owned : impl.colliders) {
        ColliderSlot& s = *owned;
        if (s.collider->shapeKey() != s.key) owner.refreshCollider(*s.collider);
        if (!s.object) continue;
        if (s.role == SlotRole::Wheel) {
            s.object->setWorldTransform(wheelPose(static_cast<WheelCollider&>(*s.collider)));
            continue;
        }
        // Most colliders are track pieces that never move: an unchanged pose version skips them.
        const Transform& t = s.collider->transform();
        if (t.poseVersion() == s.seenPose) continue;
        Vec3 pos = t.position();
        Quat rot = t.rotation();
        s.seenPose = t.poseVersion();
        if (pos == s.lastPosition && rot == s.lastRotation) continue;
        s.lastPosition = pos;
        s.lastRotation = rot;
        s.object->setWorldTransform(colliderPose(*s.collider));
        if (!s.body) impl.world.updateSingleAabb(s.object.get());
    }
}

void applyAccumulated(PhysicsWorld::Impl& impl, float dt) {
    for (auto& owned : impl.bodies) {
        BodySlot& b = *owned;
        Rigidbody& rb = *b.body;
        btRigidBody& r = *b.rigid;
        if (!rb.isKinematic) {
            Vec3 v = fromBt(r.getLinearVelocity()) + b.acceleration * dt;
            Vec3 w = fromBt(r.getAngularVelocity()) + b.angularAcceleration * dt;
            v *= 1.0f / (1.0f + std::max(rb.drag, 0.0f) * dt);
            w *= 1.0f / (1.0f + std::max(rb.angularDrag, 0.0f) * dt);
            w = withoutLockedSpin(b, w);
            if (r.isActive()) {
                r.setLinearVelocity(toBt(v));
                r.setAngularVelocity(toBt(w));
            }
            if (b.force != Vec3::zero()) r.applyCentralForce(toBt(b.force));
            if (b.torque != Vec3::zero()) r.applyTorque(toBt(b.torque));
        }
        b.preVelocity = fromBt(r.getLinearVelocity());
        b.preAngularVelocity = fromBt(r.getAngularVelocity());
        b.preCenter = fromBt(r.getCenterOfMassPosition());
        b.force = b.torque = b.acceleration = b.angularAcceleration = Vec3::zero();
    }
}

/// Bullet derives a kinematic body's velocity from its last two poses only while it is awake; the
/// asleep ones get the same bookkeeping here, so their velocity is what it would have been.
void saveSleepingKinematics(PhysicsWorld::Impl& impl, float dt) {
    for (auto& owned : impl.bodies) {
        btRigidBody& r = *owned->rigid;
        if (r.isKinematicObject() && r.getActivationState() == ISLAND_SLEEPING && r.isInWorld()) r.saveKinematicState(dt);
    }
}

void writeBack(PhysicsWorld::Impl& impl) {
    for (auto& owned : impl.bodies) {
        BodySlot& b = *owned;
        bool scripted = b.hasMovePosition || b.hasMoveRotation;
        b.hasMovePosition = b.hasMoveRotation = false;
        btRigidBody& r = *b.rigid;
        if (b.body->isKinematic ? !scripted : !r.isActive()) continue;
        const btTransform& x = r.getCenterOfMassTransform();
        Quat rot = normalized(fromBt(x.getRotation()));
        Vec3 pos = fromBt(x.getOrigin()) - rot * scaledCenter(b);
        Transform& t = b.body->transform();
        t.setPosition(pos);
        t.setRotation(rot);
        b.lastPosition = t.position();
        b.lastRotation = t.rotation();
    }
}

}  // namespace

void PhysicsWorld::fixedStep(float dt) {
    if (dt <= 0.0f) return;
    syncBodies(*this);
    syncColliders(*this);
    // Index loop: a wheel never registers others, but keep iteration safe anyway.
    for (size_t i = 0; i < impl_->wheels.size(); ++i) impl_->wheels[i]->simulate(dt);
    applyAccumulated(*impl_, dt);
    saveSleepingKinematics(*impl_, dt);
    impl_->world.stepSimulation(dt, 0, dt);
    writeBack(*impl_);
    for (auto& b : impl_->bodies) {
        b->stepped = true;
        btRigidBody& r = *b->rigid;
        if (!b->body->isKinematic) r.setAngularVelocity(toBt(withoutLockedSpin(*b, fromBt(r.getAngularVelocity()))));
    }
    ++steps_;
    dispatchEvents();
}

// [SECTION] Events

namespace {

Vec3 preStepPointVelocity(const BodySlot* b, Vec3 point) {
    if (!b) return Vec3::zero();
    return b->preVelocity + cross(b->preAngularVelocity, point - b->preCenter);
}

void sendCollision(GameObject& target, const Collision& collision) {
    const auto& components = target.components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        if (c.isActiveAndEnabled()) c.onCollisionEnter(collision);
    }
}

void sendTrigger(GameObject& target, Collider& other) {
    const auto& components = target.components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        if (c.isActiveAndEnabled()) c.onTriggerEnter(other);
    }
}

/// The object itself, and the body's object when the collider is a child of it.
void forEachReceiver(Collider& collider, Rigidbody* body, const auto& send) {
    GameObject& own = collider.gameObject();
    send(own);
    if (body && &body->gameObject() != &own) send(body->gameObject());
}

/// Notes a zone entry begun in this step (once per zone and entering actor).
void noteZoneContact(PhysicsWorld::Impl& impl, ObjectInfo a, ObjectInfo b, const btManifoldPoint& pt, bool touchingNow) {
    bool zoneIsA = roleOf(a) == SlotRole::Trigger;
    ObjectInfo zone = zoneIsA ? a : b, other = zoneIsA ? b : a;
    ActorPair key{zone.collider->collider, actorOf(other)};
    if (impl.inside.markSeen(key) || !touchingNow) return;
    impl.inside.add(key);
    BodySlot* zoneBody = zone.collider->body;
    BodySlot* otherBody = ownerOf(other);
    impl.zoneEntries.push_back({zone.collider->collider, zoneBody ? zoneBody->body : nullptr,
                                enteringCollider(other, zoneIsA ? pt.m_index1 : pt.m_index0),
                                otherBody ? otherBody->body : nullptr});
}

/// Notes a collision begun in this step (once per pair of actors).
void noteSolidContact(PhysicsWorld::Impl& impl, ObjectInfo a, ObjectInfo b, const btManifoldPoint& pt, bool touchingNow) {
    ActorKey ka = actorOf(a), kb = actorOf(b);
    ActorPair key = ka < kb ? ActorPair{ka, kb} : ActorPair{kb, ka};
    if (impl.touching.markSeen(key) || !touchingNow) return;
    impl.touching.add(key);
    BodySlot* ba = ownerOf(a);
    BodySlot* bb = ownerOf(b);
    Vec3 point = fromBt(pt.getPositionWorldOnB());
    impl.contacts.push_back({colliderOf(a, pt.m_index0), colliderOf(b, pt.m_index1), ba ? ba->body : nullptr,
                             bb ? bb->body : nullptr, point, fromBt(pt.m_normalWorldOnB),
                             preStepPointVelocity(ba, point), preStepPointVelocity(bb, point)});
}

/// Sorts one manifold of the last step into a zone entry or a collision, judged by its deepest point.
void scanManifold(PhysicsWorld::Impl& impl, const btPersistentManifold& m) {
    int points = m.getNumContacts();
    if (points == 0) return;
    ObjectInfo a = infoOf(m.getBody0()), b = infoOf(m.getBody1());
    if ((!a.body && !a.collider) || (!b.body && !b.collider)) return;
    int deepest = 0;
    for (int p = 1; p < points; ++p)
        if (m.getContactPoint(p).getDistance() < m.getContactPoint(deepest).getDistance()) deepest = p;
    const btManifoldPoint& pt = m.getContactPoint(deepest);
    bool touchingNow = pt.getDistance() <= 0.0f;
    SlotRole ra = roleOf(a), rb = roleOf(b);
    if (ra == SlotRole::Trigger || rb == SlotRole::Trigger) {
        noteZoneContact(impl, a, b, pt, touchingNow);
        return;
    }
    if (ra == SlotRole::Wheel || rb == SlotRole::Wheel) return;
    noteSolidContact(impl, a, b, pt, touchingNow);
}

/// When along the segment a→b (0 to 1) a sphere of `radius` first meets the box [lo, hi]: a slab test
/// against the box grown by the radius (its corners count as square, a little generous for a tyre).
/// Empty when they do not meet.
std::optional<float> sweptSphereEntersBox(const btVector3& a, const btVector3& b, float radius, const btVector3& lo,
                                          const btVector3& hi) {
    float enter = 0.0f, leave = 1.0f;
    const btVector3 along = b - a;
    for (int i = 0; i < 3; ++i) {
        const float low = lo[i] - radius, high = hi[i] + radius;
        if (std::abs(along[i]) < 1e-9f) {
            if (a[i] < low || a[i] > high) return std::nullopt;
            continue;
        }
        float t0 = (low - a[i]) / along[i], t1 = (high - a[i]) / along[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return std::nullopt;
    }
    return enter;
}

Vec3 lowerOf(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vec3 upperOf(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

/// The way out of the box [lo, hi] from `p` inside it: the unit normal of its nearest face, and the
/// point of that face.
btVector3 outThroughNearestFace(const btVector3& p, const btVector3& lo, const btVector3& hi, btVector3& onFace) {
    int axis = 0;
    float sign = 1.0f, gap = BT_LARGE_FLOAT;
    for (int i = 0; i < 3; ++i) {
        if (hi[i] - p[i] < gap) gap = hi[i] - p[i], axis = i, sign = 1.0f;
        if (p[i] - lo[i] < gap) gap = p[i] - lo[i], axis = i, sign = -1.0f;
    }
    onFace = p;
    onFace[axis] = sign > 0.0f ? hi[axis] : lo[axis];
    btVector3 out(0, 0, 0);
    out[axis] = sign;
    return out;
}

/// Where a wheel's sphere swept from `from` to `hub` first touches one part of a body: the point of the
/// part and the normal from the part towards the wheel, both taken where the sphere was when it came
/// into touch. The part is the box of its shape's bounds in its own frame, so a board tumbling edgewise
/// is as thin as it is. A fast wheel crosses a board within one step; its end hub lies beyond the board
/// or inside it, and a normal taken there would push the two together instead of apart.
bool sweepMeetsPart(const btCollisionShape& shape, const btTransform& pose, Vec3 from, Vec3 hub, float radius,
                    Vec3& point, Vec3& normal) {
    btVector3 lo, hi;
    btTransform own;
    own.setIdentity();
    shape.getAabb(own, lo, hi);
    const btTransform inverse = pose.inverse();
    const btVector3 a = inverse * toBt(from), b = inverse * toBt(hub);
    const std::optional<float> enter = sweptSphereEntersBox(a, b, radius, lo, hi);
    if (!enter) return false;
    const btVector3 centre = a.lerp(b, *enter);
    btVector3 nearest(std::clamp(centre.x(), lo.x(), hi.x()), std::clamp(centre.y(), lo.y(), hi.y()),
                      std::clamp(centre.z(), lo.z(), hi.z()));
    btVector3 out = centre - nearest;
    // Already inside at the start of the step (the part tumbled onto the wheel): out the nearest way.
    if (out.length2() < 1e-12f) out = outThroughNearestFace(centre, lo, hi, nearest);
    point = fromBt(pose * nearest);
    normal = normalized(fromBt(pose.getBasis() * out));
    return true;
}

/// Collects the bodies whose bounds a wheel's sweep overlaps.
class SweptBodies final : public btBroadphaseAabbCallback {
public:
    explicit SweptBodies(std::vector<const btCollisionObject*>& found) : found_(found) {}
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == static_cast<int>(ObjectKind::Body)) found_.push_back(object);
        return true;
    }

private:
    std::vector<const btCollisionObject*>& found_;
};

/// A tyre running into a loose body pushes it out of its way, as hard as a contact of the two
/// (restitution 0.3) would: along the line from the body's point to the wheel where they met, only
/// while closing.
/// `normalOnOther` is the other body's outward normal at `point`, towards the wheel.
void shoveLooseBody(BodySlot& wheelBody, BodySlot& other, Vec3 hub, Vec3 point, Vec3 normalOnOther) {
    if (other.body->isKinematic || wheelBody.body->isKinematic) return;
    btRigidBody& mine = *wheelBody.rigid;
    btRigidBody& theirs = *other.rigid;
    const Vec3 push = -normalOnOther;  // from the hub towards the body
    const Vec3 closing = fromBt(mine.getVelocityInLocalPoint(toBt(hub - fromBt(mine.getCenterOfMassPosition())))) -
                         fromBt(theirs.getVelocityInLocalPoint(toBt(point - fromBt(theirs.getCenterOfMassPosition()))));
    const float speed = dot(closing, push);
    if (!(speed > 0.0f)) return;
    const float inverseMasses = mine.getInvMass() + theirs.getInvMass();
    if (!(inverseMasses > 0.0f)) return;
    const float impulse = 1.3f * speed / inverseMasses;
    theirs.activate(true);
    theirs.applyCentralImpulse(toBt(push * impulse));
    mine.applyImpulse(toBt(-push * impulse), toBt(hub - fromBt(mine.getCenterOfMassPosition())));
}

/// Sweeps each wheel's sphere from its last hub to this step's and notes the loose bodies it meets
/// as contacts of its own body (see PhysicsWorld.h).
void sweepWheels(const PhysicsWorld& owner, PhysicsWorld::Impl& impl) {
    for (WheelCollider* wheel : impl.wheels) {
        ColliderSlot* s = wheel->slot;
        if (!s || s->role != SlotRole::Wheel || !s->object || !s->body) {
            if (s) s->hubKnown = false;
            continue;
        }
        const Vec3 hub = fromBt(s->object->getWorldTransform().getOrigin());
        const Vec3 from = s->hubKnown ? s->lastHub : hub;
        s->lastHub = hub;
        s->hubKnown = true;
        const float radius = std::max(wheel->radius, 0.001f);
        const Vec3 lo = lowerOf(from, hub) - Vec3{radius, radius, radius};
        const Vec3 hi = upperOf(from, hub) + Vec3{radius, radius, radius};
        impl.swept.clear();
        SweptBodies found(impl.swept);
        impl.broadphase.aabbTest(toBt(lo), toBt(hi), found);
        const int wheelLayer = wheel->gameObject().layer;
        for (const btCollisionObject* object : impl.swept) {
            ObjectInfo info = infoOf(object);
            BodySlot* other = info.body;
            if (!other || other == s->body || other->children.empty() || nested(*other, *s->body)) continue;
            if (!owner.layersCollide(wheelLayer, other->body->gameObject().layer)) continue;
            const btCompoundShape* compound = other->compound.get();
            for (int i = 0; compound && i < compound->getNumChildShapes(); ++i) {
                Vec3 point, normal;  // normal: from the other body towards the wheel
                if (!sweepMeetsPart(*compound->getChildShape(i),
                                    object->getWorldTransform() * compound->getChildTransform(i), from, hub, radius,
                                    point, normal))
                    continue;
                ActorKey ka = s->body->body, kb = other->body;
                ActorPair key = ka < kb ? ActorPair{ka, kb} : ActorPair{kb, ka};
                // One shove as the tyre runs into the body. A body that stays in the wheel's reach (a
                // board lodged against the frame and carried along) is left to the frame's own contact:
                // shoving it again every step, along a normal that flips as it tumbles, pumps both up.
                if (!impl.touching.markSeen(key)) {
                    shoveLooseBody(*s->body, *other, hub, point, normal);
                    impl.touching.add(key);
                    impl.contacts.push_back({wheel, childCollider(*other, i), s->body->body, other->body, point, normal,
                                             preStepPointVelocity(s->body, point), preStepPointVelocity(other, point)});
                }
                break;
            }
        }
    }
}

/// Hands the noted events to the components; handlers may change the world, so this comes last.
void deliverEvents(const PhysicsWorld::Impl& impl) {
    for (const ContactEvent& e : impl.contacts) {
        Collision forA{e.b, &e.b->gameObject(), e.point, e.normalOnB, e.velocityB - e.velocityA};
        Collision forB{e.a, &e.a->gameObject(), e.point, -e.normalOnB, e.velocityA - e.velocityB};
        forEachReceiver(*e.a, e.bodyA, [&](GameObject& g) { sendCollision(g, forA); });
        forEachReceiver(*e.b, e.bodyB, [&](GameObject& g) { sendCollision(g, forB); });
    }
    for (const ZoneEvent& e : impl.zoneEntries) {
        forEachReceiver(*e.zone, e.zoneBody, [&](GameObject& g) { sendTrigger(g, *e.other); });
        forEachReceiver(*e.other, e.otherBody, [&](GameObject& g) { sendTrigger(g, *e.zone); });
    }
}

}  // namespace

bool PairSet::markSeen(ActorPair key) {
    auto at = find(key);
    if (at == entries_.end() || at->key != key) return false;
    at->seen = true;
    return true;
}

void PairSet::add(ActorPair key) {
    auto at = find(key);
    assert(at == entries_.end() || at->key != key);
    entries_.insert(at, {key, true});
}

void PairSet::beginScan() {
    for (Entry& e : entries_) e.seen = false;
}

void PairSet::dropUnseen() {
    std::erase_if(entries_, [](const Entry& e) { return !e.seen; });
}

void PairSet::forget(ActorKey actor) {
    std::erase_if(entries_, [actor](const Entry& e) { return e.key.first == actor || e.key.second == actor; });
}

std::vector<PairSet::Entry>::iterator PairSet::find(ActorPair key) {
    std::less<ActorKey> before;
    return std::lower_bound(entries_.begin(), entries_.end(), key, [&](const Entry& e, const ActorPair& k) {
        return before(e.key.first, k.first) || (e.key.first == k.first && before(e.key.second, k.second));
    });
}

void PhysicsWorld::dispatchEvents() {
    Impl& impl = *impl_;
    impl.touching.beginScan();
    impl.inside.beginScan();
    impl.contacts.clear();
    impl.zoneEntries.clear();
    int manifolds = impl.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) scanManifold(impl, *impl.dispatcher.getManifoldByIndexInternal(i));
    sweepWheels(*this, impl);
    impl.touching.dropUnseen();
    impl.inside.dropUnseen();
    deliverEvents(impl);
}

// [SECTION] Queries

namespace {

class RayCallback final : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(const BodySlot* ignored, unsigned mask, bool hitTriggers)
        : ignored_(ignored), mask_(mask), hitTriggers_(hitTriggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        ObjectInfo info = infoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (info.body) return !insideIgnored(info.body) && !info.body->children.empty();
        if (!info.collider) return false;
        if (info.collider->role == SlotRole::Wheel) return false;
        if (info.collider->role == SlotRole::Trigger && !hitTriggers_) return false;
        if (info.collider->body && insideIgnored(info.collider->body)) return false;
        return onMask(info.collider->collider);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        if (result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        ObjectInfo info = infoOf(result.m_collisionObject);
        int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
        Collider* c = colliderOf(info, child);
        if (!onMask(c) || (info.body && c->isTrigger && !hitTriggers_)) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        collider = c;
        btVector3 n = normalInWorldSpace ? result.m_hitNormalLocal
                                         : result.m_collisionObject->getWorldTransform().getBasis() *
                                               result.m_hitNormalLocal;
        normal = fromBt(n.normalized());
        return m_closestHitFraction;
    }

    Collider* collider = nullptr;
    Vec3 normal;

private:
    // The ignored body and the bodies nested in it (a rider's limbs on a bike) are all its own.
    bool insideIgnored(const BodySlot* b) const {
        return ignored_ && (b == ignored_ || b->body->transform().isChildOf(ignored_->body->transform()));
    }
    bool onMask(const Collider* c) const {
        int layer = c->gameObject().layer;
        return layer >= 0 && layer < 32 && (mask_ >> layer & 1u);
    }

    const BodySlot* ignored_;
    unsigned mask_;
    bool hitTriggers_;
};

/// A ray through a box, in the box's own frame: where it enters (fraction of from→to) and the face's
/// outward normal, world axes. The box is taken with its margin, sharp-edged, as contacts see it.
bool rayIntoBox(const btBoxShape& box, const btTransform& pose, const btVector3& from, const btVector3& to,
                btScalar& fraction, btVector3& normal) {
    const btTransform inverse = pose.inverse();
    const btVector3 o = inverse * from;
    const btVector3 d = inverse.getBasis() * (to - from);
    const btVector3 h = box.getHalfExtentsWithMargin();
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int face = -1;
    btScalar faceSign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < SIMD_EPSILON) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;  // alongside the slab, outside it
            continue;
        }
        btScalar near = (-h[i] - o[i]) / d[i], far = (h[i] - o[i]) / d[i];
        btScalar sign = -1;
        if (near > far) {
            std::swap(near, far);
            sign = 1;
        }
        if (near > enter) {
            enter = near;
            face = i;
            faceSign = sign;
        }
        leave = std::min(leave, far);
        if (enter > leave) return false;
    }
    if (leave < 0 || enter > 1 || face < 0) return false;
    btVector3 local(0, 0, 0);
    if (enter >= 0) {
        local[face] = faceSign;
        fraction = enter;
    } else {
        // Starting inside: a hit at once, through the nearest face, unless the ray is on its way out of it.
        int nearest = 0;
        for (int i = 1; i < 3; ++i)
            if (h[i] - std::abs(o[i]) < h[nearest] - std::abs(o[nearest])) nearest = i;
        local[nearest] = o[nearest] < 0 ? -1 : 1;
        if (local.dot(d) >= -SIMD_EPSILON) return false;
        fraction = 0;
    }
    normal = pose.getBasis() * local;
    return true;
}

/// Walks the broadphase along a ray and tests what it meets: boxes (nearly every collider of a level)
/// by their faces, anything else by Bullet's own convex cast.
class RayWalk final : public btBroadphaseRayCallback {
public:
    RayWalk(const btVector3& from, const btVector3& to, RayCallback& result) : from_(from), to_(to), result_(result) {
        btVector3 direction = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1 : 0;
        }
        m_lambda_max = direction.dot(to - from);
        fromPose_.setIdentity();
        fromPose_.setOrigin(from);
        toPose_.setIdentity();
        toPose_.setOrigin(to);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (result_.m_closestHitFraction == btScalar(0)) return false;  // nothing can be nearer
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result_.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape& shape = *object->getCollisionShape();
        if (shape.getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
            test(*object, shape, object->getWorldTransform(), -1);
            return true;
        }
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            test(*object, *compound.getChildShape(i), object->getWorldTransform() * compound.getChildTransform(i), i);
        return true;
    }

private:
    void test(btCollisionObject& object, const btCollisionShape& shape, const btTransform& pose, int child) {
        btCollisionWorld::LocalShapeInfo part{-1, child};
        if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
            btScalar fraction = 0;
            btVector3 normal;
            if (!rayIntoBox(static_cast<const btBoxShape&>(shape), pose, from_, to_, fraction, normal)) return;
            if (fraction >= result_.m_closestHitFraction) return;
            btCollisionWorld::LocalRayResult hit(&object, child >= 0 ? &part : nullptr, normal, fraction);
            result_.addSingleResult(hit, true);
            return;
        }
        if (child < 0) {
            btCollisionWorld::rayTestSingle(fromPose_, toPose_, &object, &shape, pose, result_);
            return;
        }
        ChildHits hits(result_, part);
        btCollisionWorld::rayTestSingle(fromPose_, toPose_, &object, &shape, pose, hits);
    }

    /// Passes the hits on one child of a compound to the ray's result, naming the child.
    struct ChildHits final : btCollisionWorld::RayResultCallback {
        ChildHits(RayCallback& result, btCollisionWorld::LocalShapeInfo& part) : result_(result), part_(part) {
            m_closestHitFraction = result.m_closestHitFraction;
            m_flags = result.m_flags;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& hit, bool normalInWorldSpace) override {
            hit.m_localShapeInfo = &part_;
            m_closestHitFraction = result_.addSingleResult(hit, normalInWorldSpace);
            return m_closestHitFraction;
        }
        RayCallback& result_;
        btCollisionWorld::LocalShapeInfo& part_;
    };

    btVector3 from_, to_;
    btTransform fromPose_, toPose_;
    RayCallback& result_;
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask,
                                                bool hitTriggers) const {
    return raycastIgnoring(nullptr, origin, direction, maxDistance, layerMask, hitTriggers);
}

std::optional<RaycastHit> PhysicsWorld::raycastIgnoring(const Rigidbody* ignored, Vec3 origin, Vec3 direction,
                                                        float maxDistance, unsigned layerMask,
                                                        bool hitTriggers) const {
    Vec3 dir = normalized(direction);
    if (dir == Vec3::zero() || !(maxDistance > 0.0f) || layerMask == 0) return std::nullopt;
    float length = std::min(maxDistance, kLongestRay);
    btVector3 from = toBt(origin), to = toBt(origin + dir * length);
    RayCallback callback(ignored ? ignored->slot : nullptr, layerMask, hitTriggers);
    callback.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    RayWalk walk(from, to, callback);
    impl_->broadphase.rayTest(from, to, walk);
    if (!callback.collider) return std::nullopt;
    float fraction = callback.m_closestHitFraction;
    return RaycastHit{origin + dir * (length * fraction), callback.normal, length * fraction, callback.collider};
}

}  // namespace tw
