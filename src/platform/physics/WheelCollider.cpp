#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"

namespace tw {

namespace {

// Below this ground speed slip is measured against it, so a bike at walking pace reads sane slips.
constexpr float kSlipFloorSpeed = 1.0f;
// Each wheel sees only its own contact, while the body answers to all of them at once (and to the
// pitch and roll they cause together); taking out half the motion per step keeps the wheels from
// overshooting one another into a standing jitter.
constexpr float kStopFraction = 0.5f;

float smoothStep(float t) {
    t = clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

void JointSpring::describe(FieldsBuilder<JointSpring>& b) {
    b.field("spring", &JointSpring::spring)
        .field("damper", &JointSpring::damper)
        .field("targetPosition", &JointSpring::targetPosition);
}

float WheelFrictionCurve::evaluate(float slip) const {
    float s = std::abs(slip);
    if (extremumSlip <= 0.0f) return asymptoteValue;
    if (s < extremumSlip) {
        // Rises with full slope at zero slip (grip at the smallest creep) and flattens into the peak.
        float t = s / extremumSlip;
        return extremumValue * t * (2.0f - t);
    }
    if (asymptoteSlip <= extremumSlip) return asymptoteValue;
    float u = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    return lerpUnclamped(extremumValue, asymptoteValue, smoothStep(u));
}

void WheelFrictionCurve::describe(FieldsBuilder<WheelFrictionCurve>& b) {
    b.field("extremumSlip", &WheelFrictionCurve::extremumSlip)
        .field("extremumValue", &WheelFrictionCurve::extremumValue)
        .field("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip)
        .field("asymptoteValue", &WheelFrictionCurve::asymptoteValue)
        .field("stiffness", &WheelFrictionCurve::stiffness);
}

WheelCollider::WheelCollider(const WheelCollider& other)
    : Collider(other),
      radius(other.radius),
      mass(other.mass),
      suspensionDistance(other.suspensionDistance),
      suspensionSpring(other.suspensionSpring),
      forceAppPointDistance(other.forceAppPointDistance),
      forwardFriction(other.forwardFriction),
      sidewaysFriction(other.sidewaysFriction),
      motorTorque(other.motorTorque),
      brakeTorque(other.brakeTorque),
      steerAngle(other.steerAngle),
      center(other.center) {}

void WheelCollider::onDisable() {
    Collider::onDisable();
    grounded_ = false;
    compression_ = 0.0f;
}

Rigidbody* WheelCollider::attachedBody() const { return attachedRigidbody(); }

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    Vec3 up = t.up();
    float extension = std::max(suspensionDistance, 0.0f) - compression_;
    position = t.transformPoint(center) - up * extension;
    rotation = t.rotation() * angleAxis(steerAngle, Vec3::up()) * angleAxis(spinAngle_, Vec3::right());
}

std::unique_ptr<btCollisionShape> WheelCollider::makeShape(Vec3 /*scale*/) const {
    return std::make_unique<btSphereShape>(std::max(radius, 0.001f));
}

struct WheelCollider::Contact {
    Rigidbody* body;
    Rigidbody* ground;  // the ground's own body, when it has one
    RaycastHit ray;
    Vec3 up;
    Vec3 anchor;
    // The wheels on one body share the work of stopping it; each takes its part.
    float share = 1.0f;

    /// Velocity of the ground's material at p.
    Vec3 groundVelocity(Vec3 p) const { return ground ? ground->pointVelocity(p) : Vec3::zero(); }
    /// This wheel's part of the mass that a push along dir at p meets, body and ground together.
    float sharedMass(Vec3 p, Vec3 dir) const {
        float own = body->effectiveMassAt(p, dir);
        float other = ground && !ground->isKinematic ? ground->effectiveMassAt(p, dir) : kInfinity;
        float inverse = 1.0f / own + 1.0f / other;
        return kStopFraction * share / std::max(inverse, 1e-9f);
    }
};

/// The tyre's axes on the ground and how fast the tyre slides over it.
struct WheelCollider::TyreFrame {
    Vec3 forward;
    Vec3 side;
    float vForward = 0.0f;
    float vSide = 0.0f;
    /// The speed slips are measured against.
    float floor = 0.0f;
};

/// The wheel's spin after drive and brake, before the road answers.
struct WheelCollider::Spin {
    float omega = 0.0f;
    /// Spin change the brake can still soak up this step.
    float heldFor = 0.0f;
    float inertia = 0.0f;
};

void WheelCollider::simulate(float dt) {
    Rigidbody* body = attachedBody();
    PhysicsWorld* w = world();
    if (!body || !body->inWorld() || !w) {
        integrateAirborne(dt);
        return;
    }
    const Transform& t = transform();
    Vec3 up = t.up();
    Vec3 anchor = t.transformPoint(center);
    float travel = std::max(suspensionDistance, 0.0f);
    auto ray = w->raycastIgnoring(body, anchor, -up, travel + radius, w->collisionMask(gameObject().layer));
    if (!ray) {
        integrateAirborne(dt);
        return;
    }
    // A moving ground (a kinematic lift, a loose plank) carries the tyre with it.
    Rigidbody* ground = ray->collider->attachedRigidbody();
    if (ground && !ground->inWorld()) ground = nullptr;
    float share = 1.0f / static_cast<float>(std::max(body->slot->wheelCount, 1));
    applyGround(Contact{body, ground, *ray, up, anchor, share}, dt);
}

void WheelCollider::integrateAirborne(float dt) {
    grounded_ = false;
    compression_ = 0.0f;
    float inertia = 0.5f * std::max(mass, 1e-3f) * radius * radius;
    float omega = angularVelocity_ + motorTorque * dt / inertia;
    float brakeStep = std::max(brakeTorque, 0.0f) * dt / inertia;
    angularVelocity_ = std::abs(omega) <= brakeStep ? 0.0f : omega - std::copysign(brakeStep, omega);
    spinAngle_ = repeat(spinAngle_ + angularVelocity_ * dt * kRad2Deg, 360.0f);
}

float WheelCollider::suspensionLoad(const Contact& c, float compression, float dt) const {
    // Spring from its relaxed point plus damper, never pulling the body down.
    float travel = std::max(suspensionDistance, 0.0f);
    Vec3 relAnchor = c.body->pointVelocity(c.anchor) - c.groundVelocity(c.anchor);
    float compressionSpeed = -dot(relAnchor, c.up);
    float springForce = suspensionSpring.spring * (compression - suspensionSpring.targetPosition * travel);
    float damperForce = suspensionSpring.damper * compressionSpeed;
    // An explicit damper on a light body would overshoot; never more than stops the motion this step.
    float damperLimit = c.sharedMass(c.anchor, c.up) / kStopFraction * std::abs(compressionSpeed) / dt;
    damperForce = clamp(damperForce, -damperLimit, damperLimit);
    return std::max(springForce + damperForce, 0.0f);
}

WheelCollider::TyreFrame WheelCollider::tyreFrame(const Contact& c) const {
    TyreFrame f;
    Vec3 n = c.ray.normal;
    Quat steer = transform().rotation() * angleAxis(steerAngle, Vec3::up());
    f.forward = normalized(projectOnPlane(steer * Vec3::forward(), n));
    f.side = normalized(cross(n, f.forward));
    Vec3 p = c.ray.point;
    Vec3 slide = c.body->pointVelocity(p) - c.groundVelocity(p);
    f.vForward = dot(slide, f.forward);
    f.vSide = dot(slide, f.side);
    f.floor = std::max(std::abs(f.vForward), kSlipFloorSpeed);
    return f;
}

WheelCollider::Spin WheelCollider::driveAndBrake(float dt) const {
    // Drive first, then the brake, which only ever slows the wheel.
    Spin spin;
    spin.inertia = 0.5f * std::max(mass, 1e-3f) * radius * radius;
    spin.omega = angularVelocity_ + motorTorque * dt / spin.inertia;
    float brakeStep = std::max(brakeTorque, 0.0f) * dt / spin.inertia;
    if (std::abs(spin.omega) <= brakeStep) {
        spin.heldFor = brakeStep - std::abs(spin.omega);
        spin.omega = 0.0f;
    } else {
        spin.omega -= std::copysign(brakeStep, spin.omega);
    }
    return spin;
}

void WheelCollider::applyGround(const Contact& c, float dt) {
    Rigidbody& body = *c.body;
    float travel = std::max(suspensionDistance, 0.0f);
    float compression = travel - (c.ray.distance - radius);
    compression_ = clamp(compression, 0.0f, travel);
    grounded_ = true;

    float load = suspensionLoad(c, compression, dt);
    TyreFrame f = tyreFrame(c);
    Spin spin = driveAndBrake(dt);
    float slipSpeed = spin.omega * radius - f.vForward;
    float forwardSlip = slipSpeed / f.floor;
    float sidewaysSlip = std::atan(f.vSide / f.floor);

    // The road's answer: grip along and across the tyre, never more than brings tyre and road to one speed.
    Vec3 p = c.ray.point;
    float forwardForce = 0.0f, sideForce = 0.0f;
    float spinBack = 0.0f;  // spin the road takes out of the wheel (in the direction of the slip)
    if (f.forward != Vec3::zero() && f.side != Vec3::zero()) {
        float massForward = c.sharedMass(p, f.forward);
        float turnPerNewton = radius * dt / spin.inertia;
        // The force that brings tyre and road to one speed within this step: against a wheel the brake
        // still holds, only the body moves; beyond that hold the wheel turns too.
        float held = std::abs(slipSpeed) * massForward / dt;
        float stop = held * turnPerNewton <= spin.heldFor
                         ? held
                         : (std::abs(slipSpeed) + spin.heldFor * radius) /
                               (dt * (radius * turnPerNewton / dt + 1.0f / massForward));
        float grip = forwardFriction.evaluate(forwardSlip) * std::max(forwardFriction.stiffness, 0.0f) * load;
        float magnitude = std::min(grip, stop);
        forwardForce = std::copysign(magnitude, slipSpeed);
        spinBack = std::max(magnitude * turnPerNewton - spin.heldFor, 0.0f);
        float sideStop = c.sharedMass(p, f.side) * std::abs(f.vSide) / dt;
        float sideGrip = sidewaysFriction.evaluate(sidewaysSlip) * std::max(sidewaysFriction.stiffness, 0.0f) * load;
        sideForce = -std::copysign(std::min(sideGrip, sideStop), f.vSide);
    }
    angularVelocity_ = spin.omega - std::copysign(spinBack, slipSpeed);
    spinAngle_ = repeat(spinAngle_ + angularVelocity_ * dt * kRad2Deg, 360.0f);

    // The load acts along the ground normal: a spring tilted with a pitching body must not shove it along the road.
    Vec3 n = c.ray.normal;
    Vec3 total = n * load + f.forward * forwardForce + f.side * sideForce;
    Vec3 at = p + c.up * forceAppPointDistance;
    body.addForceAtPosition(total, at);
    if (c.ground && !c.ground->isKinematic) c.ground->addForceAtPosition(-total, p);

    hit_ = WheelHit{p, n, f.forward, f.side, load, forwardSlip, sidewaysSlip, c.ray.collider};
}

void WheelCollider::fillShapeKey(ShapeKey& key) const {
    key.values[6] = radius;
}

void WheelCollider::describe(TypeBuilder<WheelCollider>& b) {
    b.field("radius", &WheelCollider::radius)
        .field("mass", &WheelCollider::mass)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .field("suspensionSpring", &WheelCollider::suspensionSpring)
        .field("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
        .field("forwardFriction", &WheelCollider::forwardFriction)
        .field("sidewaysFriction", &WheelCollider::sidewaysFriction)
        .field("motorTorque", &WheelCollider::motorTorque)
        .field("brakeTorque", &WheelCollider::brakeTorque)
        .field("steerAngle", &WheelCollider::steerAngle)
        .field("center", &WheelCollider::center);
}

}  // namespace tw
