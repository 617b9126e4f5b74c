#pragma once
// Bookkeeping shared by the physics components and the world; Bullet types
// live only here and in the .cpp files, so the game code never sees them.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#pragma GCC diagnostic pop

#include "platform/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace tw {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform toBt(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

/// What a Bullet collision object stands for; stored in its user index.
enum class ObjectKind { Body = 1, Collider = 2 };

/// How a registered collider takes part.
enum class SlotRole {
    Detached,   ///< registered but not in Bullet (its object is switching off)
    Static,     ///< own static object that follows its transform
    BodyChild,  ///< child shape of its rigid body's compound
    Trigger,    ///< own contact-free zone that follows its transform
    Wheel,      ///< contact-free sphere at a wheel's hub: enters zones, touches loose bodies (see PhysicsWorld.h)
};

struct BodySlot;

struct ColliderSlot {
    Collider* collider = nullptr;
    SlotRole role = SlotRole::Detached;
    std::unique_ptr<btCollisionShape> shape;
    /// Own Bullet object for Static, Trigger and Wheel roles.
    std::unique_ptr<btCollisionObject> object;
    /// The body this collider moves with (BodyChild, or a zone/wheel on a body).
    BodySlot* body = nullptr;
    /// Pose relative to the body's transform origin, for BodyChild.
    Vec3 offsetInBody;
    Quat rotationInBody;
    /// Shape values the current shape was built from.
    ShapeKey key;
    /// Pose last given to the own object, to notice scripted moves.
    Vec3 lastPosition;
    Quat lastRotation;
    /// The transform's pose version when that pose was read.
    std::uint64_t seenPose = 0;
    /// A wheel's hub at the last step's sweep, and whether there was one.
    Vec3 lastHub;
    bool hubKnown = false;
};

/// Body settings as last handed to Bullet, so field writes by scripts are noticed.
struct BodySettings {
    float mass = 0.0f;
    bool useGravity = false;
    bool isKinematic = false;
    bool freezeX = false, freezeY = false, freezeZ = false;
    bool operator==(const BodySettings&) const = default;
};

inline BodySettings settingsOf(const Rigidbody& rb) {
    return {rb.mass, rb.useGravity, rb.isKinematic, rb.freezeRotationX, rb.freezeRotationY, rb.freezeRotationZ};
}

struct BodySlot {
    Rigidbody* body = nullptr;
    BodySettings applied;
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> empty;
    /// Compound children, in compound order.
    std::vector<ColliderSlot*> children;
    int wheelCount = 0;
    /// Centre of mass now in use, local units.
    Vec3 centerOfMass;
    // Accumulated for the next step.
    Vec3 force, torque, acceleration, angularAcceleration;
    bool hasMoveRotation = false;
    Quat moveRotation;
    bool hasMovePosition = false;
    Vec3 movePosition;
    /// Transform pose after the last sync, to notice scripted moves.
    Vec3 lastPosition;
    Quat lastRotation;
    /// The body has been through a step. Until then a new pose is where it is put, not a move: a
    /// kinematic copy placed after it was made must not set off at the speed of the jump.
    bool stepped = false;
    // Motion just before the last step, for the relative velocity of new contacts.
    Vec3 preVelocity, preAngularVelocity, preCenter;
};

/// One side of a pair for event bookkeeping: a body, or a lone collider.
using ActorKey = const void*;
using ActorPair = std::pair<ActorKey, ActorKey>;

/// Pairs that touch (or a zone and what is inside it), each with a mark for "still so in this
/// step's scan". A sorted vector: lookups are binary searches, and once it has grown to the
/// level's busiest moment a new contact allocates nothing.
class PairSet {
public:
    /// Marks a known pair as seen; false when the pair is new.
    bool markSeen(ActorPair key);
    /// Adds a new pair, seen.
    void add(ActorPair key);
    /// Unmarks every pair before a scan.
    void beginScan();
    /// Drops the pairs the scan did not see: they have parted.
    void dropUnseen();
    /// Drops every pair with `actor` on either side.
    void forget(ActorKey actor);
    /// Room for `count` more pairs.
    void reserve(size_t count) { entries_.reserve(std::max(entries_.capacity(), entries_.size()) + count); }

private:
    struct Entry {
        ActorPair key;
        bool seen;
    };
    std::vector<Entry>::iterator find(ActorPair key);
    std::vector<Entry> entries_;
};

/// A collision that began in the last step, kept until the step's events go out.
struct ContactEvent {
    Collider* a;
    Collider* b;
    Rigidbody* bodyA;
    Rigidbody* bodyB;
    Vec3 point;
    Vec3 normalOnB;  // from b towards a
    Vec3 velocityA;
    Vec3 velocityB;
};

/// An entry into a zone in the last step.
struct ZoneEvent {
    Collider* zone;
    Rigidbody* zoneBody;
    Collider* other;
    Rigidbody* otherBody;
};

/// Bullet's dispatcher with a way back to the world, for the layer test of every near pair.
class LayerDispatcher : public btCollisionDispatcher {
public:
    LayerDispatcher(btCollisionConfiguration* config, const PhysicsWorld& owner)
        : btCollisionDispatcher(config), world(owner) {}
    const PhysicsWorld& world;
};

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);

    btDefaultCollisionConfiguration config;
    LayerDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::unique_ptr<btOverlapFilterCallback> filter;

    /// Registration order; iteration order of everything, for replays.
    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::vector<WheelCollider*> wheels;
    /// Pairs touching after the last step.
    PairSet touching;
    /// Zone entries: (zone collider, entering actor).
    PairSet inside;

    // Reused from step to step and call to call, so that neither a step nor a smashed prop's
    // pieces joining the world allocate once these have grown.
    std::vector<ContactEvent> contacts;
    std::vector<ZoneEvent> zoneEntries;
    /// Bodies a wheel's sweep met in this step (filled and used inside one step).
    std::vector<const btCollisionObject*> swept;
    std::vector<ColliderSlot*> handedOver;
    std::vector<std::unique_ptr<ColliderSlot>> spareColliderSlots;
    std::vector<std::unique_ptr<BodySlot>> spareBodySlots;
};

}  // namespace tw

namespace tw {

/// Moves a body's centre of mass to its Rigidbody's `centerOfMass` without moving or jolting the body.
void shiftCenterOfMass(BodySlot& body);

}  // namespace tw
