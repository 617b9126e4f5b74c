// The props as physical things: the placeable templates, the football and
// bottle switches, and a bike-sized body really riding through a row of
// zones and props in the physics world.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "level/GameOver.h"
#include "level/HudCameraScript.h"
#include "level/PlayerTriger.h"
#include "platform/Engine.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "progress/Progress.h"
#include "support/TestEngine.h"
#include "world/GetPoints.h"
#include "world/bottlle.h"
#include "world/items.h"

namespace tw::test {
namespace {

// Checks props in a started gameplay scene, with everything placed relative to this one point. The
// template tests inspect what an instantiated prop carries. The football and bottle tables call
// onTriggerEnter by hand, so one rule is judged on its own without a physics step. The riding
// tests give a body a velocity and run the engine, so the physics world itself delivers the
// contacts and the scoring, release and level components react together. Objects are built
// completely before the first frame runs, and only then set moving.
const Vec3 kYard{0.0f, 40.0f, -600.0f};

// How an object takes part in physics: without a body, with one that forces do not move, or with
// one that is simulated.
enum class Body { None, Kinematic, Dynamic };

class PropPhysicsTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine = makeEngine();
    HudCameraScript* hud = nullptr;

    void SetUp() override {
        hud = startGameplay(*engine, 1);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use hud
        // without checking it.
        ASSERT_NE(hud, nullptr);
    }
    // Asks the engine on each call, so after a scene change it gives the new scene, while
    // references to objects of the old one must no longer be used.
    Scene& scene() const { return *engine->scene(); }

