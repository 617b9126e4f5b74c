#pragma once
// A running "TestPhysics" scene (a 200 m ground slab at y = 0) and helpers
// that build bodies, zones and a four-wheeled rig in code. Every frame is
// one fixed step of 0.02 s, so step counts are exact.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "support/TestEngine.h"

namespace tw::test {

/// Records the physics events its object receives.
class EventLog : public Component {
public:
    struct Hit {
        std::string other;  // name of the other collider's object
        Collision collision;
    };
    std::vector<Hit> collisions;
    std::vector<std::string> triggers;

    void onCollisionEnter(const Collision& c) override { collisions.push_back({c.gameObject->name, c}); }
    void onTriggerEnter(Collider& other) override { triggers.push_back(other.gameObject().name); }
};

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        ASSERT_TRUE(engine->scenes().loadNow("TestPhysics"));
        world = scene().system<PhysicsWorld>();
        ASSERT_NE(world, nullptr);
        ground = scene().find("Ground");
        ASSERT_NE(ground, nullptr);
    }

    Scene& scene() const { return *engine->scene(); }
    /// Runs `n` frames of exactly one fixed step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine->frame(kStep);
    }

    /// A box of `size` at `position`; dynamic with `mass` > 0, static otherwise.
    GameObject& box(const std::string& name, Vec3 position, Vec3 size = Vec3::one(), float mass = 1.0f) {
        GameObject& o = scene().createObject(name);
        o.transform().setPosition(position);
        if (mass > 0.0f) o.addComponent<Rigidbody>().mass = mass;
        o.addComponent<BoxCollider>().size = size;
        return o;
    }
    /// A trigger zone box.
    GameObject& zone(const std::string& name, Vec3 position, Vec3 size) {
        GameObject& o = scene().createObject(name);
        o.transform().setPosition(position);
        auto& c = o.addComponent<BoxCollider>();
        c.isTrigger = true;
        c.size = size;
        return o;
    }
    static Rigidbody& body(GameObject& o) { return *o.getComponent<Rigidbody>(); }

    /// A 400 kg, 1.4 × 0.5 × 2.6 m body on four wheels with a 35 000 N/m spring, standing at the origin.
    GameObject& rig(Vec3 position = {0, 0.8f, 0}) {
        GameObject& root = box("Rig", position, {1.4f, 0.5f, 2.6f}, kRigMass);
        body(root).angularDrag = 0.5f;
        for (Vec3 at : {Vec3{-0.8f, -0.2f, 1.1f}, Vec3{0.8f, -0.2f, 1.1f}, Vec3{-0.8f, -0.2f, -1.1f},
                        Vec3{0.8f, -0.2f, -1.1f}}) {
            GameObject& w = scene().createObject("Wheel", &root.transform());
            w.transform().setLocalPosition(at);
            auto& wheel = w.addComponent<WheelCollider>();
            wheel.radius = kWheelRadius;
            wheel.suspensionDistance = 0.3f;
            wheels.push_back(&wheel);
        }
        return root;
    }

    static constexpr float kRigMass = 400.0f;
    static constexpr float kWheelRadius = 0.35f;

    std::unique_ptr<Engine> engine = makeEngine();
    PhysicsWorld* world = nullptr;
    GameObject* ground = nullptr;
    std::vector<WheelCollider*> wheels;
};

}  // namespace tw::test
