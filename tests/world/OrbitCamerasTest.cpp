// The presentation cameras: drag-to-orbit (MouseOrbitScript and its twin
// Meteor) wired to the scene's drag receiver, and the glide camera that
// follows the time since the application started.

#include <cmath>

#include "WorldFixture.h"
#include "platform/Camera.h"
#include "platform/DragReceiver.h"
#include "platform/UIRect.h"
#include "platform/physics/Rigidbody.h"
#include "world/Meteor.h"
#include "world/MouseOrbitScript.h"
#include "world/lerpcamera.h"

namespace tw::test {
namespace {

// Steps a test engine frame by frame and checks the angles, goal and pose that the drag-orbit
// cameras and the glide camera arrive at. The orbit fixture builds a target and a drag receiver
// first. Each test then adds cameras and runs at least one frame, in which they hook onto the
// receiver and read their starting pose, before it sends any drag. The glide tests send no input:
// they move the engine clock and compare the camera's rotation with the two end poses.
struct ClampCase {
    float angle, min, max, expected;
};

// The rows with limits of -400 and 400 leave room for the turn to show: -370 gains 360 and gives
// -10, 370 loses 360 and gives 10. With -20 to 80, -730 becomes -370 first and the lower limit
// then lifts it to -20.
TEST(ClampAngle, BringsTheAngleOnceTowardAFullTurnThenHoldsItWithinTheLimits) {
    const ClampCase cases[] = {
        {100, -20, 80, 80}, {-30, -20, 80, -20}, {45, -20, 80, 45},
        {-370, -400, 400, -10}, {370, -400, 400, 10},
        // Only one turn is taken off: -730 becomes -370, below these limits.
        {-730, -400, 400, -370}, {-730, -20, 80, -20},
    };
    for (const ClampCase& c : cases)
        EXPECT_FLOAT_EQ(MouseOrbitScript::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle << " in " << c.min << ".." << c.max;
}

class OrbitTest : public WorldFixture {
protected:
    GameObject* target = nullptr;
    DragReceiver* receiver = nullptr;

    void SetUp() override {
        WorldFixture::SetUp();
        target = &object("Turntable", {3, 1, 4});
        GameObject& canvas = object("Canvas");
        add<UIRect>(canvas).stretch = true;
        receiver = &add<DragReceiver>(canvas);
    }

    /// A camera `distance` behind the target looking at it, pitched down `pitch` degrees.
    template <class Orbit>
    Orbit& orbitCamera(const std::string& name, float pitch = 20.0f) {
        GameObject& o = object(name);
        // The yaw of 30 and the given pitch are what the start tests read back as x and y.
        // Stepping 10 units back along the camera's own forward axis puts the target straight
        // ahead, and 10 is the distance the settling test expects to find again.
        Quat look = fromEuler(pitch, 30, 0);
        o.transform().setRotation(look);
        o.transform().setPosition(target->transform().position() + look * Vec3{0, 0, -10});
        add<Camera>(o);
        Orbit& orbit = add<Orbit>(o);
        // Set after the component is added, so no frame may run between the two lines; the tests
        // step the engine only once this helper has returned.
        orbit.target = &target->transform();
        return orbit;
    }
    // The axes keep their values after the call, so one drag goes on turning the cameras in each
    // later frame until the axes change or endDrag runs. The receiver's handlers run inside the
    // call, which is why isDrag can be checked without stepping a frame.
    void drag(float h, float v) {
        engine->input().setAxis("Mouse X", h);
        engine->input().setAxis("Mouse Y", v);
        receiver->drag({{640, 360, 0}, {h * 10, v * 10, 0}});
    }
    void endDrag() {
        engine->input().setAxis("Mouse X", 0);
        engine->input().setAxis("Mouse Y", 0);
        receiver->endDrag({});
    }
};

TEST_F(OrbitTest, EveryOrbitCameraHooksIntoTheFirstReceiverSoOneDragTurnsThemAll) {
    GameObject& second = object("SecondReceiver");
    auto& other = add<DragReceiver>(second);
    auto& orbit = orbitCamera<MouseOrbitScript>("ShowroomCamera");
    auto& meteor = orbitCamera<Meteor>("StageCamera");
    frames(1);
    // Each camera adds one handler per list, in the order the cameras were made, so index 0
    // belongs to the showroom camera and index 1 to the Meteor.
    ASSERT_EQ(receiver->onDrag.size(), 2u);
    ASSERT_EQ(receiver->onEndDrag.size(), 2u);
    EXPECT_EQ(receiver->onDrag[1].type, "Meteor");
    EXPECT_EQ(receiver->onDrag[1].op, "OnPointerDrag");
    EXPECT_EQ(receiver->onEndDrag[0].op, "OnEndDrag");
    EXPECT_TRUE(other.onDrag.empty());

    drag(1, 0);
    EXPECT_TRUE(orbit.isDrag);
    EXPECT_TRUE(meteor.isDrag);
    EXPECT_EQ(logged("Drag"), 2);  // one line per handler per event
    drag(1, 0);
    EXPECT_EQ(logged("Drag"), 4);
    endDrag();
    EXPECT_FALSE(orbit.isDrag);
    EXPECT_FALSE(meteor.isDrag);
}

TEST_F(OrbitTest, WithoutAReceiverNothingIsWiredAndNothingFails) {
    scene().destroy(receiver->gameObject());
    // Lets the destroyed receiver leave the scene before the camera starts and searches for one.
    frames(1);
    auto& orbit = orbitCamera<MouseOrbitScript>("Camera");
    frames(2);
    EXPECT_FALSE(orbit.isDrag);
    EXPECT_TRUE(errors(*engine).empty());
}

TEST_F(OrbitTest, StartReadsTheCameraPoseFreezesItsBodyAndLetsTimeRun) {
    engine->time().timeScale = 0.0f;
    auto& orbit = orbitCamera<MouseOrbitScript>("Camera", 20.0f);
    // Added after the orbit component but before the first frame, so the body is already there
    // when the camera starts and looks for it.
    auto& body = add<Rigidbody>(orbit.gameObject());
    body.useGravity = false;
    frames(1);
    EXPECT_EQ(engine->time().timeScale, 1.0f);
    EXPECT_NEAR(orbit.x, 30.0f, 1e-3f);
    EXPECT_NEAR(orbit.y, 20.0f, 1e-3f);
    EXPECT_EQ(orbit.cam, orbit.gameObject().getComponent<Camera>());
    EXPECT_TRUE(body.freezeRotationX && body.freezeRotationY && body.freezeRotationZ);
}

TEST_F(OrbitTest, ACameraTiltedUpStartsAtItsOwnPitchNotAtTheUpperLimit) {
    // Read back as 350 degrees; taken as it is, the limit would swing the camera to look down at 80.
    auto& orbit = orbitCamera<MouseOrbitScript>("Camera", -10.0f);
    frames(1);
    EXPECT_NEAR(orbit.y, -10.0f, 1e-3f);
}

// Runs one set of drag tests on both classes, so a change to one twin that is not made in the
// other fails here. The base fixture depends on the type parameter, hence the this-> and template
// prefixes in the bodies.
template <class Orbit>
class OrbitDragTest : public OrbitTest {};
using OrbitTypes = ::testing::Types<MouseOrbitScript, Meteor>;
TYPED_TEST_SUITE(OrbitDragTest, OrbitTypes);

TYPED_TEST(OrbitDragTest, DragsTurnTheGoalAndThePitchStaysWithinItsLimits) {
    auto& orbit = this->template orbitCamera<TypeParam>("Camera", 20.0f);
    this->frames(1);
    const float startYaw = orbit.x;

    // Right by one unit a frame: 250 x 0.02 = 5 degrees of yaw a frame.
    this->drag(1, 0);
    this->frames(10);
    EXPECT_NEAR(orbit.x, startYaw + 50.0f, 1e-3f);
    EXPECT_NEAR(orbit.y, 20.0f, 1e-3f);

    // Up tilts the camera down... until the lower limit holds it.
    this->drag(0, 1);
    this->frames(3);
    // Vertical movement turns 120 x 0.02 = 2.4 degrees a frame, so three frames take the pitch
    // from 20 to 12.8.
    EXPECT_NEAR(orbit.y, 20.0f - 3 * 2.4f, 1e-3f);
    // Sixty frames would take off another 144 degrees, far past the limit, so the pitch must stop
    // at exactly -20. The 120 frames below likewise have far more than the 100 degrees between the
    // two limits to spend.
    this->frames(60);
    EXPECT_FLOAT_EQ(orbit.y, -20.0f);
    this->drag(0, -1);
    this->frames(120);
    EXPECT_FLOAT_EQ(orbit.y, 80.0f);

    // Pointer movement without a drag turns nothing.
    this->endDrag();
    // The axis moves again while isDrag is false, which shows that the flag, and not just a zero
    // axis, stops the turning.
    this->engine->input().setAxis("Mouse X", 1);
    this->frames(5);
    EXPECT_NEAR(orbit.x, startYaw + 50.0f, 1e-3f);
}

TYPED_TEST(OrbitDragTest, TheCameraEasesAQuarterOfTheWayAFrameAndSettlesAtItsDistance) {
    auto& orbit = this->template orbitCamera<TypeParam>("Camera", 20.0f);
    Transform& camera = orbit.transform();
    this->frames(1);
    // One frame at 6 units swings the goal by 30 degrees and leaves the camera well behind it.
    // Releasing straight after keeps the goal still, so the next frame's step can be measured
    // against a fixed point.
    this->drag(6, 0);
    this->frames(1);
    this->endDrag();
    const Vec3 before = camera.position();
    const Vec3 goal = orbit.position;
    this->frames(1);
    // 15 per second at 60 frames a second: a quarter of the remaining way.
    EXPECT_NEAR(distance(camera.position(), before), 0.25f * distance(goal, before), 1e-3f);
    EXPECT_EQ(orbit.position, goal);  // released: the goal stays where the drag left it

    // With a quarter of the gap closed each frame, 0.75 to the power of 120 is practically
    // nothing, so what remains is only rounding.
    this->frames(120);
    const Vec3 centre = this->target->transform().position();
    EXPECT_NEAR(distance(camera.position(), goal), 0.0f, 1e-3f);
    EXPECT_NEAR(distance(camera.position(), centre), 10.0f, 1e-3f);
    EXPECT_LT(angleBetween(camera.rotation(), orbit.rotation), 0.05f);
    EXPECT_NEAR(angleBetween(camera.forward(), centre - camera.position()), 0.0f, 0.05f);
}

class GlideTest : public WorldFixture {
protected:
    GameObject* wide = nullptr;
    GameObject* close = nullptr;
    lerpcamera* glide = nullptr;

    void SetUp() override {
        WorldFixture::SetUp();
        wide = &object("Wide");
        wide->transform().setEulerAngles({-15, -40, 0});
        close = &object("Close");
        close->transform().setEulerAngles({25, 20, 0});
        GameObject& camera = object("MenuCamera");
        add<Camera>(camera);
        glide = &add<lerpcamera>(camera);
        // Both ends are assigned before the first frame runs, since the glide needs them from then
        // on.
        glide->from = &wide->transform();
        glide->to = &close->transform();
    }
    float fromWide() const { return angleBetween(glide->transform().rotation(), wide->transform().rotation()); }
    float toClose() const { return angleBetween(glide->transform().rotation(), close->transform().rotation()); }
};

TEST_F(GlideTest, IsHalfwayFiveSecondsAfterTheApplicationStartedAndDoneAtTen) {
    frames(300);
    ASSERT_NEAR(engine->time().time, 5.0f, 1e-3f);
    EXPECT_NEAR(fromWide(), toClose(), 0.05f);
    // Equal angles alone would also hold if both were zero; this proves that the camera is truly
    // between two different poses.
    EXPECT_GT(fromWide(), 10.0f);
    frames(300);
    EXPECT_LT(toClose(), 0.05f);
    frames(60);
    EXPECT_LT(toClose(), 0.05f);
    // Done, it lets go: a menu that borrows the camera afterwards turns it freely.
    glide->transform().setEulerAngles({0, 90, 0});
    frames(5);
    EXPECT_LT(angleBetween(glide->transform().rotation(), fromEuler(0, 90, 0)), 0.01f);
}

TEST_F(GlideTest, ASceneEnteredLateStartsAtTheEndWhateverItsOwnClockSays) {
    // Moves the application clock far beyond the ten seconds of the glide before the new scene
    // loads. The test then builds its own objects in that scene and leaves those from the set-up
    // alone.
    engine->time().time = 40.0f;
    ASSERT_TRUE(engine->scenes().loadNow("TestPhysics"));
    GameObject& from = scene().createObject("Wide");
    from.transform().setEulerAngles({-15, -40, 0});
    GameObject& to = scene().createObject("Close");
    to.transform().setEulerAngles({25, 20, 0});
    GameObject& camera = scene().createObject("MenuCamera");
    auto& late = camera.addComponent<lerpcamera>();
    late.from = &from.transform();
    late.to = &to.transform();
    frames(1);
    // The scene's own clock has barely begun, so a glide timed by it would still be near the first
    // pose.
    EXPECT_LT(engine->time().timeSinceLevelLoad, 0.1f);
    EXPECT_LT(angleBetween(camera.transform().rotation(), to.transform().rotation()), 0.05f);
}

}  // namespace
}  // namespace tw::test
