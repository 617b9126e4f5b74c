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
    applyGround(Contact{body, ground, *ray, up, anchor}, dt);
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

void WheelCollider::applyGround(const Contact& c, float dt) {
    Rigidbody& body = *c.body;
    float travel = std::max(suspensionDistance, 0.0f);
    float compression = travel - (c.ray.distance - radius);
    compression_ = clamp(compression, 0.0f, travel);
    grounded_ = true;
    // The wheels on one body share the work of stopping it; each takes its part.
    float share = 1.0f / static_cast<float>(std::max(body.slot->wheelCount, 1));
    auto groundVelocity = [&](Vec3 p) { return c.ground ? c.ground->pointVelocity(p) : Vec3::zero(); };
    auto sharedMass = [&](Vec3 p, Vec3 dir) {
        float own = body.effectiveMassAt(p, dir);
        float other = c.ground && !c.ground->isKinematic ? c.ground->effectiveMassAt(p, dir) : kInfinity;
        float inverse = 1.0f / own + 1.0f / other;
        return kStopFraction * share / std::max(inverse, 1e-9f);
    };

    // Suspension: spring from its relaxed point plus damper, never pulling the body down.
    Vec3 relAnchor = body.pointVelocity(c.anchor) - groundVelocity(c.anchor);
    float compressionSpeed = -dot(relAnchor, c.up);
    float springForce = suspensionSpring.spring * (compression - suspensionSpring.targetPosition * travel);
    float damperForce = suspensionSpring.damper * compressionSpeed;
    // An explicit damper on a light body would overshoot; never more than stops the motion this step.
    float damperLimit = sharedMass(c.anchor, c.up) / kStopFraction * std::abs(compressionSpeed) / dt;
    damperForce = clamp(damperForce, -damperLimit, damperLimit);
    float load = std::max(springForce + damperForce, 0.0f);

    // Tyre frame on the ground.
    Vec3 n = c.ray.normal;
    Quat steer = transform().rotation() * angleAxis(steerAngle, Vec3::up());
    Vec3 forward = normalized(projectOnPlane(steer * Vec3::forward(), n));
    Vec3 side = normalized(cross(n, forward));
    Vec3 p = c.ray.point;
    Vec3 slide = body.pointVelocity(p) - groundVelocity(p);
    float vForward = dot(slide, forward);
    float vSide = dot(slide, side);
    float floor = std::max(std::abs(vForward), kSlipFloorSpeed);

    // Spin: drive first, then the brake (which only ever slows the wheel), then the road's answer.
    float inertia = 0.5f * std::max(mass, 1e-3f) * radius * radius;
    float omega = angularVelocity_ + motorTorque * dt / inertia;
    float brakeStep = std::max(brakeTorque, 0.0f) * dt / inertia;
    float heldFor = 0.0f;  // spin change the brake can still soak up this step
    if (std::abs(omega) <= brakeStep) {
        heldFor = brakeStep - std::abs(omega);
        omega = 0.0f;
    } else {
        omega -= std::copysign(brakeStep, omega);
    }
    float slipSpeed = omega * radius - vForward;
    float forwardSlip = slipSpeed / floor;
    float sidewaysSlip = std::atan(vSide / floor);

    float forwardForce = 0.0f, sideForce = 0.0f;
    float spinBack = 0.0f;  // spin the road takes out of the wheel (in the direction of the slip)
    if (forward != Vec3::zero() && side != Vec3::zero()) {
        float massForward = sharedMass(p, forward);
        float turnPerNewton = radius * dt / inertia;
        // The force that brings tyre and road to one speed within this step: against a wheel the brake
        // still holds, only the body moves; beyond that hold the wheel turns too.
        float held = std::abs(slipSpeed) * massForward / dt;
        float stop = held * turnPerNewton <= heldFor
                         ? held
                         : (std::abs(slipSpeed) + heldFor * radius) / (dt * (radius * turnPerNewton / dt + 1.0f / massForward));
        float grip = forwardFriction.evaluate(forwardSlip) * std::max(forwardFriction.stiffness, 0.0f) * load;
        float magnitude = std::min(grip, stop);
        forwardForce = std::copysign(magnitude, slipSpeed);
        spinBack = std::max(magnitude * turnPerNewton - heldFor, 0.0f);
        float sideStop = sharedMass(p, side) * std::abs(vSide) / dt;
        float sideGrip = sidewaysFriction.evaluate(sidewaysSlip) * std::max(sidewaysFriction.stiffness, 0.0f) * load;
        sideForce = -std::copysign(std::min(sideGrip, sideStop), vSide);
    }
    angularVelocity_ = omega - std::copysign(spinBack, slipSpeed);
    spinAngle_ = repeat(spinAngle_ + angularVelocity_ * dt * kRad2Deg, 360.0f);

    // The load acts along the ground normal: a spring tilted with a pitching body must not shove it along the road.
    Vec3 total = n * load + forward * forwardForce + side * sideForce;
    Vec3 at = p + c.up * forceAppPointDistance;
    body.addForceAtPosition(total, at);
    if (c.ground && !c.ground->isKinematic) c.ground->addForceAtPosition(-total, p);

    hit_ = WheelHit{p, n, forward, side, load, forwardSlip, sidewaysSlip, c.ray.collider};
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
