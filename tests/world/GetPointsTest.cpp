// Scoring and smashing on the bike, met the way the physics world reports
// contacts: collisions carry the other object, trigger contacts its collider.
// The gameplay scene hosts the test objects, laid out far from its track.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "level/HudCameraScript.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "support/TestEngine.h"
#include "world/GetPoints.h"

namespace tw::test {
namespace {

const Vec3 kYard{-400.0f, 0.0f, 0.0f};

// Contacts are made by calling the two handlers directly, so a test decides how many there are and
// when; frames run only to let timers and destruction catch up. The effects start switched off, so
// one found active was switched on by the scorer.
class GetPointsTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine = makeEngine();
    GetPoints* points = nullptr;
    GameObject* foot = nullptr;
    GameObject* tri = nullptr;
    std::vector<GameObject*> particles;
    std::vector<GameObject*> smash;

    void SetUp() override {
        engine->store().setInt("Level", 1);
        engine->store().setInt("Vehicle", 1);
        ASSERT_TRUE(engine->scenes().loadNow("Gameplay"));
        runFrames(*engine, 1);
        ASSERT_NE(HudCameraScript::instance, nullptr);
        HudCameraScript::instance->ObjectiveOk();

        GameObject& bike = scene().createObject("TestBike");
        bike.setTag("Player");
        bike.transform().setPosition(kYard);
        points = &bike.addComponent<GetPoints>();
        foot = &effect("Foot");
        tri = &effect("Tri");
        points->foot = foot;
        points->tri = tri;
        particles = {&effect("Hit0"), &effect("Hit1")};
        points->particles = particles;
        // One effect for each value of the draw, 0 to 4, as the draw is used as an index into this
        // list.
        for (int k = 0; k < 5; ++k) smash.push_back(&effect("Smash" + std::to_string(k)));
        points->itemparticles = smash;
    }

    Scene& scene() const { return *engine->scene(); }
    GameObject& effect(const std::string& name) {
        GameObject& o = scene().createObject(name);
        o.setActive(false);
        return o;
    }
    /// A prop, item or pickup with a box collider (a zone when `trigger`).
    GameObject& thing(const std::string& tag, Vec3 offset, bool trigger, Vec3 euler = {}) {
        GameObject& o = scene().createObject("Thing_" + tag);
        o.setTag(tag);
        o.transform().setPosition(kYard + offset);
        o.transform().setEulerAngles(euler);
        auto box = std::make_unique<BoxCollider>();
        box->isTrigger = trigger;
        o.addComponent(std::move(box));
        return o;
    }
    void hit(GameObject& other) const {
        Collision c;
        c.gameObject = &other;
        c.collider = other.getComponent<Collider>();
        c.point = other.transform().position();
        points->onCollisionEnter(c);
    }
    void pass(GameObject& other) const { points->onTriggerEnter(*other.getComponent<Collider>()); }

