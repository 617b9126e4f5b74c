#pragma once
// A bike test scene in a real engine, with helpers that ride the bike
// through the same inputs a player uses.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string_view>

#include "bike/BikeControl.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "support/TestEngine.h"

namespace tw::test {

class BikeFixture : public ::testing::Test {
protected:
    void SetUp() override { load("TestBikeFlat"); }

    void load(std::string_view sceneName) {
        engine = makeEngine();
        ASSERT_TRUE(engine->scenes().loadNow(sceneName));
        GameObject* object = scene().find("Bike");
        ASSERT_NE(object, nullptr);
        bike = object->getComponent<BikeControl>();
        ASSERT_NE(bike, nullptr);
        ASSERT_EQ(bike->wheels.size(), 2u);
    }

    Scene& scene() const { return *engine->scene(); }
    Input& input() const { return engine->input(); }
    Rigidbody& body() const { return *bike->myRigidbody; }
    WheelCollider& front() const { return *bike->wheels[0].collider; }
    WheelCollider& rear() const { return *bike->wheels[1].collider; }
    long physicsSteps() const { return scene().system<PhysicsWorld>()->stepCount(); }

    void throttle(float v) { input().setAxis("Vertical", v); }
    void steering(float v) { input().setAxis("Horizontal", v); }
    void handBrake(bool held) { input().setButton("Jump", held); }
    void boostKey(bool held) { input().setKey("LeftShift", held); }
    /// Presses and releases a key over two frames.
    void press(std::string_view key) {
        input().setKey(key, true);
        frames(1);
        input().setKey(key, false);
        frames(1);
    }

    void frames(int n) { runFrames(*engine, n); }
    void seconds(float s) { runSeconds(*engine, s); }
    /// Runs frames until `done` holds; false when `timeout` seconds pass first.
    bool runUntil(const std::function<bool()>& done, float timeout) {
        for (int i = 0; i < static_cast<int>(timeout * 60.0f); ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    /// Runs exactly one more physics step (frames without a step are run too).
    void step() {
        long before = physicsSteps();
        while (physicsSteps() == before) frames(1);
    }
    float forwardVelocity() const { return dot(body().velocity(), bike->transform().forward()); }

    std::unique_ptr<Engine> engine;
    BikeControl* bike = nullptr;
};

}  // namespace tw::test
