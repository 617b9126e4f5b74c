// Collision-begin and trigger-enter events, layers, and ray casts.

#include <cmath>
#include <optional>

#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsFixture.h"

namespace tw::test {
namespace {

// The crate is a 1 m cube, so it falls 1.5 m and then lies still for the rest of the 2 s. Those
// resting steps are what would fill the logs if a lasting contact were reported again.
TEST_F(PhysicsTest, CollisionBeginsOncePerContactStartOnBothSides) {
    GameObject& crate = box("Crate", {0, 2, 0});
    auto& crateLog = crate.addComponent<EventLog>();
    auto& groundLog = ground->addComponent<EventLog>();
    steps(100);
    ASSERT_EQ(crateLog.collisions.size(), 1u) << "resting on the ground is one contact, not one per step";
    ASSERT_EQ(groundLog.collisions.size(), 1u);
    const Collision& c = crateLog.collisions[0].collision;
    EXPECT_EQ(crateLog.collisions[0].other, "Ground");
    EXPECT_EQ(c.collider, ground->getComponent<Collider>());
    EXPECT_GT(c.normal.y, 0.99f) << "the normal points from the ground towards the crate";
    EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
    EXPECT_GT(c.relativeVelocity.y, 5.0f) << "the ground rushes up at the falling crate at about 6 m/s";
    EXPECT_EQ(groundLog.collisions[0].other, "Crate");
    EXPECT_LT(groundLog.collisions[0].collision.normal.y, -0.99f);
    EXPECT_TRUE(crateLog.triggers.empty());

    crate.transform().setPosition({0, 2, 0});
    steps(100);
    EXPECT_EQ(crateLog.collisions.size(), 2u) << "a new drop is a new contact";
}

// With the bike level, the wheel's lowest point starts at 2 - 0.4 - 0.3 = 1.3 and the body's
// underside at 1.8, so the wheel lands first. It also reaches 0.9 m ahead of the centre against
// the body's 0.75. The wheel has no Rigidbody, so its contacts must be passed up to the bike.
TEST_F(PhysicsTest, ChildColliderContactsReachTheBodysObject) {
    GameObject& bike = box("Bike", {0, 2, 0}, {0.4f, 0.4f, 1.5f}, 150.0f);
    GameObject& wheel = scene().createObject("FrontWheel", &bike.transform());
    wheel.transform().setLocalPosition({0, -0.4f, 0.6f});
    wheel.addComponent<SphereCollider>().radius = 0.3f;
    auto& bikeLog = bike.addComponent<EventLog>();
    GameObject& wall = box("Wall", {0, 1, 6}, {4, 2, 0.5f}, 0.0f);
    auto& wallLog = wall.addComponent<EventLog>();
    steps(60);
    ASSERT_FALSE(bikeLog.collisions.empty());
    EXPECT_EQ(bikeLog.collisions.front().other, "Ground") << "the body's own object hears of its wheel landing";
    body(bike).setVelocity({0, 0, 8});
    steps(60);
    // Holds pointers into the log's vector, so no step may run while they are in use: a new
    // collision could reallocate it.
    std::vector<const EventLog::Hit*> wallHits;
    for (const auto& h : bikeLog.collisions)
        if (h.other == "Wall") wallHits.push_back(&h);
    ASSERT_FALSE(wallHits.empty());
    // The velocity is that of the other side as seen from the receiver: the bike rides towards +z,
    // so the wall comes at it with a negative z.
    EXPECT_LT(wallHits[0]->collision.relativeVelocity.z, -5.0f);
    ASSERT_FALSE(wallLog.collisions.empty());
    EXPECT_EQ(wallLog.collisions[0].other, "FrontWheel") << "the wall names the child collider that struck it";
}

TEST_F(PhysicsTest, TriggerZonesReportEachEntryOnceToBothSides) {
    GameObject& gate = zone("Gate", {0, 1, 0}, {4, 2, 1});
    auto& gateLog = gate.addComponent<EventLog>();
    GameObject& rider = box("Rider", {0, 1, -5}, {1, 1, 1});
    body(rider).useGravity = false;
    auto& riderLog = rider.addComponent<EventLog>();
    GameObject& wall = box("Wall", {10, 1, 0}, {1, 2, 1}, 0.0f);  // static: never enters anything
    (void)wall;

    body(rider).setVelocity({0, 0, 5});
    // Ten metres in 2 s, from z = -5 to 5, with many steps spent inside the 1 m deep gate.
    // Comparing whole vectors below checks the name and the count together.
    steps(100);  // through the gate and 5 m beyond
    EXPECT_EQ(gateLog.triggers, std::vector<std::string>{"Rider"});
    EXPECT_EQ(riderLog.triggers, std::vector<std::string>{"Gate"});
    EXPECT_TRUE(gateLog.collisions.empty()) << "a zone collides with nothing";
    EXPECT_TRUE(riderLog.collisions.empty());
    EXPECT_NEAR(rider.transform().position().z, 5.0f, 0.01f) << "the rider went through unhindered";

    body(rider).setVelocity({0, 0, -5});
    steps(100);
    EXPECT_EQ(gateLog.triggers.size(), 2u) << "coming back through is a second entry";
}

TEST_F(PhysicsTest, KinematicBodiesCarriedIntoZonesEnterThem) {
    GameObject& zoneObject = zone("Crate", {0, 1, 0}, {2, 2, 2});
    auto& zoneLog = zoneObject.addComponent<EventLog>();
    GameObject& bottle = box("Bottle", {0, 1, -4}, {0.2f, 0.5f, 0.2f});
    body(bottle).setKinematic(true);
    auto& bottleLog = bottle.addComponent<EventLog>();
    // Carries the bottle by its transform, 0.2 m a step from z = -4 to 3.8. It overlaps the zone
    // while its centre is between -1.1 and 1.1, about eleven steps, so it cannot jump across and a
    // repeated report would show.
    for (int i = 0; i < 40; ++i) {
        bottle.transform().setPosition({0, 1, -4.0f + 0.2f * static_cast<float>(i)});
        steps(1);
    }
    EXPECT_EQ(zoneLog.triggers, std::vector<std::string>{"Bottle"});
    EXPECT_EQ(bottleLog.triggers, std::vector<std::string>{"Crate"});
}

// The front wheel reaches the gate when the bike's centre is at z = -1.4, the body at -1.25 and
// the rear wheel at -0.2. The entry belongs to the body as a whole, so colliders that follow the
// first must not add events.
TEST_F(PhysicsTest, ABodyEnteringWithSeveralCollidersEntersOnce) {
    GameObject& gate = zone("Gate", {0, 1, 0}, {6, 3, 1});
    auto& gateLog = gate.addComponent<EventLog>();
    GameObject& bike = box("Bike", {0, 1, -4}, {0.4f, 0.4f, 1.5f});
    body(bike).useGravity = false;
    for (float z : {-0.6f, 0.6f}) {
        GameObject& w = scene().createObject("Wheel", &bike.transform());
        w.transform().setLocalPosition({0, -0.3f, z});
        w.addComponent<SphereCollider>().radius = 0.3f;
    }
    auto& bikeLog = bike.addComponent<EventLog>();
    body(bike).setVelocity({0, 0, 4});
    steps(100);
    EXPECT_EQ(gateLog.triggers.size(), 1u);
    EXPECT_EQ(bikeLog.triggers, std::vector<std::string>{"Gate"});
}

TEST_F(PhysicsTest, DisabledCollidersLeaveTheWorldAndComeBack) {
    GameObject& crate = box("Crate", {0, 0.5f, 0});
    steps(20);
    auto* collider = crate.getComponent<BoxCollider>();
    collider->setEnabled(false);
    steps(30);
    EXPECT_LT(crate.transform().position().y, -1.0f) << "without its collider the crate falls through the ground";
    crate.transform().setPosition({0, 2, 0});
    // Clears the speed gained in the fall so that none of it goes into the new drop. The collider
    // comes back last, once the crate is above the ground and cannot turn solid inside it.
    body(crate).setVelocity(Vec3::zero());
    collider->setEnabled(true);
    steps(100);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, SolidsThatCannotGiveWayNeverMeet) {
    // A kinematic body resting on the ground and touching another kinematic one hears of neither; a dynamic
    // body landing on it, and a zone it stands in, still count.
    GameObject& plinth = box("Plinth", {0, 0.5f, 0});
    body(plinth).isKinematic = true;
    GameObject& neighbour = box("Neighbour", {1, 0.5f, 0});
    body(neighbour).isKinematic = true;
    GameObject& crate = box("Crate", {0, 2.5f, 0});
    zone("Mist", {0, 0.5f, 0}, {3, 3, 3});
    auto& events = plinth.addComponent<EventLog>();
    steps(60);
    // The full list is compared, so a contact with the ground or the neighbour fails the test just
    // as a missing crate does.
    std::vector<std::string> touched;
    for (const auto& hit : events.collisions) touched.push_back(hit.other);
    EXPECT_EQ(touched, std::vector<std::string>{"Crate"});
    EXPECT_EQ(events.triggers, std::vector<std::string>{"Mist"});
    EXPECT_NEAR(crate.transform().position().y, 1.5f, 0.03f) << "the crate rests on the plinth";
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhoCollides) {
    GameObject& ghost = box("Ghost", {0, 2, 0});
    ghost.layer = 9;
    GameObject& crate = box("Crate", {3, 2, 0});
    crate.layer = 8;
    // Set as (9, 0) and read back as (0, 9): the matrix is symmetric, so the order of the layers
    // must not matter. Layer 8 keeps its setting and serves as the control.
    world->setLayerCollision(9, 0, false);
    EXPECT_FALSE(world->layersCollide(0, 9));
    EXPECT_TRUE(world->layersCollide(8, 0));
    steps(100);
    EXPECT_LT(ghost.transform().position().y, -5.0f);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);

