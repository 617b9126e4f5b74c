// The rider animation: thrown off by an obstacle at high speed, back on the
// saddle with the bike upright after the rest, the animator fed from the
// bike, and hands and feet pinned to the bike.

#include "BikeAnimationFixture.h"

namespace tw::test {
namespace {

// Puts the bike and its rider into a known state, runs frames and reads the result back from the
// crash flag, the rest timer, the ragdoll, the animator parameters and the limb goals. Apart from
// the first and last tests, each one calls holdController() before writing speed, gear, steering
// or grounded by hand, since its checks depend on those values reaching the animation unchanged. A
// crash runs in a fixed order: the probe meets an obstacle at speed, the rider turns ragdoll, the
// timer runs down from RestTime, and then the rider is seated again on an upright bike.
class BikeAnimationTest : public BikeAnimationFixture {};

TEST_F(BikeAnimationTest, RidesKinematicOnTheSaddleFromTheFirstFrame) {
    EXPECT_TRUE(riding());
    EXPECT_EQ(anim->timer, 0.0f);
    EXPECT_FALSE(bike->crash);
    EXPECT_EQ(rider->transform().localPosition(), anim->myPosition);
    EXPECT_EQ(anim->bikeRigidbody, bike->myRigidbody);
    EXPECT_EQ(anim->BikeScript, bike);
}

struct ProbeCase {
    const char* what;
    float speed;
    bool grounded;
    Vec3 wallSize;
    Vec3 wallOffset;  // from straight ahead of the probe, in world axes
    bool thrown;
};

class Probe : public BikeAnimationFixture, public ::testing::WithParamInterface<ProbeCase> {};

// One flag settles four outcomes together: crash, ragdoll, crash sound and timer. A timer still
// equal to RestTime after the frame of the hit means that this frame takes nothing off the rest.
TEST_P(Probe, ThrowsOffOnlyAboveSpeed150AtWhatLiesInItsPath) {
    const ProbeCase& c = GetParam();
    holdController();
    wallAhead(0.6f, c.wallSize, c.wallOffset);
    bike->speed = c.speed;
    bike->grounded = c.grounded;
    frames(1);
    EXPECT_EQ(bike->crash, c.thrown);
    EXPECT_EQ(ragdollLive(), c.thrown);
    EXPECT_EQ(anim->crashSound->playCount, c.thrown ? 1 : 0);
    EXPECT_FLOAT_EQ(anim->timer, c.thrown ? anim->RestTime : 0.0f);
}

// A low kerb 0.25 m under the probe's origin: only the airborne probe, which looks down by a quarter, sees it.
const Vec3 kKerb{6, 0.1f, 0.4f};
const Vec3 kKerbDrop{0, -0.22f, 0};

// The first two cases bracket the limit: 150 itself does not throw and 150.01 does, so the
// comparison has to be strict. The two kerb cases differ only in grounded, which leaves the
// probe's direction as the one thing that can change their result.
INSTANTIATE_TEST_SUITE_P(
    Cases, Probe,
    ::testing::Values(ProbeCase{"at_exactly_150", 150.0f, true, {6, 3, 0.4f}, {}, false},
                      ProbeCase{"just_above_150", 150.01f, true, {6, 3, 0.4f}, {}, true},
                      ProbeCase{"fast_but_nothing_within_reach", 200.0f, true, {6, 3, 0.4f}, {0, 0, 1.0f}, false},
                      ProbeCase{"kerb_while_grounded", 200.0f, true, kKerb, kKerbDrop, false},
                      ProbeCase{"kerb_while_airborne", 200.0f, false, kKerb, kKerbDrop, true}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(BikeAnimationTest, ProbeNeverTripsOverTheBikesOwnParts) {
    holdController();
    // Being a child of MainBody makes this box part of the bike. It sits half a unit ahead of the
    // probe at a speed well above 150, so a probe that counted it as an obstacle would throw the
    // rider.
    GameObject& fairing = scene().createObject("Fairing", bike->bikeSetting.MainBody);
    fairing.transform().setPosition(anim->eventPoint->position() + anim->eventPoint->forward() * 0.5f);
    fairing.addComponent<BoxCollider>().size = {0.5f, 0.5f, 0.1f};
    bike->speed = 250.0f;
    frames(3);
    EXPECT_FALSE(bike->crash);
    EXPECT_TRUE(riding());
}

// Follows one crash from the throw to the remount. The second hit refills the timer, so the waits
// after it are counted from there: 1 s, then RestTime minus 1.1 s, then 0.2 s. The checks
// therefore fall 0.1 s before and 0.1 s after the end of the rest.
TEST_F(BikeAnimationTest, ThrownOffRiderRestsThenRidesAgainOnAnUprightBike) {
    holdController();
    GameObject& wall = wallAhead(0.5f);
    Vec3 riderAt = anim->player->position();
    bike->speed = 180.0f;
    frames(1);
    ASSERT_TRUE(bike->crash);
    ASSERT_TRUE(ragdollLive());
    EXPECT_GT(dot(rider->getComponent<Rigidbody>()->velocity(), bike->transform().forward()), 60.0f)
        << "the rider keeps the bike's speed and flies on";
    // With the speed at 0 and the wall gone, neither condition for a throw holds, so the timer can
    // run down until the second hit is staged.
    bike->speed = 0.0f;
    wall.setActive(false);
    // The bike never really moved here; let the rider drop where it sat rather than fly off.
    for (Rigidbody* b : riderBodies()) b->setVelocity(Vec3::zero());

    // Still fast, and the tumbling rider meets another wall: the rest starts again, but the sound does not.
    seconds(1.0f);
    GameObject& second = wallAhead(0.3f);
    bike->speed = 180.0f;
    frames(1);
    // Taken away after a single frame, because a wall still in reach at this speed could refill
    // the timer again.
    second.setActive(false);
    EXPECT_FLOAT_EQ(anim->timer, anim->RestTime);
    EXPECT_EQ(anim->crashSound->playCount, 1);

    bike->speed = 0.0f;
    // The bike lies on its side, turned to a new heading.
    bike->transform().setRotation(fromEuler(0.0f, 40.0f, 75.0f));
    seconds(1.0f);
    EXPECT_GT(distance(anim->player->position(), riderAt), 0.5f) << "the ragdoll fell under physics";
    // One second of the rest is already used up, so this wait stops 0.1 s short of its end.
    seconds(anim->RestTime - 1.0f - 0.1f);
    EXPECT_TRUE(bike->crash) << "crash holds for the whole rest time";
    EXPECT_TRUE(ragdollLive());
    // Read just before the rest ends instead of assuming the 40 degrees set above, because the
    // bike may have turned in the seconds since.
    float heading = bike->transform().eulerAngles().y;
    seconds(0.2f);
    EXPECT_FALSE(bike->crash);
    EXPECT_TRUE(riding());
    EXPECT_EQ(rider->transform().localPosition(), anim->myPosition);
    EXPECT_LT(angleBetween(rider->transform().localRotation(), anim->myRotation), 0.01f);
    // deltaAngle takes the shorter way round, so a tilt reported as 359 degrees counts as 1 and
    // not as 359.
    Vec3 e = bike->transform().eulerAngles();
    EXPECT_LT(std::abs(deltaAngle(e.x, 0.0f)) + std::abs(deltaAngle(e.z, 0.0f)), 2.0f) << "set upright";
    EXPECT_LT(std::abs(deltaAngle(e.y, heading)), 2.0f) << "on the heading it had";
}

TEST_F(BikeAnimationTest, ThrownOffRiderNeverTripsOverItsOwnLimbs) {
    holdController();
    GameObject& wall = wallAhead(0.5f);
    bike->speed = 180.0f;
    frames(1);
    ASSERT_TRUE(bike->crash);
    wall.setActive(false);
    // Something of the rider's own (an arm flung forward) right in front of the probe.
    GameObject& limb = scene().createObject("Elbow", anim->eventPoint);
    // With radius 0.15 the sphere covers 0.25 to 0.55 ahead of the probe, and the speed is still
    // 180, so only its belonging to the rider keeps it from counting as a hit.
    limb.transform().setLocalPosition({0, 0, 0.4f});
    limb.addComponent<SphereCollider>().radius = 0.15f;
    engine->frame(0.02f);
    engine->frame(0.02f);
    // Two frames of 0.02 s take 0.04 s off the timer. A refill in either frame would leave at most
    // 0.02 s gone and miss the 0.03 s margin.
    EXPECT_LT(anim->timer, anim->RestTime - 0.03f) << "the rest runs on";
}

struct SpeedSign {
    int gear;
    bool backward;
    float expected;
};

// The sign needs both conditions: the latch set and a gear of 0 or below. Gear 1 with the latch
// set stays positive, and so does gear 0 without it. Each pass writes all three inputs again, so
// no case leans on the one before.
TEST_F(BikeAnimationTest, SpeedParameterIsNegativeOnlyInReverseWithTheLatchSet) {
    holdController();
    for (SpeedSign s : {SpeedSign{0, true, -40.0f}, SpeedSign{0, false, 40.0f}, SpeedSign{1, true, 40.0f},
                        SpeedSign{-1, true, -40.0f}}) {
        bike->speed = 40.0f;
        bike->currentGear = s.gear;
        bike->Backward = s.backward;
        frames(1);
        EXPECT_FLOAT_EQ(anim->animator->getFloat("speed"), s.expected) << "gear " << s.gear << " latch " << s.backward;
    }
}

TEST_F(BikeAnimationTest, RightFollowsSteeringOnlyFastOnTheGroundElseEasesBack) {
    holdController();
    bike->steer = 0.8f;
    bike->speed = 60.0f;
    frames(1);
    EXPECT_FLOAT_EQ(anim->animator->getFloat("right"), 0.8f);
    bike->speed = 50.0f;
    engine->frame(0.05f);
    // Ten per second over 0.05 s is a step of 0.5, so 0.8 becomes 0.3. The next step would reach
    // -0.2, and the check below shows that it stops at 0 instead.
    EXPECT_NEAR(anim->animator->getFloat("right"), 0.3f, 1e-4f) << "eases back at 10 per second";
    engine->frame(0.05f);
    EXPECT_FLOAT_EQ(anim->animator->getFloat("right"), 0.0f) << "and stops at 0";
}

// Counted in frames of 0.05 s: after three the flag still holds, and the fourth drops it. The
// delay applies to take-off only, since landing shows within one frame.
TEST_F(BikeAnimationTest, GroundedHoldsForATenthOfASecondTimesTwoAfterTakeOff) {
    holdController();
    bike->grounded = false;
    for (int i = 0; i < 3; ++i) engine->frame(0.05f);
    EXPECT_TRUE(anim->animator->getBool("grounded")) << "0.15 s in the air still looks grounded";
    engine->frame(0.05f);
    EXPECT_FALSE(anim->animator->getBool("grounded")) << "0.2 s in the air does not";
    bike->grounded = true;
    frames(1);
    EXPECT_TRUE(anim->animator->getBool("grounded")) << "landing shows at once";
}

TEST_F(BikeAnimationTest, AirborneBikeStopsTheSteeringLeanFromTheNextFrame) {
    holdController();
    bike->steer = 1.0f;
    bike->speed = 100.0f;
    frames(1);
    bike->grounded = false;
    for (int i = 0; i < 4; ++i) engine->frame(0.05f);
    // This is the fourth airborne frame, the one in which the held grounded flag drops, yet the
    // lean still follows the steering. The lean goes by the flag as the previous frame left it, so
    // easing starts in the fifth frame, from 1.0 to 0.5.
    EXPECT_FLOAT_EQ(anim->animator->getFloat("right"), 1.0f) << "the lean follows while the held grounded lasts";
    engine->frame(0.05f);
    EXPECT_NEAR(anim->animator->getFloat("right"), 0.5f, 1e-4f);
}

// The left hand has no column of its own because it is expected to be pinned exactly when ikActive
// is set.
struct IKCase {
    const char* what;
    bool ikActive;
    float speed;
    bool backward;
    bool rightHand, leftFoot, rightFoot;
};

class Pinning : public BikeAnimationFixture, public ::testing::WithParamInterface<IKCase> {};

TEST_P(Pinning, HandsAndFeetGoToTheBikeAsTheRideAllows) {
    const IKCase& c = GetParam();
    holdController();
    anim->ikActive = c.ikActive;
    bike->speed = c.speed;
    bike->currentGear = c.backward ? 0 : 2;
    bike->Backward = c.backward;
    frames(2);
    Animator& a = *anim->animator;
    // True only for a goal at full weight in both position and rotation and on its point. False
    // can thus mean partly pinned, which is why the case without IK also checks that a weight is
    // 0.
    auto on = [&](AvatarIKGoal goal, Transform* point) {
        const IKGoalState& g = a.ikGoal(goal);
        return g.positionWeight == 1.0f && g.rotationWeight == 1.0f && distance(g.position, point->position()) < 1e-4f;
    };
    EXPECT_EQ(on(AvatarIKGoal::LeftHand, anim->IKPoints.leftHand), c.ikActive);
    EXPECT_EQ(on(AvatarIKGoal::RightHand, anim->IKPoints.rightHand), c.rightHand);
    EXPECT_EQ(on(AvatarIKGoal::LeftFoot, anim->IKPoints.leftFoot), c.leftFoot);
    EXPECT_EQ(on(AvatarIKGoal::RightFoot, anim->IKPoints.rightFoot), c.rightFoot);
    if (!c.ikActive) {
        EXPECT_EQ(a.ikGoal(AvatarIKGoal::RightHand).positionWeight, 0.0f);
    }
    // A goal on the animator is only a request, so the hand bone itself is measured to show that
    // the rig followed it.
    if (c.ikActive && c.rightHand) {
        Transform* hand = anim->player->gameObject().getComponent<HumanoidRig>()->handRight;
        EXPECT_LT(distance(hand->position(), anim->IKPoints.rightHand->position()), 0.01f) << "the rig took the goal";
    }
}

// At 20 the left foot comes off the bike, and reversing at the same speed leaves only the left
// hand pinned.
INSTANTIATE_TEST_SUITE_P(Cases, Pinning,
                         ::testing::Values(IKCase{"riding_fast", true, 80.0f, false, true, true, true},
                                           IKCase{"slow_left_foot_down", true, 20.0f, false, true, false, true},
                                           IKCase{"reversing_one_hand", true, 20.0f, true, false, false, false},
                                           IKCase{"ik_off", false, 80.0f, false, false, false, false}),
                         [](const auto& param) { return std::string(param.param.what); });

TEST_F(BikeAnimationTest, RiddenIntoAWallAtSpeedTheRiderFliesOff) {
    GameObject& wall = scene().createObject("Wall");
    wall.transform().setPosition(bike->transform().position() + bike->transform().forward() * 12.0f);
    wall.transform().setRotation(bike->transform().rotation());
    wall.addComponent<BoxCollider>().size = {10, 4, 1};
    bike->activeControl = true;
    engine->input().setAxis("Vertical", 1.0f);
    bikeBody().setVelocity(bike->transform().forward() * 62.0f);
    bool thrown = false;
    // Stops at the first frame that reports a crash, with 120 frames as the limit, so a missed hit
    // fails the assertion below instead of looping forever.
    for (int i = 0; i < 120 && !thrown; ++i) {
        frames(1);
        thrown = bike->crash;
    }
    ASSERT_TRUE(thrown) << "speed " << bike->speed;
    EXPECT_EQ(anim->crashSound->playCount, 1);
    EXPECT_TRUE(ragdollLive());
    Vec3 hips = anim->player->position();
    seconds(1.0f);
    EXPECT_GT(distance(anim->player->position(), hips), 0.5f);
    engine->input().setAxis("Vertical", 0.0f);
    // Together with the second already waited, this lasts one second longer than the rest, so the
    // remount must be over.
    seconds(anim->RestTime);
    EXPECT_FALSE(bike->crash);
    EXPECT_TRUE(riding());
}

}  // namespace
}  // namespace tw::test
