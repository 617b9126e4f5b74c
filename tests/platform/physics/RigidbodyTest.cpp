// Bodies under gravity, scripted moves, kinematic bodies, the centre of mass
// and rotation locks.

#include <cmath>

#include "platform/physics/PhysicsFixture.h"
#include "platform/physics/PhysicsInternal.h"

namespace tw::test {
namespace {

// Builds boxes and a football above a ground plane, advances the engine by a counted number of
// steps, and checks transforms, velocities and ray casts against what mechanics predicts. Impulses
// and set velocities show on the body at once, while forces and transform changes reach the
// simulation with the next step, so the tests step between moving an object and asking the physics
// world about it. Later tests cover rotation locks, compound colliders, switching bodies off and
// on, joints and a stopped clock. Expected heights follow from half the box height, since the
// ground's surface lies at y = 0.
TEST_F(PhysicsTest, BoxFallsAndComesToRestOnTheGround) {
    GameObject& b = box("Crate", {0, 5, 0});
    // 25 steps of 0.02 s are half a second, in which free fall covers a little over 1.2 m: the
    // crate is near 3.7, clearly below the limit of 4 and still far above the ground.
    steps(25);
    EXPECT_LT(b.transform().position().y, 4.0f) << "gravity pulls it down";
    // The 4.5 m fall takes just under a second, about 48 steps, so the remaining steps let the
    // crate stop bouncing and settle.
    steps(150);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.03f);
    EXPECT_LT(length(body(b).velocity()), 0.05f);
    EXPECT_LT(angleBetween(b.transform().rotation(), Quat::identity()), 1.0f);
}

TEST_F(PhysicsTest, ImpulseAndVelocityChangeActAtOnceWhileForcesWaitForTheStep) {
    GameObject& b = box("Puck", {0, 10, 0}, Vec3::one(), 2.0f);
    Rigidbody& rb = body(b);
    // With gravity on, the y velocity checked below would mix the fall with the applied force.
    rb.useGravity = false;
    steps(1);
    rb.addForce({4, 0, 0}, ForceMode::Impulse);
    EXPECT_FLOAT_EQ(rb.velocity().x, 2.0f) << "4 N·s on 2 kg";
    rb.addForce({0, 0, 1}, ForceMode::VelocityChange);
    EXPECT_FLOAT_EQ(rb.velocity().z, 1.0f);
    rb.addForce({0, 100, 0});
    EXPECT_FLOAT_EQ(rb.velocity().y, 0.0f) << "a continuous force waits for the step";
    steps(1);
    // 100 N on 2 kg gives 50 m/s², and one 0.02 s step of that adds 1 m/s.
    EXPECT_NEAR(rb.velocity().y, 100.0f / 2.0f * kStep, 1e-4f);
    steps(1);
    // If the force were kept after its step, this second step would bring the speed to 2 m/s.
    EXPECT_NEAR(rb.velocity().y, 1.0f, 1e-4f) << "and acts for one step only";

    rb.addForce({0, 0, 3}, ForceMode::Acceleration);
    steps(1);
    // 3 m/s² over one step adds 0.06 to the 1 m/s from before; dividing by the 2 kg would add only
    // 0.03.
    EXPECT_NEAR(rb.velocity().z, 1.0f + 3.0f * kStep, 1e-4f) << "an acceleration ignores the mass";

    // A push at the rim both moves and turns; one through the centre only moves.
    rb.setVelocity(Vec3::zero());
    b.transform().setRotation(fromEuler(0, 90, 0));
    // The step carries the turned transform into the physics world, so the relative impulse below
    // is applied along the new heading.
    steps(1);
    rb.addRelativeForce({0, 0, 2}, ForceMode::Impulse);  // local forward is world +x now
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-4f);
    EXPECT_EQ(rb.angularVelocity(), Vec3::zero());
    // The lever (0.5, 0, 0) crossed with the impulse (0, 0, 2) gives an angular impulse of (0, -1,
    // 0), hence the negative spin about y. The linear part is the same as for a central push: 2
    // N·s on 2 kg makes 1 m/s.
    rb.addForceAtPosition({0, 0, 2}, rb.worldCenterOfMass() + Vec3{0.5f, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb.velocity().z, 1.0f, 1e-4f);
    EXPECT_LT(rb.angularVelocity().y, -0.1f) << "pushed forward at its right side, it turns left";
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndFallsOnceReleased) {
    GameObject& lift = box("Lift", {0, 3, 0}, {2, 0.2f, 2}, 5.0f);
    Rigidbody& rb = body(lift);
    rb.setKinematic(true);
    steps(50);
    EXPECT_FLOAT_EQ(lift.transform().position().y, 3.0f) << "gravity ignores a kinematic body";

    lift.transform().setPosition({10, 3, 0});
    steps(1);
    // The slab is 0.2 m thick and centred at y = 3, so a ray from above meets its top face at 3.1.
    auto hit = world->raycast({10, 10, 0}, Vec3::down(), 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), &lift) << "the moved transform reached the physics world";
    EXPECT_NEAR(hit->point.y, 3.1f, 1e-3f);