    // A change takes hold at once, even for a pair already resting on each other.
    world->setLayerCollision(8, 0, false);
    steps(50);
    EXPECT_LT(crate.transform().position().y, -1.0f);
}

// One ray and its expected answer. Bit n of `mask` stands for layer n, and `distance` is measured
// in metres whatever the length of `direction`; it is not read when `expected` is null.
struct RayCase {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    unsigned mask;
    bool hitTriggers;
    const char* expected;  // null: no hit
    float distance;
};

class RaycastTest : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {
protected:
    // The base SetUp must come first, since box() and zone() build into the scene it loads. Along
    // z the mist spans 1.5 to 2.5 and the pillar 4.5 to 5.5, so a ray from z = 0 meets the zone
    // before the solid.
    void SetUp() override {
        PhysicsTest::SetUp();
        GameObject& pillar = box("Pillar", {0, 2, 5}, {1, 4, 1}, 0.0f);
        pillar.layer = 3;
        zone("Mist", {0, 1, 2}, {2, 2, 1});
    }
};

TEST_P(RaycastTest, FindsTheNearestColliderWithinReachOnTheMaskedLayers) {
    const RayCase& c = GetParam();
    steps(1);
    std::optional<RaycastHit> hit = world->raycast(c.origin, c.direction, c.maxDistance, c.mask, c.hitTriggers);
    if (!c.expected) {
        // GoogleTest evaluates the streamed message when the check fails, so `hit` is dereferenced
        // here just when it holds a value.
        EXPECT_FALSE(hit.has_value()) << hit->collider->gameObject().name;
        return;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->gameObject().name, c.expected);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    // Ties the point to the distance along the unit direction. For {0, -7, 0} from y = 3 the
    // distance must be 3 and the point at y = 0; counted in lengths of the direction it would come
    // out as 3/7.
    EXPECT_NEAR(distance(hit->point, c.origin + normalized(c.direction) * c.distance), 0.0f, 1e-3f);
    // Holds because every case that expects a hit runs straight at a flat face. A slanted ray
    // belongs in ShapeRayTest, whose cases state their normal.
    EXPECT_NEAR(dot(hit->normal, normalized(c.direction)), -1.0f, 1e-3f) << "head-on hits face the ray";
}

constexpr unsigned kAll = ~0u;
// Distances run to the near face: 4.5 m to the pillar from z = 0, and 10 - 5.5 = 4.5 m again when
// coming back from z = 10. The case names become part of the test names, so they must be unique
// and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastTest,
    ::testing::Values(RayCase{"DownOntoGround", {0, 3, -5}, {0, -1, 0}, 10, kAll, false, "Ground", 3},
                      RayCase{"TooShort", {0, 3, -5}, {0, -1, 0}, 2.9f, kAll, false, nullptr, 0},
                      RayCase{"UnnormalisedDirection", {0, 3, -5}, {0, -7, 0}, 10, kAll, false, "Ground", 3},
                      RayCase{"ThroughTheMistToThePillar", {0, 1, 0}, {0, 0, 1}, 20, kAll, false, "Pillar", 4.5f},
                      RayCase{"TriggersWhenAsked", {0, 1, 0}, {0, 0, 1}, 20, kAll, true, "Mist", 1.5f},
                      RayCase{"PillarMaskedOut", {0, 1, 0}, {0, 0, 1}, 20, kAll & ~(1u << 3), false, nullptr, 0},
                      RayCase{"OnlyThePillarsLayer", {0, 1, 10}, {0, 0, -1}, 20, 1u << 3, false, "Pillar", 4.5f},
                      RayCase{"EmptyMask", {0, 3, -5}, {0, -1, 0}, 10, 0u, false, nullptr, 0},
                      RayCase{"IntoTheSky", {0, 3, -5}, {0, 1, 0}, 100, kAll, false, nullptr, 0}),
    [](const auto& p) { return std::string(p.param.name); });