    /// The most recently created live object called `name`, or null.
    GameObject* newest(const std::string& name) const {
        // Walks backwards, which takes later objects to stand later in the list. The named copy
        // keeps rbegin and rend on one container.
        auto all = scene().objects();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if ((*it)->name == name) return *it;
        return nullptr;
    }
    int countNamed(const std::string& name) const {
        int n = 0;
        for (GameObject* o : scene().objects()) n += o->name == name ? 1 : 0;
        return n;
    }
    static float apart(Vec3 a, Vec3 b) { return length(a - b); }
};

// [SECTION] Scoring per kind

enum class Contact { Hit, Pass };
enum class Shown { Foot, Tri, Nothing };
// How a thing is marked as used. Balls and bottles lose their tag; a pickup keeps its tag and goes
// inactive.
enum class After { Untagged, Inactive, Unchanged };

struct ScoreCase {
    const char* name;
    const char* tag;
    Contact contact;
    int points;
    Shown shown;
    After after;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const ScoreCase& c, std::ostream* out) { *out << c.name; }

class ScoringTest : public GetPointsTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ScoringTest, ScoresOnceShowsItsEffectAndUsesTheThingUp) {
    const ScoreCase& c = GetParam();
    GameObject& other = thing(c.tag, {0, 0.5f, 3}, c.contact == Contact::Pass);
    const Vec3 at = other.transform().position();
    // The second contact stands for the ball staying against the bike, or touching it again.
    for (int round = 0; round < 2; ++round) {
        if (c.contact == Contact::Hit) {
            hit(other);
        } else {
            pass(other);
        }
    }
    EXPECT_EQ(points->score, c.points);
    EXPECT_EQ(foot->activeSelf(), c.shown == Shown::Foot);
    EXPECT_EQ(tri->activeSelf(), c.shown == Shown::Tri);
    const bool scored = c.shown != Shown::Nothing;
    EXPECT_EQ(particles[0]->activeSelf(), scored);
    EXPECT_FALSE(particles[1]->activeSelf());
    if (scored) {
        // The things stand at y = 0.5, so the effect comes to 0.8. It has no parent, which makes
        // local and world position the same.
        EXPECT_LT(apart(particles[0]->transform().localPosition(), at + Vec3{0, 0.3f, 0}), 1e-4f);
        EXPECT_GE(points->i, 0);
        EXPECT_LE(points->i, 4);
        EXPECT_EQ(points->temp, points->i);
    }
    EXPECT_EQ(other.tag(), c.after == After::Untagged ? "Untagged" : c.tag);
    EXPECT_EQ(other.activeSelf(), c.after != After::Inactive);
    EXPECT_TRUE(errors(*engine).empty());
}

// The last four hold the limits: a tag scores only with its own kind of contact, a prop struck by
// a collision is not smashed, and tags are compared with their case.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ScoringTest,
    ::testing::Values(ScoreCase{"FootballHit", "football", Contact::Hit, 10, Shown::Foot, After::Untagged},
                      ScoreCase{"BottleHit", "bottle", Contact::Hit, 20, Shown::Tri, After::Untagged},
                      ScoreCase{"PickupPassed", "point", Contact::Pass, 20, Shown::Tri, After::Inactive},
                      ScoreCase{"FootballZoneScoresNothing", "football", Contact::Pass, 0, Shown::Nothing,
                                After::Unchanged},
                      ScoreCase{"PickupHitScoresNothing", "point", Contact::Hit, 0, Shown::Nothing, After::Unchanged},
                      ScoreCase{"PropHitIsNoSmash", "speed10", Contact::Hit, 0, Shown::Nothing, After::Unchanged},
                      ScoreCase{"LowerCaseBottle", "Bottle", Contact::Hit, 0, Shown::Nothing, After::Unchanged}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(GetPointsTest, ACollectedPickupLeavesThePointTemplateWhereItStood) {
    GameObject& pickup = thing("point", {2, 1, 8}, true);
    const Vec3 at = pickup.transform().position();
    pass(pickup);
    GameObject* copy = newest("Point");
    ASSERT_NE(copy, nullptr);
    EXPECT_LT(apart(copy->transform().position(), at), 1e-4f);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_FALSE(pickup.isDestroyed());
    runFrames(*engine, 1);
    // The pickup still has its tag, so a repeat cannot be told by that. If it counted, the score
    // would be 40 and a second copy would stand there.
    pass(pickup);
    EXPECT_EQ(points->score, 20);
    EXPECT_EQ(countNamed("Point"), 1);
}

// [SECTION] Smashing props

struct PropCase {
    const char* tag;
    // Index shared by propIndex() and itemprops, so a tag and its debris must stay at the same
    // place in both.
    int k;
};

void PrintTo(const PropCase& c, std::ostream* out) { *out << c.tag; }

class SmashTest : public GetPointsTest, public ::testing::WithParamInterface<PropCase> {};

TEST_P(SmashTest, PropIsReplacedByItsDebrisOnceAndScoresNothing) {
    const PropCase& c = GetParam();
    EXPECT_EQ(GetPoints::propIndex(c.tag), c.k);
    GameObject& prop = thing(c.tag, {1, 0, 5}, true, {0, 37, 0});
    const Vec3 at = prop.transform().position();
    const Quat turned = prop.transform().rotation();
    const std::string debris = points->itemprops[static_cast<size_t>(c.k)];
    EXPECT_EQ(debris, std::string("Debris_") + c.tag);

    pass(prop);
    // The prop is still there for this contact, but its tag is already cleared, so it no longer
    // matches an entry and leaves no second debris.
    pass(prop);  // a second collider of the bike in the same step
    EXPECT_EQ(points->score, 0);
    EXPECT_EQ(points->smashed, 1) << "counted once for the player's records";
    EXPECT_EQ(prop.tag(), "Untagged");
    EXPECT_EQ(countNamed(debris), 1);
    GameObject* copy = newest(debris);
    ASSERT_NE(copy, nullptr);
    EXPECT_LT(apart(copy->transform().position(), at), 1e-4f);
    // q and -q are the same rotation, and their dot product is then -1, hence the absolute value.
    EXPECT_GT(std::abs(dot(copy->transform().rotation(), turned)), 0.9999f);
    // The tag hands the debris to the sweep that clears objects tagged "destroy" after two
    // seconds.
    EXPECT_EQ(copy->tag(), "destroy");
    // No football, bottle or pickup yet: the first smash effect.
    EXPECT_TRUE(smash[0]->activeSelf());
    EXPECT_LT(apart(smash[0]->transform().localPosition(), at + Vec3{0, 0.2f, 0}), 1e-4f);

    runFrames(*engine, 1);
    EXPECT_TRUE(prop.isDestroyed());
    EXPECT_TRUE(errors(*engine).empty());
}

// The numbers follow the order of itemprops: putting a prop in the middle shifts the index of
// those after it. Each tag also names its test, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Props, SmashTest,
                         ::testing::Values(PropCase{"speed10", 0}, PropCase{"speed20", 1}, PropCase{"barrier2", 2},
                                           PropCase{"billboard3", 3}, PropCase{"folding1", 4},
                                           PropCase{"billboard2", 5}, PropCase{"billboard1", 6},
                                           PropCase{"folding5", 7}, PropCase{"Cart1", 8}, PropCase{"bench1", 9},
                                           PropCase{"booth2", 10}, PropCase{"booth1", 11}, PropCase{"warning", 12},
                                           PropCase{"detour", 13}),
                         [](const auto& test) { return std::string(test.param.tag); });

