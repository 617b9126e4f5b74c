// The particle emitter the bike's exhaust, dust and smoke use.

#include <gtest/gtest.h>

#include "bike/ParticleSystem.h"
#include "support/TestEngine.h"

namespace tw::test {
namespace {

class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        engine = makeEngine();
        ASSERT_TRUE(engine->scenes().loadNow("TestBikeFlat"));
        GameObject& holder = engine->scene()->createObject("Emitter");
        holder.transform().setPosition({0, 5, 0});
        ps = &holder.addComponent<ParticleSystem>();
        ps->emissionRate = 30;
        ps->lifetime = 0.5f;
        ps->startSpeed = 2;
        ps->maxParticles = 100;
    }
    std::unique_ptr<Engine> engine;
    ParticleSystem* ps = nullptr;
};

TEST_F(Particles, EmitsAtItsRateAndKeepsAboutRateTimesLifetimeAlive) {
    EXPECT_EQ(ps->particleCount(), 0);  // not emitting until played
    runSeconds(*engine, 0.5f);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->play();
    runSeconds(*engine, 2);
    EXPECT_NEAR(ps->particleCount(), 15, 2);
    for (const LiveParticle& p : ps->particles()) {
        EXPECT_LT(p.age, ps->lifetime);
        if (p.age > 0.0f) {
            EXPECT_GT(p.position.y, 5.0f);  // they leave along the emitter's up axis
        }
    }
    ps->stop();
    runSeconds(*engine, 0.6f);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, BurstsAreBoundedByTheCapacityAndLiveParticlesMove) {
    ps->emit(150);
    EXPECT_EQ(ps->particleCount(), 100);
    Vec3 start = ps->particles().front().position;
    runFrames(*engine, 5);
    EXPECT_GT(distance(ps->particles().front().position, start), 0.05f);
    ps->clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

}  // namespace
}  // namespace tw::test
