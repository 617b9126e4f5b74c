#pragma once
// Poses a humanoid skeleton from its animator's parameters every frame and
// then pins hands and feet to the animator's inverse-kinematics goals.
// Parameters read: "speed" (float; upright at rest, tucked at `tuckSpeed`),
// "right" (float -1..1; lean into the turn) and "grounded" (bool; the legs
// hang loose while false). While the animator is off the rig leaves the bones
// alone, so a ragdoll can move them.

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

/// A pose as Euler angles in degrees, on top of each bone's layout rotation.
/// Arms and legs are given for the left side; the right side is its mirror image.
struct RigPose {
    Vec3 spine;
    Vec3 head;
    Vec3 upperArm;
    Vec3 lowerArm;
    Vec3 hand;
    Vec3 upperLeg;
    Vec3 lowerLeg;
    Vec3 foot;

    static void describe(FieldsBuilder<RigPose>& b);
};

/// The same pose with every angle taken `t` of the way from `a` to `b`.
RigPose blendPoses(const RigPose& a, const RigPose& b, float t);

class HumanoidRig : public Component {
public:
    /// The animator whose parameters and goals drive the rig; found on this object at creation when empty.
    Animator* animator = nullptr;
    Transform* hips = nullptr;
    Transform* spine = nullptr;
    Transform* head = nullptr;
    Transform* upperArmLeft = nullptr;
    Transform* lowerArmLeft = nullptr;
    Transform* handLeft = nullptr;
    Transform* upperArmRight = nullptr;
    Transform* lowerArmRight = nullptr;
    Transform* handRight = nullptr;
    Transform* upperLegLeft = nullptr;
    Transform* lowerLegLeft = nullptr;
    Transform* footLeft = nullptr;
    Transform* upperLegRight = nullptr;
    Transform* lowerLegRight = nullptr;
    Transform* footRight = nullptr;
    /// Sitting upright at a standstill.
    RigPose restPose;
    /// Crouched over the tank at full speed.
    RigPose tuckPose;
    /// Legs (and only the legs) of the airborne pose.
    RigPose airPose;
    /// |"speed"| at which the tuck is complete.
    float tuckSpeed = 150.0f;
    /// Added to the spine and head per unit of "right" (leaning right for positive values).
    Vec3 leanSpine{0.0f, 0.0f, -12.0f};
    Vec3 leanHead{0.0f, 12.0f, -6.0f};
    /// How fast the legs go loose after "grounded" turns false, and back (blend per second).
    float airBlendRate = 5.0f;
    /// Share of the foot goals' weight let go at full airborne blend.
    float airFootRelease = 0.6f;
    /// Directions (in the hips' axes) the knees and the left elbow bend toward; the right elbow mirrors it.
    Vec3 kneeHint{0.0f, 0.0f, 1.0f};
    Vec3 elbowHint{-1.0f, -1.0f, -0.6f};

    void awake() override;
    void lateUpdate() override;
    static void describe(TypeBuilder<HumanoidRig>& b);

    /// Poses the bones from the animator's parameters and solves the goals; what lateUpdate does each frame.
    void evaluate(float deltaTime);
    /// Airborne blend now in use, 0 (on the ground) .. 1.
    float airBlend() const { return air_; }

private:
    struct Layout {
        Transform* bone = nullptr;
        Vec3 position;
        Quat rotation;
    };

    void captureLayout();
    void place(Transform* bone, Vec3 euler);
    void applyPose(const RigPose& pose, float right);
    void seedGoal(AvatarIKGoal goal, const Transform* end);
    void solveLimb(AvatarIKGoal goal, Transform* upper, Transform* lower, Transform* end, Vec3 hint, float release);

    std::vector<Layout> layout_;
    float air_ = 0.0f;
};

}  // namespace tw