TEST_F(GetPointsTest, SmashUsesTheEffectOfTheLastDrawWithoutDrawingAgain) {
    hit(thing("bottle", {0, 0, 2}, false));
    // Kept because the smash must reuse this number: a bottle draws, a prop does not. With 3
    // drawn, it is smash[3] that lights up.
    const int drawn = points->i;
    pass(thing("bench1", {0, 0, 6}, true));
    EXPECT_EQ(points->i, drawn);
    EXPECT_TRUE(smash[static_cast<size_t>(drawn)]->activeSelf());
}

// [SECTION] Effect draws and switch-off

TEST_F(GetPointsTest, EffectsGoOffOneSecondAfterTheEarliestPendingEvent) {
    hit(thing("bottle", {0, 0, 2}, false));
    runSeconds(*engine, 0.5f);
    // Both events share the same effects. The bottle's switch-off falls at 1 s and the pickup's at
    // 1.5 s; the first to fall due turns off everything, even though the pickup is then only 0.5 s
    // old.
    pass(thing("point", {0, 1, 6}, true));
    EXPECT_TRUE(tri->activeSelf());
    EXPECT_TRUE(particles[0]->activeSelf());
    runSeconds(*engine, 0.4f);  // 0.9 s after the bottle
    EXPECT_TRUE(tri->activeSelf());
    runSeconds(*engine, 0.15f);  // 1.05 s
    EXPECT_FALSE(tri->activeSelf());
    EXPECT_FALSE(particles[0]->activeSelf());
    EXPECT_FALSE(smash[static_cast<size_t>(points->i)]->activeSelf());
    // 1.65 s in all, past the pickup's 1.5 s, so both switch-offs have had their turn.
    runSeconds(*engine, 0.6f);  // the pickup's own switch-off finds them off
    EXPECT_FALSE(tri->activeSelf());
    EXPECT_EQ(points->score, 40);
}

