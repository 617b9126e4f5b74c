// Transforms through a parent chain, re-parenting and child order. Expected
// values come from the axis conventions: a turn of 90 degrees about y takes
// forward (z) to right (x) and right to back (-z).

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include <functional>

#include "platform/AppServices.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"

namespace tw {
namespace {

// Builds small object trees and checks their world poses against hand-worked values, then against
// a plain walk up the parent chain. The hand-worked tests mostly use right-angle turns and compare
// within a small tolerance. The random-edit test compares bit for bit, which catches a stale cache
// as well as any change in the order of the arithmetic. The last test checks the version number by
// which readers notice that a world pose may have changed.
void expectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

/// Angle-wise comparison that accepts 0 and 359.99 as the same.
void expectSameRotation(Quat actual, Vec3 expectedEuler, const char* what) {
    EXPECT_LT(angleBetween(actual, fromEuler(expectedEuler)), 0.01f) << what;
}

class TransformTest : public ::testing::Test {
protected:
    // Objects in a scene that never goes live: transforms need no lifecycle.
    Engine engine{"unused", SettingsStore::openInMemory(), std::make_unique<AppServices>()};
    // Holds on to the engine declared before it, so this order matters: members are built top down
    // and destroyed bottom up.
    Scene scene{engine, "transforms", 0};