struct ShapeRayCase {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    const char* expected;  // null: no hit
    float distance;
    Vec3 normal;
};

// Boxes are met by their faces, turned or not, and whatever the ray starts in; other shapes and the
// parts of a compound body answer as well.
class ShapeRayTest : public PhysicsTest, public ::testing::WithParamInterface<ShapeRayCase> {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        GameObject& turned = box("Turned", {10, 1, 0}, {2, 2, 2}, 0.0f);
        turned.transform().setEulerAngles({0, 45, 0});
        GameObject& ball = scene().createObject("Ball");
        ball.transform().setPosition({-10, 1, 0});
        ball.addComponent<SphereCollider>().radius = 0.5f;
        // A resting body of two boxes; its upper part is its second collider.
        GameObject& stack = box("Stack", {0, 5, 20}, {1, 1, 1}, 1.0f);
        // Kinematic keeps the body hanging in the air during the step, with its boxes at y = 4.5
        // to 5.5 and 5.5 to 6.5. Top has no Rigidbody and so belongs to this body, yet a hit on it
        // must name Top.
        body(stack).isKinematic = true;
        GameObject& top = scene().createObject("Top", &stack.transform());
        top.transform().setLocalPosition({0, 1, 0});
        top.addComponent<BoxCollider>().size = {1, 1, 1};
    }
};

