// The rain on the flat test street, with and without a roof over the rider,
// and the rain of the gameplay scene's rainy levels: where it is live, its
// sound, and how pausing treats both.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "level/GameplayFixture.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/Rainfall.h"
#include "platform/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "support/TestEngine.h"
#include "world/RainCover.h"

namespace tw::test {
namespace {

const Vec3 kRider{12, 0.5f, 200};

class RainCoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = makeEngine();
        ASSERT_TRUE(engine->scenes().loadNow("TestBikeFlat"));
        GameObject& rider = engine->scene()->createObject("Rider");
        // Clear of the bike and the zones, in the middle of the street.
        rider.transform().setPosition(kRider);
        GameObject& object = engine->scene()->createObject("Rain");
        rain = &object.addComponent<Rainfall>();
        sound = &object.addComponent<AudioSource>();
        cover = &object.addComponent<RainCover>();
        cover->rain = rain;
        cover->sound = sound;
        cover->target = &rider.transform();
    }
    /// A roof of `width` x `width` metres, `height` metres over the rider.
    void addRoof(float width, float height) {
        GameObject& roof = engine->scene()->createObject("Roof");
        roof.transform().setPosition(kRider + Vec3{0, height, 0});
        roof.transform().setLocalScale({width, 0.3f, width});
        roof.addComponent<BoxCollider>();
    }
    /// Splashes alive, summed over `frames` frames: the rain's splash rate in effect.
    int splashesOver(int frames) {
        int sum = 0;
        for (int i = 0; i < frames; ++i) {
            runFrames(*engine, 1);
            sum += rain->splashCount();
        }
        return sum;
    }

    std::unique_ptr<Engine> engine;
    Rainfall* rain = nullptr;
    AudioSource* sound = nullptr;
    RainCover* cover = nullptr;
};

TEST_F(RainCoverTest, InTheOpenSplashesLandOnTheRoadAroundTheRiderAtFullSound) {
    runSeconds(*engine, 1);
    EXPECT_FALSE(cover->covered);
    EXPECT_FLOAT_EQ(rain->shelter, 0.0f);
    EXPECT_FLOAT_EQ(sound->volume, cover->openVolume);
    // splashesPerSecond x splashSeconds are alive at once.
    EXPECT_NEAR(rain->splashCount(), cover->splashesPerSecond * rain->splashSeconds, 8.0f);
    for (const RainSplash& s : rain->splashes()) {
        EXPECT_NEAR(s.position.y, 0.0f, 1e-3f);  // the street's top
        EXPECT_LE(std::hypot(s.position.x - kRider.x, s.position.z - kRider.z), cover->splashRadius + 1e-3f);
    }
}

TEST_F(RainCoverTest, ThePlayersParticleDensityThinsTheSplashes) {
    runSeconds(*engine, 1);  // splashes of the first moments all alive
    const int full = splashesOver(120);
    engine->renderSettings().particleDensity = 0.25f;
    runSeconds(*engine, 1);
    const int thinned = splashesOver(120);
    EXPECT_NEAR(static_cast<float>(thinned), 0.25f * static_cast<float>(full), 0.05f * static_cast<float>(full));
}

struct RoofCase {
    const char* name;
    float width;       // metres; 0: no roof
    float height;      // over the rider
    bool covered;      // whether the rider counts as under cover
    float splashShare; // at most this share of the open road's splashes
};

class RoofTest : public RainCoverTest, public ::testing::WithParamInterface<RoofCase> {};