    // Position, angles and scale are all local to the parent, or equal to world values when the
    // parent is null. The scene owns the object; callers just hold a reference.
    Transform& make(const char* name, Transform* parent, Vec3 position, Vec3 euler = {}, Vec3 scale = Vec3::one()) {
        Transform& t = scene.createObject(name, parent).transform();
        t.setLocalPosition(position);
        t.setLocalEulerAngles(euler);
        t.setLocalScale(scale);
        return t;
    }
};

TEST_F(TransformTest, WorldPoseComposesThroughTheChain) {
    Transform& root = make("Root", nullptr, {1, 2, 3}, {0, 90, 0}, {2, 2, 2});
    Transform& mid = make("Mid", &root, {1, 0, 0}, {0, 90, 0}, {1, 3, 1});
    Transform& leaf = make("Leaf", &mid, {0, 0, 1}, {90, 0, 0});

    // The offset (1,0,0) is scaled to (2,0,0), turned to (0,0,-2), then added to the root's
    // (1,2,3).
    expectNear(mid.position(), {1, 2, 1}, "parent turn and scale apply to the child's offset");
    expectSameRotation(mid.rotation(), {0, 180, 0}, "turns add up");
    expectNear(mid.forward(), {0, 0, -1}, "forward of a half turn");
    expectNear(mid.lossyScale(), {2, 6, 2}, "scales multiply");
    // Leaf offset (0,0,1) is turned twice (now -z), scaled by 2: world (1, 2, -1).
    expectNear(leaf.position(), {1, 2, -1}, "grandchild");
    expectNear(leaf.up(), {0, 0, -1}, "pitching 90 about x, then a half turn about y");
    expectNear(root.transformPoint({0, 0, 1}), {3, 2, 3}, "transformPoint");
    // Undoes the steps in reverse: subtracting the root's position gives (2,0,0), turning back
    // gives (0,0,2), and dividing by the scale gives (0,0,1).
    expectNear(root.inverseTransformPoint({3, 2, 3}), {0, 0, 1}, "inverseTransformPoint");
}

TEST_F(TransformTest, SettingWorldValuesUnderAParentRoundTrips) {
    Transform& root = make("Root", nullptr, {1, 2, 3}, {0, 90, 0}, {2, 2, 2});
    Transform& child = make("Child", &root, {});
    child.setPosition({1, 2, 1});
    // The world offset from the root is (0,0,-2); turned back it is (2,0,0), and halved by the
    // scale it is (1,0,0).
    expectNear(child.localPosition(), {1, 0, 0}, "local from world");
    for (Vec3 world : {Vec3{0, 0, 0}, Vec3{-5, 7, 2.5f}, Vec3{100, -3, 0.25f}}) {
        child.setPosition(world);
        expectNear(child.position(), world, "position round trip");
    }
    child.setRotation(Quat::identity());
    expectSameRotation(child.localRotation(), {0, 270, 0}, "local undoes the parent's turn");
    child.setEulerAngles({10, 20, 30});
    // Compares rotations rather than angle triples, since different triples can describe the same
    // rotation.
    expectSameRotation(child.rotation(), {10, 20, 30}, "rotation round trip");
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOnlyWhenAsked) {
    Transform& parent = make("Parent", nullptr, {1, 0, 0}, {0, 90, 0}, {2, 2, 2});
    Transform& kept = make("Kept", nullptr, {5, 0, 0});
    Transform& moved = make("Moved", nullptr, {5, 0, 0});

    kept.setParent(&parent);
    expectNear(kept.position(), {5, 0, 0}, "world position kept");
    expectSameRotation(kept.rotation(), {0, 0, 0}, "world rotation kept");
    expectNear(kept.lossyScale(), {1, 1, 1}, "world scale kept");
    // The world offset (4,0,0) turns back to (0,0,4), and the parent's scale of 2 halves it.
    expectNear(kept.localPosition(), {0, 0, 2}, "local offset in the parent's frame");
    expectNear(kept.localScale(), {0.5f, 0.5f, 0.5f}, "local scale");

    moved.setParent(&parent, false);
    expectNear(moved.localPosition(), {5, 0, 0}, "local pose kept");
    // The untouched local offset (5,0,0) is doubled to 10 and turned from right to back, then
    // added to the parent's (1,0,0).
    expectNear(moved.position(), {1, 0, -10}, "so the world pose follows the parent");

    kept.setParent(nullptr);
    expectNear(kept.position(), {5, 0, 0}, "back at the root, same place");
    expectNear(kept.localScale(), {1, 1, 1}, "and its own scale");
}

TEST_F(TransformTest, ChildrenKeepTheirOrderAndCyclesAreRefused) {
    Transform& root = make("Root", nullptr, {});
    Transform& a = make("A", &root, {});
    Transform& b = make("B", &root, {});
    Transform& c = make("C", &root, {});
    Transform& deep = make("Deep", &b, {});
    using List = std::vector<Transform*>;
    EXPECT_EQ(root.children(), (List{&a, &b, &c}));
    EXPECT_EQ(c.siblingIndex(), 2);
    EXPECT_EQ(root.child(1), &b);
    // An index outside the list, past the end or negative, gives null rather than failing.
    EXPECT_EQ(root.child(3), nullptr);
    EXPECT_EQ(root.child(-1), nullptr);

    a.setParent(&c);
    a.setParent(&root);
    EXPECT_EQ(root.children(), (List{&b, &c, &a})) << "re-parented children go last";

    // b under its own grandchild would cut the subtree off from the scene.
    root.setParent(&deep);
    // A direct child is refused just as a deeper descendant is. The checks below show that a
    // refused call changes nothing, not even b's place among its siblings.
    b.setParent(&deep);
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_EQ(b.parent(), &root);
    EXPECT_EQ(deep.parent(), &b);
    EXPECT_EQ(root.children(), (List{&b, &c, &a}));
    EXPECT_TRUE(deep.isChildOf(root));
    EXPECT_EQ(&deep.root(), &root);
    EXPECT_EQ(scene.find("Root/B/Deep"), &deep.gameObject());
    EXPECT_EQ(deep.gameObject().path(), "Root/B/Deep");
}

/// The world pose recomputed from the local poses up the chain, as transforms did before they cached it.
struct ChainPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    Mat4 matrix;
};

// Uses nothing but local values and parent links, so no cached world value can leak into the
// expected result. The order of operations is part of the contract: results are compared bit for
// bit, and regrouping the same maths can change the last bits.
ChainPose walkChain(const Transform& t) {
    if (!t.parent()) return {t.localPosition(), t.localRotation(), t.localScale(), Mat4::trs(t.localPosition(), t.localRotation(), t.localScale())};
    ChainPose up = walkChain(*t.parent());
    Vec3 p = t.localPosition();
    // Carries the point outwards one ancestor at a time, nearest first. Taking it from the
    // combined rotation and scale would round differently, and would be wrong where uneven scales
    // meet turns.
    for (const Transform* a = t.parent(); a; a = a->parent()) p = a->localPosition() + a->localRotation() * scale(a->localScale(), p);
    return {p, normalized(up.rotation * t.localRotation()), scale(up.scale, t.localScale()),
            up.matrix * Mat4::trs(t.localPosition(), t.localRotation(), t.localScale())};
}

template <class T>
bool sameBits(const T& a, const T& b) {
    // Stricter than ==: 0 and -0 count as different. Padding inside T would be compared too, so T
    // must be plain data without gaps.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST_F(TransformTest, CachedWorldPosesMatchTheChainBitForBitThroughEdits) {
    // A small tree, read in between random edits of local poses, world poses and parents: every read
    // must give exactly what walking the chain gives, so no cache is ever stale and no result moves.
    std::vector<Transform*> all{&make("R", nullptr, {1, 2, 3}, {0, 30, 0}, {2, 2, 2})};
    // Halving the index gives a binary tree: nodes 0 and 1 hang from R, 2 and 3 from node 0, and
    // so on, up to three levels below R.
    for (int i = 0; i < 11; ++i)
        all.push_back(&make(("N" + std::to_string(i)).c_str(), all[static_cast<size_t>(i / 2)], {0.5f * i, 1, -0.25f},
                            {5.0f * i, 10, 3}, {1, 1.5f, 1}));
    // A fixed seed repeats the same edits on each run with the same standard library, so a failing
    // step number can be reproduced.
    std::mt19937 random(7);
    auto pick = [&] { return all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(random)]; };
    auto number = [&] { return std::uniform_real_distribution<float>(-3.0f, 3.0f)(random); };
    for (int step = 0; step < 400; ++step) {
        Transform& t = *pick();
        switch (step % 6) {
            case 0: t.setLocalPosition({number(), number(), number()}); break;
            case 1: t.setLocalEulerAngles({40 * number(), 60 * number(), 20 * number()}); break;
            // The factors stay between 0.7 and 1.3. A scale of zero could not be undone when a
            // world position is turned into a local one.
            case 2: t.setLocalScale({1 + 0.1f * number(), 1, 1 - 0.1f * number()}); break;
            case 3: t.setPosition({number(), number(), number()}); break;
            case 4: t.setRotation(fromEuler(30 * number(), 30 * number(), 0)); break;
            case 5: {
                // Cycles are refused, as ever; parenting to itself is a caller's fault (asserted).
                Transform* parent = pick();
                // Steps that get here are 5, 11, 17, 23 and so on, so the flag alternates between
                // keeping the world pose and keeping the local one.
                if (parent != &t) t.setParent(parent, step % 4 == 1);
                break;
            }
        }
        // Picked apart from the edited object, so some poses go unread through several edits and
        // their caches must survive more than one change.
        Transform& read = *pick();
        ChainPose expected = walkChain(read);
        ASSERT_TRUE(sameBits(read.position(), expected.position)) << "position at step " << step;
        ASSERT_TRUE(sameBits(read.rotation(), expected.rotation)) << "rotation at step " << step;
        ASSERT_TRUE(sameBits(read.lossyScale(), expected.scale)) << "scale at step " << step;
        ASSERT_TRUE(sameBits(read.localToWorld(), expected.matrix)) << "matrix at step " << step;
    }
}

