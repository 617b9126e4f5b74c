// The particle emitter the bike's exhaust, dust and smoke use.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

/// True when `p` lies inside the box of `size` centred on `centre` (axis-aligned), with a hair of slack.
bool insideBox(Vec3 p, Vec3 centre, Vec3 size) {
    Vec3 d = p - centre;
    const float e = 1e-3f;
    return std::fabs(d.x) <= size.x / 2 + e && std::fabs(d.y) <= size.y / 2 + e && std::fabs(d.z) <= size.z / 2 + e;
}

TEST_F(Particles, ABoxSpreadsTheStartsAndPrewarmFillsThePoolAtEveryAge) {
    ps->boxSize = {20, 6, 10};
    ps->prewarm = true;
    ps->lifetime = 4;
    ps->play();
    ASSERT_EQ(ps->particleCount(), 100);  // full at once, before a single frame
    float lowX = 0, highX = 0, youngest = 10, oldest = 0;
    for (const LiveParticle& p : ps->particles()) {
        EXPECT_TRUE(insideBox(p.position, {0, 5, 0}, ps->boxSize)) << p.position.x << " " << p.position.y << " " << p.position.z;
        lowX = std::min(lowX, p.position.x);
        highX = std::max(highX, p.position.x);
        youngest = std::min(youngest, p.age);
        oldest = std::max(oldest, p.age);
    }
    EXPECT_LT(lowX, -6.0f);
    EXPECT_GT(highX, 6.0f);
    // Not one generation that would all die in the same frame.
    EXPECT_LT(youngest, 0.5f);
    EXPECT_GT(oldest, 3.5f);
    // Playing again while emitting adds nothing.
    ps->play();
    EXPECT_EQ(ps->particleCount(), 100);
}

TEST_F(Particles, AWrappingBoxCarriesItsParticlesAlongAsItsObjectMoves) {
    // Snow: falling out of the bottom comes back in at the top, and a moving box keeps every flake.
    GameObject& holder = ps->gameObject();
    holder.transform().setEulerAngles({180, 0, 0});  // "up" points down: the flakes fall
    ps->boxSize = {16, 8, 16};
    ps->wrap = true;
    ps->prewarm = true;
    ps->lifetime = 600;
    ps->startSpeed = 1.5f;
    ps->spread = 0.2f;
    ps->sway = 0.5f;
    ps->play();
    Vec3 centre = holder.transform().position();
    for (int frame = 0; frame < 600; ++frame) {
        centre += Vec3{0, 0, 0.5f};  // 30 m/s, faster than any flake falls
        holder.transform().setPosition(centre);
        runFrames(*engine, 1);
    }
    EXPECT_EQ(ps->particleCount(), 100);
    int above = 0;
    for (const LiveParticle& p : ps->particles()) {
        EXPECT_TRUE(insideBox(p.position, centre, ps->boxSize)) << p.position.x << " " << p.position.y << " " << p.position.z;
        if (p.position.y > centre.y) ++above;
    }
    // Still spread through the box's height, not piled at the bottom.
    EXPECT_GT(above, 25);
    EXPECT_LT(above, 75);
}

TEST_F(Particles, SwayMovesParticlesSidewaysThatOtherwiseRiseStraight) {
    ps->spread = 0;
    ps->lifetime = 5;
    ps->emit(20);
    runSeconds(*engine, 1);
    for (const LiveParticle& p : ps->particles()) EXPECT_NEAR(p.position.x, 0.0f, 1e-4f);
    ps->clear();
    ps->sway = 1;
    ps->emit(20);
    runSeconds(*engine, 1);
    float widest = 0;
    for (const LiveParticle& p : ps->particles()) widest = std::max(widest, std::hypot(p.position.x, p.position.z));
    EXPECT_GT(widest, 0.3f);
    EXPECT_LT(widest, 1.42f);  // never faster than the sway speed on each axis
}

TEST_F(Particles, AMovingEmitterGivesNewParticlesItsShareOfItsVelocity) {
    ps->spread = 0;
    ps->startSpeed = 0;
    ps->lifetime = 5;
    struct Case {
        float share;
        float expected;  // m/s along x of a particle born while the emitter moves at 6 m/s
    };
    for (Case c : {Case{0.0f, 0.0f}, Case{0.5f, 3.0f}, Case{1.0f, 6.0f}}) {
        ps->clear();
        ps->inheritVelocity = c.share;
        for (int i = 0; i < 10; ++i) {
            ps->transform().setPosition(ps->transform().position() + Vec3{0.1f, 0, 0});
            runFrames(*engine, 1);
        }
        ps->emit(1);
        ASSERT_EQ(ps->particleCount(), 1);
        EXPECT_NEAR(ps->particles()[0].velocity.x, c.expected, 1e-3f) << c.share;
    }
}

}  // namespace
}  // namespace tw::test