    GameObject& object(const std::string& name, std::string_view tag, Vec3 offset) {
        GameObject& o = scene().createObject(name);
        o.setTag(tag);
        o.transform().setPosition(kYard + offset);
        return o;
    }
    // Settings are made before the body is attached, so it never exists in the scene with the
    // defaults. Gravity is off to let bodies travel level where a test has no ground. Gives null
    // for Body::None.
    static Rigidbody* giveBody(GameObject& o, Body kind) {
        if (kind == Body::None) return nullptr;
        auto body = std::make_unique<Rigidbody>();
        body->isKinematic = kind == Body::Kinematic;
        body->useGravity = false;
        return &static_cast<Rigidbody&>(o.addComponent(std::move(body)));
    }
    // The trigger flag is set before attaching; callers set the size on the returned reference,
    // before they run a frame.
    template <class C>
    static C& giveCollider(GameObject& o, bool trigger) {
        auto c = std::make_unique<C>();
        c->isTrigger = trigger;
        return static_cast<C&>(o.addComponent(std::move(c)));
    }
    GameObject& place(const std::string& templateName, Vec3 offset) {
        GameObject* o = scene().instantiate(templateName, kYard + offset, Quat::identity());
        EXPECT_NE(o, nullptr) << templateName;
        // GoogleTest's ASSERT macros need a void function, and there is no object to return a
        // reference to, so a missing template ends the test with an exception after the failure is
        // recorded.
        if (!o) throw std::runtime_error("no template " + templateName);
        return *o;
    }
};

// [SECTION] Templates

TEST_F(PropPhysicsTest, EveryBreakablePropHasATaggedZoneAndDebrisThatFallsApart) {
    for (std::string_view tag : tags::breakableProps) {
        SCOPED_TRACE(std::string(tag));
        GameObject& prop = place("Prop_" + std::string(tag), {0, 0, 0});
        EXPECT_EQ(prop.tag(), tag);
        auto* zone = prop.getComponent<Collider>();
        ASSERT_NE(zone, nullptr);
        EXPECT_TRUE(zone->isTrigger);
        auto looks = prop.getComponentsInChildren<MeshRenderer>();
        // A prop must be built from at least two visible parts, and each needs both a mesh and a
        // material to be drawn.
        EXPECT_GE(looks.size(), 2u);
        for (MeshRenderer* r : looks) EXPECT_TRUE(r->mesh && r->material) << r->gameObject().name;

        GameObject& debris = place("Debris_" + std::string(tag), {0, 0, 0});
        EXPECT_EQ(debris.tag(), "destroy");
        EXPECT_GE(debris.transform().childCount(), 2);
        // Each piece needs its own body and box to fall separately from the others. Only the root
        // carries the "destroy" tag; the pieces stay untagged.
        for (Transform* piece : debris.transform().children()) {
            const GameObject& p = piece->gameObject();
            EXPECT_NE(p.getComponent<Rigidbody>(), nullptr) << p.name;
            EXPECT_NE(p.getComponent<BoxCollider>(), nullptr) << p.name;
            EXPECT_NE(p.getComponent<MeshRenderer>(), nullptr) << p.name;
            EXPECT_EQ(p.tag(), "Untagged") << p.name;
        }
        scene().destroy(prop);
        scene().destroy(debris);
        // Every pair is placed at the same spot, so a frame runs to clear this one away before the
        // next tag's props arrive.
        runFrames(*engine, 1);
    }
    EXPECT_TRUE(errors(*engine).empty());
}

TEST_F(PropPhysicsTest, FootballBottleAndPickupTemplatesCarryWhatTheirRulesTest) {
    GameObject& ball = place("Prop_football", {0, 0, 0});
    EXPECT_EQ(ball.tag(), "football");
    ASSERT_NE(ball.getComponent<Rigidbody>(), nullptr);
    // The ball must start kinematic, or it would roll before anything released it; the release
    // rule works by clearing this flag.
    EXPECT_TRUE(ball.getComponent<Rigidbody>()->isKinematic);
    EXPECT_NE(ball.getComponent<items>(), nullptr);

    GameObject& bottle = place("Prop_bottle", {3, 0, 0});
    EXPECT_EQ(bottle.tag(), "bottle");
    ASSERT_NE(bottle.getComponent<Collider>(), nullptr);
    // A bottle is solid so that it can be struck, unlike the pickup below, which is a trigger that
    // a bike passes through.
    EXPECT_FALSE(bottle.getComponent<Collider>()->isTrigger);

    GameObject& pickup = place("Prop_point", {6, 0, 0});
    EXPECT_EQ(pickup.tag(), "point");
    ASSERT_NE(pickup.getComponent<Collider>(), nullptr);
    EXPECT_TRUE(pickup.getComponent<Collider>()->isTrigger);

    GameObject& marker = place("Point", {9, 0, 0});
    // "Point" and "Prop_point" are separate templates, and only the latter carries the "point"
    // tag.
    EXPECT_EQ(marker.tag(), "Untagged");
    EXPECT_TRUE(errors(*engine).empty());
}

// [SECTION] Football release

struct ReleaseCase {
    // Becomes part of the generated test name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    // Tag of the object that carries the items component; otherTag belongs to the object that
    // enters it.
    const char* zoneTag;
    Body zoneBody;
    const char* otherTag;
    // Whether the entering body must have stopped being kinematic after the call.
    bool released;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const ReleaseCase& c, std::ostream* out) { *out << c.name; }

class ReleaseTest : public PropPhysicsTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ReleaseTest, FootballStartsRollingOnlyForThePlayerOrAMovingItem) {
    const ReleaseCase& c = GetParam();
    GameObject& zone = object("Zone", c.zoneTag, {0, 0, 0});
    giveBody(zone, c.zoneBody);
    giveCollider<SphereCollider>(zone, true);
    auto& release = zone.addComponent<items>();

    GameObject& ball = object("Ball", c.otherTag, {0, 0, 0.4f});
    Rigidbody* body = giveBody(ball, Body::Kinematic);
    auto& shape = giveCollider<SphereCollider>(ball, false);
    // No frame runs in this test, so a change in the ball's body can come only from this call.
    release.onTriggerEnter(shape);
    EXPECT_EQ(!body->isKinematic, c.released);
}

// Release needs an entering object tagged "football", and a zone that is either tagged "Player" or
// has a simulated body. MovingUntagged shows that motion is enough without a tag, RestingBall that
// a kinematic body does not count, and ScoredBall that a ball which has lost its tag is ignored.
INSTANTIATE_TEST_SUITE_P(
    Zones, ReleaseTest,
    ::testing::Values(ReleaseCase{"PlayerZone", "Player", Body::None, "football", true},
                      ReleaseCase{"MovingBall", "football", Body::Dynamic, "football", true},
                      ReleaseCase{"MovingUntagged", "Untagged", Body::Dynamic, "football", true},
                      ReleaseCase{"RestingBall", "football", Body::Kinematic, "football", false},
                      ReleaseCase{"StaticZone", "Untagged", Body::None, "football", false},
                      ReleaseCase{"PlayerMeetsABottle", "Player", Body::None, "bottle", false},
                      ReleaseCase{"ScoredBall", "Player", Body::None, "Untagged", false}),
    [](const auto& test) { return std::string(test.param.name); });

