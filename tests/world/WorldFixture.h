#pragma once
// A running "TestPhysics" scene (a ground slab at y = 0, a sun) on the game's
// real assets and types, for the set-piece components built in code.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "support/TestEngine.h"

namespace tw::test {

class WorldFixture : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine = makeEngine();

    void SetUp() override { ASSERT_TRUE(engine->scenes().loadNow("TestPhysics")); }

    Scene& scene() const { return *engine->scene(); }
    GameObject& object(const std::string& name, Vec3 position = {}, Transform* parent = nullptr) {
        GameObject& o = scene().createObject(name, parent);
        o.transform().setPosition(position);
        return o;
    }
    template <class C>
    C& add(GameObject& o) {
        return o.addComponent<C>();
    }
    /// A box collider of `size`, set before it joins the physics world.
    BoxCollider& box(GameObject& o, Vec3 size, bool trigger = false) {
        auto made = std::make_unique<BoxCollider>();
        made->size = size;
        made->isTrigger = trigger;
        return static_cast<BoxCollider&>(o.addComponent(std::move(made)));
    }
    void frames(int n, float seconds = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine->frame(seconds);
    }
    /// Log lines with exactly this text since the start.
    int logged(const std::string& text) const {
        int n = 0;
        for (const auto& line : engine->log().history()) n += line.text == text ? 1 : 0;
        return n;
    }
};

}  // namespace tw::test
