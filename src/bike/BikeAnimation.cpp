#include "bike/BikeAnimation.h"

#include <cassert>

#include "bike/BikeControl.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace tw {

namespace {

/// In the bike's speed unit; above this the rider cannot hold on.
constexpr float kThrowOffSpeed = 150.0f;
constexpr float kProbeLength = 1.0f;
constexpr float kRightingForce = 10000.0f;

}  // namespace

void IKPointsClass::describe(FieldsBuilder<IKPointsClass>& b) {
    b.field("rightHand", &IKPointsClass::rightHand)
        .field("leftHand", &IKPointsClass::leftHand)
        .field("rightFoot", &IKPointsClass::rightFoot)
        .field("leftFoot", &IKPointsClass::leftFoot);
}

void BikeAnimation::awake() {
    assert(myBike && player && eventPoint && crashSound);
    BikeScript = myBike->gameObject().getComponent<BikeControl>();
    animator = player->gameObject().getComponent<Animator>();
    assert(BikeScript && animator);
    myPosition = player->localPosition();
    myRotation = player->localRotation();
    DisableRagdoll(true);
    bikeRigidbody = myBike->gameObject().getComponent<Rigidbody>();
    assert(bikeRigidbody);
    // Handlers on the animator's own object are asked anyway; this one lives on the bike.
    if (&animator->gameObject() != &gameObject()) animator->addIKHandler(this);
}

void BikeAnimation::onDestroy() {
    if (animator) animator->removeIKHandler(this);
}

void BikeAnimation::DisableRagdoll(bool active) {
    GameObject& rider = player->gameObject();
    rider.getComponentsInChildren(riderBodies_);
    for (Rigidbody* body : riderBodies_) body->setKinematic(!active);
    rider.getComponentsInChildren(riderColliders_);
    for (Collider* collider : riderColliders_) collider->setEnabled(active);
    ragdollLive_ = active;
}

void BikeAnimation::setRagdoll(bool active) {
    if (active != ragdollLive_) DisableRagdoll(active);
}

void BikeAnimation::update() {
    float dt = engine().time().deltaTime;
    if (timer != 0.0f) timer = moveTowards(timer, 0.0f, dt);
    if (obstacleAhead() && BikeScript->speed > kThrowOffSpeed) throwOff();
    if (timer == 0.0f) restoreRiding();
    if (animator->enabled()) feedAnimator(dt);
}

Vec3 BikeAnimation::probeDirection() const {
    // In the air the rider looks a little down as well, for the landing spot.
    return eventPoint->transformDirection(BikeScript->grounded ? Vec3{0.0f, 0.0f, 1.0f} : Vec3{0.0f, -0.25f, 1.0f});
}

bool BikeAnimation::obstacleAhead() {
    const PhysicsWorld* world = scene().system<PhysicsWorld>();
    if (!world) return false;
    auto hit = world->raycast(eventPoint->position(), probeDirection(), kProbeLength);
    if (!hit || !hit->collider) return false;
    // The bike and its rider never trip themselves; once thrown off the rider is a root of its own,
    // so its limbs in front of the probe are told apart by hierarchy, not by root.
    Transform& struck = hit->collider->transform();
    if (&struck.root() == &transform().root()) return false;
    return &struck != player && !struck.isChildOf(*player);
}

void BikeAnimation::throwOff() {
    if (player->parent()) {
        crashSound->play();
        player->setParent(nullptr, true);
        setRagdoll(true);
        // The rider keeps the speed the bike had before the impact (the drive step's `speed`, taken before
        // the physics step that may already have stopped the bike) and flies on over the obstacle.
        Vec3 carried = myBike->forward() * (BikeScript->speed / kSpeedUnit);
        player->gameObject().getComponentsInChildren(riderBodies_);
        for (Rigidbody* body : riderBodies_) body->setVelocity(carried);
    } else {
        setRagdoll(true);
    }
    animator->setEnabled(false);
    BikeScript->crash = true;
    timer = RestTime;
}

