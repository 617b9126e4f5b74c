// The drive step and the frame step run for every bike at the physics rate;
// once the per-wheel particle objects exist they must not allocate. Nor
// must a whole frame of the gameplay scene mid-ride, nor smashing a prop
// once the level's first smash has switched its effects on.
// Global operator new is replaced for this test program so it can count.

#include "BikeFixture.h"

#include "bike/Autopilot.h"
#include "bike/GhostRider.h"
#include "bike/RideRecorder.h"
#include "bike/RideStore.h"
#include "level/HudCameraScript.h"
#include "progress/Progress.h"
#include "progress/ReplayKeys.h"
#include "world/GetPoints.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "support/CountingNew.h"

namespace tw::test {
namespace {

class BikeAllocation : public BikeFixture {
protected:
    /// Allocations made by `n` drive steps and frame steps of the bike alone.
    long countSteps(int n) {
        Time& t = engine->time();
        allocations = 0;
        counting = true;
        for (int i = 0; i < n; ++i) {
            t.inFixedStep = true;
            t.deltaTime = t.fixedDeltaTime;
            bike->fixedUpdate();
            t.inFixedStep = false;
            t.deltaTime = 1.0f / 60.0f;
            bike->update();
        }
        counting = false;
        return allocations.load();
    }
};

TEST_F(BikeAllocation, RidingBrakingAndBoostingAllocateNothingAfterTheFirstSteps) {
    // Ride first so both wheel particle objects exist, as they would a second into any ride.
    throttle(1);
    seconds(3);
    ASSERT_NE(bike->Particle[0], nullptr);
    ASSERT_NE(bike->Particle[1], nullptr);

    struct Phase {
        const char* name;
        float throttle;
        bool handBrake;
        bool boost;
        float steer;
    };
    const Phase phases[] = {
        {"full throttle", 1, false, false, 0},
        {"boost", 1, false, true, 0},
        {"hand brake sliding", 1, true, false, 1},
        {"braking", -1, false, false, -1},
        {"coasting", 0, false, false, 0},
    };
    for (const Phase& p : phases) {
        throttle(p.throttle);
        handBrake(p.handBrake);
        boostKey(p.boost);
        steering(p.steer);
        frames(2);
        EXPECT_EQ(countSteps(50), 0) << p.name;
    }
}

/// Level 1 on bike 1, the autopilot riding, a few seconds under way.
class RidingAllocation : public ::testing::Test {
protected:
    void SetUp() override { startRide("Gameplay"); }

    void startRide(std::string_view sceneName) {
        engine = makeEngine();
        HudCameraScript* hud = startGameplay(*engine, 1, 1, sceneName);
        ASSERT_NE(hud, nullptr);
        hud->ActiveCam();
        Autopilot::engage(*engine->scene()).On();
        runSeconds(*engine, 3.0f);
        bike = scene().findWithTag(tags::Player)->getComponent<BikeControl>();
        ASSERT_NE(bike, nullptr);
    }

    Scene& scene() const { return *engine->scene(); }

    /// Allocations made by `n` whole frames.
    long countFrames(int n) {
        allocations = 0;
        counting = true;
        runFrames(*engine, n);
        counting = false;
        return allocations.load();
    }

    /// A breakable prop of the level's track, not yet smashed, other than `other`.
    GameObject* prop(const GameObject* other = nullptr) const {
        for (std::string_view tag : tags::breakableProps)
            for (GameObject* p : scene().findAllWithTag(tag))
                if (p != other) return p;
        return nullptr;
    }

    /// Puts the prop on the bike's line a few metres ahead, so the bike rides into it.
    void placeAhead(GameObject& p) const {
        Transform& t = bike->transform();
        Vec3 at = t.position() + t.forward() * (bike->speed / kSpeedUnit * 0.3f + 2.0f);
        p.transform().setPosition({at.x, p.transform().position().y, at.z});
    }

    std::unique_ptr<Engine> engine;
    BikeControl* bike = nullptr;
};

TEST_F(RidingAllocation, AWholeGameplayFrameMidRideAllocatesNothing) {
    // Past the level's first pickups, whose effects allocate their particles when first switched on.
    runSeconds(*engine, 5.0f);
    ASSERT_GT(bike->speed, 30.0f) << "riding, not standing";
    EXPECT_EQ(countFrames(300), 0);
    EXPECT_GT(bike->speed, 30.0f);
}

TEST_F(RidingAllocation, AWholeSnowRideFrameWithTheSnowFallingAllocatesNothing) {
    startRide("Game Play 1");
    runSeconds(*engine, 5.0f);
    ASSERT_GT(bike->speed, 30.0f) << "riding, not standing";
    ASSERT_NE(scene().find("HudCamera/Snowfall"), nullptr);
    EXPECT_EQ(countFrames(300), 0);
}

TEST_F(RidingAllocation, RecordingTheRideWithTheGhostRidingBesideItAllocatesNothing) {
    // The first seconds of this ride become the level's ghost; the same ride starts again beside it.
    runSeconds(*engine, 15.0f);
    auto* recorder = scene().find("HudCamera")->getComponent<RideRecorder>();
    ASSERT_NE(recorder, nullptr);
    RideRecording first = recorder->ride();
    first.finish = first.duration();
    storeRide(engine->store(), replaykeys::ghostKey("Gameplay", 1), first);
    HudCameraScript* hud = startGameplay(*engine, 1, 1);
    ASSERT_NE(hud, nullptr);
    hud->ActiveCam();
    Autopilot::engage(*engine->scene()).On();
    runSeconds(*engine, 8.0f);  // past the first pickups, as above
    recorder = scene().find("HudCamera")->getComponent<RideRecorder>();
    GhostRider* ghost = scene().find("Ghost")->getComponent<GhostRider>();
    ASSERT_TRUE(ghost->hasGhost);

    const int before = recorder->snapshots;
    EXPECT_EQ(countFrames(240), 0);
    EXPECT_EQ(recorder->snapshots - before, 4 * RideRecording::kRate) << "recording all along";
    EXPECT_TRUE(ghost->parts.root->gameObject().activeSelf()) << "and the ghost riding";
}

TEST_F(RidingAllocation, SmashingAPropAllocatesNothingOnceTheFirstHasWarmedUp) {
    GetPoints* scorer = GetPoints::instance;
    ASSERT_NE(scorer, nullptr);
    GameObject* first = prop();
    GameObject* second = prop(first);
    ASSERT_NE(second, nullptr) << "the level has two props";
    // The first smash switches the smash effect on for the first time (it makes its particles then);
    // the second uses the same effect.
    scorer->i = 0;
    placeAhead(*first);
    runSeconds(*engine, 1.0f);
    ASSERT_TRUE(first->isDestroyed()) << "the bike rode through the first prop";
    runSeconds(*engine, 3.0f);  // its debris is gone and its effects are off again

    scorer->i = 0;
    placeAhead(*second);
    // The smash, its debris flying, the effects going off and the debris going away.
    EXPECT_EQ(countFrames(4 * 60), 0);
    EXPECT_TRUE(second->isDestroyed()) << "the bike rode through the second prop";
    EXPECT_EQ(scene().findWithTag(tags::destroy), nullptr) << "and its debris is gone";
}

}  // namespace
}  // namespace tw::test
