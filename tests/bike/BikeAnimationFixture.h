#pragma once
// A bike with its rider in the flat test scene. The bike's controller can be
// switched off so a test writes the fields the rider animation reads
// (`speed`, `grounded`, `steer`, ...) itself; the physics world still answers
// the obstacle probe and moves the ragdoll.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bike/BikeAnimation.h"
#include "bike/BikeControl.h"
#include "platform/rig/HumanoidRig.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestEngine.h"

namespace tw::test {

class BikeAnimationFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine = makeEngine();
        ASSERT_TRUE(engine->scenes().loadNow("TestBikeFlat"));
        GameObject* object = scene().find("Bike");
        ASSERT_NE(object, nullptr);
        bike = object->getComponent<BikeControl>();
        ASSERT_NE(bike, nullptr);
        // The bike template carries the rider animation and seats the rider template on its body.
        anim = object->getComponent<BikeAnimation>();
        ASSERT_NE(anim, nullptr);
        ASSERT_NE(anim->animator, nullptr);
        rider = &anim->player->gameObject();
        frames(2);
    }

    Scene& scene() const { return *engine->scene(); }
    void frames(int n) { runFrames(*engine, n); }
    void seconds(float s) { runSeconds(*engine, s); }
    Rigidbody& bikeBody() const { return *bike->myRigidbody; }

    /// Stops the controller so the fields it writes are the test's.
    void holdController() {
        bike->setEnabled(false);
        bike->grounded = true;
        bike->speed = 0.0f;
    }
    /// A static wall across the road, `ahead` metres in front of the probe's origin.
    GameObject& wallAhead(float ahead, Vec3 size = {6, 3, 0.4f}, Vec3 offset = {}) {
        GameObject& w = scene().createObject("Wall");
        Vec3 at = anim->eventPoint->position() + anim->eventPoint->forward() * (ahead + size.z / 2) + offset;
        w.transform().setPosition(at);
        w.transform().setRotation(anim->eventPoint->rotation());
        w.addComponent<BoxCollider>().size = size;
        return w;
    }
    std::vector<Rigidbody*> riderBodies() const { return rider->getComponentsInChildren<Rigidbody>(); }
    std::vector<Collider*> riderColliders() const { return rider->getComponentsInChildren<Collider>(); }
    bool riding() const {
        for (Rigidbody* b : riderBodies())
            if (!b->isKinematic) return false;
        for (Collider* c : riderColliders())
            if (c->enabled()) return false;
        return anim->animator->enabled() && rider->transform().parent() == bike->bikeSetting.MainBody;
    }
    bool ragdollLive() const {
        for (Rigidbody* b : riderBodies())
            if (b->isKinematic) return false;
        for (Collider* c : riderColliders())
            if (!c->enabled()) return false;
        return !anim->animator->enabled() && !rider->transform().parent();
    }

    std::unique_ptr<Engine> engine;
    BikeControl* bike = nullptr;
    BikeAnimation* anim = nullptr;
    GameObject* rider = nullptr;
};

}  // namespace tw::test