    rb.setKinematic(false);
    // The 2.9 m drop takes about 39 steps. The slab then lies with its centre half its thickness,
    // 0.1 m, above the ground.
    steps(100);
    EXPECT_NEAR(lift.transform().position().y, 0.1f, 0.03f);
}

TEST_F(PhysicsTest, AKinematicTemplateMadeAtRunTimeStandsWhereItIsPutAndFallsGentlyOnceReleased) {
    // The football waits as a kinematic body until it is kicked. A copy made at run time is put in
    // place by name at a pose, or copied and then moved there: either way that is where it stands,
    // not a move it makes at the speed of the jump.
    struct Way {
        const char* name;
        bool byName;
    };
    GameObject* original = engine->templates().get("Prop_football");
    ASSERT_NE(original, nullptr);
    float z = 4;
    for (Way way : {Way{"by name at a pose", true}, Way{"copied, then put in place", false}}) {
        const Vec3 at{6, 0.11f, z};
        // The two copies stand 4 m apart, so the second one does not meet the first, which stays
        // in the scene.
        z += 4;
        // The two overloads differ in what they return: by name comes a pointer, checked for null
        // below, and from a template object a reference, whose address is taken here.
        GameObject* ball = way.byName ? scene().instantiate("Prop_football", at, Quat::identity()) : &scene().instantiate(*original);
        ASSERT_NE(ball, nullptr);
        // The move comes before the copy's first step, so it must count as placement. Taken as
        // motion from the origin, 7 m or more in 0.02 s would read as over 350 m/s.
        if (!way.byName) ball->transform().setPosition(at);
        steps(1);
        Rigidbody& rb = body(*ball);
        // Whatever it touched in that step would have been shoved at this speed.
        EXPECT_LT(length(rb.velocity()), 0.01f) << way.name;
        steps(1);
        auto hit = world->raycast(at + Vec3{0, 5, 0}, Vec3::down(), 10.0f);
        ASSERT_TRUE(hit) << way.name;
        EXPECT_EQ(&hit->collider->gameObject(), ball) << way.name << ": the physics world has it where its transform is";
        // The ball's radius is 0.11 m, so its top lies that far above its centre: 0.22 for a ball
        // put down at 0.11.
        EXPECT_NEAR(hit->point.y, at.y + 0.11f, 1e-3f) << way.name;

        rb.setKinematic(false);
        // One step of gravity adds only about 0.2 m/s, so a speed above 1 would mean that the
        // release handed over a leftover velocity from the placement.
        steps(1);
        EXPECT_LT(length(rb.velocity()), 1.0f) << way.name << ": released, it only starts to fall";
        steps(50);
        EXPECT_LT(distance(ball->transform().position(), at), 0.5f) << way.name;
    }
    // A kinematic body that has been stepped still carries the motion of its moves to what it pushes.
    GameObject* ball = scene().instantiate("Prop_football", {0, 3, -6}, Quat::identity());
    // This first step settles the ball at its pose. Without it, the move below would count as
    // placement again and give no velocity.
    steps(1);
    ball->transform().setPosition({0, 3, -5.9f});
    steps(1);
    // 0.1 m in one 0.02 s step is 5 m/s.
    EXPECT_NEAR(length(body(*ball).velocity()), 0.1f / kStep, 0.05f);
}

TEST_F(PhysicsTest, KinematicBodyPushesDynamicBodies) {
    GameObject& pusher = box("Pusher", {-3, 1, 0}, {1, 2, 3}, 50.0f);
    body(pusher).setKinematic(true);
    GameObject& crate = box("Crate", {0, 0.5f, 0});
    steps(10);
    for (int i = 0; i < 100; ++i) {
        // Moves 0.05 m a step, or 2.5 m/s. The pusher's front face is 0.5 m ahead of its centre,
        // so it meets the crate's near side at x = -0.5 when i is about 40, and ends at x = 2.45
        // with the crate driven ahead of it.
        pusher.transform().setPosition({-3.0f + 0.05f * static_cast<float>(i), 1, 0});
        steps(1);
    }
    EXPECT_GT(crate.transform().position().x, 1.0f);
}

