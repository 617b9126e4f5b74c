// The same scene with the same inputs replays bit for bit: two engines ride
// the "TestPhysicsRig" course side by side and must agree after every step.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "support/TestEngine.h"

namespace tw::test {
namespace {

class Ride {
public:
    Ride() {
        EXPECT_TRUE(engine->scenes().loadNow("TestPhysicsRig"));
        rig = engine->scene()->find("Rig");
        EXPECT_NE(rig, nullptr);
        wheels = rig->getComponentsInChildren<WheelCollider>();
        EXPECT_EQ(wheels.size(), 4u);
    }

    /// Scripted inputs for step `i`: throttle, a weave, the ramp, a hard stop.
    void step(int i) {
        float t = static_cast<float>(i) * 0.02f;
        for (size_t k = 0; k < wheels.size(); ++k) {
            WheelCollider& w = *wheels[k];
            // Relies on the order in which the constructor collected the wheels: the first two
            // steer.
            bool front = k < 2;
            w.motorTorque = i < 300 ? 120.0f : 0.0f;
            w.brakeTorque = i >= 300 ? 1500.0f : 0.0f;
            w.steerAngle = front ? 8.0f * std::sin(t * 1.7f) : 0.0f;
        }
        // A knock along world x at 2.4 s, given before the frame runs so that this step already
        // takes it in.
        if (i == 120) rig->getComponent<Rigidbody>()->addForce({3000, 0, 0}, ForceMode::Impulse);
        engine->frame(0.02f);
    }

    // Folds the raw bytes of the rig's state into one number, in a fixed order, with 64-bit
    // wraparound. Bytes are stricter than float comparison: even 0 and -0 differ. Mix in types
    // without padding, whose bytes could hold anything.
    std::uint64_t hash() const {
        std::uint64_t h = 1469598103934665603ull;
        auto mix = [&h](const auto& value) {
            unsigned char bytes[sizeof(value)];
            std::memcpy(bytes, &value, sizeof(value));
            for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
        };
        const Rigidbody& body = *rig->getComponent<Rigidbody>();
        mix(rig->transform().position());
        mix(rig->transform().rotation());
        mix(body.velocity());
        mix(body.angularVelocity());
        for (const WheelCollider* w : wheels) mix(w->rpm());
        return h;
    }

    // Created before the constructor body, which loads the scene into it. `rig` and `wheels` point
    // into that scene and own nothing.
    std::unique_ptr<Engine> engine = makeEngine();
    GameObject* rig = nullptr;
    std::vector<WheelCollider*> wheels;
};

TEST(DeterminismTest, TwoEnginesRidingTheSameCourseAgreeBitForBitAfterEveryStep) {
    Ride a, b;
    ASSERT_NE(a.rig, nullptr);
    ASSERT_NE(b.rig, nullptr);
    Vec3 start = a.rig->transform().position();
    // Nine seconds: six of driving, three of braking. ASSERT stops at the first mismatch, so the
    // message names the step where the two parted.
    for (int i = 0; i < 450; ++i) {
        a.step(i);
        b.step(i);
        ASSERT_EQ(a.hash(), b.hash()) << "diverged at step " << i;
    }
    // Two rigs that never moved would agree as well, so the match means little without this
    // distance.
    EXPECT_GT(distance(a.rig->transform().position(), start), 10.0f) << "the ride actually went somewhere";
}

}  // namespace
}  // namespace tw::test