// [SECTION] Bottle release

struct BottleCase {
    const char* name;
    const char* otherTag;
    // The body the bottle has on entry. Body::None checks that one is created, the other kinds
    // that the existing one is changed.
    Body before;
    bool freed;
};

void PrintTo(const BottleCase& c, std::ostream* out) { *out << c.name; }

class BottleTest : public PropPhysicsTest, public ::testing::WithParamInterface<BottleCase> {};

TEST_P(BottleTest, BottleBecomesAFreeThreeKiloBody) {
    const BottleCase& c = GetParam();
    GameObject& zone = object("Zone", "Player", {0, 0, 0});
    giveCollider<BoxCollider>(zone, true);
    auto& free = zone.addComponent<bottlle>();

    GameObject& bottle = object("Bottle", c.otherTag, {0, 0, 0.5f});
    giveBody(bottle, c.before);
    auto& shape = giveCollider<BoxCollider>(bottle, false);
    free.onTriggerEnter(shape);

    Rigidbody* body = bottle.getComponent<Rigidbody>();
    if (!c.freed) {
        // An object that is not freed must be left as it was: no body added, none removed, and the
        // mass still at its default of 1.
        EXPECT_EQ(body == nullptr, c.before == Body::None);
        if (body) {
            EXPECT_EQ(body->mass, 1.0f);
        }
        return;
    }
    ASSERT_NE(body, nullptr);
    // A bottle that already had a body must have that one reused, not gain a second.
    EXPECT_EQ(bottle.getComponents<Rigidbody>().size(), 1u);
    EXPECT_EQ(body->mass, 3.0f);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(body->inWorld());
    // A free body of the world falls.
    const float height = bottle.transform().position().y;
    // Bodies made by giveBody have gravity off, so it is switched on here for every case. Under
    // ordinary gravity half a second of free fall covers about 1.2 units, well over the 0.5
    // required below.
    body->useGravity = true;
    runSeconds(*engine, 0.5f);
    EXPECT_LT(bottle.transform().position().y, height - 0.5f);
}