TEST_F(PhysicsTest, MovingTheCentreOfMassLeavesTheBodyWhereItIs) {
    // Two identical drifting bodies; one has its centre of mass moved mid-flight.
    GameObject* pair[2] = {&box("Shifted", {0, 10, 0}, {1, 2, 1}), &box("Twin", {0, 10, 5}, {1, 2, 1})};
    for (GameObject* b : pair) {
        body(*b).useGravity = false;
        b->transform().setRotation(fromEuler(0, 30, 0));
        body(*b).setVelocity({1, 0, 0});
        body(*b).setAngularVelocity({0, 0.5f, 0});
    }
    steps(3);
    GameObject& b = *pair[0];
    Rigidbody& rb = body(b);
    Vec3 pos = b.transform().position();
    Vec3 aimed = b.transform().transformPoint({0, -0.8f, 0.3f});
    // Read before the centre moves: this is the drift plus the spin's share at that point, about
    // 1.13 m/s in x and -0.08 in z, not the plain 1 m/s of the old centre.
    Vec3 aimedVelocity = rb.pointVelocity(aimed);

    rb.setCenterOfMass({0, -0.8f, 0.3f});
    EXPECT_EQ(b.transform().position(), pos);
    EXPECT_NEAR(distance(rb.worldCenterOfMass(), aimed), 0.0f, 1e-5f);
    EXPECT_NEAR(distance(rb.velocity(), aimedVelocity), 0.0f, 1e-5f) << "the new centre keeps its material velocity";

    steps(10);
    Vec3 twinOffset{0, 0, 5};
    // Had the velocity stayed that of the old centre, the body would be off by 0.15 m/s, which is
    // 0.5 rad/s at a 0.3 m arm. Over 0.2 s that makes 0.03 m, fifteen times the tolerance.
    EXPECT_NEAR(distance(b.transform().position(), pair[1]->transform().position() - twinOffset), 0.0f, 2e-3f)
        << "the body moves on as if nothing had happened";
}

TEST_F(PhysicsTest, MoveRotationTurnsTheBodyAtTheNextStep) {
    GameObject& b = box("Turner", {0, 0.5f, 0});
    // Lets the box settle on the ground first, so the turn is made in resting contact.
    steps(50);
    Quat target = fromEuler(0, 90, 0);
    body(b).moveRotation(target);
    EXPECT_GT(angleBetween(b.transform().rotation(), target), 80.0f) << "nothing happens before the step";
    steps(1);
    EXPECT_LT(angleBetween(b.transform().rotation(), target), 0.5f);
    EXPECT_NEAR(b.transform().position().x, 0.0f, 0.01f) << "it turns about its own origin";
}

// One row of the lock table. The torque axis is given in the body's own frame, and `turns` says
// whether the body is expected to rotate under it.
struct LockCase {
    const char* name;
    Vec3 heading;  // Euler angles of the body
    Vec3 localTorqueAxis;
    bool lockX, lockY, lockZ;
    bool turns;
};

// Joins the physics fixture with the table, so each row runs in a fresh world.
class RotationLockTest : public PhysicsTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(RotationLockTest, LocksHoldAboutTheBodysOwnAxes) {
    const LockCase& c = GetParam();
    GameObject& b = box("Spinner", {0, 10, 0}, {1, 1, 2});
    Rigidbody& rb = body(b);
    rb.useGravity = false;
    b.transform().setEulerAngles(c.heading);
    rb.setFreezeRotation(c.lockX, c.lockY, c.lockZ);
    steps(1);
    // Taken after the step, so that setting the heading is not counted as turning.
    Quat before = b.transform().rotation();
    // The world axis is worked out once. That is enough, because a rotation about an axis leaves
    // the axis itself in place.
    Vec3 axis = before * c.localTorqueAxis;
    for (int i = 0; i < 20; ++i) {
        // A continuous torque lasts one step only, so it has to be added again each time.
        rb.addTorque(axis * 50.0f);
        steps(1);
    }
    float turned = angleBetween(before, b.transform().rotation());
    if (c.turns)
        EXPECT_GT(turned, 10.0f);
    else
        EXPECT_LT(turned, 0.01f);
}

