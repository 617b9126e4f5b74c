// The small scenery animators: spinning, gear trains, scrolling and pulsing
// materials, the wandering highlight and the zone that wakes a set piece.

#include <cmath>

#include "WorldFixture.h"
#include "bike/Autopilot.h"
#include "level/HudCameraScript.h"
#include "platform/Animator.h"
#include "platform/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "world/GearAnimator.h"
#include "world/HighlightAnimator.h"
#include "world/MaterialMove.h"
#include "world/ObjRotate.h"
#include "world/PulseAnimator.h"
#include "world/UpDownAnim.h"

namespace tw::test {
namespace {

// The cases set a component's public fields right after adding it, then step the world. A frame is
// 1/60 s unless a step is passed, so frames(60) is one second of game time.
class AnimatorsTest : public WorldFixture {
protected:
    /// A material of this test's own, so nothing shared with other tests is written.
    Material& material(const std::string& name) { return engine->assets().add<Material>("Test" + name); }
};

// [SECTION] Turning

TEST_F(AnimatorsTest, ObjRotateTurnsAQuarterTurnASecondAtAnyFrameRate) {
    // At each rate, `fps` frames of 1/fps s make one second, so the angle goes from 10 to 100 and
    // then to 190 degrees. A turn counted per frame instead of per second would differ between the
    // rates.
    for (int fps : {20, 60, 144}) {
        SCOPED_TRACE(fps);
        GameObject& sign = object("Sign" + std::to_string(fps));
        sign.transform().setLocalEulerAngles({0, 10, 0});
        add<ObjRotate>(sign).Y = 90.0f;
        frames(fps, 1.0f / static_cast<float>(fps));
        EXPECT_NEAR(sign.transform().localEulerAngles().y, 100.0f, 0.05f);
        frames(fps, 1.0f / static_cast<float>(fps));
        EXPECT_NEAR(sign.transform().localEulerAngles().y, 190.0f, 0.05f);
        scene().destroy(sign);
    }
}

// The hub is turned so that the blades' own z and the world's z differ. A turn about the world's z
// would carry their forward direction away from +x and fail the first check.
TEST_F(AnimatorsTest, ObjRotateTurnsAboutTheObjectsOwnAxes) {
    GameObject& hub = object("Hub");
    hub.transform().setLocalEulerAngles({0, 90, 0});  // facing +x
    GameObject& blades = object("Blades", {}, &hub.transform());
    add<ObjRotate>(blades).Z = 45.0f;
    frames(60);
    // Its own z is still the hub's facing, and it has turned 45 degrees about it.
    EXPECT_NEAR(angleBetween(blades.transform().forward(), Vec3::right()), 0.0f, 0.05f);
    EXPECT_NEAR(angleBetween(blades.transform().up(), Vec3::up()), 45.0f, 0.05f);
}

TEST_F(AnimatorsTest, ObjRotateStandsStillWhileTimeIsFrozen) {
    GameObject& sign = object("Sign");
    add<ObjRotate>(sign).X = 90.0f;
    // The sign is already turning when time stops, and the comparison is exact because a frozen
    // frame must add no rotation at all.
    frames(1);
    const Quat before = sign.transform().rotation();
    engine->time().timeScale = 0.0f;
    frames(30);
    EXPECT_EQ(sign.transform().rotation(), before);
}

// A gear's rate is its speed times GlobalSpeed. In one second the big gear turns 15 * 2 = 30
// degrees; the small one goes from 10 by -30 * 2 to -50, which reads back as 310.
TEST_F(AnimatorsTest, GearAnimatorTurnsEachGearAboutItsZAtItsOwnScaledRate) {
    GameObject& train = object("GearTrain");
    GameObject& big = object("Big", {}, &train.transform());
    GameObject& small = object("Small", {1.5f, 0, 0}, &train.transform());
    small.transform().setLocalEulerAngles({0, 0, 10});
    auto& gears = add<GearAnimator>(train);
    gears.GlobalSpeed = 2.0f;
    gears.Gears = {&big.transform(), &small.transform()};
    gears.Speed = {15.0f, -30.0f};
    frames(60);
    EXPECT_NEAR(big.transform().localEulerAngles().z, 30.0f, 0.05f);
    EXPECT_NEAR(small.transform().localEulerAngles().z, 10.0f - 60.0f + 360.0f, 0.05f);
    EXPECT_EQ(small.transform().localPosition(), (Vec3{1.5f, 0, 0}));
}

TEST_F(AnimatorsTest, AGearWithoutASpeedStaysStillAndTheMismatchIsReported) {
    GameObject& train = object("GearTrain");
    GameObject& first = object("First", {}, &train.transform());
    GameObject& spare = object("Spare", {}, &train.transform());
    auto& gears = add<GearAnimator>(train);
    // The empty slot still counts as a gear and keeps its index, so the spare gear is number 2 and
    // finds no speed there, rather than moving up to take the second one.
    gears.Gears = {&first.transform(), nullptr, &spare.transform()};
    gears.Speed = {90.0f, 90.0f};
    frames(60);
    EXPECT_NEAR(first.transform().localEulerAngles().z, 90.0f, 0.05f);
    EXPECT_EQ(spare.transform().localRotation(), Quat::identity());
    auto lines = errors(*engine);
    // One line after 60 frames: the mismatch is reported once, not in every frame.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("3 gears but 2 speeds"), std::string::npos) << lines[0];
}

// [SECTION] Materials

TEST_F(AnimatorsTest, MaterialMoveScrollsAPrivateCopyFromTheMaterialsOwnOffset) {
    Material& water = material("Water");
    water.textureOffset = {0.25f, 0.5f, 0};
    GameObject& strip = object("Strip");
    auto& renderer = add<MeshRenderer>(strip);
    renderer.material = &water;
    GameObject& pond = object("Pond");
    add<MeshRenderer>(pond).material = &water;
    auto& move = add<MaterialMove>(strip);
    move.SpeedX = 0.5f;
    move.SpeedY = -1.0f;
    frames(1);
    EXPECT_FLOAT_EQ(move.curveX, 0.25f + 0.5f / 60.0f);
    // Now 120 frames, or 2 s, have run: x is 0.25 + 0.5 * 2 = 1.25 and y is 0.5 - 1 * 2 = -1.5.
    // The offsets are not wrapped into 0 to 1.
    frames(119);
    EXPECT_NEAR(move.curveX, 1.25f, 1e-4f);
    EXPECT_NEAR(move.curveY, -1.5f, 1e-4f);
    // The renderer must have been given a copy of its own by now; the texture in it is still the
    // shared one.
    ASSERT_NE(renderer.material, &water);
    EXPECT_NEAR(renderer.material->getTextureOffset("_MainTex").x, 1.25f, 1e-4f);
    EXPECT_EQ(renderer.material->mainTexture, water.mainTexture);
    // The shared material and the other object using it stay as they were.
    EXPECT_EQ(water.textureOffset, (Vec3{0.25f, 0.5f, 0}));
    EXPECT_EQ(pond.getComponent<MeshRenderer>()->material, &water);
}

TEST_F(AnimatorsTest, MaterialMoveOnAnObjectWithNothingDrawnSaysSoAndIdles) {
    GameObject& empty = object("Empty");
    auto& move = add<MaterialMove>(empty);
    move.SpeedX = 1.0f;
    frames(10);
    // The offset stays at zero although a speed is set, and ten frames log a single error.
    EXPECT_EQ(move.curveX, 0.0f);
    auto lines = errors(*engine);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Empty has no MeshRenderer"), std::string::npos) << lines[0];
}

struct PulseCase {
    float time, expected;
};

// The expected values form a triangle wave: up from -1 to 4 in five seconds and back down in the
// next five. At 12 s the third sweep is two seconds old, which gives -1 + 2 = 1.
TEST_F(AnimatorsTest, PulseAnimatorSweepsTheTransitionOffsetWithTheGameClock) {
    Material& gate = material("Gate");
    GameObject& o = object("Gate");
    auto& pulse = add<PulseAnimator>(o);
    pulse.SurfaceMaterial = &gate;
    frames(1);
    const PulseCase cases[] = {{0.0f, -1.0f}, {2.5f, 1.5f}, {5.0f, 4.0f}, {7.5f, 1.5f}, {10.0f, -1.0f}, {12.0f, 1.0f}};
    for (const PulseCase& c : cases) {
        // The clock is the game time since the application started, not since the scene loaded.
        engine->time().time = c.time - 1.0f / 60.0f;
        // The frame itself adds 1/60 s, so the clock was set that much early for the update to see
        // c.time.
        frames(1);
        EXPECT_NEAR(gate.getFloat("_TransitionOffset"), c.expected, 1e-4f) << "t = " << c.time;
    }
    // Speed scales the clock: 2.5 s at speed 2 stands where 5 s stood before, at the top of the
    // sweep.
    pulse.Speed = 2.0f;
    engine->time().time = 2.5f - 1.0f / 60.0f;
    frames(1);
    EXPECT_NEAR(gate.getFloat("_TransitionOffset"), 4.0f, 1e-4f);
}

TEST_F(AnimatorsTest, HighlightAnimatorGlidesThroughItsTargetsInALoop) {
    Material& board = material("Board");
    GameObject& o = object("Billboard");
    auto& glow = add<HighlightAnimator>(o);
    glow.SurfaceMaterial = &board;
    glow.TargetPositions = {{1, 0, 0}, {0, 2, 0}, {-1, 0, 0}};
    // Holds the starting target and then each change of target, not one entry per frame.
    std::vector<int> visited{0};
    for (int i = 0; i < 60 * 8; ++i) {
        frames(1);
        if (glow.currentTarget != visited.back()) visited.push_back(glow.currentTarget);
    }
    // Five entries within 8 s mean that the order 0, 1, 2, 0, 1 has wrapped round at least once.
    ASSERT_GE(visited.size(), 5u);
    for (size_t i = 0; i < visited.size(); ++i) EXPECT_EQ(visited[i], static_cast<int>(i % 3)) << i;
    // Between targets the point stays on the straight-ish path the smoothing takes, never far out.
    EXPECT_LT(length(board.getVector("_LookAtPoint")), 2.5f);
}

TEST_F(AnimatorsTest, HighlightAnimatorWithOneTargetSettlesOnItAndKeepsChoosingIt) {
    Material& board = material("Board");
    // The glide begins from the vector already in the material, about 4.1 units from the target.
    // Five frames must leave more than one unit to go, and three more seconds nearly none.
    board.setVector("_LookAtPoint", {4, 0, 0});
    GameObject& o = object("Billboard");
    auto& glow = add<HighlightAnimator>(o);
    glow.SurfaceMaterial = &board;
    glow.TargetPositions = {{0, 1, 0}};
    frames(5);
    EXPECT_GT(distance(board.getVector("_LookAtPoint"), {0, 1, 0}), 1.0f);  // eased, not jumped
    frames(180);
    EXPECT_NEAR(distance(board.getVector("_LookAtPoint"), {0, 1, 0}), 0.0f, 1e-3f);
    EXPECT_EQ(glow.currentTarget, 0);
}

TEST_F(AnimatorsTest, TheMaterialAnimatorsDoNothingWithoutAMaterialOrTargets) {
    Material& board = material("Board");
    GameObject& o = object("Billboard");
    auto& glow = add<HighlightAnimator>(o);
    glow.SurfaceMaterial = &board;  // but no targets
    add<PulseAnimator>(o);          // no material
    add<HighlightAnimator>(o).TargetPositions = {{1, 1, 1}};
    frames(30);
    // Without targets the property is not even created. Unlike MaterialMove without a renderer,
    // these idle setups log no error.
    EXPECT_FALSE(board.hasVector("_LookAtPoint"));
    EXPECT_TRUE(errors(*engine).empty());
}

// [SECTION] The zone that wakes a set piece

class WakeZoneTest : public AnimatorsTest {
protected:
    Animator* bridge = nullptr;
    BoxCollider* zoneBox = nullptr;

