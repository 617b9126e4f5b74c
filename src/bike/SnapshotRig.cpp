/*
 * Translates between a live bike and a RideSnapshot, in both directions. rigOf gathers the
 * transforms that matter, takeSnapshot reads them together with the bike's state, and poseRig
 * writes a snapshot back onto a rig without needing a BikeControl. The rig must be complete before
 * either of the last two is called. What poseRig does not apply, such as speed, steering and crash
 * state, animateRiderFigure passes to the rider's animator.
 */
#include "bike/SnapshotRig.h"

#include <cassert>

#include "bike/BikeAnimation.h"
#include "bike/BikeControl.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/Transform.h"

namespace tw {

namespace {

/// In the bike's speed unit: slower than this the rider sits upright whatever the steering.
constexpr float kLeanSpeed = 50.0f;

}  // namespace

// The handlebar is left out because it is optional: takeSnapshot records no turn for a missing one
// and poseRig skips it.
bool SnapshotRig::complete() const {
    return root && body && axleFront && axleBack && wheelFront && wheelBack && rider;
}

void SnapshotRig::describe(FieldsBuilder<SnapshotRig>& b) {
    b.field("root", &SnapshotRig::root)
        .field("body", &SnapshotRig::body)
        .field("handlebar", &SnapshotRig::handlebar)
        .field("axleFront", &SnapshotRig::axleFront)
        .field("axleBack", &SnapshotRig::axleBack)
        .field("wheelFront", &SnapshotRig::wheelFront)
        .field("wheelBack", &SnapshotRig::wheelBack)
        .field("rider", &SnapshotRig::rider);
}

SnapshotRig rigOf(const BikeControl& bike) {
    SnapshotRig rig;
    rig.root = &bike.transform();
    rig.body = bike.bikeSetting.MainBody;
    rig.handlebar = bike.bikeSetting.bikeSteer;
    rig.axleFront = bike.bikeWheels.wheels.AxleFront;
    rig.axleBack = bike.bikeWheels.wheels.AxleBack;
    rig.wheelFront = bike.bikeWheels.wheels.wheelFront;
    rig.wheelBack = bike.bikeWheels.wheels.wheelBack;
    const auto* animation = bike.gameObject().getComponent<BikeAnimation>();
    // The animation's player is preferred and bikerMan is the fallback; if that is null too, the
    // rig is not complete.
    rig.rider = animation && animation->player ? animation->player : bike.bikeSetting.bikerMan;
    return rig;
}

RideSnapshot takeSnapshot(const SnapshotRig& rig, const BikeControl& bike) {
    assert(rig.complete());
    RideSnapshot s;
    const Vec3 origin = rig.root->position();
    const Quat heading = rig.root->rotation();
    const Quat toBike = inverse(heading);
    s.bikePosition = origin;
    s.bikeRotation = heading;
    s.body = rig.body->localRotation();
    s.handlebar = rig.handlebar ? rig.handlebar->localRotation() : Quat::identity();
    s.axleFront = rig.axleFront->localPosition().y;
    s.axleBack = rig.axleBack->localPosition().y;
    // Wheel 0 is taken as the front and wheel 1 as the back; with any other number of wheels both
    // spins stay 0.
    if (bike.wheels.size() == 2) {
        s.spinFront = bike.wheels[0].rotation;
        s.spinBack = bike.wheels[1].rotation;
    }
    // The world offset is turned into the bike's frame, and poseRig undoes this with the bike's
    // rotation. For an unrotated bike at (10, 0, 5) and a rider at (10, 1, 5) it stores (0, 1, 0).
    s.riderPosition = toBike * (rig.rider->position() - origin);
    s.riderRotation = toBike * rig.rider->rotation();
    s.speed = bike.speed;
    s.steer = bike.steer;
    s.gear = bike.currentGear;
    s.crashed = bike.crash;
    s.grounded = bike.grounded;
    s.reversing = bike.currentGear <= 0 && bike.Backward;
    return s;
}

void poseRig(const SnapshotRig& rig, const RideSnapshot& s) {
    assert(rig.complete());
    rig.root->setPosition(s.bikePosition);
    rig.root->setRotation(s.bikeRotation);
    rig.body->setLocalRotation(s.body);
    if (rig.handlebar) rig.handlebar->setLocalRotation(s.handlebar);
    // The axles only ever move up and down on their suspension.
    const Vec3 front = rig.axleFront->localPosition();
    const Vec3 back = rig.axleBack->localPosition();
    rig.axleFront->setLocalPosition({front.x, s.axleFront, front.z});
    rig.axleBack->setLocalPosition({back.x, s.axleBack, back.z});
    rig.wheelFront->setLocalRotation(fromEuler(s.spinFront, 0.0f, 0.0f));
    rig.wheelBack->setLocalRotation(fromEuler(s.spinBack, 0.0f, 0.0f));
    // The rider is placed last and in world space: if it hangs below the root or the body, the
    // moves above have carried it along, and this sets its final pose.
    rig.rider->setPosition(s.bikePosition + s.bikeRotation * s.riderPosition);
    rig.rider->setRotation(s.bikeRotation * s.riderRotation);
}

}  // namespace tw

namespace tw {

void animateRiderFigure(Animator& animator, const RideSnapshot& s) {
    // Enabled and crashed being equal means the animator is in the wrong state, so it is switched
    // only on a change: off when the rider is thrown, on again when a snapshot shows him riding.
    if (animator.enabled() == s.crashed) animator.setEnabled(!s.crashed);
    // Reversing is passed as a negative speed: 20 becomes -20.
    animator.setFloat("speed", s.reversing ? -s.speed : s.speed);
    // With full right steering, a speed of 60 on the ground passes 1; a speed of 50 or less, or a
    // rear wheel in the air, passes 0.
    animator.setFloat("right", s.grounded && s.speed > kLeanSpeed ? s.steer : 0.0f);
    animator.setBool("grounded", s.grounded);
}

}  // namespace tw
