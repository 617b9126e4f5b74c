// The real bike of the gameplay scene riding level 1's first straight into
// every kind of thing the track puts in its way, with nothing but the
// throttle: each trigger and prop must notice it as the rules say. Then the
// ride's physical faults: the crash view, the thrown-off rider at a shipped
// crash wall, and a straight line held with no steering.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "bike/BikeAnimation.h"
#include "bike/BikeControl.h"
#include "level/Chkpoint.h"
#include "level/GameOver.h"
#include "level/HudCameraScript.h"
#include "level/ObjFail.h"
#include "level/PlayerTriger.h"
#include "platform/Assets.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "progress/Progress.h"
#include "support/TestEngine.h"
#include "world/GetPoints.h"

namespace tw::test {
namespace {

/// Level 1 on bike 1, riding: the bike stands at the start of a 160 m straight of flat road.
class ShippedBikeRide : public ::testing::Test {
public:
    // Hands the controls over and runs one frame before looking up the bike. The start is read
    // last, so ahead() measures from where the bike stands after that frame.
    void SetUp() override {
        hud = startGameplay(*engine, 1, 1);
        ASSERT_NE(hud, nullptr);
        hud->ActiveCam();
        runFrames(*engine, 1);
        GameObject* object = scene().find("Bikes/Bike1");
        ASSERT_NE(object, nullptr);
        bike = object->getComponent<BikeControl>();
        ASSERT_NE(bike, nullptr);
        start = bike->transform().position();
    }
    Scene& scene() const { return *engine->scene(); }
    GameObject& bikeObject() const { return bike->gameObject(); }
    /// A point on the road `metres` ahead of the start, `up` above the road's surface.
    Vec3 ahead(float metres, float up = 0.0f) const {
        const float road = 0.0f;  // level 1 lies at height 0
        // The road runs along +z. The height counts from the road and not from the bike's own
        // position, so start.y is left out.
        return {start.x, road + up, start.z + metres};
    }
    /// A zone across the whole road, 3 m high and 0.5 m deep.
    GameObject& zoneAcross(const std::string& tag, float metres) {
        // The box is centred 1.5 m up, so its 3 m reach from the road's surface upwards. It is a
        // trigger, so the bike passes through instead of hitting it, and the tag alone says what
        // kind of zone it is.
        GameObject& zone = scene().createObject("Zone");
        zone.setTag(tag);
        zone.transform().setPosition(ahead(metres, 1.5f));
        auto& box = zone.addComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = {11, 3, 0.5f};
        return zone;
    }
    // Set once per test and left standing, so the bike keeps accelerating without further input.
    void throttle() { bike->accelFwd = 1.0f; }
    // Read from the store and not from the scene, so it still works after the ride has given way
    // to another scene.
    std::string outcome() const { return engine->store().getString(keys::GameOver); }
    // Gives -1 when there is no points counter, so a check for 0 also proves that the counter
    // exists.
    int score() const { return GetPoints::instance ? GetPoints::instance->score : -1; }
    AudioSource& crashSound() const { return *bikeObject().getComponent<BikeAnimation>()->crashSound; }
    // The rider's transform hangs under a parent while riding; a null parent is how the tests tell
    // that the rider was thrown off.
    Transform& rider() const { return *bikeObject().getComponent<BikeAnimation>()->player; }

