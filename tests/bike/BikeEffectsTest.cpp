// Lights, sounds and particles the drive step moves: brake lights, the
// three-layer engine sound, the boost hiss and exhaust, and the per-wheel
// surface effects.

#include "BikeFixture.h"

#include <algorithm>

#include "bike/ParticleSystem.h"
#include "level/HudCameraScript.h"
#include "platform/AudioSource.h"
#include "platform/Light.h"

namespace tw::test {
namespace {

class BikeEffects : public BikeFixture {
protected:
    float brakeLight() const { return bike->bikeLights.brakeLights.at(0)->intensity; }
    ParticleSystem& wheelDust(int i) const { return *bike->Particle[static_cast<size_t>(i)]->getComponent<ParticleSystem>(); }
    AudioSource& wheelSound(int i) const { return *bike->Particle[static_cast<size_t>(i)]->getComponent<AudioSource>(); }
    void rideFor(float s) {
        throttle(1);
        seconds(s);
    }
};

TEST_F(BikeEffects, BrakeLightsGlowStandingAndBrakingAndFadeWhileRiding) {
    seconds(1);
    EXPECT_NEAR(brakeLight(), 8.0f, 0.05f);
    rideFor(2);
    EXPECT_LT(brakeLight(), 0.05f);
    throttle(-1);
    seconds(0.5f);
    EXPECT_GT(bike->speed, 1.0f);
    EXPECT_GT(brakeLight(), 7.0f);  // 10 % of the gap per physics step
}

TEST_F(BikeEffects, BrakeLightsFollowTheRawControlWhileRidingBackward) {
    throttle(-1);
    seconds(3);
    ASSERT_TRUE(bike->Backward);
    ASSERT_GT(bike->speed, 5.0f);
    EXPECT_NEAR(brakeLight(), 8.0f, 0.05f);  // backward control held: lit, though it drives
}

TEST_F(BikeEffects, EngineLayersFollowGearAndRevs) {
    seconds(2);
    ASSERT_EQ(bike->currentGear, 0);
    for (AudioSource* layer : {bike->bikeSounds.IdleEngine, bike->bikeSounds.LowEngine, bike->bikeSounds.HighEngine})
        EXPECT_NEAR(layer->volume, 0.1f, 0.005f);

    rideFor(3);
    ASSERT_GE(bike->currentGear, 1);
    const BikeSetting& s = bike->bikeSetting;
    float expected = clamp(1.2f + (bike->motorRPM - s.idleRPM) / (s.shiftUpRPM - s.idleRPM), 1.0f, 10.0f);
    EXPECT_NEAR(bike->Pitch, expected, 1e-4f);
    EXPECT_FLOAT_EQ(bike->bikeSounds.HighEngine->pitch, bike->Pitch);
    EXPECT_FLOAT_EQ(bike->bikeSounds.LowEngine->pitch, bike->Pitch);
    EXPECT_LT(bike->bikeSounds.IdleEngine->volume, 0.01f);
}

TEST_F(BikeEffects, BoostHissAndExhaustRiseWithTheBoostAndDieAfterIt) {
    throttle(1);
    ASSERT_TRUE(runUntil([&] { return bike->currentGear >= 2; }, 10));
    AudioSource& hiss = *bike->bikeSounds.nitro;
    boostKey(true);
    seconds(1);
    ASSERT_TRUE(bike->shifting);
    EXPECT_TRUE(hiss.isPlaying());
    EXPECT_GT(hiss.volume, 0.95f);
    EXPECT_GT(bike->bikeParticles.shiftParticle1->emissionRate, 45.0f);
    EXPECT_GT(bike->bikeParticles.shiftParticle2->emissionRate, 45.0f);
    boostKey(false);
    // 2 x step time per wheel pass: a quarter of a second from full volume to silence.
    seconds(0.35f);
    EXPECT_FLOAT_EQ(hiss.volume, 0.0f);
    EXPECT_FALSE(hiss.isPlaying());
    EXPECT_LT(bike->bikeParticles.shiftParticle1->emissionRate, 5.0f);
}

TEST_F(BikeEffects, WheelParticlesAreMadeOnceAndMatchTheSurface) {
    rideFor(2);
    for (int i = 0; i < 2; ++i) {
        GameObject* p = bike->Particle[static_cast<size_t>(i)];
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->name, "WheelParticle");
        EXPECT_EQ(p->transform().parent(), &bike->transform());
        EXPECT_TRUE(p->activeInHierarchy());
    }
    GameObject* first = bike->Particle[1];
    // Street: no dust while rolling straight.
    EXPECT_FALSE(wheelDust(1).emitting);

    // Dirt throws up dust above speed 5, in the dirt's colour, with the dirt's rolling sound.
    Vec3 p = bike->transform().position();
    bike->transform().setPosition({60, p.y, 80});
    seconds(0.5f);
    ASSERT_GT(bike->speed, 5.0f);
    EXPECT_EQ(bike->Particle[1], first);
    const HitGround& dirt = bike->bikeSetting.hitGround.at(1);
    ASSERT_EQ(dirt.tag, "dirt");
    EXPECT_TRUE(wheelDust(1).emitting);
    EXPECT_EQ(wheelDust(1).startColor, dirt.brakeColor);
    EXPECT_FLOAT_EQ(wheelSound(1).volume, 0.5f);
    EXPECT_EQ(wheelSound(1).clip, dirt.groundSound);
    EXPECT_TRUE(wheelSound(1).isPlaying());
}

TEST_F(BikeEffects, RoughGroundThrowsDustInItsColourAndTheRoadStopsIt) {
    const auto& table = bike->bikeSetting.hitGround;
    auto ground = std::find_if(table.begin(), table.end(), [](const HitGround& h) { return h.tag == "ground"; });
    ASSERT_NE(ground, table.end());
    struct Stretch {
        float x;
        bool dust;
    };
    // Off the road, back onto it, and off again: the dust follows the ground under the wheels.
    for (Stretch s : {Stretch{120, true}, Stretch{0, false}, Stretch{120, true}}) {
        Vec3 p = bike->transform().position();
        bike->transform().setPosition({s.x, p.y, p.z < 20 ? 20 : p.z});
        rideFor(1.5f);
        ASSERT_GT(bike->speed, 5.0f);
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(bike->Particle[static_cast<size_t>(i)], nullptr);
            EXPECT_EQ(wheelDust(i).emitting, s.dust) << "x " << s.x << ", wheel " << i;
            if (s.dust) {
                EXPECT_EQ(wheelDust(i).startColor, ground->brakeColor);
            }
        }
    }
}

