#pragma once
// A body moved by the physics world. Its colliders (on its object and on
// children without a Rigidbody of their own) form one compound shape.
// Forces added during a fixed step act in the next world step; impulses and
// velocity changes act at once. Poses are written back to the transform
// (world pose) after every step; a script that moves the transform teleports
// the body at the next step. Child colliders keep the place they had when the
// body last rebuilt its shape (on a collider switched on or off, or a changed
// shape). Field writes (mass, useGravity, isKinematic, the locks,
// centerOfMass) take effect at the next step; the setters act at once.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ReflectFwd.h"

namespace tw {

class PhysicsWorld;
struct BodySlot;

/// How addForce and addTorque read their argument.
enum class ForceMode {
    Force,           ///< newtons (newton-metres), over the next step, scaled by mass
    Acceleration,    ///< m/s² (rad/s²), over the next step, ignoring mass
    Impulse,         ///< N·s, at once, scaled by mass
    VelocityChange,  ///< m/s (rad/s), at once, ignoring mass
};

class Rigidbody : public Component {
public:
    /// Kilograms; must be positive.
    float mass = 1.0f;
    /// Linear damping per second: velocity is multiplied by 1 / (1 + drag·dt) each step.
    float drag = 0.0f;
    /// Angular damping per second, same rule as drag.
    float angularDrag = 0.05f;
    /// Whether the world's gravity acts on the body.
    bool useGravity = true;
    /// Moved only by its transform (scripts, animation); pushes dynamic bodies.
    bool isKinematic = false;
    /// Centre of mass in the object's local space.
    Vec3 centerOfMass;
    /// Locks rotation about the body's own local x (pitch) axis.
    bool freezeRotationX = false;
    /// Locks rotation about the body's own local y (heading) axis.
    bool freezeRotationY = false;
    /// Locks rotation about the body's own local z (roll) axis.
    bool freezeRotationZ = false;

    Rigidbody() = default;
    /// Copies designer values; the copy starts at rest and outside any world.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    /// Velocity of the centre of mass, m/s, world axes.
    Vec3 velocity() const;
    /// Sets the velocity of the centre of mass at once.
    void setVelocity(Vec3 v);
    /// Angular velocity, rad/s, world axes.
    Vec3 angularVelocity() const;
    /// Sets the angular velocity at once.
    void setAngularVelocity(Vec3 w);
    /// Adds a force (or impulse, see ForceMode) through the centre of mass, world axes.
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// Adds a force given in the body's local axes.
    void addRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// Adds a force acting at a world point, which also turns the body.
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    /// Adds a torque, world axes.
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    /// Moves the centre of mass (local) without moving the body or changing its motion.
    void setCenterOfMass(Vec3 local);
    /// Turns the body to `rotation` (world) about its transform origin at the next physics step.
    void moveRotation(Quat rotation);
    /// Moves the body's transform origin to `position` (world) at the next physics step.
    void movePosition(Vec3 position);
    /// Switches between kinematic and dynamic; a body turned dynamic starts at rest.
    void setKinematic(bool kinematic);
    /// Sets the rotation locks at once, clearing any spin about the locked axes.
    void setFreezeRotation(bool x, bool y, bool z);
    /// Centre of mass in world space.
    Vec3 worldCenterOfMass() const;
    /// Velocity of the body's material at a world point.
    Vec3 pointVelocity(Vec3 worldPoint) const;
    /// Mass a push along `direction` at a world point meets (linear and turning); infinite when kinematic.
    float effectiveMassAt(Vec3 worldPoint, Vec3 direction) const;
    /// True while the body is simulated in a world.
    bool inWorld() const { return slot != nullptr; }

    void onEnable() override;
    void onDisable() override;
    static void describe(TypeBuilder<Rigidbody>& b);

    /// World bookkeeping; only PhysicsWorld touches it.
    BodySlot* slot = nullptr;

private:
    // Velocities held while the body is outside a world, handed over when it enters.
    Vec3 pendingVelocity_;
    Vec3 pendingAngularVelocity_;
};

}  // namespace tw
