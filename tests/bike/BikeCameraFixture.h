#pragma once
// The flat test street with its real bike, plus a player camera carrying a
// BikeCamera and a small dashboard, built the way the gameplay scene wires
// them.

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestEngine.h"

namespace tw::test {

class BikeCameraFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine = makeEngine();
        engine->store().setInt("Vehicle", 1);
        ASSERT_TRUE(engine->scenes().loadNow("TestBikeFlat"));
        GameObject* object = scene().find("Bike");
        ASSERT_NE(object, nullptr);
        bike = object->getComponent<BikeControl>();
        ASSERT_NE(bike, nullptr);
        makeCamera();
    }

    /// Camera object with Camera and BikeCamera; its start runs with the next frame.
    void makeCamera() {
        GameObject& object = scene().createObject("PlayerCam");
        object.transform().setPosition({0, 3, -8});
        camera = &object.addComponent<Camera>();
        cam = &object.addComponent<BikeCamera>();
        cam->Bikes = {&bike->transform()};
        cam->BikeUI.speedText = &uiObject("Speed").addComponent<TextLabel>();
        cam->BikeUI.GearText = &uiObject("Gear").addComponent<TextLabel>();
        cam->BikeUI.tachometerNeedle = &uiObject("Needle").addComponent<Image>();
        cam->BikeUI.barShiftGUI = &uiObject("ShiftBar").addComponent<Image>();
    }
    GameObject& uiObject(std::string_view name) { return scene().createObject(std::string(name)); }

    Scene& scene() const { return *engine->scene(); }
    Input& input() const { return engine->input(); }
    Rigidbody& body() const { return *bike->myRigidbody; }
    Transform& camTransform() const { return cam->transform(); }
    long physicsSteps() const { return scene().system<PhysicsWorld>()->stepCount(); }

    void frames(int n) { runFrames(*engine, n); }
    void seconds(float s) { runSeconds(*engine, s); }
    /// Runs frames until one more physics step has run.
    void step() {
        long before = physicsSteps();
        while (physicsSteps() == before) frames(1);
    }
    /// Key down for one frame, then up for one.
    void tap(std::string_view key) {
        input().setKey(key, true);
        frames(1);
        input().setKey(key, false);
        frames(1);
    }
    /// Calls a BikeCamera operation the way an on-screen button binding does.
    void callOp(std::string_view op, std::string_view arg = {}) {
        const OpInfo* info = engine->types().of<BikeCamera>()->findOp(op);
        ASSERT_NE(info, nullptr) << op;
        info->invoke(*cam, arg);
    }
    Vec3 pivot() const { return bike->transform().position() + Vec3{0, cam->height, 0}; }

    std::unique_ptr<Engine> engine;
    BikeControl* bike = nullptr;
    Camera* camera = nullptr;
    BikeCamera* cam = nullptr;
};

}  // namespace tw::test
