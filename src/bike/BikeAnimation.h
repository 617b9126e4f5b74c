#pragma once
// The rider on the saddle: feeds the rider's animator from the bike's state,
// pins hands and feet to the bike by inverse kinematics, throws the rider off
// as a ragdoll when an obstacle comes within reach at high speed, and puts
// rider and bike back upright after a rest. It alone sets and clears the
// bike's `crash` flag. One per bike, on the bike's own object.

#include <vector>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class AudioSource;
class BikeControl;
class Collider;
class Rigidbody;
class Transform;

/// Hand and foot targets on the bike.
struct IKPointsClass {
    Transform* rightHand = nullptr;
    Transform* leftHand = nullptr;
    Transform* rightFoot = nullptr;
    Transform* leftFoot = nullptr;

    static void describe(FieldsBuilder<IKPointsClass>& b);
};

class BikeAnimation : public Component, public AnimatorIKHandler {
public:
    /// The rider's animator, found on `player` at creation.
    Animator* animator = nullptr;
    /// Pin hands and feet to `IKPoints`.
    bool ikActive = false;
    /// Seconds the rider stays thrown off.
    float RestTime = 5.0f;
    IKPointsClass IKPoints;
    /// The bike: carries the BikeControl and the rigid body.
    Transform* myBike = nullptr;
    /// The rider: carries the animator; the ragdoll's bodies and colliders are in its hierarchy.
    Transform* player = nullptr;
    /// Origin of the obstacle probe, on the rider.
    Transform* eventPoint = nullptr;
    /// Played when the rider is thrown off.
    AudioSource* crashSound = nullptr;
    /// The bike's rigid body, found at creation.
    Rigidbody* bikeRigidbody = nullptr;
    /// The bike's controller, found at creation.
    BikeControl* BikeScript = nullptr;
    /// The rider's saddle pose (local to the bike's body), taken at creation.
    Vec3 myPosition;
    Quat myRotation;
    /// State: seconds left of the thrown-off state; 0 while riding.
    float timer = 0.0f;
    /// State: animator parameter "right".
    float steer = 0.0f;
    /// State: animator parameter "speed" (negative while reversing).
    float speed = 0.0f;
    /// State: hold time of `grounded` after the bike leaves the ground.
    float groundedTime = 0.0f;
    /// State: animator parameter "grounded".
    bool grounded = true;

    /// true: the rider becomes a physical ragdoll; false: a kinematic figure with its colliders off.
    void DisableRagdoll(bool active);
    /// Throws the rider off as a hit at speed does: the crash sound, the ragdoll flying on at the
    /// bike's speed, the bike's `crash` set for `RestTime` seconds. A crash of the track uses it too.
    void throwOff();

    /// The creation step.
    void awake() override;
    /// The frame step.
    void update() override;
    void onDestroy() override;
    /// The inverse-kinematics step, asked by the rider's rig once per animator update.
    void onAnimatorIK(Animator& asking) override;
    static void describe(TypeBuilder<BikeAnimation>& b);

private:
    Vec3 probeDirection() const;
    bool obstacleAhead();
    void restoreRiding();
    void feedAnimator(float dt);
    void pin(AvatarIKGoal goal, const Transform* point);
    /// The frame step's switch: DisableRagdoll only when the rider's state really changes.
    void setRagdoll(bool active);

    // What DisableRagdoll last applied, so a riding frame does not apply it again.
    bool ragdollLive_ = false;
    // Kept between calls so that switching allocates nothing once the lists have grown.
    std::vector<Rigidbody*> riderBodies_;
    std::vector<Collider*> riderColliders_;
};

}  // namespace tw