TEST_F(GetPointsTest, DrawsCoverAllFiveEffectsAndReplayIdentically) {
    // Each ball is a new object, since a used one has lost its tag and would not score again. Only
    // gameObject is filled in, so scoring a football must not need the collider.
    auto draws = [](Engine& e, GetPoints& p, int n) {
        std::vector<int> out;
        for (int k = 0; k < n; ++k) {
            GameObject& ball = e.scene()->createObject("Ball");
            ball.setTag("football");
            Collision c;
            c.gameObject = &ball;
            p.onCollisionEnter(c);
            out.push_back(p.i);
        }
        return out;
    };
    std::vector<int> first = draws(*engine, *points, 100);
    std::set<int> seen(first.begin(), first.end());
    // A set drops repeats, so this holds only if all five values came up and none outside 0 to 4.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(points->score, 1000);

    auto again = makeEngine();
    ASSERT_TRUE(again->scenes().loadNow("Gameplay"));
    // This scorer has no effects assigned and its engine has run no frame, yet the same 100
    // numbers must come out: the sequence may depend neither on those nor on what ran before.
    GetPoints& other = again->scene()->createObject("Bike").addComponent<GetPoints>();
    EXPECT_EQ(draws(*again, other, 100), first);
}

// [SECTION] Removing debris

TEST_F(GetPointsTest, DestroyTaggedObjectsGoTwoSecondsAfterBeingFoundOneAtATime) {
    GameObject& first = scene().createObject("First");
    first.setTag("destroy");
    GameObject& second = scene().createObject("Second");
    second.setTag("destroy");
    // One frame finds First and holds it in DestroyObj, which has room for one object; Second
    // waits its turn.
    runFrames(*engine, 1);
    EXPECT_EQ(points->DestroyObj, &first);
    runSeconds(*engine, 1.9f);
    EXPECT_FALSE(first.isDestroyed());
    // About 2.1 s: the first has gone and the second is held. Its own 2 s start only once it is
    // found, so it goes at about 4 s, between the checks at 3.9 and 4.2 s.
    runSeconds(*engine, 0.2f);
    EXPECT_TRUE(first.isDestroyed());
    EXPECT_FALSE(second.isDestroyed());
    EXPECT_EQ(points->DestroyObj, &second);
    runSeconds(*engine, 1.8f);
    EXPECT_FALSE(second.isDestroyed());
    runSeconds(*engine, 0.3f);
    EXPECT_TRUE(second.isDestroyed());
    runFrames(*engine, 1);
    EXPECT_EQ(points->DestroyObj, nullptr);
}

TEST_F(GetPointsTest, SmashedDebrisIsClearedAway) {
    pass(thing("Cart1", {0, 0, 4}, true));
    GameObject* debris = newest("Debris_Cart1");
    ASSERT_NE(debris, nullptr);
    // A little over 2 s leaves time for the frame in which the sweep finds the debris.
    runSeconds(*engine, 2.2f);
    EXPECT_TRUE(debris->isDestroyed());
    EXPECT_EQ(countNamed("Debris_Cart1"), 0);
}

TEST_F(GetPointsTest, InstanceIsTheNewestScorerAndClearsWithIt) {
    EXPECT_EQ(GetPoints::instance, points);
    GameObject& spare = scene().createObject("Spare");
    GetPoints& newer = spare.addComponent<GetPoints>();
    EXPECT_EQ(GetPoints::instance, &newer);
    scene().destroy(spare);
    runFrames(*engine, 1);
    // The older scorer is still alive, yet instance does not go back to it: destroying the current
    // one leaves null.
    EXPECT_EQ(GetPoints::instance, nullptr);
}

}  // namespace
}  // namespace tw::test