    // The bridge is a 4 s clip that rises 3 units. The zone's box is centred at z = 10 and 2 deep,
    // so it spans z from 9 to 11, and 3 units to either side of x = 0.
    void SetUp() override {
        AnimatorsTest::SetUp();
        GameObject& deck = object("Bridge", {0, 0, 30});
        bridge = &add<Animator>(deck);
        bridge->keys = {{0, {0, 0, 30}, {}}, {4, {0, 3, 30}, {}}};
        GameObject& zone = object("Zone", {0, 1, 10});
        zoneBox = &box(zone, {6, 2, 2}, true);
        add<UpDownAnim>(zone).UpDownAnimator = bridge;
        // The bridge must be disabled by the end of this frame, as the tests take a sleeping
        // bridge for their starting point.
        frames(1);
    }
    /// A body that glides along +z through the zone, which it reaches after about a second.
    Rigidbody& visitor(const std::string& tag, float x = 0) {
        // The front face starts at 3 + 0.4 = 3.4 and has 5.6 units to go to the zone, about 0.8 s
        // at speed 7. The rear face is out again after about 1.2 s. Different x values keep two
        // visitors in separate lanes.
        GameObject& o = object(tag + "Visitor", {x, 1, 3});
        o.setTag(tag);
        auto& body = add<Rigidbody>(o);
        // With gravity on, the body would fall on its way, as there is no ground under it here.
        body.useGravity = false;
        box(o, {0.8f, 0.8f, 0.8f});
        frames(1);
        body.setVelocity({0, 0, 7});
        return body;
    }
};

// The player need not stay inside: the visitor has left by about 1.2 s, while the bridge wakes
// near 0.8 + 1 = 1.8 s. The wait is counted from the entry.
TEST_F(WakeZoneTest, TheSetPieceIsFrozenUntilThePlayerHasBeenInTheZoneForASecond) {
    EXPECT_FALSE(bridge->enabled());
    visitor("Untagged", -1.5f);
    // Two seconds would be enough to wake the bridge for a player, so the missing tag is what
    // keeps it asleep.
    frames(120);
    EXPECT_FALSE(bridge->enabled()) << "something that is not the player woke it";
    EXPECT_TRUE(zoneBox->enabled());

    visitor("Player", 1.5f);
    // About 0.8 s to the zone's edge, then one second of waiting.
    frames(100);
    EXPECT_FALSE(bridge->enabled());
    frames(20);
    EXPECT_TRUE(bridge->enabled());
    // The zone's collider is switched off when the bridge wakes.
    EXPECT_FALSE(zoneBox->enabled());
    frames(60);
    // The bridge has played for over a second of its clip by now, so both bounds are loose.
    EXPECT_GT(bridge->time, 0.5f);
    EXPECT_GT(bridge->transform().position().y, 0.3f);
}

TEST_F(WakeZoneTest, APlayersBodyCountsWhicheverOfItsCollidersTouchesFirst) {
    // As on the bike, a wheel out in front reaches the zone before the tagged body does.
    Rigidbody& rider = visitor("Player", 1.5f);
    GameObject& wheel = object("Wheel", {}, &rider.transform());
    // The wheel's front is 1.4 ahead of the body's centre against 0.4 for the body's own box, so
    // it touches the zone about 1/7 s earlier. The wheel is not given the tag itself.
    wheel.transform().setLocalPosition({0, -0.3f, 1.2f});
    box(wheel, {0.4f, 0.4f, 0.4f});
    frames(120);
    EXPECT_TRUE(bridge->enabled());
}

TEST_F(WakeZoneTest, TheZoneFiresOnceOnly) {
    visitor("Player");
    frames(180);
    ASSERT_TRUE(bridge->enabled());
    // Were the zone still listening, this second rider would wake the piece again a second later.
    bridge->setEnabled(false);
    // At x = 2 the rider is still well within the zone's width, and 180 frames are far more than
    // the 1.8 s a first wake takes.
    visitor("Player", 2.0f);
    frames(180);
    EXPECT_FALSE(bridge->enabled());
}

TEST_F(WakeZoneTest, TheWaitRunsOnGameTime) {
    visitor("Player");
    // After 1 s the visitor has been in for about 0.2 s, which leaves some 0.8 s of waiting. The 3
    // s of frozen frames must not use that up; the 1.5 s that follow do.
    frames(60);
    engine->time().timeScale = 0.0f;
    frames(180);
    EXPECT_FALSE(bridge->enabled());
    engine->time().timeScale = 1.0f;
    frames(90);
    EXPECT_TRUE(bridge->enabled());
}

TEST(LevelBridge, WakesAsTheRiddenBikePassesItsZonesAndStaysAwake) {
    auto engine = makeEngine();
    HudCameraScript* hud = startGameplay(*engine, 7);
    ASSERT_NE(hud, nullptr);
    hud->ActiveCam();
    Scene& scene = *engine->scene();
    Autopilot::engage(scene).On();
    // Level 7 has a lifting bridge among its animated scenery: its leaves, and the zones that wake them.
    std::vector<Animator*> leaves;
    std::vector<BoxCollider*> zones;
    for (Transform* part : scene.find("Tracks/Track7/Animated")->transform().children()) {
        GameObject& o = part->gameObject();
        // The longer prefix is tested first, because a zone's name also begins with "Bridge" and
        // would otherwise be searched for leaves.
        if (o.name.rfind("BridgeZone", 0) == 0) zones.push_back(o.getComponent<BoxCollider>());
        else if (o.name.rfind("Bridge", 0) == 0)
            for (Animator* leaf : o.getComponentsInChildren<Animator>()) leaves.push_back(leaf);
    }
    // Exact counts, because the loops below would pass without checking anything if the lists were
    // empty.
    ASSERT_EQ(leaves.size(), 2u);
    ASSERT_EQ(zones.size(), 2u);
    // Gives the zones their first frames, in which they put the leaves to sleep.
    runFrames(*engine, 2);
    for (Animator* leaf : leaves) EXPECT_FALSE(leaf->enabled());
    // Long enough for the autopilot to carry the bike past both zones.
    runSeconds(*engine, 40.0f);
    for (Animator* leaf : leaves) {
        EXPECT_TRUE(leaf->enabled());
        // The clip's own time has moved on, so the leaf has played and was not merely enabled.
        EXPECT_GT(leaf->time, 0.5f);
    }
    for (BoxCollider* zone : zones) EXPECT_FALSE(zone->enabled());
}

}  // namespace
}  // namespace tw::test
