// The rider template's skeleton: poses from the animator's parameters, hands
// and feet on their IK goals, and the ragdoll joints holding it together once
// its bodies go live.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/rig/HumanoidRig.h"
#include "platform/rig/Ragdoll.h"
#include "support/TestEngine.h"

namespace tw::test {
namespace {

/// Pins one goal where a test wants it.
class GoalSetter : public Component, public AnimatorIKHandler {
public:
    AvatarIKGoal goal = AvatarIKGoal::LeftHand;
    float weight = 1.0f;
    // Goal position and rotation are in world space, as the hand's world pose is what the test
    // compares them with.
    Vec3 position;
    Quat rotation;
    // Counts the calls, so a test can tell one request per rig update from none or several.
    int asked = 0;

    // Writes the whole goal again at each call, so a test can change a field between frames and
    // see it in the next one. Position and rotation share one weight.
    void onAnimatorIK(Animator& animator) override {
        ++asked;
        animator.setIKPositionWeight(goal, weight);
        animator.setIKRotationWeight(goal, weight);
        animator.setIKPosition(goal, position);
        animator.setIKRotation(goal, rotation);
    }
};

// Gives each test its own engine and a rider 1.3 m up, starting as a posed figure: kinematic
// bodies, colliders off, animator on. Tests that need the ragdoll switch over with live(true).
class RiderRig : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        ASSERT_TRUE(engine->scenes().loadNow("TestPhysics"));
        rider = scene().instantiate("Rider", {0, 1.3f, 0}, Quat::identity());
        ASSERT_NE(rider, nullptr);
        rig = rider->getComponent<HumanoidRig>();
        animator = rider->getComponent<Animator>();
        ragdoll = rider->getComponent<Ragdoll>();
        // A fatal check, because the lines after it and the tests use these pointers without
        // looking.
        ASSERT_TRUE(rig && animator && ragdoll);
        ASSERT_EQ(rig->animator, animator);
        // Puts the rider under the rig's control before any frame runs, so it does not fall or
        // collide while a test sets up its pose.
        live(false);
        animator->setBool("grounded", true);
    }

    Scene& scene() const { return *engine->scene(); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine->frame(kStep);
    }
    /// What the rider animation does: a live ragdoll (dynamic, colliding) or a figure the rig drives.
    void live(bool on) {
        // Both halves switch together: with the animator left on, the rig would pose bones that
        // the physics is moving.
        for (Rigidbody* b : rider->getComponentsInChildren<Rigidbody>()) b->setKinematic(!on);
        for (Collider* c : rider->getComponentsInChildren<Collider>()) c->setEnabled(on);
        animator->setEnabled(!on);
    }
    Transform& bone(const std::string& path) const {
        GameObject* o = scene().find("Rider/" + path);
        EXPECT_NE(o, nullptr) << path;
        return o->transform();
    }

    std::unique_ptr<Engine> engine = makeEngine();
    // Plain pointers to objects in the engine's scene; the engine above owns them through it.
    GameObject* rider = nullptr;
    HumanoidRig* rig = nullptr;
    Animator* animator = nullptr;
    Ragdoll* ragdoll = nullptr;
};

TEST_F(RiderRig, SpeedTucksTheRiderAndSteeringLeansItIntoTheTurn) {
    Transform& spine = bone("Spine");
    animator->setFloat("speed", 0.0f);
    steps(1);
    // The spine's up vector has length 1, so its z part is the sine of the forward lean. The 0.2
    // asked for below is about 11 degrees from upright.
    float uprightLean = spine.up().z;
    animator->setFloat("speed", 150.0f);
    steps(1);
    EXPECT_GT(spine.up().z, uprightLean + 0.2f) << "at speed the rider crouches over the tank";
    animator->setFloat("speed", -150.0f);
    steps(1);
    EXPECT_GT(spine.up().z, uprightLean + 0.2f) << "reversing fast tucks as much as riding fast";

    // The speed is still -150 here, so the sideways lean is checked on a rider that is already
    // tucked.
    animator->setFloat("right", 1.0f);
    steps(1);
    EXPECT_GT(spine.up().x, 0.1f) << "steering right leans the body to the right";
    animator->setFloat("right", -1.0f);
    steps(1);
    EXPECT_LT(spine.up().x, -0.1f);
}

TEST_F(RiderRig, LegsHangLooseInTheAirAndComeBackOnLanding) {
    Transform& thigh = bone("UpperLegLeft");
    steps(2);
    Quat onGround = thigh.localRotation();
    animator->setBool("grounded", false);
    steps(1);
    EXPECT_LT(rig->airBlend(), 1.0f) << "the legs let go gradually";
    // 30 frames are 0.6 s, long enough for the blend to arrive at its end value exactly and not
    // merely come close.
    steps(30);
    EXPECT_FLOAT_EQ(rig->airBlend(), 1.0f);
    EXPECT_GT(angleBetween(onGround, thigh.localRotation()), 10.0f);
    animator->setBool("grounded", true);
    steps(30);
    EXPECT_FLOAT_EQ(rig->airBlend(), 0.0f);
    EXPECT_LT(angleBetween(onGround, thigh.localRotation()), 0.5f);
}