// Only the "bottle" tag decides: all three starting bodies end up free, while a football and a
// bottle that has lost its tag stay untouched.
INSTANTIATE_TEST_SUITE_P(Bottles, BottleTest,
                         ::testing::Values(BottleCase{"Bare", "bottle", Body::None, true},
                                           BottleCase{"Kinematic", "bottle", Body::Kinematic, true},
                                           BottleCase{"AlreadyFree", "bottle", Body::Dynamic, true},
                                           BottleCase{"NotABottle", "football", Body::None, false},
                                           BottleCase{"ScoredBottle", "Untagged", Body::Dynamic, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// [SECTION] Riding through

TEST_F(PropPhysicsTest, ABikeRidingThroughTheTrackMeetsEveryZoneOnce) {
    // Zones and props lie in riding order at 10, 20, 30 and 60 units ahead, far enough apart to be
    // met one at a time.
    GameObject& checkpoint = object("CheckPoint", "CheckPoint", {0, 0, 10});
    giveCollider<BoxCollider>(checkpoint, true).size = {6, 4, 1};
    GameObject& end = object("End", "EndPoint", {0, 0, 60});
    giveCollider<BoxCollider>(end, true).size = {6, 4, 1};
    // The finish starts switched off. That it is active after the ride shows that passing the only
    // checkpoint opened it.
    end.setActive(false);
    LevelInfo level;
    level.checkPoints = {&checkpoint.transform()};
    level.EndPoint = &end.transform();
    level.levelscore = 20;
    // Replaces the scene's own first level before any frame runs, so the ride is judged by the two
    // zones made here.
    hud->levels[0] = level;

    place("Prop_point", {0, -1, 20});
    GameObject& sign = place("Prop_speed10", {0, -1.2f, 30});
    // Stands 50 units to the side, out of the bike's way, so if it turns kinematic it was stopped
    // by the level logic and not by a contact.
    GameObject& gadi = object("Vehicle", "gadi", {50, 0, 0});
    giveBody(gadi, Body::Dynamic);

    GameObject& bike = object("Bike", "Player", {0, 0, 0});
    Rigidbody* body = giveBody(bike, Body::Dynamic);
    body->mass = 150.0f;
    // Three overlapping boxes, as the ridden bike has: every zone is met by all of them at once.
    for (float z : {-0.6f, 0.0f, 0.6f}) {
        auto& box = giveCollider<BoxCollider>(bike, false);
        box.size = {0.8f, 1.2f, 1.0f};
        box.center = {0, 0, z};
    }
    auto& watcher = bike.addComponent<PlayerTriger>();
    auto& scorer = bike.addComponent<GetPoints>();
    runFrames(*engine, 1);
    // Read after the first frame, so that start-up is over and the clock's later change belongs to
    // the ride alone.
    const float clock = hud->mytime;
    body->setVelocity({0, 0, 12});

    // At 12 units a second, 5.5 s covers 66 units, which carries the bike through the finish at
    // 60.
    runSeconds(*engine, 5.5f);
    EXPECT_GT(bike.transform().position().z, kYard.z + 60.0f);
    // Three boxes enter each zone, so a count of 1 here, and the single log line below, show that
    // repeated entries of one zone are not counted again.
    EXPECT_EQ(watcher.count, 1);
    EXPECT_FALSE(checkpoint.activeSelf());
    // The checkpoint is worth 25 s. The clock runs down during the 5.5 s ride, and the 6 s allowed
    // for that leaves a small margin.
    EXPECT_GT(hud->mytime, clock + 25.0f - 6.0f);
    // The pickup and the sign add up to 20 for the whole bike; a score for each box would come out
    // higher.
    EXPECT_EQ(scorer.score, 20);
    EXPECT_TRUE(sign.isDestroyed());
    EXPECT_TRUE(end.activeSelf());
    EXPECT_TRUE(gadi.getComponent<Rigidbody>()->isKinematic);
    EXPECT_EQ(std::count_if(engine->log().history().begin(), engine->log().history().end(),
                            [](const LogLine& l) { return l.text == "ok ho gya"; }),
              1);

    // The scene is replaced by the results scene: nothing of it is touched from here on.
    runSeconds(*engine, 2.5f);
    // The outcome is read from the store because it outlives the scene in which the ride took
    // place.
    EXPECT_EQ(engine->store().getString("GameOver"), "LevelComplete");
    EXPECT_EQ(engine->scene()->name(), "Game Over");
}

TEST_F(PropPhysicsTest, TheBikeSetsAFootballRollingAndScoresItOnce) {
    GameObject& ground = object("Ground", "Untagged", {0, -0.5f, 10});
    // One unit thick and centred at -0.5, so its top lies at the yard's height. The bike's box,
    // 1.2 high and centred at 0.6, just reaches down to it.
    giveCollider<BoxCollider>(ground, false).size = {20, 1, 60};
    GameObject& ball = place("Prop_football", {0, 0.11f, 10});
    const Vec3 rest = ball.transform().position();

    GameObject& bike = object("Bike", "Player", {0, 0.6f, 0});
    Rigidbody* body = giveBody(bike, Body::Dynamic);
    body->mass = 150.0f;
    // Keeps the bike upright and on its line when it hits something; otherwise the contact could
    // turn it away.
    body->setFreezeRotation(true, true, true);
    giveCollider<BoxCollider>(bike, false).size = {0.8f, 1.2f, 2.0f};
    bike.addComponent<items>();
    auto& scorer = bike.addComponent<GetPoints>();
    runFrames(*engine, 1);
    body->setVelocity({0, 0, 8});

    // The bike's front starts at 1 and moves 8 units a second, so it reaches the ball at 10 after
    // about 1.1 s and has the rest of the time to push it.
    runSeconds(*engine, 2.0f);
    EXPECT_FALSE(ball.getComponent<Rigidbody>()->isKinematic);
    // Scoring takes the tag away, and that is what keeps the same ball from being scored or
    // released again.
    EXPECT_EQ(ball.tag(), "Untagged");
    EXPECT_EQ(scorer.score, 10);
    EXPECT_GT(length(ball.transform().position() - rest), 1.0f);
}

TEST_F(PropPhysicsTest, ARollingFootballReleasesTheNextOne) {
    GameObject& first = place("Prop_football", {0, 0, 0});
    GameObject& second = place("Prop_football", {0, 0, 3});
    // There is no ground in this test, so both balls would drop out of line once released.
    for (GameObject* ball : {&first, &second}) ball->getComponent<Rigidbody>()->useGravity = false;
    Rigidbody& rolling = *first.getComponent<Rigidbody>();
    rolling.setKinematic(false);
    rolling.setVelocity({0, 0, 4});
    runSeconds(*engine, 0.4f);
    // After 0.4 s the first ball has covered only 1.6 of the 3 units, so the second must still be
    // at rest. Checking this first proves that the later release comes from the ball's arrival;
    // after a full second it would have travelled 4 units.
    EXPECT_TRUE(second.getComponent<Rigidbody>()->isKinematic);
    runSeconds(*engine, 0.6f);
    EXPECT_FALSE(second.getComponent<Rigidbody>()->isKinematic);
}

TEST_F(PropPhysicsTest, TheBikesNoseZoneFreesABottleThatItThenKnocksOver) {
    GameObject& ground = object("Ground", "Untagged", {0, -0.5f, 10});
    giveCollider<BoxCollider>(ground, false).size = {20, 1, 60};
    GameObject& bottle = place("Prop_bottle", {0, 0, 10});
    const Vec3 rest = bottle.transform().position();

    GameObject& bike = object("Bike", "Player", {0, 0.6f, 0});
    Rigidbody* body = giveBody(bike, Body::Dynamic);
    body->mass = 150.0f;
    body->setFreezeRotation(true, true, true);
    giveCollider<BoxCollider>(bike, false).size = {0.8f, 1.2f, 2.0f};
    GameObject& nose = scene().createObject("Nose", &bike.transform());
    nose.transform().setLocalPosition({0, 0, 1.8f});
    // The zone spans 1.05 to 2.55 ahead of the bike's centre, while the solid box ends at 1.0. At
    // 8 units a second it reaches the bottle about 0.2 s earlier, so the bottle is already free
    // when the bike strikes it.
    giveCollider<BoxCollider>(nose, true).size = {1.2f, 1.2f, 1.5f};
    // Sits on the bike although the trigger is on its child: the child has no body of its own, so
    // its contacts count for the bike's body.
    bike.addComponent<bottlle>();
    auto& scorer = bike.addComponent<GetPoints>();
    runFrames(*engine, 1);
    body->setVelocity({0, 0, 8});

    runSeconds(*engine, 2.0f);
    Rigidbody* freed = bottle.getComponent<Rigidbody>();
    // The remaining checks read through this pointer, so the test must stop here if the bottle got
    // no body.
    ASSERT_NE(freed, nullptr);
    EXPECT_EQ(freed->mass, 3.0f);
    EXPECT_EQ(bottle.tag(), "Untagged");
    EXPECT_EQ(scorer.score, 20);
    // Being freed does not move the bottle a whole unit, so this shows that the solid box really
    // struck it.
    EXPECT_GT(length(bottle.transform().position() - rest), 1.0f);
}

TEST_F(PropPhysicsTest, RidingIntoTheObstacleRestartsTheRide) {
    GameObject& wall = object("Wall", "Untagged", {0, 0, 8});
    giveCollider<BoxCollider>(wall, false).size = {6, 4, 1};
    wall.addComponent<GameOver>();
    GameObject& bike = object("Bike", "Player", {0, 0, 0});
    Rigidbody* body = giveBody(bike, Body::Dynamic);
    giveCollider<BoxCollider>(bike, false).size = {0.8f, 1.2f, 2.0f};
    runFrames(*engine, 1);
    body->setVelocity({0, 0, 10});
    runSeconds(*engine, 2.5f);  // the hit at 0.7 s, then the crash moment
    // The crash may have replaced the scene by now, so the name is read through scene() and
    // neither the wall nor the bike is touched again.
    EXPECT_EQ(scene().name(), "Game_Play");
}

}  // namespace
}  // namespace tw::test