    std::unique_ptr<Engine> engine = makeEngine();
    // Plain pointers into the loaded scene. A test that loads another level has to fetch both
    // again.
    HudCameraScript* hud = nullptr;
    BikeControl* bike = nullptr;
    Vec3 start;
    // Only the addresses matter: ring() hands them to the ring's component, and the checks compare
    // the renderer's material pointer with them.
    Material green, red;
};

// [SECTION] Every trigger kind, met by the real bike

struct TriggerCase {
    // Also becomes part of the gtest name, so it must be unique in the suite and hold only
    // letters, digits and underscores.
    const char* name;
    /// Puts the thing on the road, 25 m ahead.
    std::function<GameObject&(ShippedBikeRide&)> place;
    /// Seconds of riding from a standstill.
    float seconds;
    /// Whether the rule noticed the bike, checked after the ride (the thing only while its scene lasts).
    std::function<void(ShippedBikeRide&, GameObject&)> check;
};

// gtest finds this by its name and prints the case's name in messages, where it would otherwise
// dump the raw bytes of the struct.
void PrintTo(const TriggerCase& c, std::ostream* out) { *out << c.name; }

// Adds WithParamInterface and not TestWithParam, because the fixture is already a Test and a
// second Test base would clash.
class TriggerKinds : public ShippedBikeRide, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerKinds, TheRealBikeRidingThroughIsNoticed) {
    const TriggerCase& c = GetParam();
    GameObject& thing = c.place(*this);
    // Starting from zero makes the 10 or 20 points checked later the work of the placed thing
    // alone.
    ASSERT_EQ(score(), 0);
    throttle();
    // May be zero seconds: the fail ring's check does its own riding, frame by frame.
    runSeconds(*engine, c.seconds);
    c.check(*this, thing);
}

// Untagged, so what sets a ring apart is its component and not a tag. The renderer is there to
// carry the material the checks look at.
GameObject& ring(ShippedBikeRide& t, bool fail) {
    GameObject& zone = t.zoneAcross("Untagged", 25);
    zone.addComponent<MeshRenderer>();
    if (fail) zone.addComponent<ObjFail>().Red = &t.red;
    else zone.addComponent<Chkpoint>().Green = &t.green;
    return zone;
}

// Throws when the prop cannot be made, since a function returning a reference has nothing to give
// back; gtest reports the exception as a failure of that test.
GameObject& prop(ShippedBikeRide& t, const char* name, float lift) {
    GameObject* o = t.engine->scene()->instantiate(name, t.ahead(25, lift), Quat::identity());
    if (!o) throw std::runtime_error(name);
    return *o;
}

INSTANTIATE_TEST_SUITE_P(
    Track, TriggerKinds,
    ::testing::Values(
        TriggerCase{"CheckpointRingTurnsGreen", [](ShippedBikeRide& ride) -> GameObject& { return ring(ride, false); }, 3.0f,
                    [](ShippedBikeRide& ride, GameObject& o) {
                        EXPECT_EQ(o.getComponent<MeshRenderer>()->material, &ride.green);
                    }},
        TriggerCase{"FailRingTurnsRedAndFails", [](ShippedBikeRide& ride) -> GameObject& { return ring(ride, true); }, 0.0f,
                    [](ShippedBikeRide& ride, GameObject& o) {
                        // The fail sequence leaves the scene half a second after the ring: look at it before.
                        auto* look = o.getComponent<MeshRenderer>();
                        // Up to 240 frames, 4 s at 60 frames a second, stopping at the first frame
                        // that shows red.
                        for (int i = 0; i < 4 * 60 && look->material != &ride.red; ++i) runFrames(*ride.engine, 1);
                        EXPECT_EQ(look->material, &ride.red);
                        // By the end of this second the scene may be gone, so from here on only
                        // the stored outcome is read and the ring is not touched.
                        runSeconds(*ride.engine, 1.0f);
                        EXPECT_EQ(ride.outcome(), "Crash");
                    }},
        TriggerCase{"CheckPointZoneAddsTimeAndChimes",
                    [](ShippedBikeRide& ride) -> GameObject& {
                        GameObject& zone = ride.zoneAcross("CheckPoint", 25);
                        // Goes in at the front of level 1's list, ahead of the level's own
                        // checkpoints, because it is the first one the bike meets.
                        ride.hud->levels[0].checkPoints.insert(ride.hud->levels[0].checkPoints.begin(), &zone.transform());
                        return zone;
                    },
                    3.0f,
                    [](ShippedBikeRide& ride, GameObject& o) {
                        EXPECT_FALSE(o.activeSelf());
                        EXPECT_EQ(ride.bikeObject().getComponent<PlayerTriger>()->count, 1);
                        EXPECT_GT(ride.bike->CheckAudio->playCount, 0);
                    }},
        TriggerCase{"CrashZoneShowsTheCrashThenThePanel",
                    [](ShippedBikeRide& ride) -> GameObject& { return ride.zoneAcross("GameOver", 25); }, 4.5f,
                    [](ShippedBikeRide& ride, GameObject&) {
                        EXPECT_EQ(ride.outcome(), "Crash");
                        // Time stands still behind the panel, but the gameplay scene is still
                        // loaded, which the look at the rider below depends on.
                        EXPECT_EQ(ride.engine->time().timeScale, 0.0f);
                        EXPECT_EQ(ride.rider().parent(), nullptr) << "the rider was thrown off";
                    }},
        TriggerCase{"FailZoneFails", [](ShippedBikeRide& ride) -> GameObject& { return ride.zoneAcross("LevelFail", 25); },
                    4.0f, [](ShippedBikeRide& ride, GameObject&) { EXPECT_EQ(ride.outcome(), "Crash"); }},
        TriggerCase{"FinishLineCompletes",
                    [](ShippedBikeRide& ride) -> GameObject& { return ride.zoneAcross("FinishLine", 25); }, 5.5f,
                    [](ShippedBikeRide& ride, GameObject&) { EXPECT_EQ(ride.outcome(), "LevelComplete"); }},
        TriggerCase{"EndZoneCompletes", [](ShippedBikeRide& ride) -> GameObject& { return ride.zoneAcross("EndPoint", 25); },
                    5.5f, [](ShippedBikeRide& ride, GameObject&) { EXPECT_EQ(ride.outcome(), "LevelComplete"); }},
        TriggerCase{"PropFootballScores", [](ShippedBikeRide& ride) -> GameObject& { return prop(ride, "Prop_football", 0.11f); },
                    3.0f,
                    [](ShippedBikeRide& ride, GameObject& o) {
                        // Exactly 10: the ball scores once, loses its tag and is no longer
                        // kinematic, so physics now moves it.
                        EXPECT_EQ(ride.score(), 10);
                        EXPECT_EQ(o.tag(), "Untagged");
                        EXPECT_FALSE(o.getComponent<Rigidbody>()->isKinematic);
                    }},
        TriggerCase{"PropBottleScores", [](ShippedBikeRide& ride) -> GameObject& { return prop(ride, "Prop_bottle", 0.0f); },
                    3.0f,
                    [](ShippedBikeRide& ride, GameObject& o) {
                        EXPECT_EQ(ride.score(), 20);
                        EXPECT_EQ(o.tag(), "Untagged");
                    }},
        TriggerCase{"Pickup", [](ShippedBikeRide& ride) -> GameObject& { return prop(ride, "Prop_point", 0.0f); }, 3.0f,
                    [](ShippedBikeRide& ride, GameObject& o) {
                        EXPECT_EQ(ride.score(), 20);
                        // A pickup is switched off, not destroyed, unlike the smashed sign.
                        EXPECT_FALSE(o.activeSelf());
                    }},
        TriggerCase{"PropSignIsSmashed", [](ShippedBikeRide& ride) -> GameObject& { return prop(ride, "Prop_speed10", 0.0f); },
                    3.0f, [](ShippedBikeRide&, GameObject& o) { EXPECT_TRUE(o.isDestroyed()); }},
        TriggerCase{"CrashWallThrowsTheRiderThenRestarts",
                    [](ShippedBikeRide& ride) -> GameObject& {
                        // A solid box, not a trigger: 1.2 m high and centred at 0.6 m, so it
                        // stands on the road. The GameOver component, not a tag, makes it a crash
                        // wall.
                        GameObject& wall = ride.engine->scene()->createObject("Wall");
                        wall.transform().setPosition(ride.ahead(25, 0.6f));
                        wall.addComponent<BoxCollider>().size = {11, 1.2f, 1};
                        wall.addComponent<GameOver>();
                        return wall;
                    },
                    4.5f,
                    [](ShippedBikeRide& ride, GameObject&) {
                        // The ride began in "Gameplay", and the restart loads the level under this
                        // other name, so the name alone proves that it started again.
                        EXPECT_EQ(ride.engine->scene()->name(), "Game_Play");
                    }}),
    [](const auto& test) { return std::string(test.param.name); });

// [SECTION] The crash, seen

TEST_F(ShippedBikeRide, TheCrashViewStaysWhereItWasAndTurnsToTheRider) {
    // Two seconds of throttle give the bike the speed to leave the camera behind after the crash.
    throttle();
    runSeconds(*engine, 2.0f);
    Transform& camera = scene().find("HudCamera/PlayerCam")->transform();
    bikeObject().sendMessage("throwOff");
    ASSERT_TRUE(bike->crash);
    // The crash view gets one frame to settle before its place is taken as the reference.
    runFrames(*engine, 1);
    const Vec3 stand = camera.position();
    for (int i = 0; i < 40; ++i) {
        runFrames(*engine, 1);
        ASSERT_LT(length(camera.position() - stand), 1e-4f) << "frame " << i;
        const Vec3 toRider = normalized(rider().position() - stand);
        // A cosine above 0.999 keeps the view within about 2.6 degrees of the rider on each of the
        // 40 frames.
        ASSERT_GT(dot(camera.forward(), toRider), 0.999f) << "frame " << i;
    }
    EXPECT_GT(length(bike->transform().position() - stand), 8.0f) << "the bike went on without the camera";
}

TEST_F(ShippedBikeRide, AShippedCrashWallThrowsTheRiderBeforeTheLevelStartsAgain) {
    // Level 8's first crash wall stands 2.5 m right of the line; the bike is put on that lane.
    hud = startGameplay(*engine, 8, 1);
    ASSERT_NE(hud, nullptr);
    hud->ActiveCam();
    runFrames(*engine, 1);
    // The newly loaded level has a bike of its own, and the one found by SetUp belonged to the
    // earlier scene.
    bike = scene().find("Bikes/Bike1")->getComponent<BikeControl>();
    Rigidbody& body = *bike->myRigidbody;
    body.movePosition(bike->transform().position() + Vec3{2.5f, 0, 0});
    // Lets the sideways move take effect before the throttle opens.
    runFrames(*engine, 2);
    throttle();
    const int soundsBefore = crashSound().playCount;
    bool thrown = false;
    // Allows 15 s to reach the wall but stops on the very frame the rider comes loose, so the
    // checks below see the crash before the restart.
    for (int i = 0; i < 60 * 15 && !thrown; ++i) {
        runFrames(*engine, 1);
        thrown = rider().parent() == nullptr;
    }
    ASSERT_TRUE(thrown) << "the bike never met the wall";
    ASSERT_EQ(scene().name(), "Gameplay");
    EXPECT_TRUE(scene().find("Canvas/Crashed")->activeSelf());
    EXPECT_EQ(crashSound().playCount, soundsBefore + 1);
    EXPECT_TRUE(bike->crash);
    const Vec3 from = rider().position();
    // More than 4 m in half a second is an average above 8 m/s.
    runSeconds(*engine, 0.5f);
    EXPECT_GT(length(rider().position() - from), 4.0f) << "the rider flies on at speed";
    EXPECT_EQ(scene().name(), "Gameplay");
    // Now 1.1 s after the throw. The scene was still the old one at 0.5 s, so the restart must
    // fall between the two. The bike and rider belong to the scene that was left, so only the
    // engine is read from here on.
    runSeconds(*engine, 0.6f);
    EXPECT_EQ(scene().name(), "Game_Play");
    int restarts = 0;
    // Each comparison adds 0 or 1, which counts the matching log lines; exactly one shows that the
    // crash was not handled twice.
    for (const auto& line : engine->log().history()) restarts += line.text == "game Over";
    EXPECT_EQ(restarts, 1);
}

// [SECTION] A straight line

class HeadingHeld : public ShippedBikeRide, public ::testing::WithParamInterface<float> {};

TEST_P(HeadingHeld, ThrottleOnlyKeepsTheBikeOnItsLine) {
    const float heading = GetParam();
    const Quat facing = fromEuler(0, heading, 0);
    // The body is turned while standing, and two frames pass before the throttle, so the ride
    // starts on the new heading.
    bike->myRigidbody->moveRotation(facing);
    runFrames(*engine, 2);
    throttle();
    runSeconds(*engine, 20.0f);
    const Vec3 travelled = bike->transform().position() - start;
    const Vec3 line = facing * Vec3::forward();
    // 500 m in 20 s means an average above 25 m/s, so a bike that barely moves cannot pass as one
    // that holds its line.
    EXPECT_GT(dot(travelled, line), 500.0f);
    // Taking away the part along the line leaves the drift: at heading 0, a travel of (0.3, 0,
    // 510) has 510 along the line and 0.3 m off it, which passes.
    EXPECT_LT(length(travelled - line * dot(travelled, line)), 0.5f) << "metres off the line";
    const float yaw = bike->transform().eulerAngles().y;
    // deltaAngle wraps round, so a yaw of 359.8 against heading 0 is 0.2 degrees off and not
    // 359.8.
    EXPECT_LT(std::abs(deltaAngle(yaw, heading)), 0.5f);
}

// Down the road and on across the open ground; and across the ground at an angle that is no axis.
INSTANTIATE_TEST_SUITE_P(Headings, HeadingHeld, ::testing::Values(0.0f, 37.0f),
                         [](const auto& test) { return "Yaw" + std::to_string(static_cast<int>(test.param)); });

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

TEST_F(ShippedBikeRide, ABikeRidingOffTheEdgeOfTheWorldIsCaughtByAFailZone) {
    // Level 1's ground ends some way east of the road; beyond it there is nothing to ride on.
    bike->myRigidbody->moveRotation(fromEuler(0, 90, 0));
    // Facing 90 degrees turns the bike from +z to +x; the frames let that happen before it rides.
    runFrames(*engine, 2);
    throttle();
    float lowest = 0.0f;
    // Gives up after 60 s of game time, or ends as soon as the gameplay scene is left.
    for (int i = 0; i < 60 * 60 && engine->scene()->name() == "Gameplay"; ++i) {
        runFrames(*engine, 1);
        // The name is checked again because the frame just run may have changed the scene, and the
        // bike may only be read while its own scene is running.
        if (engine->scene()->name() == "Gameplay") lowest = std::min(lowest, bike->transform().position().y);
    }
    EXPECT_EQ(engine->scene()->name(), "Game Over");
    EXPECT_EQ(outcome(), "Crash");
    EXPECT_LT(lowest, -5.0f) << "it did leave the ground";
    EXPECT_GT(lowest, -80.0f) << "and fell no further than to the fail zone";
}

}  // namespace
}  // namespace tw::test