TEST_P(ShapeRayTest, MeetsTheShapeWhereItsSurfaceIs) {
    const ShapeRayCase& c = GetParam();
    steps(1);
    std::optional<RaycastHit> hit = world->raycast(c.origin, c.direction, 20.0f);
    if (!c.expected) {
        EXPECT_FALSE(hit.has_value()) << hit->collider->gameObject().name;
        return;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->gameObject().name, c.expected);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_NEAR(distance(hit->normal, c.normal), 0.0f, 1e-3f);
}

const float kDiagonal = std::sqrt(2.0f);  // the turned 2 m box's corners stand this far out along x and z
// At z = 0.5 the turned box's surface is at x = 10 - (1.414 - 0.5), so 4.086 m from x = 5; at z =
// 1.5 the ray is beyond the corner and misses. Head on, the centre is √50 away and the face 1 m
// nearer. From inside, at y = 1.5 in a box spanning 0 to 2, direction decides: towards the middle
// is a hit at distance 0 with the upper face's normal, out through that face is no hit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeRayTest,
    ::testing::Values(
        ShapeRayCase{"TurnedBoxAtAnAngle", {5, 1, 0.5f}, {1, 0, 0}, "Turned", 5.5f - kDiagonal, normalized(Vec3{-1, 0, 1})},
        ShapeRayCase{"TurnedBoxHeadOn", {5, 1, -5}, {1, 0, 1}, "Turned", std::sqrt(50.0f) - 1, normalized(Vec3{-1, 0, -1})},
        ShapeRayCase{"PastTheTurnedBox", {5, 1, 1.5f}, {1, 0, 0}, nullptr, 0, {}},
        ShapeRayCase{"TopOfTheTurnedBox", {10, 5, 0}, {0, -1, 0}, "Turned", 3, {0, 1, 0}},
        ShapeRayCase{"FromInsideDeeper", {10, 1.5f, 0}, {0, -1, 0}, "Turned", 0, {0, 1, 0}},
        ShapeRayCase{"FromInsideOut", {10, 1.5f, 0}, {0, 1, 0}, nullptr, 0, {}},
        ShapeRayCase{"Sphere", {-10, 5, 0}, {0, -1, 0}, "Ball", 3.5f, {0, 1, 0}},
        ShapeRayCase{"UpperPartOfABody", {0, 10, 20}, {0, -1, 0}, "Top", 3.5f, {0, 1, 0}},
        ShapeRayCase{"LowerPartOfABody", {0, 5, 15}, {0, 0, 1}, "Stack", 4.5f, {0, 0, -1}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsTest, WheelRaysFindAKilometreWideFloorEverywhere) {
    // A level's floor is one box of well over a kilometre. Short, slightly tilted rays all over it, as a
    // wheel casts them, must each meet its top at the right distance, facing up; a convex cast of such
    // a box loses its precision and misses or turns the normal now and then.
    box("Floor", {0, -50.5f, 0}, {1600, 1, 1600}, 0.0f);
    steps(1);
    int wrong = 0;
    for (int i = 0; i < 2000; ++i) {
        // Walks diagonally across the floor from x = -700, z = 650 to about x = 699, z = -649,
        // within its 800 m half width and 0.4 m above its top at y = -50. The sine and cosine run
        // at different rates, so the tilt keeps changing.
        const Vec3 origin{-700.0f + 0.7f * static_cast<float>(i), -49.6f, 650.0f - 0.65f * static_cast<float>(i)};
        const Vec3 tilt = normalized(Vec3{0.01f * std::sin(1.3f * static_cast<float>(i)), -1, 0.01f * std::cos(0.7f * static_cast<float>(i))});
        std::optional<RaycastHit> hit = world->raycast(origin, tilt, 0.5f);
        // Along a tilted ray the 0.4 m height becomes 0.4 / -tilt.y, still within the 0.5 m reach.
        // A miss leaves `hit` empty and stops the expression before it is dereferenced.
        bool right = hit && hit->collider->gameObject().name == "Floor" && hit->normal.y > 0.999f &&
                     std::abs(hit->distance - 0.4f / -tilt.y) < 1e-3f;
        if (!right) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "of 2000 rays";
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

/// Switches its own object off when a zone or contact reaches it, the way a collected checkpoint does.
class SwitchOffOnEvent : public Component {
public:
    int events = 0;
    void onTriggerEnter(Collider&) override { hit(); }
    void onCollisionEnter(const Collision&) override { hit(); }

private:
    void hit() {
        ++events;
        gameObject().setActive(false);
    }
};

/// Removes its object on the first contact.
class DestroyOnContact : public Component {
public:
    void onCollisionEnter(const Collision&) override { scene().destroy(gameObject()); }
};

TEST_F(PhysicsTest, HandlersMayTearDownWhatTheEventTouches) {
    GameObject& gate = zone("Gate", {0, 1, 0}, {4, 2, 1});
    auto& gateSwitch = gate.addComponent<SwitchOffOnEvent>();
    GameObject& rider = box("Rider", {0, 1, -3});
    body(rider).useGravity = false;
    auto& riderSwitch = rider.addComponent<SwitchOffOnEvent>();
    body(rider).setVelocity({0, 0, 5});
    // The rider's front is 2 m from the gate, which takes 20 of the 40 steps. Both handlers switch
    // their objects off on the same entry, and whichever runs first must not rob the other of its
    // event.
    steps(40);
    EXPECT_EQ(gateSwitch.events, 1);
    EXPECT_EQ(riderSwitch.events, 1);
    EXPECT_FALSE(gate.activeSelf());
    EXPECT_FALSE(rider.activeSelf());

    // Both come back: the rider re-enters the re-opened gate as a new entry.
    gate.setActive(true);
    rider.setActive(true);
    // The rider was switched off at the gate, so it is moved back before the next step runs; the
    // second event then comes from the new approach.
    rider.transform().setPosition({0, 1, -3});
    body(rider).setVelocity({0, 0, 5});
    steps(40);
    EXPECT_EQ(gateSwitch.events, 2);

    GameObject& crate = box("Crate", {5, 2, 0});
    crate.addComponent<DestroyOnContact>();
    steps(60);
    EXPECT_TRUE(crate.isDestroyed());
    // The crate would have come to rest on this line between y = 0 and 1, so a collider left
    // behind would be hit before the ground.
    auto hit = world->raycast({5, 5, 0}, Vec3::down(), 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name, "Ground");
}

TEST_F(PhysicsTest, MeshCollidersAreExactStaticSurfacesOrHullsWhenTheyMove) {
    GameObject& ramp = scene().createObject("Ramp");
    ramp.transform().setPosition({10, 1, 0});
    ramp.transform().setLocalScale({4, 2, 4});
    ramp.addComponent<MeshCollider>().mesh = engine->assets().find<Mesh>("ramp");
    steps(1);
    auto onSlope = world->raycast({10, 5, 0}, Vec3::down(), 10.0f);
    ASSERT_TRUE(onSlope);
    EXPECT_EQ(onSlope->collider->gameObject().name, "Ramp");
    EXPECT_NEAR(onSlope->point.y, 1.0f, 1e-4f) << "half way up a 2 m rise";
    // A rise of 2 over a run of 4 along z is a slope of 1/2, whose upward normal (0, 1, -0.5) has
    // the direction of (0, 2, -1).
    EXPECT_NEAR(dot(onSlope->normal, normalized(Vec3{0, 2, -1})), 1.0f, 1e-4f);

    GameObject& die = scene().createObject("Die");
    die.transform().setPosition({-5, 3, 0});
    // The Rigidbody is what sets this mesh apart from the ramp and makes it collide as a hull. A
    // cube's hull is the cube itself, hence the rest height of half an edge.
    die.addComponent<Rigidbody>();
    auto& hull = die.addComponent<MeshCollider>();
    hull.mesh = engine->assets().find<Mesh>("cube");
    steps(150);
    EXPECT_NEAR(die.transform().position().y, 0.5f, 0.02f) << "a moving mesh collides as its hull";
}

}  // namespace
}  // namespace tw::test
