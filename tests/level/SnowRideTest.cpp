// The snow ride "Game Play 1": the gameplay scene's levels and level
// controller under snow. Its levels are the normal ride's, every road and
// ground is snow, its five bikes wear studded tyres, snow falls around the
// ride wherever it goes, and a snow ride played again stays on the snow.

#include <algorithm>
#include <string>

#include "GameplayFixture.h"
#include "bike/BikeControl.h"
#include "bike/ParticleSystem.h"
#include "level/FinalGameOver.h"
#include "level/GameOver.h"
#include "platform/Light.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/WheelCollider.h"

namespace tw::test {
namespace {

constexpr const char* kSnow = "Game Play 1";
constexpr int kSnowBikes = 5;

class SnowRide : public GameplayFixture {
protected:
    /// Every object under `root`, depth first.
    static void everything(const Transform& root, std::vector<const GameObject*>& out) {
        for (const Transform* child : root.children()) {
            out.push_back(&child->gameObject());
            everything(*child, out);
        }
    }
    /// The best grip (stiffness x the surface's share) the bikes of `scene` have on snow.
    float snowGrip(const std::string& scene, int bike) {
        auto other = makeEngine();
        other->store().setInt("Vehicle", bike);
        EXPECT_TRUE(other->scenes().loadNow(scene));
        const BikeSetting& s = other->scene()->find("Bikes/Bike" + std::to_string(bike))->getComponent<BikeControl>()->bikeSetting;
        float share = 1.0f;
        for (const HitGround& h : s.hitGround)
            if (h.tag == "snow") share = h.grip;
        return s.stiffness * share;
    }
};

TEST_F(SnowRide, HasTheNormalRidesLevelsWithEveryRoadAndGroundUnderSnow) {
    startLevel(1, 1);
    const std::vector<LevelInfo> normal = hud->levels;
    startLevel(1, 1, kSnow);
    ASSERT_EQ(hud->levels.size(), normal.size());
    for (size_t i = 0; i < normal.size(); ++i) {
        EXPECT_FLOAT_EQ(hud->levels[i].levelTime, normal[i].levelTime) << "level " << i + 1;
        EXPECT_EQ(hud->levels[i].levelscore, normal[i].levelscore) << "level " << i + 1;
        EXPECT_EQ(hud->levels[i].checkPoints.size(), normal[i].checkPoints.size()) << "level " << i + 1;
    }
    // Every road slab is snow and every ground beside the roads deep snow; no street or dirt is left
    // anywhere on the tracks.
    int roads = 0;
    for (const Transform* track : object("Tracks").transform().children()) {
        const std::string path = track->gameObject().path();
        for (const Transform* slab : object(path + "/Road").transform().children()) {
            EXPECT_EQ(slab->gameObject().tag(), "snow") << slab->gameObject().path();
            ++roads;
        }
        if (const GameObject* ground = engine->scene()->find(path + "/Floor/Ground")) {
            EXPECT_EQ(ground->tag(), "deepsnow") << path;
        }
    }
    EXPECT_GT(roads, 1000);
    std::vector<const GameObject*> all;
    everything(object("Tracks").transform(), all);
    for (const GameObject* o : all) {
        EXPECT_NE(o->tag(), "street") << o->path();
        EXPECT_NE(o->tag(), "dirt") << o->path();
    }
    EXPECT_LT(object("Sun").getComponent<Light>()->intensity, 1.0f);
    EXPECT_TRUE(engine->scene()->environment.contains("fog"));
}

TEST_F(SnowRide, RidesFiveStuddedSnowBikesThatGripSnowBetterThanAnyRoadBike) {
    startLevel(1, 3, kSnow);
    ASSERT_EQ(hud->BicycleList.size(), static_cast<size_t>(kSnowBikes));
    ASSERT_EQ(hud->vehicles.size(), static_cast<size_t>(kSnowBikes));
    EXPECT_EQ(hud->Loader, &object("Bikes/Bike3"));
    EXPECT_EQ(engine->scene()->find("Bikes/Bike6"), nullptr);
    EXPECT_TRUE(errors(*engine).empty()) << errors(*engine).front();

    float bestRoad = 0.0f, leastSnow = 1e9f;
    for (int b = 1; b <= 8; ++b) bestRoad = std::max(bestRoad, snowGrip("Gameplay", b));
    for (int b = 1; b <= kSnowBikes; ++b) leastSnow = std::min(leastSnow, snowGrip(kSnow, b));
    EXPECT_GT(leastSnow, bestRoad);
}

TEST_F(SnowRide, SnowFallsAroundTheRideWhereverTheBikeGoes) {
    startRiding(5, 1, kSnow);
    auto& snow = *object("HudCamera/Snowfall").getComponent<ParticleSystem>();
    ASSERT_GT(snow.maxParticles, 0);
    EXPECT_EQ(snow.particleCount(), snow.maxParticles);  // falling from the first frame, not building up
    BikeControl& bike = *hud->Loader->getComponent<BikeControl>();
    bike.accelFwd = 1.0f;
    runSeconds(*engine, 12);
    ASSERT_GT(bike.speed, 60.0f);
    const Vec3 centre = object("HudCamera/Snowfall").transform().position();
    EXPECT_LT(distance(centre, bike.transform().position()), 10.0f);
    int near = 0;
    for (const LiveParticle& p : snow.particles())
        near += std::fabs(p.position.x - centre.x) <= snow.boxSize.x / 2 + 0.01f &&
                std::fabs(p.position.z - centre.z) <= snow.boxSize.z / 2 + 0.01f;
    EXPECT_EQ(near, snow.particleCount());
    // Flakes start at random ages, so a few more or fewer than the refill make way in 12 s; a leak
    // would lose far more than 3 in 100.
    EXPECT_GE(snow.particleCount(), snow.maxParticles * 97 / 100);

    // The tyres are on snow: the road's, or the deep snow beside it where the straight line left the bends.
    WheelHit hit;
    ASSERT_TRUE(bike.wheels[1].collider->getGroundHit(hit));
    const std::string& under = hit.collider->gameObject().tag();
    EXPECT_TRUE(under == "snow" || under == "deepsnow") << under;
}

struct ReplayCase {
    const char* name;
    int selectedMode;
    /// What plays the ride again.
    void (*replay)(Engine& engine, HudCameraScript& hud);
    const char* scene;
};

void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }

void pauseRestart(Engine& engine, HudCameraScript& hud) {
    hud.restart();
    runSeconds(engine, 2.2f);
}
void respawn(Engine& engine, HudCameraScript& hud) {
    hud.RespawnPlayer();
    runFrames(engine, 2);
}
void hitAWall(Engine& engine, HudCameraScript& hud) {
    GameObject& wall = engine.scene()->createObject("TestWall");
    Collision hit;
    hit.gameObject = hud.Loader;
    wall.addComponent<GameOver>().onCollisionEnter(hit);
    // The crash is shown for a second before the level starts again.
    runSeconds(engine, 1.2f);
}
void resultsRestart(Engine& engine, HudCameraScript& hud) {
    hud.LevelComplete();
    runSeconds(engine, 2.2f);
    FinalGameOver::instance->Restart();
    runSeconds(engine, 2.2f);
}
void resultsNext(Engine& engine, HudCameraScript& hud) {
    hud.LevelComplete();
    runSeconds(engine, 2.2f);
    FinalGameOver::instance->Next();
    runFrames(engine, 3);
}

class SnowReplay : public SnowRide, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(SnowReplay, PlaysTheRideAgainInTheChosenMode) {
    const ReplayCase& c = GetParam();
    engine->store().setInt("Selectedmode", c.selectedMode);
    startRiding(2, 4, c.selectedMode == 1 ? kSnow : "Gameplay");
    c.replay(*engine, *hud);
    EXPECT_EQ(sceneName(), c.scene);
    EXPECT_EQ(engine->store().getInt("Vehicle"), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SnowReplay,
    ::testing::Values(ReplayCase{"PauseRestart", 1, pauseRestart, kSnow}, ReplayCase{"Respawn", 1, respawn, kSnow},
                      ReplayCase{"Wall", 1, hitAWall, kSnow}, ReplayCase{"ResultsRestart", 1, resultsRestart, kSnow},
                      ReplayCase{"ResultsNext", 1, resultsNext, kSnow},
                      ReplayCase{"NormalPauseRestart", 2, pauseRestart, "Gameplay"},
                      ReplayCase{"NormalRespawn", 2, respawn, "GamePlay"},
                      ReplayCase{"NormalWall", 0, hitAWall, "Game_Play"},
                      ReplayCase{"NormalResultsNext", 2, resultsNext, "Gameplay"}),
    [](const ::testing::TestParamInfo<ReplayCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace tw::test