TEST_F(TransformTest, PoseVersionGrowsWhenTheWorldPoseMayHaveChangedAndOnlyThen) {
    Transform& root = make("Root", nullptr, {});
    Transform& child = make("Child", &root, {1, 0, 0});
    Transform& other = make("Other", nullptr, {});
    struct Case {
        const char* what;
        std::function<void()> edit;
        bool childChanges;
    };
    const Case cases[] = {
        {"the parent moves", [&] { root.setLocalPosition({0, 1, 0}); }, true},
        {"the parent turns", [&] { root.setLocalEulerAngles({0, 45, 0}); }, true},
        {"the parent is scaled", [&] { root.setLocalScale({2, 2, 2}); }, true},
        {"the child itself moves", [&] { child.setLocalPosition({2, 0, 0}); }, true},
        {"the same local position again", [&] { child.setLocalPosition({2, 0, 0}); }, false},
        {"an unrelated object moves", [&] { other.setLocalPosition({9, 9, 9}); }, false},
        {"re-parented to the root", [&] { child.setParent(nullptr); }, true},
        {"re-parented back, world pose kept", [&] { child.setParent(&root); }, true},
    };
    // The cases build on each other: "the same local position again" changes nothing only because
    // the case before it set that very position.
    for (const Case& c : cases) {
        child.position();  // a reader takes the pose, then the version
        const std::uint64_t seen = child.poseVersion();
        c.edit();
        // Re-parenting counts as a change even where the world pose is meant to be kept, so a new
        // version means the pose may differ, not that it does.
        EXPECT_EQ(child.poseVersion() != seen, c.childChanges) << c.what;
    }
}

}  // namespace
}  // namespace tw