// The rows heading east tell body axes from world axes. At a yaw of 90 the body's z points along
// world x, so a lock on world z would let the roll through and block the pitch instead. The
// unlocked row shows that the torque is strong enough to turn a free body.
INSTANTIATE_TEST_SUITE_P(Axes, RotationLockTest,
                         ::testing::Values(LockCase{"RollLocked", {0, 0, 0}, {0, 0, 1}, false, false, true, false},
                                           LockCase{"PitchFreeUnderRollLock", {0, 0, 0}, {1, 0, 0}, false, false,
                                                    true, true},
                                           LockCase{"RollLockedWhenHeadingEast", {0, 90, 0}, {0, 0, 1}, false,
                                                    false, true, false},
                                           LockCase{"PitchFreeWhenHeadingEast", {0, 90, 0}, {1, 0, 0}, false,
                                                    false, true, true},
                                           LockCase{"AllLocked", {10, 20, 30}, {1, 1, 1}, true, true, true, false},
                                           LockCase{"Unlocked", {0, 0, 0}, {0, 0, 1}, false, false, false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsTest, CollidersOnChildrenMoveWithTheirBodyAsOneCompound) {
    GameObject& root = box("Cart", {0, 3, 0}, {1, 0.2f, 1});
    GameObject& post = scene().createObject("Post", &root.transform());
    // The post stands 2 m out, well beyond the cart's half width of 0.5, so a ray down through it
    // cannot meet the cart. Its 1 m height reaches down to the level of the cart's centre, which
    // keeps it 0.1 m clear of the ground.
    post.transform().setLocalPosition({2, 0.5f, 0});
    post.addComponent<BoxCollider>().size = {0.2f, 1, 0.2f};
    steps(200);
    auto hit = world->raycast(root.transform().transformPoint({2, 5, 0}), Vec3::down(), 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name, "Post") << "ray casts name the child collider";
    // The cart's centre rests at 0.1 and the post's centre is 0.5 above that.
    EXPECT_NEAR(post.transform().position().y, 0.6f, 0.02f) << "the post rides on the cart resting on the ground";
}

TEST_F(PhysicsTest, BodiesSurviveDeactivationReactivationAndDestruction) {
    GameObject& b = box("Crate", {0, 3, 0});
    GameObject& handle = scene().createObject("Handle", &b.transform());
    // The handle spans 0.5 to 1.0 m above the crate's centre, so it stands on the top face and a
    // ray from above meets it first.
    handle.transform().setLocalPosition({0, 0.75f, 0});
    handle.addComponent<BoxCollider>().size = {0.2f, 0.5f, 0.2f};
    // After 0.2 s the crate falls at about 2 m/s, a speed it must have lost when it is switched
    // back on.
    steps(10);
    b.setActive(false);
    steps(10);
    EXPECT_FALSE(body(b).inWorld());
    auto meanwhile = world->raycast({0, 10, 0}, Vec3::down(), 20.0f);
    ASSERT_TRUE(meanwhile);
    EXPECT_EQ(meanwhile->collider->gameObject().name, "Ground") << "a switched-off body is not in the world";
    b.setActive(true);
    EXPECT_TRUE(body(b).inWorld());
    EXPECT_EQ(body(b).velocity(), Vec3::zero()) << "a body switched back on starts at rest";
    steps(100);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.03f);
    auto top = world->raycast({0, 10, 0}, Vec3::down(), 20.0f);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->collider->gameObject().name, "Handle") << "the child collider came back with its body";
    scene().destroy(b);
    steps(2);
    auto hit = world->raycast({0, 10, 0}, Vec3::down(), 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name, "Ground");
}

TEST_F(PhysicsTest, JointsLeaveTheWorldWithTheirBody) {
    GameObject& a = box("UpperArm", {0, 5, 0});
    GameObject& b = box("Forearm", {0, 3.9f, 0});
    btRigidBody& ra = *body(a).slot->rigid;
    btRigidBody& rb = *body(b).slot->rigid;
    // Both anchors name the same point: 5 - 0.55 and 3.9 + 0.55 are each 4.45, so the joint starts
    // without strain.
    btPoint2PointConstraint elbow(ra, rb, btVector3(0, -0.55f, 0), btVector3(0, 0.55f, 0));
    btDiscreteDynamicsWorld& bullet = world->impl().world;
    // Bullet keeps only a pointer to the joint, which lives on this test's stack, so the joint has
    // to be out of the world before the test returns. The `true` turns off collisions between the
    // two bodies and makes Bullet list the joint on both of them.
    bullet.addConstraint(&elbow, true);
    steps(5);
    ASSERT_EQ(bullet.getNumConstraints(), 1);
    b.setActive(false);
    EXPECT_EQ(bullet.getNumConstraints(), 0) << "a joint must not hold a body that left";
    steps(5);  // the solver runs without the vanished body
    // The body that stayed must drop its reference too, or it would go on pointing at a joint that
    // no longer takes part.
    EXPECT_EQ(ra.getNumConstraintRefs(), 0);
}

TEST_F(PhysicsTest, TimeScaleZeroFreezesTheWorld) {
    GameObject& b = box("Crate", {0, 5, 0});
    steps(5);
    Vec3 pos = b.transform().position();
    long stepsBefore = world->stepCount();
    engine->time().timeScale = 0.0f;
    // Frames still run here, but with no scaled time to consume they must add no physics step.
    steps(50);
    EXPECT_EQ(world->stepCount(), stepsBefore);
    EXPECT_EQ(b.transform().position(), pos);
    engine->time().timeScale = 1.0f;
    steps(5);
    EXPECT_LT(b.transform().position().y, pos.y);
}

}  // namespace
}  // namespace tw::test