TEST_F(RiderRig, HandlersOnTheAnimatorsObjectPinAHandToItsGoal) {
    steps(1);
    Transform& hand = bone("Spine/UpperArmLeft/LowerArmLeft/HandLeft");
    // Remembered before the handler is added, as the pose that the hand must return to at weight
    // 0.
    Vec3 posed = hand.position();
    auto& setter = rider->addComponent<GoalSetter>();
    // Set relative to the spine, 0.3 m left, 0.2 up and 0.45 ahead, so that the goal lies within
    // the arm's reach.
    setter.position = bone("Spine").position() + Vec3{-0.3f, 0.2f, 0.45f};
    setter.rotation = fromEuler(-90.0f, 0.0f, 0.0f);
    steps(1);
    EXPECT_EQ(setter.asked, 1) << "asked once per rig update";
    EXPECT_NEAR(distance(hand.position(), setter.position), 0.0f, 0.01f);
    EXPECT_LT(angleBetween(hand.rotation(), setter.rotation), 1.0f);

    setter.weight = 0.0f;
    steps(1);
    EXPECT_NEAR(distance(hand.position(), posed), 0.0f, 0.01f) << "weight 0 leaves the hand to the pose";
}

TEST_F(RiderRig, RigLeavesTheBonesAloneWhileTheAnimatorIsOff) {
    steps(1);
    animator->setEnabled(false);
    Transform& shin = bone("UpperLegRight/LowerLegRight");
    Quat bent = fromEuler(60.0f, 0.0f, 0.0f);
    shin.setLocalRotation(bent);
    // A new speed would change the pose if the rig still ran, so the shin keeping its bend shows
    // that the rig wrote nothing.
    animator->setFloat("speed", 150.0f);
    steps(3);
    EXPECT_LT(angleBetween(shin.localRotation(), bent), 0.01f);
}

TEST_F(RiderRig, LiveRagdollFallsInOnePiece) {
    steps(2);
    EXPECT_EQ(ragdoll->activeJointCount(), 0) << "a kinematic rider needs no joints";
    std::vector<std::pair<Transform*, Vec3>> layout;
    // Leaves out the rider's root body, which has no parent bone to be measured against. The other
    // 14 bodies hang from one joint each, which matches the joint count below.
    for (Rigidbody* b : rider->getComponentsInChildren<Rigidbody>())
        if (b->gameObject().transform().parent()) layout.push_back({&b->transform(), b->transform().localPosition()});
    ASSERT_EQ(layout.size(), 14u);
    float startHeight = rider->transform().position().y;

    live(true);
    // The joints are counted after a frame has run with the bodies dynamic.
    steps(1);
    EXPECT_EQ(ragdoll->activeJointCount(), 14);
    steps(150);
    EXPECT_LT(rider->transform().position().y, startHeight - 0.5f) << "the pelvis dropped to the ground";
    for (auto& [t, local] : layout) {
        // Compares positions in the parent's frame: a joint lets a bone swing freely but must keep
        // its attachment point, so only a pulled-out joint shows here.
        EXPECT_LT(distance(t->localPosition(), local), 0.05f) << t->gameObject().name << " came off its joint";
        EXPECT_GT(t->position().y, -0.1f) << t->gameObject().name << " sank through the ground";
    }
    EXPECT_LT(length(rider->getComponent<Rigidbody>()->velocity()), 0.5f) << "it comes to rest";

    // Knees bend only backward and elbows only forward, about the bone's own x axis.
    struct Hinge {
        const char* path;
        float lo, hi;
    };
    for (Hinge h : {Hinge{"UpperLegLeft/LowerLegLeft", 0, 145}, Hinge{"UpperLegRight/LowerLegRight", 0, 145},
                    Hinge{"Spine/UpperArmLeft/LowerArmLeft", -145, 0}, Hinge{"Spine/UpperArmRight/LowerArmRight", -145, 0}}) {
        Quat q = bone(h.path).localRotation();
        // q and -q are the same rotation. Making w positive keeps the angle below within ±180: a
        // bend of 30 degrees stored with both signs flipped would otherwise read as -330.
        if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
        // The turn about x alone: x = 0.5 with w = 0.866 gives 60 degrees.
        float bend = 2.0f * std::atan2(q.x, q.w) * kRad2Deg;
        EXPECT_GT(bend, h.lo - 5.0f) << h.path;
        EXPECT_LT(bend, h.hi + 5.0f) << h.path;
        // A pure hinge turn has no y or z part. For a small bend, 0.05 stands for about 6 degrees
        // off the axis.
        EXPECT_LT(std::sqrt(q.y * q.y + q.z * q.z), 0.05f) << h.path << " twisted off its hinge";
    }
}

TEST_F(RiderRig, LimbRemovedMidFallTakesItsJointsWithIt) {
    live(true);
    steps(10);
    // The hand is a child of the forearm and goes with it, so two of the 14 joints lose a body.
    scene().destroy(bone("Spine/UpperArmLeft/LowerArmLeft").gameObject());
    steps(30);
    EXPECT_EQ(ragdoll->activeJointCount(), 12) << "forearm and hand joints are gone, the rest still hold";
    // The other shoulder still sits at its place on the spine, so the removal did not loosen the
    // joints that remain.
    EXPECT_LT(distance(bone("Spine/UpperArmRight").localPosition(), Vec3{0.2f, 0.42f, 0.0f}), 0.05f);
}

}  // namespace
}  // namespace tw::test
