#pragma once
// One Bullet dynamics world per scene. Each fixed step: wheels cast and add
// their forces, scripts' moves and kinematic poses go to Bullet, one Bullet
// substep of exactly dt runs, dynamic poses come back to the transforms, and
// collision-begin and trigger-enter events go out. Everything is iterated in
// registration order, so the same scene with the same inputs replays bit for
// bit.
//
// Events are kept per body: a body touching something with two of its
// colliders begins one contact, and a body entering a zone with its frame and
// both wheels enters once, until none of them touches any more. A zone is told
// of the body through a collider on the body's own object (which carries the
// body's tag) whatever part touched first; a collision names the part that
// struck. Each event goes to the components of the collider's own object and,
// for a child of a compound, of the body's object too; only active, enabled
// components hear it.
// Rules for who meets whom: two solids of which neither gives way (static
// colliders, and kinematic bodies, which only follow their transforms) never
// meet, zones meet no zones, a body never meets its
// own colliders nor bodies nested in its hierarchy (a rider on a bike), and
// the layer matrix decides the rest (a compound body uses its own object's
// layer for contacts; ray casts test each collider's own layer).
//
// Wheels are rays for the ground, and a sphere of their radius at the hub
// for everything else: they enter zones, and they touch the loose things of
// the road (bodies, kinematic or not: a football, a freed bottle, debris),
// which a body riding on its wheels clears with its frame. That sphere is
// swept from the last step's hub to this one's, so a wheel at full speed
// (a metre a step) cannot skip a ball it runs over; it begins a collision
// between the wheel's body and the other, and shoves a dynamic one out of the
// way as a tyre would (the wheel's body feels the same impulse back). Static
// colliders are the ground, which wheels only ever roll on.

#include <memory>
#include <optional>

#include "platform/Math.h"
#include "platform/SceneSystem.h"

namespace tw {

class Collider;
class GameObject;
class Rigidbody;
class Scene;
class WheelCollider;

/// The nearest collider along a ray.
struct RaycastHit {
    /// Where the ray met the surface, world space.
    Vec3 point;
    /// Surface normal there, unit length.
    Vec3 normal;
    /// From the ray's origin to the point.
    float distance = 0.0f;
    /// The collider hit (the child collider of a compound body).
    Collider* collider = nullptr;
};

class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// One world step of dt seconds (see the order above).
    void fixedStep(float dt) override;
    /// Room for the colliders and bodies of `copies` copies of `tree`, so that their joining allocates
    /// nothing of ours (Bullet still makes its own objects for them).
    void makeRoomFor(const GameObject& tree, int copies) override;

    /// Nearest hit within maxDistance along `direction` on the layers in `layerMask` (bit n = layer n).
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask = ~0u,
                                      bool hitTriggers = false) const;
    /// Like raycast, but ignores every collider that moves with `ignored` or with a body nested in it.
    std::optional<RaycastHit> raycastIgnoring(const Rigidbody* ignored, Vec3 origin, Vec3 direction,
                                              float maxDistance, unsigned layerMask = ~0u,
                                              bool hitTriggers = false) const;

    /// Whether objects on layers a and b (0..31) collide; all pairs do by default.
    void setLayerCollision(int a, int b, bool collide);
    /// Whether layers a and b collide under the matrix.
    bool layersCollide(int a, int b) const;
    /// Bit mask of the layers that collide with `layer`, for ray casts that should see what it touches.
    unsigned collisionMask(int layer) const;
    /// Gravity acceleration, (0, −9.81, 0) unless changed.
    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);
    /// Fixed steps taken so far.
    long stepCount() const { return steps_; }

    // Called by the components from onEnable / onDisable and when they change.
    /// Puts a collider into the world (static, trigger, wheel or part of its body's compound).
    void addCollider(Collider& collider);
    /// Takes a collider out of the world (and out of its body's compound).
    void removeCollider(Collider& collider);
    /// Rebuilds a collider's shape after its fields changed.
    void refreshCollider(Collider& collider);
    /// Puts a body and its colliders into the world.
    void addBody(Rigidbody& body);
    /// Takes a body out, with every Bullet joint attached to it; its colliders stay on as static ones.
    void removeBody(Rigidbody& body);
    /// Re-reads mass, gravity, kinematic flag and locks of a body.
    void refreshBody(Rigidbody& body);

    /// Internal state, defined in PhysicsWorld.cpp.
    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    void dispatchEvents();

    Scene& scene_;
    std::unique_ptr<Impl> impl_;
    unsigned collisionMatrix_[32];
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    long steps_ = 0;
};

}  // namespace tw
