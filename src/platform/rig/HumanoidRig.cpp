/*
 * Sets the bones in two passes: forward posing from stored layout transforms plus pose angles,
 * then two-bone solves that bend the limbs toward the animator's goals. awake fills layout_ and
 * the posing pass reads it, so a bone assigned after awake gets no pose angles. Within evaluate
 * the order matters: pose, seed the goals from the posed limbs, request goals, solve. The airborne
 * blend air_ carries over from one update to the next, while the pose itself is rebuilt from the
 * layout.
 */
#include "platform/rig/HumanoidRig.h"

#include <cassert>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/rig/TwoBoneIK.h"

namespace tw {

namespace {

// Reflection across the body's left-right plane keeps the turn about x and reverses those about y
// and z: {30, 10, -5} becomes {30, -10, 5}.
Vec3 mirrored(Vec3 e) { return {e.x, -e.y, -e.z}; }

}  // namespace

void RigPose::describe(FieldsBuilder<RigPose>& b) {
    b.field("spine", &RigPose::spine)
        .field("head", &RigPose::head)
        .field("upperArm", &RigPose::upperArm)
        .field("lowerArm", &RigPose::lowerArm)
        .field("hand", &RigPose::hand)
        .field("upperLeg", &RigPose::upperLeg)
        .field("lowerLeg", &RigPose::lowerLeg)
        .field("foot", &RigPose::foot);
}

// Angles are blended as plain numbers, with no wrap at 180: halfway between 170 and -170 is 0, not
// 180.
RigPose blendPoses(const RigPose& a, const RigPose& b, float t) {
    return {lerp(a.spine, b.spine, t),       lerp(a.head, b.head, t),         lerp(a.upperArm, b.upperArm, t),
            lerp(a.lowerArm, b.lowerArm, t), lerp(a.hand, b.hand, t),         lerp(a.upperLeg, b.upperLeg, t),
            lerp(a.lowerLeg, b.lowerLeg, t), lerp(a.foot, b.foot, t)};
}

void HumanoidRig::awake() {
    if (!animator) animator = gameObject().getComponent<Animator>();
    captureLayout();
}

// Reads the bones' current local transforms, so it has to run before the first pose is applied;
// otherwise that pose would become the new zero. Unassigned bones are skipped, and hips is left
// out because the rig never moves it.
void HumanoidRig::captureLayout() {
    // The template's own placement of each bone is the pose's zero.
    layout_.clear();
    for (Transform* bone : {spine, head, upperArmLeft, lowerArmLeft, handLeft, upperArmRight, lowerArmRight, handRight,
                            upperLegLeft, lowerLegLeft, footLeft, upperLegRight, lowerLegRight, footRight})
        if (bone) layout_.push_back({bone, bone->localPosition(), bone->localRotation()});
}

// While the animator is missing or off, air_ is frozen too, so the blend resumes from its old
// value.
void HumanoidRig::lateUpdate() {
    if (!animator || !animator->isActiveAndEnabled()) return;
    evaluate(engine().time().deltaTime);
}

void HumanoidRig::evaluate(float deltaTime) {
    assert(animator);
    bool grounded = animator->getBool("grounded");
    // Linear in time: at the default rate of 5 a step of 0.02 s moves the blend by 0.1, and a full
    // change takes 0.2 s.
    air_ = moveTowards(air_, grounded ? 0.0f : 1.0f, deltaTime * airBlendRate);
    // Speed counts by magnitude, so -75 with tuckSpeed 150 gives 0.5. A tuckSpeed of 0 keeps the
    // rest pose and avoids dividing by zero.
    float tuck = tuckSpeed > 0.0f ? clamp01(std::abs(animator->getFloat("speed")) / tuckSpeed) : 0.0f;
    RigPose pose = blendPoses(restPose, tuckPose, tuck);
    // Starts from the tucked pose, not restPose, so the legs leave the ground from where they
    // already are. Copying back just the leg fields keeps airPose's other angles out of the
    // result.
    RigPose legs = blendPoses(pose, airPose, air_);
    pose.upperLeg = legs.upperLeg;
    pose.lowerLeg = legs.lowerLeg;
    pose.foot = legs.foot;
    applyPose(pose, clamp(animator->getFloat("right"), -1.0f, 1.0f));

    // A goal nobody sets this update stays where the pose put the limb, so its weight alone cannot drag it.
    seedGoal(AvatarIKGoal::LeftHand, handLeft);
    seedGoal(AvatarIKGoal::RightHand, handRight);
    seedGoal(AvatarIKGoal::LeftFoot, footLeft);
    seedGoal(AvatarIKGoal::RightFoot, footRight);
    // Seeding after this call would overwrite goals set during it, and solving before it would use
    // the bare seeds.
    animator->requestIK();
    Vec3 knee = hips ? hips->transformDirection(kneeHint) : kneeHint;
    Vec3 elbowLeft = hips ? hips->transformDirection(elbowHint) : elbowHint;
    Vec3 elbowRight = hips ? hips->transformDirection(scale(elbowHint, {-1.0f, 1.0f, 1.0f})) : elbowHint;
    // With air_ at 1 and a release of 0.6, a foot goal of weight 1 pulls with 0.4. Hands pass 0
    // and keep their full weight.
    float footRelease = air_ * clamp01(airFootRelease);
    solveLimb(AvatarIKGoal::LeftHand, upperArmLeft, lowerArmLeft, handLeft, elbowLeft, 0.0f);
    solveLimb(AvatarIKGoal::RightHand, upperArmRight, lowerArmRight, handRight, elbowRight, 0.0f);
    solveLimb(AvatarIKGoal::LeftFoot, upperLegLeft, lowerLegLeft, footLeft, knee, footRelease);
    solveLimb(AvatarIKGoal::RightFoot, upperLegRight, lowerLegRight, footRight, knee, footRelease);
}

// A bone that is null or absent from layout_ is left untouched.
void HumanoidRig::place(Transform* bone, Vec3 euler) {
    if (!bone) return;
    for (const Layout& l : layout_)
        if (l.bone == bone) {
            // Positions too: a ragdoll may have pulled the bones apart while the rig was off.
            bone->setLocalPosition(l.position);
            // Built from the layout rotation rather than the current one, so angles do not pile up
            // from frame to frame.
            bone->setLocalRotation(l.rotation * fromEuler(euler));
            return;
        }
}

// Lean is added to spine and head alone: at right = 0.5 the default leanSpine adds -6 degrees
// about z.
void HumanoidRig::applyPose(const RigPose& pose, float right) {
    place(spine, pose.spine + leanSpine * right);
    place(head, pose.head + leanHead * right);
    place(upperArmLeft, pose.upperArm);
    place(lowerArmLeft, pose.lowerArm);
    place(handLeft, pose.hand);
    place(upperArmRight, mirrored(pose.upperArm));
    place(lowerArmRight, mirrored(pose.lowerArm));
    place(handRight, mirrored(pose.hand));
    place(upperLegLeft, pose.upperLeg);
    place(lowerLegLeft, pose.lowerLeg);
    place(footLeft, pose.foot);
    place(upperLegRight, mirrored(pose.upperLeg));
    place(lowerLegRight, mirrored(pose.lowerLeg));
    place(footRight, mirrored(pose.foot));
}

// Reads world transforms, so it must follow applyPose. Goal weights are not touched here.
void HumanoidRig::seedGoal(AvatarIKGoal goal, const Transform* end) {
    if (!end) return;
    animator->setIKPosition(goal, end->position());
    animator->setIKRotation(goal, end->rotation());
}

void HumanoidRig::solveLimb(AvatarIKGoal goal, Transform* upper, Transform* lower, Transform* end, Vec3 hint,
                            float release) {
    if (!upper || !lower || !end) return;
    const IKGoalState& g = animator->ikGoal(goal);
    float keep = 1.0f - release;
    float positionWeight = g.positionWeight * keep;
    float rotationWeight = g.rotationWeight * keep;
    if (positionWeight > 0.0f) {
        TwoBoneChain chain{upper->position(), lower->position(), end->position()};
        // The final true lets the hint choose the bend side; the posed mid joint decides only when
        // the hint runs along the reach.
        TwoBoneSolution s = solveTwoBone(chain, g.position, positionWeight, hint, true);
        // The upper bone turns first because midTurn is computed for a lower bone already carried
        // round by rootTurn.
        upper->setRotation(s.rootTurn * upper->rotation());
        lower->setRotation(s.midTurn * lower->rotation());
    }
    // Comes after the position solve, since turning the upper bones would carry the end bone away
    // from a rotation set earlier.
    if (rotationWeight > 0.0f) end->setRotation(slerp(end->rotation(), g.rotation, rotationWeight));
}

void HumanoidRig::describe(TypeBuilder<HumanoidRig>& b) {
    b.field("animator", &HumanoidRig::animator)
        .field("hips", &HumanoidRig::hips)
        .field("spine", &HumanoidRig::spine)
        .field("head", &HumanoidRig::head)
        .field("upperArmLeft", &HumanoidRig::upperArmLeft)
        .field("lowerArmLeft", &HumanoidRig::lowerArmLeft)
        .field("handLeft", &HumanoidRig::handLeft)
        .field("upperArmRight", &HumanoidRig::upperArmRight)
        .field("lowerArmRight", &HumanoidRig::lowerArmRight)
        .field("handRight", &HumanoidRig::handRight)
        .field("upperLegLeft", &HumanoidRig::upperLegLeft)
        .field("lowerLegLeft", &HumanoidRig::lowerLegLeft)
        .field("footLeft", &HumanoidRig::footLeft)
        .field("upperLegRight", &HumanoidRig::upperLegRight)
        .field("lowerLegRight", &HumanoidRig::lowerLegRight)
        .field("footRight", &HumanoidRig::footRight)
        .field("restPose", &HumanoidRig::restPose)
        .field("tuckPose", &HumanoidRig::tuckPose)
        .field("airPose", &HumanoidRig::airPose)
        .field("tuckSpeed", &HumanoidRig::tuckSpeed)
        .field("leanSpine", &HumanoidRig::leanSpine)
        .field("leanHead", &HumanoidRig::leanHead)
        .field("airBlendRate", &HumanoidRig::airBlendRate)
        .field("airFootRelease", &HumanoidRig::airFootRelease)
        .field("kneeHint", &HumanoidRig::kneeHint)
        .field("elbowHint", &HumanoidRig::elbowHint);
}

}  // namespace tw
