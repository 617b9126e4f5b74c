#pragma once
// A ray-cast wheel on a child object of a rigid body. Each fixed step, before
// the world step, it casts a ray down its own up axis from its attachment
// point (object position + center), springs the body off the ground, turns
// its tyre slip into friction forces and integrates its own spin.
//
// Geometry: the hub travels from the attachment point (fully compressed) down
// to suspensionDistance below it (fully extended); the ray is
// suspensionDistance + radius long. Compression c is measured from full
// extension. Load = spring·(c − targetPosition·suspensionDistance)
// + damper·(compression speed), never pulling, and it pushes along the ground
// normal; at rest on flat ground with targetPosition 0 the spring is
// compressed by load / spring.
//
// Slip, as reported in WheelHit and fed to the friction curves:
// - forwardSlip = (ω·radius − v_forward) / max(|v_forward|, 1 m/s): the slip
//   ratio; positive when the wheel spins faster than the ground passes
//   (wheelspin), −1 for a locked wheel on a moving bike.
// - sidewaysSlip = atan(v_side / max(|v_forward|, 1 m/s)): the slip angle in
//   radians, positive when the tyre slides towards the wheel's right. Radians
//   keep the designers' curves (extremum 0.2, asymptote 0.5) on the usual
//   tyre scale: below 0.4 (23°) the tyre still grips in a light slide, above
//   0.5 (29°) it is past its peak and clearly skidding, 0.6 is a hard skid.
//   The 1 m/s floor keeps a bike creeping at walking pace from reading a
//   skid off a few centimetres per second of sideways drift.
//
// Tyre force = curve(|slip|)·stiffness·load, against the slip, where the
// curve rises smoothly from 0 to (extremumSlip, extremumValue), falls smoothly
// to (asymptoteSlip, asymptoteValue) and stays flat beyond.
//
// Spin, each step: motor torque first, then the brake (which slows the wheel
// towards 0 and never past it), then the road's answer. A tyre force never
// exceeds what would bring tyre and road to one speed within the step (the
// wheels of a body share that work), so the wheel adds no energy of its own:
// it only trades the body's motion for its spin and back.
//
// The wheel ignores its own body's colliders (and those of bodies nested in
// it, such as a rider's limbs) and trigger zones; for triggers
// it counts as a sphere of `radius` at the hub, so the body it belongs to
// enters zones with it.

#include "platform/physics/Collider.h"

namespace tw {

class Rigidbody;

/// Suspension spring: rate (N/m), damper (N·s/m) and rest point along the travel.
struct JointSpring {
    /// Newtons per metre of compression.
    float spring = 35000.0f;
    /// Newtons per metre per second of compression speed.
    float damper = 4500.0f;
    /// Fraction of the travel (0 = fully extended, 1 = fully compressed) at which the spring is relaxed.
    float targetPosition = 0.0f;

    static void describe(FieldsBuilder<JointSpring>& b);
};

/// Tyre grip as a function of slip; values are multiples of the normal load.
struct WheelFrictionCurve {
    /// Slip at the peak of grip.
    float extremumSlip = 0.4f;
    /// Grip at the peak.
    float extremumValue = 1.0f;
    /// Slip from which the grip stays flat.
    float asymptoteSlip = 0.8f;
    /// Grip of a sliding tyre.
    float asymptoteValue = 0.5f;
    /// Multiplies the whole curve (the surface's and the rider's grip).
    float stiffness = 1.0f;

    /// Grip factor at |slip|, before stiffness.
    float evaluate(float slip) const;
    static void describe(FieldsBuilder<WheelFrictionCurve>& b);
};

/// Where and how a wheel touches the ground.
struct WheelHit {
    /// Contact point on the ground, world space.
    Vec3 point;
    /// Ground normal at the contact.
    Vec3 normal;
    /// Rolling direction of the tyre on the ground (steer applied).
    Vec3 forwardDir;
    /// Right-hand direction of the tyre on the ground.
    Vec3 sidewaysDir;
    /// Suspension force (the tyre's normal load), newtons.
    float force = 0.0f;
    /// Slip ratio along the tyre (see above).
    float forwardSlip = 0.0f;
    /// Slip angle across the tyre, radians (see above).
    float sidewaysSlip = 0.0f;
    /// The ground collider.
    Collider* collider = nullptr;
};

class WheelCollider : public Collider {
public:
    /// Metres.
    float radius = 0.5f;
    /// Kilograms; the spin inertia is 0.5·mass·radius².
    float mass = 20.0f;
    /// Suspension travel, metres.
    float suspensionDistance = 0.3f;
    JointSpring suspensionSpring;
    /// Height above the contact point, along the suspension, where tyre forces act.
    float forceAppPointDistance = 0.0f;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction = {0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    /// Drive torque on the axle, N·m; negative drives backward.
    float motorTorque = 0.0f;
    /// Brake torque, N·m, never negative in effect.
    float brakeTorque = 0.0f;
    /// Steering angle about the body's up axis, degrees, positive to the right.
    float steerAngle = 0.0f;
    /// Attachment point in the wheel object's local space.
    Vec3 center;

    WheelCollider() = default;
    /// Copies designer values; the copy starts at rest.
    WheelCollider(const WheelCollider& other);

    /// Spin speed in revolutions per minute; positive rolls forward.
    float rpm() const { return angularVelocity_ * 60.0f / (2.0f * kPi); }
    /// True when the ray found ground in the last step.
    bool isGrounded() const { return grounded_; }
    /// Fills `hit` with the last step's contact; false (and `hit` untouched) in the air.
    bool getGroundHit(WheelHit& hit) const;
    /// Hub position and wheel rotation (steer and spin) for the visible wheel model.
    void getWorldPose(Vec3& position, Quat& rotation) const;
    /// Suspension compression from full extension in the last step, metres.
    float compression() const { return compression_; }
    /// The body this wheel pushes, or null when it has none.
    Rigidbody* attachedBody() const;

    /// One fixed step: ground ray, suspension, tyre forces (added to the body) and spin.
    void simulate(float dt);
    /// A switched-off wheel reports no ground until it has cast again.
    void onDisable() override;

    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;

protected:
    void fillShapeKey(ShapeKey& key) const override;

public:
    static void describe(TypeBuilder<WheelCollider>& b);

private:
    struct Contact;
    struct TyreFrame;
    struct Spin;
    void integrateAirborne(float dt);
    /// One step on the ground: suspension, tyre slip, spin and the forces on body and ground.
    void applyGround(const Contact& contact, float dt);
    float suspensionLoad(const Contact& contact, float compression, float dt) const;
    TyreFrame tyreFrame(const Contact& contact) const;
    Spin driveAndBrake(float dt) const;

    float angularVelocity_ = 0.0f;  // rad/s
    float spinAngle_ = 0.0f;        // degrees, 0..360
    float compression_ = 0.0f;
    bool grounded_ = false;
    WheelHit hit_;
};

}  // namespace tw