void BikeAnimation::restoreRiding() {
    animator->setEnabled(true);
    setRagdoll(false);
    Transform* saddle = BikeScript->bikeSetting.MainBody;
    assert(saddle);
    player->setParent(saddle, true);
    player->setLocalPosition(myPosition);
    player->setLocalRotation(myRotation);
    if (!BikeScript->crash) return;
    bikeRigidbody->addForce(Vec3::up() * kRightingForce);
    bikeRigidbody->moveRotation(fromEuler(0.0f, transform().eulerAngles().y, 0.0f));
    BikeScript->crash = false;
}

void BikeAnimation::feedAnimator(float dt) {
    const BikeControl& bike = *BikeScript;
    // `grounded` here is still last frame's value: steering follows only on the ground, at speed.
    if (bike.speed > 50.0f && grounded)
        steer = bike.steer;
    else
        steer = moveTowards(steer, 0.0f, dt * 10.0f);
    if (bike.grounded) {
        groundedTime = 2.0f;
        grounded = true;
    } else {
        groundedTime = moveTowards(groundedTime, 0.0f, dt * 10.0f);
        if (groundedTime == 0.0f) grounded = false;
    }
    speed = bike.currentGear <= 0 && bike.Backward ? -bike.speed : bike.speed;
    animator->setFloat("speed", speed);
    animator->setFloat("right", steer);
    animator->setBool("grounded", grounded);
}

void BikeAnimation::pin(AvatarIKGoal goal, const Transform* point) {
    if (!point) return;
    animator->setIKPosition(goal, point->position());
    animator->setIKRotation(goal, point->rotation());
}

void BikeAnimation::onAnimatorIK(Animator& asking) {
    if (!animator || &asking != animator || !animator->enabled()) return;
    if (!ikActive) {
        animator->setIKPositionWeight(AvatarIKGoal::RightHand, 0.0f);
        animator->setIKRotationWeight(AvatarIKGoal::RightHand, 0.0f);
        return;
    }
    for (AvatarIKGoal goal : {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand, AvatarIKGoal::RightFoot,
                              AvatarIKGoal::LeftFoot}) {
        animator->setIKPositionWeight(goal, 1.0f);
        animator->setIKRotationWeight(goal, 1.0f);
    }
    pin(AvatarIKGoal::LeftHand, IKPoints.leftHand);
    // Riding backward the rider looks back over the right shoulder, one hand on the bar.
    if (speed <= -1.0f) return;
    pin(AvatarIKGoal::RightHand, IKPoints.rightHand);
    pin(AvatarIKGoal::RightFoot, IKPoints.rightFoot);
    // Slow, the left foot goes down to the road.
    if (BikeScript->speed > 30.0f) pin(AvatarIKGoal::LeftFoot, IKPoints.leftFoot);
}

void BikeAnimation::describe(TypeBuilder<BikeAnimation>& b) {
    b.field("animator", &BikeAnimation::animator)
        .field("ikActive", &BikeAnimation::ikActive)
        .field("RestTime", &BikeAnimation::RestTime)
        .field("IKPoints", &BikeAnimation::IKPoints)
        .field("myBike", &BikeAnimation::myBike)
        .field("player", &BikeAnimation::player)
        .field("eventPoint", &BikeAnimation::eventPoint)
        .field("crashSound", &BikeAnimation::crashSound)
        .field("bikeRigidbody", &BikeAnimation::bikeRigidbody)
        .field("BikeScript", &BikeAnimation::BikeScript)
        .field("myPosition", &BikeAnimation::myPosition)
        .field("myRotation", &BikeAnimation::myRotation)
        .field("timer", &BikeAnimation::timer)
        .field("steer", &BikeAnimation::steer)
        .field("speed", &BikeAnimation::speed)
        .field("groundedTime", &BikeAnimation::groundedTime)
        .field("grounded", &BikeAnimation::grounded)
        .op("DisableRagdoll", &BikeAnimation::DisableRagdoll)
        .op("throwOff", &BikeAnimation::throwOff);
}

}  // namespace tw