TEST_P(RoofTest, CoverThinsTheStreaksLowersTheSoundAndKeepsTheSplashesOff) {
    const RoofCase& c = GetParam();
    const int open = splashesOver(120);
    addRoof(c.width, c.height);
    runSeconds(*engine, 1);  // well past the ease into cover
    const int under = splashesOver(120);
    EXPECT_EQ(cover->covered, c.covered);
    if (c.covered) {
        EXPECT_FLOAT_EQ(cover->cover, 1.0f);
        EXPECT_NEAR(rain->shelter, 1.0f - cover->shelteredStreaks, 1e-5f);
        EXPECT_NEAR(sound->volume, cover->coveredVolume, 1e-5f);
    } else {
        EXPECT_FLOAT_EQ(rain->shelter, 0.0f);
        EXPECT_FLOAT_EQ(sound->volume, cover->openVolume);
    }
    EXPECT_LE(under, static_cast<int>(static_cast<float>(open) * c.splashShare)) << "open " << open;
    // Whatever lands, lands below the roof's edge on the street, never on the roof.
    for (const RainSplash& s : rain->splashes()) EXPECT_LT(s.position.y, kRider.y + c.height - 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Roofs, RoofTest,
                         ::testing::Values(RoofCase{"BridgeOverTheWholeSplashArea", 40, 6, true, 0.0f},
                                           // 6 x 6 m of the 10 m disc: about a tenth of the splashes go.
                                           RoofCase{"SmallShed", 6, 4, true, 0.97f},
                                           // Out of reach overhead: the open sky as far as the rain knows.
                                           RoofCase{"CloudBase", 40, 60, false, 1.2f}),
                         [](const ::testing::TestParamInfo<RoofCase>& p) { return std::string(p.param.name); });

TEST_F(RainCoverTest, LeavingCoverEasesBackAndARainSwitchedOffDropsItsSplashes) {
    addRoof(40, 6);
    runSeconds(*engine, 1);
    ASSERT_TRUE(cover->covered);
    engine->scene()->find("Roof")->setActive(false);
    runFrames(*engine, 6);  // 0.1 s of the 0.4 s ease
    EXPECT_FALSE(cover->covered);
    EXPECT_GT(cover->cover, 0.5f);
    EXPECT_LT(cover->cover, 1.0f);
    runSeconds(*engine, 0.5f);
    EXPECT_FLOAT_EQ(cover->cover, 0.0f);
    ASSERT_GT(rain->splashCount(), 0);
    rain->gameObject().setActive(false);
    EXPECT_EQ(rain->splashCount(), 0);
}

class GameplayRainTest : public GameplayFixture {
protected:
    GameObject& rainObject() const { return object("Rain"); }
    Rainfall* rain() const { return rainObject().getComponent<Rainfall>(); }
    AudioSource* sound() const { return rainObject().getComponent<AudioSource>(); }
};

TEST_F(GameplayRainTest, ARainyLevelRainsAroundTheBikeAndItsSoundKeepsThePauseRule) {
    startRiding(3);
    ASSERT_TRUE(rainObject().activeInHierarchy());
    ASSERT_NE(rain(), nullptr);
    ASSERT_NE(sound(), nullptr);
    ASSERT_NE(sound()->clip, nullptr);
    EXPECT_EQ(sound()->clip->name, "rain");
    EXPECT_TRUE(sound()->loop);
    EXPECT_TRUE(sound()->isPlaying());
    EXPECT_FALSE(rain()->wetMaterials.empty());

    runSeconds(*engine, 2);
    const Vec3 at = hud->Loader->transform().position();
    ASSERT_GT(rain()->splashCount(), 0);
    for (const RainSplash& s : rain()->splashes())
        EXPECT_LE(std::hypot(s.position.x - at.x, s.position.z - at.z), 12.0f);

    // Paused: silent like every other sound, and the drops hang where they are.
    hud->PauseButton();
    EXPECT_FLOAT_EQ(engine->listenerVolume, 0.0f);
    const float fallen = rain()->fallen;
    runSeconds(*engine, 1);
    EXPECT_FLOAT_EQ(rain()->fallen, fallen);
    EXPECT_TRUE(sound()->isPlaying());  // held, to go on where it was
    hud->resumeFunction();
    EXPECT_FLOAT_EQ(engine->listenerVolume, 1.0f);
    runSeconds(*engine, 0.5f);
    EXPECT_GT(rain()->fallen, fallen);
}

TEST_F(GameplayRainTest, ADryLevelHasNoRainLiveAnywhere) {
    startRiding(1);
    EXPECT_FALSE(rainObject().activeInHierarchy());
    runSeconds(*engine, 1);
    for (GameObject* o : engine->scene()->objects())
        if (Rainfall* r = o->getComponent<Rainfall>()) {
            EXPECT_FALSE(r->isActiveAndEnabled()) << o->path();
            EXPECT_EQ(r->splashCount(), 0) << o->path();
        }
}

}  // namespace
}  // namespace tw::test
