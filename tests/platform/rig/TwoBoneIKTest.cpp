// The two-bone solver: a limb reaches what it can, keeps its bone lengths,
// bends toward its pole and stretches straight at what lies out of reach.

#include <gtest/gtest.h>

#include "platform/rig/TwoBoneIK.h"

namespace tw::test {
namespace {

// An arm hanging from the shoulder: 0.3 m upper bone, 0.25 m lower bone, slightly bent forward.
const TwoBoneChain kArm{{0, 1.5f, 0}, {0, 1.2f, 0.02f}, {0, 0.95f, 0.08f}};
// Agrees with the arm's posed bend. The straight line from shoulder to hand is 0.044 m forward at
// elbow height, while the elbow is only 0.02 forward and so lies behind it.
const Vec3 kBackward{0, 0, -1};

float upperLength(const TwoBoneChain& c) { return distance(c.root, c.mid); }
float lowerLength(const TwoBoneChain& c) { return distance(c.mid, c.end); }

/// Applies the solution's turns to the chain the way a rig applies them to its bones.
TwoBoneChain turned(const TwoBoneChain& c, const TwoBoneSolution& s) {
    Vec3 mid = c.root + s.rootTurn * (c.mid - c.root);
    // The lower bone first follows the turn of the upper one, then makes its own turn about the
    // new elbow. Both turns are in world axes, so swapping them would put the end elsewhere.
    Vec3 end = mid + s.midTurn * (s.rootTurn * (c.end - c.mid));
    return {c.root, mid, end};
}

// One target for kArm; `what` also becomes the test's name.
struct Reach {
    const char* what;
    Vec3 target;
    bool reachable;
};

class TwoBoneReach : public ::testing::TestWithParam<Reach> {};

TEST_P(TwoBoneReach, EndsOnTheTargetOrAsCloseAsTheBonesAllow) {
    const Reach& r = GetParam();
    TwoBoneSolution s = solveTwoBone(kArm, r.target, 1.0f, kBackward);
    TwoBoneChain after = turned(kArm, s);
    EXPECT_EQ(s.reached, r.reachable);
    EXPECT_NEAR(upperLength(after), upperLength(kArm), 1e-4f) << "bones never stretch";
    EXPECT_NEAR(lowerLength(after), lowerLength(kArm), 1e-4f);
    EXPECT_NEAR(distance(after.end, s.end), 0.0f, 1e-4f) << "the turns put the end where the solution says";
    EXPECT_NEAR(distance(after.mid, s.mid), 0.0f, 1e-4f);
    Vec3 toTarget = normalized(r.target - kArm.root);
    Vec3 toEnd = normalized(after.end - kArm.root);
    if (r.reachable) {
        EXPECT_NEAR(distance(after.end, r.target), 0.0f, 1e-3f);
    } else {
        // A dot product above 0.9999 allows less than one degree between the two directions.
        EXPECT_GT(dot(toTarget, toEnd), 0.9999f) << "an out-of-reach target still gets pointed at";
        float reach = distance(kArm.root, after.end);
        float longest = upperLength(kArm) + lowerLength(kArm);
        float shortest = std::abs(upperLength(kArm) - lowerLength(kArm));
        // The bones measure about 0.301 and 0.257 m, so the end can lie between 0.044 and 0.558 m
        // from the shoulder. A target 3 m away leaves the arm at the long limit, one 0.01 m away
        // at the short limit.
        EXPECT_TRUE(std::abs(reach - longest) < 1e-3f || std::abs(reach - shortest) < 1e-3f) << reach;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, TwoBoneReach,
                         ::testing::Values(Reach{"forward", {0, 1.2f, 0.35f}, true},
                                           Reach{"up and out", {0.3f, 1.6f, 0.2f}, true},
                                           Reach{"close to the shoulder", {0, 1.4f, 0.1f}, true},
                                           Reach{"far ahead", {0, 1.5f, 3.0f}, false},
                                           Reach{"inside the shoulder", {0, 1.49f, 0.0f}, false}),
                         [](const auto& param) {
                             std::string name = param.param.what;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "far ahead" becomes "far_ahead".
                             for (char& ch : name)
                                 if (ch == ' ' || ch == '-') ch = '_';
                             return name;
                         });

TEST(TwoBoneIK, BendsTowardThePoleHint) {
    Vec3 target{0, 1.2f, 0.3f};
    for (Vec3 pole : {Vec3{0, 1, 0}, Vec3{0, -1, 0}, Vec3{1, 0, 0}}) {
        TwoBoneSolution s = solveTwoBone(kArm, target, 1.0f, pole, true);
        Vec3 line = normalized(target - kArm.root);
        // Only the part of the elbow's offset across the shoulder-target line shows which way it
        // bends; the pole is flattened the same way before comparing. The target is 0.42 m away,
        // short of full reach, so the elbow does stand off the line.
        Vec3 side = projectOnPlane(s.mid - kArm.root, line);
        EXPECT_GT(dot(normalized(side), normalized(projectOnPlane(pole, line))), 0.99f)
            << "pole " << pole.x << "," << pole.y << "," << pole.z;
    }
}

TEST(TwoBoneIK, WeightBlendsFromThePoseToTheTarget) {
    Vec3 target{0, 1.3f, 0.4f};
    TwoBoneSolution none = solveTwoBone(kArm, target, 0.0f, kBackward);
    EXPECT_EQ(none.end, kArm.end) << "weight 0 leaves the limb as posed";
    EXPECT_EQ(none.rootTurn, Quat::identity());
    TwoBoneSolution half = solveTwoBone(kArm, target, 0.5f, kBackward);
    // The weight moves the goal along the straight line from the posed end to the target: at 0.5
    // it is (0, 1.125, 0.24).
    EXPECT_NEAR(distance(half.end, lerp(kArm.end, target, 0.5f)), 0.0f, 1e-3f);
    TwoBoneSolution over = solveTwoBone(kArm, target, 3.0f, kBackward);
    EXPECT_NEAR(distance(over.end, target), 0.0f, 1e-3f) << "weights above 1 count as 1";
}

TEST(TwoBoneIK, StraightChainStillBendsTowardTheHint) {
    // All three points are in line, so the chain itself gives no plane to bend in and the hint
    // must supply it.
    TwoBoneChain straight{{0, 1, 0}, {0, 0.6f, 0}, {0, 0.2f, 0}};
    TwoBoneSolution s = solveTwoBone(straight, {0, 0.5f, 0}, 1.0f, {0, 0, 1});
    EXPECT_NEAR(distance(s.end, {0, 0.5f, 0}), 0.0f, 1e-3f);
    // Two 0.4 m bones spanning 0.5 m push the joint out by √(0.4² - 0.25²), about 0.31 m, so 0.1
    // leaves a wide margin.
    EXPECT_GT(s.mid.z, 0.1f) << "a knee with no bend to go by folds toward its hint";
}

}  // namespace
}  // namespace tw::test
