// The ray-cast wheel on a four-wheeled 400 kg rig: suspension at rest,
// driving, braking, sideways slides, and the friction curve itself.

#include <cmath>

#include "platform/physics/PhysicsFixture.h"

namespace tw::test {
namespace {

class WheelRigTest : public PhysicsTest {
protected:
    // Per wheel: 170 N of push each, well inside the grip of even the lightly loaded front tyres.
    static constexpr float kDrive = 60.0f;

    void SetUp() override {
        PhysicsTest::SetUp();
        rigObject = &rig();
        rigBody = &body(*rigObject);
    }
    Vec3 forwardVelocity() const { return rigObject->transform().forward() * dot(rigBody->velocity(), rigObject->transform().forward()); }
    float speedAlong(Vec3 dir) const { return dot(rigBody->velocity(), dir); }
    void setAll(float motor, float brake) {
        for (WheelCollider* w : wheels) {
            w->motorTorque = motor;
            w->brakeTorque = brake;
        }
    }

    GameObject* rigObject = nullptr;
    Rigidbody* rigBody = nullptr;
};

TEST_F(WheelRigTest, RestsOnSpringsCompressedByLoadOverRate) {
    zone("Puddle", {0, 0.1f, 0}, {6, 0.2f, 6});  // wheels look through zones
    steps(150);
    float load = kRigMass * 9.81f / 4.0f;
    for (WheelCollider* w : wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_EQ(hit.collider->gameObject().name, "Ground");
        EXPECT_NEAR(hit.force, load, 0.01f * load);
        EXPECT_NEAR(w->compression(), load / w->suspensionSpring.spring, 1e-3f);
        EXPECT_NEAR(std::abs(hit.forwardSlip), 0.0f, 1e-3f);
        Vec3 hub;
        Quat spin;
        w->getWorldPose(hub, spin);
        EXPECT_NEAR(hub.y, kWheelRadius, 2e-3f) << "the visible wheel sits on the ground";
    }
    EXPECT_LT(length(rigBody->velocity()), 0.01f);

    wheels[0]->setEnabled(false);
    WheelHit hit;
    EXPECT_FALSE(wheels[0]->isGrounded()) << "a switched-off wheel reports no ground";
    EXPECT_FALSE(wheels[0]->getGroundHit(hit));
}

TEST_F(WheelRigTest, LooksPastItsOwnBodyAndBodiesNestedInIt) {
    // A rider's boot: a kinematic body of its own inside the rig, right under the front-left wheel.
    GameObject& boot = box("Boot", Vec3::zero(), {0.3f, 0.1f, 0.3f});
    boot.transform().setParent(&rigObject->transform(), false);
    boot.transform().setLocalPosition({-0.8f, -0.75f, 1.1f});
    body(boot).setKinematic(true);
    steps(150);
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->getGroundHit(hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Ground");
    EXPECT_NEAR(wheels[0]->compression(), wheels[3]->compression(), 2e-3f);
}

TEST_F(WheelRigTest, HangsAtFullTravelInTheAir) {
    rigObject->transform().setPosition({0, 20, 0});
    steps(5);
    for (WheelCollider* w : wheels) {
        WheelHit hit;
        EXPECT_FALSE(w->isGrounded());
        EXPECT_FALSE(w->getGroundHit(hit));
        EXPECT_EQ(w->compression(), 0.0f);
    }
}

TEST_F(WheelRigTest, MotorTorqueDrivesForwardAndRpmMatchesTheRoad) {
    steps(50);
    setAll(kDrive, 0.0f);
    steps(150);
    Vec3 forward = rigObject->transform().forward();
    float v = speedAlong(forward);
    EXPECT_GT(v, 3.0f);
    EXPECT_LT(std::abs(speedAlong(rigObject->transform().right())), 0.05f) << "straight ahead";
    for (WheelCollider* w : wheels) {
        float surface = w->rpm() * 2.0f * kPi / 60.0f * kWheelRadius;
        EXPECT_NEAR(surface, v, 0.15f * v) << "a gripping tyre rolls at road speed";
        WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_GT(hit.forwardSlip, 0.0f) << "a driven tyre spins a little faster than the road";
    }
    setAll(-kDrive, 0.0f);
    steps(400);
    EXPECT_LT(speedAlong(forward), -1.0f) << "negative torque drives backward";
}

TEST_F(WheelRigTest, BrakeStopsTheRigAndNeverReversesIt) {
    steps(50);
    setAll(kDrive, 0.0f);
    steps(150);
    Vec3 forward = rigObject->transform().forward();
    float start = speedAlong(forward);
    ASSERT_GT(start, 2.5f);
    setAll(0.0f, 3000.0f);
    float previous = start;
    for (int i = 0; i < 250; ++i) {
        steps(1);
        float v = speedAlong(forward);
        EXPECT_LE(v, previous + 1e-3f) << "braking never speeds the rig up (step " << i << ")";
        EXPECT_GE(v, -0.02f) << "and never sends it backward";
        for (WheelCollider* w : wheels) EXPECT_GE(w->rpm(), 0.0f);
        previous = v;
    }
    EXPECT_LT(std::abs(speedAlong(forward)), 0.05f);
    for (WheelCollider* w : wheels) EXPECT_EQ(w->rpm(), 0.0f);
}

TEST_F(WheelRigTest, CoastingAddsNoEnergy) {
    steps(50);
    setAll(kDrive, 0.0f);
    steps(100);
    setAll(0.0f, 0.0f);
    // Motion along the road plus the wheels' spin: the tyres may trade one for the other, never add to both.
    auto energy = [&] {
        Vec3 v = rigBody->velocity();
        float e = 0.5f * kRigMass * (v.x * v.x + v.z * v.z);
        for (WheelCollider* w : wheels) {
            float omega = w->rpm() * 2.0f * kPi / 60.0f;
            e += 0.5f * (0.5f * w->mass * w->radius * w->radius) * omega * omega;
        }
        return e;
    };
    float previous = energy();
    for (int i = 0; i < 200; ++i) {
        steps(1);
        EXPECT_LE(energy(), previous * 1.0001f) << "step " << i;
        previous = energy();
    }
    EXPECT_GT(speedAlong(rigObject->transform().forward()), 2.0f) << "free wheels roll on";
}

TEST_F(WheelRigTest, SidewaysShoveSlidesThenSettles) {
    steps(100);
    Vec3 right = rigObject->transform().right();
    rigBody->addForce(right * 3.0f, ForceMode::VelocityChange);
    steps(1);
    float peak = 0.0f;
    for (WheelCollider* w : wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        peak = std::max(peak, hit.sidewaysSlip);
        EXPECT_GT(dot(hit.sidewaysDir, right), 0.99f);
    }
    EXPECT_GT(peak, 0.5f) << "three metres a second sideways is a clear skid";
    steps(150);
    EXPECT_LT(std::abs(speedAlong(right)), 0.02f);
    for (WheelCollider* w : wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_LT(std::abs(hit.sidewaysSlip), 0.02f);
    }
}

TEST_F(WheelRigTest, SteeredWheelsTurnTheRig) {
    steps(50);
    setAll(kDrive, 0.0f);
    wheels[0]->steerAngle = 20.0f;
    wheels[1]->steerAngle = 20.0f;
    steps(200);
    float heading = rigObject->transform().eulerAngles().y;
    EXPECT_GT(heading, 10.0f);
    EXPECT_LT(heading, 180.0f) << "positive steer turns right";
}

TEST_F(WheelRigTest, AWheeledBodyEntersZonesOnItsWheelsAlone) {
    rigObject->getComponent<BoxCollider>()->setEnabled(false);
    GameObject& gate = zone("Gate", {0, 0.5f, 6}, {6, 1, 3});  // deeper than the wheelbase
    auto& gateLog = gate.addComponent<EventLog>();
    auto& rigLog = rigObject->addComponent<EventLog>();
    steps(50);
    setAll(kDrive, 0.0f);
    steps(200);
    ASSERT_GT(rigObject->transform().position().z, 9.0f);
    EXPECT_EQ(gateLog.triggers.size(), 1u);
    EXPECT_EQ(rigLog.triggers, std::vector<std::string>{"Gate"});
}

// Wheels only, flying level at 25 m/s (half a metre a step), and a loose board standing across the
// front-right wheel's path: only the wheel's swept sphere can touch it.
class WheelAndBoardTest : public WheelRigTest {
protected:
    static constexpr float kSpeed = 25.0f;

    GameObject& flyTowards(float boardZ, Vec3 boardVelocity) {
        rigObject->getComponent<BoxCollider>()->setEnabled(false);
        rigBody->useGravity = false;
        rigObject->transform().setPosition({0, 3, 0});
        GameObject& board = box("Board", {0.8f, 2.5f, boardZ}, {1.0f, 1.0f, 0.04f}, 5.0f);
        body(board).useGravity = false;
        steps(1);
        rigBody->setVelocity({0, 0, kSpeed});
        rigBody->setAngularVelocity(Vec3::zero());
        body(board).setVelocity(boardVelocity);
        return board;
    }
};

TEST_F(WheelAndBoardTest, CrossingABoardInOneStepKnocksItAheadOfTheWheel) {
    // The front hub (z 1.1 + 0.5 a step) goes from 5.6, short of the board's reach, to 6.1, past it.
    GameObject& board = flyTowards(6.05f, Vec3::zero());
    steps(12);
    const Vec3 knocked = body(board).velocity();
    EXPECT_GT(knocked.z, kSpeed) << "pushed out of the wheel's way";
    EXPECT_LT(std::abs(knocked.x), 0.1f * knocked.z);
    EXPECT_LT(rigBody->velocity().z, kSpeed) << "and the wheel felt it";
}

TEST_F(WheelAndBoardTest, ABoardWithinReachMovingAwayIsLeftAlone) {
    // Just ahead of the hub and faster than it: they part, so nothing pulls them together.
    GameObject& board = flyTowards(1.3f, {0, 0, kSpeed + 2.0f});
    steps(3);
    EXPECT_NEAR(body(board).velocity().z, kSpeed + 2.0f, 0.01f);
    EXPECT_NEAR(rigBody->velocity().z, kSpeed, 0.01f);
}

TEST(WheelFrictionCurveTest, RisesToTheExtremumFallsToTheAsymptoteAndStaysFlat) {
    WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    EXPECT_EQ(c.evaluate(0.0f), 0.0f);
    EXPECT_NEAR(c.evaluate(0.4f), 1.0f, 1e-6f);
    EXPECT_NEAR(c.evaluate(0.8f), 0.5f, 1e-6f);
    EXPECT_EQ(c.evaluate(3.0f), 0.5f);
    EXPECT_EQ(c.evaluate(-0.2f), c.evaluate(0.2f));
    float previous = 0.0f;
    for (float s = 0.02f; s <= 0.4f; s += 0.02f) {
        EXPECT_GT(c.evaluate(s), previous) << s;
        previous = c.evaluate(s);
    }
    for (float s = 0.42f; s <= 0.8f; s += 0.02f) {
        EXPECT_LT(c.evaluate(s), previous) << s;
        previous = c.evaluate(s);
    }
    // Smooth on both sides of the peak: no kink where the two pieces meet.
    float left = (c.evaluate(0.4f) - c.evaluate(0.399f)) / 0.001f;
    float right = (c.evaluate(0.401f) - c.evaluate(0.4f)) / 0.001f;
    EXPECT_NEAR(left, 0.0f, 0.01f);
    EXPECT_NEAR(right, 0.0f, 0.01f);
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

/// The motorbike's own numbers: a 1000 kg body on two 1000 kg wheels, a grip divisor that starts near
/// zero (stiffness 50), ten thousand newton-metres of drive and 8000 of brake.
TEST_F(PhysicsTest, ATwoWheelerOnTheBikesExtremeValuesStaysFiniteUprightAndStops) {
    GameObject& bike = box("Bike", {0, 1.0f, 0}, {0.3f, 0.4f, 1.6f}, 1000.0f);
    body(bike).centerOfMass = {0, -0.6f, 0};
    body(bike).freezeRotationZ = true;
    std::vector<WheelCollider*> pair;
    for (float z : {0.75f, -0.75f}) {
        GameObject& w = scene().createObject("Wheel", &bike.transform());
        w.transform().setLocalPosition({0, -0.3f, z});
        auto& c = w.addComponent<WheelCollider>();
        c.radius = 0.3f;
        c.mass = 1000.0f;
        c.suspensionDistance = 0.2f;
        c.suspensionSpring.damper = 4000.0f;
        pair.push_back(&c);
    }
    WheelCollider& rear = *pair[1];
    rear.forwardFriction.stiffness = rear.sidewaysFriction.stiffness = 50.0f;
    steps(50);
    rear.motorTorque = 10000.0f;
    steps(60);
    Vec3 forward = bike.transform().forward();
    EXPECT_GT(dot(body(bike).velocity(), forward), 10.0f);
    rear.motorTorque = 0.0f;
    for (WheelCollider* w : pair) w->brakeTorque = 8000.0f;
    for (int i = 0; i < 300; ++i) {
        steps(1);
        Vec3 p = bike.transform().position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "step " << i;
        ASSERT_GE(dot(body(bike).velocity(), forward), -0.05f) << "step " << i;
    }
    EXPECT_LT(length(body(bike).velocity()), 0.05f);
    float roll = deltaAngle(0.0f, bike.transform().eulerAngles().z);
    EXPECT_LT(std::abs(roll), 0.5f) << "the roll lock holds it up on two wheels";
    // Radius + the part of the travel the half load leaves + the wheels' mounting height below the body.
    float rest = 0.3f + (0.2f - 1000.0f * 9.81f / 2.0f / 35000.0f) + 0.3f;
    EXPECT_NEAR(bike.transform().position().y, rest, 0.01f) << "it stands on its springs";
}

}  // namespace
}  // namespace tw::test
