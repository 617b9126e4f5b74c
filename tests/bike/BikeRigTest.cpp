// The creation step: the wheel rig the bike builds for itself, and its tuning
// reachable through the field registry.

#include "BikeFixture.h"

#include "platform/Reflect.h"
#include "platform/TemplateLibrary.h"
#include "platform/physics/SphereCollider.h"

namespace tw::test {
namespace {

// Checks what the bike has built by the time it is active, before the tests run any frames of
// their own. The fixture loads the flat scene and finds the bike, and the tests then read its
// wheel list, colliders and tuning directly. One test builds a second bike from the template to
// move a wheel before the rig is made. The last reads fields by text path through the type
// registry instead of by member access.
class BikeRig : public BikeFixture {};

TEST_F(BikeRig, BuildsFrontSteeringAndRearDrivenWheels) {
    // Order matters: index 0 is the front wheel and 1 the rear, which the fixture's front() and
    // rear() also rely on.
    const WheelComponent& f = bike->wheels[0];
    const WheelComponent& r = bike->wheels[1];
    EXPECT_EQ(f.wheel, bike->bikeWheels.wheels.wheelFront);
    EXPECT_EQ(f.axle, bike->bikeWheels.wheels.AxleFront);
    EXPECT_FALSE(f.drive);
    EXPECT_FLOAT_EQ(f.maxSteer, bike->bikeSetting.maxSteerAngle);
    EXPECT_EQ(r.wheel, bike->bikeWheels.wheels.wheelBack);
    EXPECT_TRUE(r.drive);
    EXPECT_FLOAT_EQ(r.maxSteer, 0.0f);
    EXPECT_EQ(f.startPos, f.axle->localPosition());

    EXPECT_EQ(f.collider->gameObject().name, "WheelFrontWheelCollider");
    EXPECT_EQ(r.collider->gameObject().name, "WheelBackWheelCollider");
    for (const WheelComponent& w : bike->wheels) {
        // With the bike as direct parent, the local x below is measured from the bike's own centre
        // plane.
        EXPECT_EQ(w.collider->transform().parent(), &bike->transform());
        EXPECT_FLOAT_EQ(w.collider->transform().localPosition().x, 0.0f);
    }
    // An automatic bike starts in gear 0 (reverse), not in neutral.
    EXPECT_EQ(bike->currentGear, 0);
    EXPECT_FALSE(bike->NeutralGear);
}

TEST_F(BikeRig, TunesBothWheelCollidersKeepingUnsetCurveValues) {
    for (const WheelComponent& w : bike->wheels) {
        const WheelCollider& c = *w.collider;
        EXPECT_FLOAT_EQ(c.suspensionDistance, bike->bikeWheels.setting.Distance);
        EXPECT_FLOAT_EQ(c.suspensionSpring.spring, bike->bikeSetting.springs);
        EXPECT_FLOAT_EQ(c.suspensionSpring.damper, bike->bikeSetting.dampers);
        // Compared with a default-built spring, so tuning that replaced the whole struct and
        // zeroed this field would fail unless the default were zero too.
        EXPECT_FLOAT_EQ(c.suspensionSpring.targetPosition, JointSpring{}.targetPosition);
        EXPECT_FLOAT_EQ(c.radius, bike->bikeWheels.setting.Radius);
        EXPECT_FLOAT_EQ(c.mass, bike->bikeWheels.setting.Weight);
        EXPECT_FLOAT_EQ(c.forwardFriction.extremumSlip, 0.4f);
        EXPECT_FLOAT_EQ(c.forwardFriction.asymptoteSlip, 0.8f);
        EXPECT_FLOAT_EQ(c.forwardFriction.asymptoteValue, 0.5f);
        EXPECT_FLOAT_EQ(c.forwardFriction.extremumValue, WheelFrictionCurve{}.extremumValue);
        EXPECT_FLOAT_EQ(c.sidewaysFriction.extremumSlip, 0.2f);
        EXPECT_FLOAT_EQ(c.sidewaysFriction.asymptoteSlip, 0.5f);
        EXPECT_FLOAT_EQ(c.sidewaysFriction.asymptoteValue, 0.75f);
        EXPECT_FLOAT_EQ(c.sidewaysFriction.extremumValue, WheelCollider{}.sidewaysFriction.extremumValue);
    }
}

TEST_F(BikeRig, WheelModelOffsetSidewaysStillGetsItsColliderOnTheCentrePlane) {
    GameObject* original = engine->templates().get("Bike");
    ASSERT_NE(original, nullptr);
    // Copying an inactive template gives an inactive copy, so its rig is not built until the wheel
    // has been moved. The template is switched back on straight after the copy.
    original->setActive(false);
    GameObject& copy = scene().instantiate(*original);
    original->setActive(true);
    copy.transform().setPosition({10, 0.85f, 0});
    auto* other = copy.getComponent<BikeControl>();
    Transform* wheel = other->bikeWheels.wheels.wheelFront;
    wheel->setLocalPosition(wheel->localPosition() + Vec3{0.1f, 0, 0});
    copy.setActive(true);

    ASSERT_EQ(other->wheels.size(), 2u);
    Transform& holder = other->wheels[0].collider->transform();
    // Converts the wheel's world position into the bike's space, the same space as the holder's
    // local position, whatever the wheel hangs under.
    Vec3 modelLocal = copy.transform().inverseTransformPoint(wheel->position());
    EXPECT_FLOAT_EQ(holder.localPosition().x, 0.0f);
    EXPECT_NEAR(holder.localPosition().y, modelLocal.y, 1e-5f);
    EXPECT_NEAR(holder.localPosition().z, modelLocal.z, 1e-5f);
    EXPECT_NEAR(other->wheels[0].pos_y, modelLocal.y, 1e-5f);
}

TEST_F(BikeRig, NestedTuningIsReachableByFieldPath) {
    const TypeInfo& type = bike->type();
    struct Case {
        const char* path;
        std::string shown;
    };
    const Case cases[] = {
        {"bikeSetting.maxWheelie", "40"},
        {"bikeSetting.gears[0]", "-10"},
        {"bikeWheels.setting.Radius", "0.3"},
        {"wheels[1].drive", "true"},
        {"efficiencyTable[7]", "1"},
        {"controlMode", "1"},
    };
    for (const Case& c : cases) {
        // findFieldPath fills this in to match the field it finds; the untyped slot can only be
        // read through it.
        const ValueCodec* codec = nullptr;
        void* slot = findFieldPath(type, bike, c.path, codec);
        ASSERT_NE(slot, nullptr) << c.path;
        EXPECT_EQ(codec->show(slot), c.shown) << c.path;
    }
}

}  // namespace
}  // namespace tw::test