TEST_F(BikeEffects, HandBrakeSkidsTheRearWheelOnlyWithVolumeBySpeed) {
    rideFor(2);
    handBrake(true);
    step();
    step();
    EXPECT_TRUE(wheelDust(1).emitting);
    EXPECT_EQ(wheelSound(1).clip, bike->bikeSetting.hitGround.at(0).brakeSound);
    // The skid fades in rather than jumping to its level...
    EXPECT_GT(wheelSound(1).volume, 0.0f);
    EXPECT_LT(wheelSound(1).volume, 0.2f);
    // ...which then follows the speed.
    seconds(0.3f);
    ASSERT_GT(bike->speed, 10.0f);
    EXPECT_NEAR(wheelSound(1).volume, clamp(bike->speed / 60.0f, 0.0f, 1.0f), 0.03f);
    EXPECT_FALSE(wheelDust(0).emitting);  // the front wheel never skids with the throttle open
    EXPECT_FLOAT_EQ(wheelSound(0).volume, 0.0f);
}

TEST_F(BikeEffects, AfterASlideOnDirtTheRollingSoundComesBack) {
    rideFor(2);
    Vec3 p = bike->transform().position();
    bike->transform().setPosition({60, p.y, 80});
    seconds(0.5f);
    const HitGround& dirt = bike->bikeSetting.hitGround.at(1);
    ASSERT_EQ(wheelSound(1).clip, dirt.groundSound);
    handBrake(true);
    seconds(0.3f);
    EXPECT_EQ(wheelSound(1).clip, dirt.brakeSound);
    handBrake(false);
    seconds(1);
    ASSERT_GT(bike->speed, 5.0f);
    // The skid clip loops, so it never ends by itself: rolling on hands back to the dirt's sound.
    EXPECT_EQ(wheelSound(1).clip, dirt.groundSound);
    EXPECT_FLOAT_EQ(wheelSound(1).volume, 0.5f);
    EXPECT_TRUE(wheelSound(1).isPlaying());
}

TEST_F(BikeEffects, AQuietWheelStopsOnceSilentAndStartsAgainOnItsRollingClip) {
    rideFor(2);
    handBrake(true);
    seconds(0.5f);
    ASSERT_TRUE(wheelSound(1).isPlaying());
    handBrake(false);
    seconds(1);  // street: no rolling dust, so the skid fades out to silence
    EXPECT_FLOAT_EQ(wheelSound(1).volume, 0.0f);
    EXPECT_FALSE(wheelSound(1).isPlaying());
    EXPECT_EQ(wheelSound(1).clip, bike->bikeSetting.hitGround.at(0).groundSound);
}

// A player's hard bends on level 1: the tyres slide past the skid threshold and back many times.
TEST(BikeEffectsRide, TyreLayersGlideThroughARealCorneringRide) {
    auto engine = makeEngine();
    HudCameraScript* hud = startGameplay(*engine, 1);
    ASSERT_NE(hud, nullptr);
    hud->ActiveCam();
    BikeControl* bike = nullptr;
    for (GameObject* object : engine->scene()->objects())
        if (auto* b = object->getComponent<BikeControl>(); b && b->activeControl && object->activeInHierarchy()) bike = b;
    ASSERT_NE(bike, nullptr);

    struct Layer {
        float last = 0.0f, largestStep = 0.0f, loudest = 0.0f;
        int skidFrames = 0;
    };
    Layer layers[2];
    bike->accelFwd = 1.0f;
    for (int frame = 0; frame < 14 * 60; ++frame) {
        const float t = static_cast<float>(frame) / 60.0f;
        bike->steerAmount = (t > 4 && t < 7) ? 1.0f : (t > 9 && t < 12) ? -0.6f : 0.0f;
        // On the hand brake through the first bend, so the rear tyre slides out for a good while.
        bike->brake = t > 4 && t < 6;
        runFrames(*engine, 1);
        ASSERT_EQ(engine->scene()->name(), "Gameplay");
        for (int i = 0; i < 2; ++i) {
            GameObject* holder = bike->Particle[static_cast<size_t>(i)];
            const AudioSource* sound = holder ? holder->getComponent<AudioSource>() : nullptr;
            if (!sound) continue;
            Layer& l = layers[i];
            l.largestStep = std::max(l.largestStep, std::fabs(sound->volume - l.last));
            l.loudest = std::max(l.loudest, sound->volume);
            if (sound->clip == bike->bikeSetting.hitGround.at(0).brakeSound && sound->volume > 0.0f) ++l.skidFrames;
            l.last = sound->volume;
        }
    }
    // The ride really slid: the rear skid sounded, loud, for a good while.
    EXPECT_GT(layers[1].skidFrames, 60);
    EXPECT_GT(layers[1].loudest, 0.7f);
    // One frame runs at most one or two physics steps of fading.
    for (const Layer& l : layers) EXPECT_LE(l.largestStep, 0.1f);
}

}  // namespace
}  // namespace tw::test
