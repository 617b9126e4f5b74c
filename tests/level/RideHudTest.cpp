// What the rider sees of the rules in the real gameplay scene: the points
// target on the objective panel and against the score on the HUD, the reason
// on the crash panel when the end zone turns a rider away, the urgent last
// seconds of the clock, and the pops for checkpoints, pickups and smashes.

#include "GameplayFixture.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "level/CheckpointCue.h"
#include "level/ClockWarning.h"
#include "level/FinalGameOver.h"
#include "level/PlayerTriger.h"
#include "level/PointsGoal.h"
#include "level/PopUps.h"
#include "platform/Camera.h"
#include "platform/Image.h"
#include "platform/TextLabel.h"
#include "platform/UIRect.h"
#include "platform/physics/Collider.h"
#include "world/GetPoints.h"

namespace tw::test {
namespace {

class RideHudTest : public GameplayFixture {
protected:
    TextLabel& label(const std::string& path) const { return *object(path).getComponent<TextLabel>(); }
    GameObject& bike() const { return *hud->Loader; }
    /// The ridden bike's own zone watcher meets `zone`, as the physics world reports it.
    void bikeEnters(GameObject& zone) const {
        bike().getComponent<PlayerTriger>()->onTriggerEnter(*zone.getComponent<Collider>());
    }
    GameObject& endZone() const { return hud->levels[static_cast<size_t>(hud->levelpref - 1)].EndPoint->gameObject(); }
    GameObject& checkPoint(int k) const {
        return hud->levels[static_cast<size_t>(hud->levelpref - 1)].checkPoints[static_cast<size_t>(k)]->gameObject();
    }
    PopUps& pops() const { return *object("RideHud").getComponent<PopUps>(); }
    /// Texts of the pops alive now.
    std::vector<std::string> popTexts() const {
        std::vector<std::string> out;
        for (TextLabel* l : pops().labels)
            if (l->gameObject().activeSelf()) out.push_back(l->text);
        return out;
    }
    /// The first object on the ridden track that carries one of `tags`.
    GameObject* onTrack(std::initializer_list<const char*> tags) const {
        for (const char* tag : tags)
            for (GameObject* o : engine->scene()->findAllWithTag(tag))
                if (o->activeInHierarchy()) return o;
        return nullptr;
    }
};

// [SECTION] Points target

struct TargetCase {
    int level;
    int levelscore;  // what the level's end zone asks for
};

void PrintTo(const TargetCase& c, std::ostream* out) { *out << "level " << c.level; }

class PointsTargetTest : public RideHudTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(PointsTargetTest, ObjectiveAndHudShowTheTargetOnlyWhereThereIsOne) {
    startLevel(GetParam().level);
    ASSERT_EQ(hud->requiredScore(), GetParam().levelscore);
    const bool asks = GetParam().levelscore > 0;
    EXPECT_EQ(active("Canvas/Points"), asks);
    EXPECT_EQ(active("Canvas/Objective/Target"), asks);
    if (!asks) return;
    const std::string target = std::to_string(GetParam().levelscore);
    EXPECT_NE(label("Canvas/Objective/Target").text.find(target + " points"), std::string::npos);
    EXPECT_EQ(label("Canvas/Points/Count").text, "0 / " + target);

    click("Canvas/Objective/OK");
    hud->ActiveCam();
    GetPoints::instance->score = GetParam().levelscore - 15;
    runFrames(*engine, 1);
    EXPECT_EQ(label("Canvas/Points/Count").text, std::to_string(GetParam().levelscore - 15) + " / " + target);
    const Color shortColor = label("Canvas/Points/Count").color;
    GetPoints::instance->score = GetParam().levelscore;
    runFrames(*engine, 1);
    EXPECT_EQ(label("Canvas/Points/Count").text, target + " / " + target);
    EXPECT_FALSE(label("Canvas/Points/Count").color == shortColor);  // reached: another colour
    // Still up mid-ride, under the objective's hidden panel and through the intro.
    EXPECT_TRUE(object("Canvas/Points").activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Levels, PointsTargetTest,
                         ::testing::Values(TargetCase{1, 0}, TargetCase{4, 100}, TargetCase{6, 120}, TargetCase{15, 200}));

TEST(PointsGoalText, ReadsAsCollectedOverTarget) { EXPECT_EQ(PointsGoal::counterText(85, 120), "85 / 120"); }

// [SECTION] The end zone short of points

TEST_F(RideHudTest, EndZoneShortOfPointsFreezesOnTheCrashPanelSayingWhy) {
    startRiding(4);
    GetPoints::instance->score = 85;
    endZone().setActive(true);
    bikeEnters(endZone());
    // The rule: the crash outcome, the crash panel in this scene, the game frozen.
    EXPECT_EQ(engine->store().getString("GameOver"), "Crash");
    EXPECT_EQ(engine->time().timeScale, 0.0f);
    EXPECT_TRUE(active("Canvas/CrashPanel"));
    EXPECT_EQ(label("Canvas/CrashPanel/Box/Reason").text, FinalGameOver::shortOfPointsText(85, 100));
    EXPECT_NE(label("Canvas/CrashPanel/Box/Reason").text.find("85 of 100"), std::string::npos);
    EXPECT_TRUE(errors(*engine).empty()) << errors(*engine).front();

    // The pause key cannot thaw a ride that has ended.
    engine->input().setKey("Escape", true);
    runFrames(*engine, 1);
    engine->input().setKey("Escape", false);
    EXPECT_FALSE(active("Canvas/PauseMenu"));
    EXPECT_EQ(engine->time().timeScale, 0.0f);

    click("Canvas/CrashPanel/Box/Restart");
    runSeconds(*engine, 2.2f);
    EXPECT_EQ(startsOf("Gameplay"), 2);
    EXPECT_EQ(engine->store().getInt("Level"), 4);
}

TEST_F(RideHudTest, CrashZoneFreezesOnTheCrashPanelWithNoReason) {
    startRiding(7);
    GameObject* crashZone = onTrack({"gameover", "GameOver"});
    ASSERT_NE(crashZone, nullptr);
    ASSERT_NE(crashZone->getComponent<Collider>(), nullptr);
    bikeEnters(*crashZone);
    // The crash is seen first: the banner, for a second of game time, and the ride still running.
    EXPECT_TRUE(active("Canvas/Crashed"));
    EXPECT_FALSE(active("Canvas/CrashPanel"));
    runSeconds(*engine, 1.05f);
    EXPECT_FALSE(active("Canvas/Crashed"));
    EXPECT_TRUE(active("Canvas/CrashPanel"));
    EXPECT_EQ(label("Canvas/CrashPanel/Box/Reason").text, "");
    EXPECT_EQ(engine->time().timeScale, 0.0f);
    EXPECT_EQ(sceneName(), "Gameplay");
    EXPECT_TRUE(errors(*engine).empty()) << errors(*engine).front();
    click("Canvas/CrashPanel/Box/Menu");
    runSeconds(*engine, 2.2f);
    EXPECT_EQ(sceneName(), "Mainmenu");
}

// [SECTION] The clock's last seconds

TEST_F(RideHudTest, LastTenSecondsTurnTheClockRedAndTickEverySecond) {
    startRiding(1);
    TextLabel& clock = label("Canvas/Clock");
    auto& ticks = *object("Canvas/Clock").getComponent<AudioSource>();
    const Color calm = clock.color;
    const float calmSize = clock.fontSize;
    hud->mytime = 10.5f;
    runFrames(*engine, 5);
    EXPECT_TRUE(clock.color == calm);
    EXPECT_EQ(ticks.oneShotCount, 0);

    runSeconds(*engine, 0.6f);  // 9.8 left: early in the second from 10 to 9
    EXPECT_FALSE(clock.color == calm);
    EXPECT_EQ(ticks.oneShotCount, 1);
    EXPECT_GT(clock.fontSize, calmSize * 1.2f);
    runSeconds(*engine, 0.7f);  // 9.1 left: late in the same second, the beat has died down
    EXPECT_LT(clock.fontSize, calmSize * 1.1f);
    EXPECT_EQ(ticks.oneShotCount, 1);
    runSeconds(*engine, 0.2f);  // below 9: the next beat
    EXPECT_EQ(ticks.oneShotCount, 2);
    EXPECT_EQ(ticks.lastOneShot, "clockTick");

    // Frozen by the pause: still red, no more beats or ticks.
    click("Canvas/Controls/Pause");
    runSeconds(*engine, 3.0f);
    EXPECT_FALSE(clock.color == calm);
    EXPECT_EQ(clock.fontSize, calmSize);
    EXPECT_EQ(ticks.oneShotCount, 2);
    click("Canvas/PauseMenu/Resume");

    // A checkpoint's 25 seconds end the warning.
    hud->mytime += 25.0f;
    runFrames(*engine, 1);
    EXPECT_TRUE(clock.color == calm);
    EXPECT_EQ(clock.fontSize, calmSize);
}

// [SECTION] Pops

TEST_F(RideHudTest, PassingACheckpointFlashesBurstsAndPopsTheBonus) {
    startRiding(1);
    runFrames(*engine, 2);
    GameObject& gate = checkPoint(0);
    const float before = hud->mytime;
    bikeEnters(gate);
    runFrames(*engine, 1);
    EXPECT_NEAR(hud->mytime, before + 25.0f, 0.1f);
    EXPECT_EQ(popTexts(), std::vector<std::string>{"+25 s"});
    EXPECT_TRUE(active("Canvas/CheckpointFlash"));
    EXPECT_TRUE(active("CheckpointBurst"));
    EXPECT_NEAR(distance(object("CheckpointBurst").transform().position(), gate.transform().position()), 0.0f, 1e-3f);
    // The pop is on screen, over the rider.
    Vec3 at;
    ASSERT_TRUE(PopUps::toCanvas(*hud->PlayerCam, bike().transform().position(), at));
    const Vec3 popAt = pops().labels[0]->gameObject().getComponent<UIRect>()->offset;
    EXPECT_GT(popAt.y, at.y);
    EXPECT_GT(popAt.x, 0.0f);
    EXPECT_LT(popAt.x, kCanvasWidth);

    runSeconds(*engine, 1.3f);
    EXPECT_TRUE(popTexts().empty());
    EXPECT_FALSE(active("Canvas/CheckpointFlash"));
    EXPECT_FALSE(active("CheckpointBurst"));
    EXPECT_EQ(object("RideHud").getComponent<CheckpointCue>()->passed(), 1);
}

TEST_F(RideHudTest, PickupsPopTheirPointsAndSmashedPropsPopWhereTheyStood) {
    startRiding(4);
    runFrames(*engine, 2);
    GetPoints& scorer = *GetPoints::instance;
    GameObject* pickup = onTrack({"point"});
    ASSERT_NE(pickup, nullptr);
    scorer.onTriggerEnter(*pickup->getComponent<Collider>());
    runFrames(*engine, 1);
    EXPECT_EQ(popTexts(), std::vector<std::string>{"+20"});

    GameObject* prop = onTrack({"speed10", "speed20", "barrier2", "billboard3", "folding1", "billboard2", "billboard1",
                                "folding5", "Cart1", "bench1", "booth2", "booth1", "warning", "detour"});
    ASSERT_NE(prop, nullptr);
    const int score = scorer.score;
    scorer.onTriggerEnter(*prop->getComponent<Collider>());
    runFrames(*engine, 1);
    EXPECT_EQ(scorer.score, score);  // props score nothing
    const auto texts = popTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "SMASH"), 1) << texts.size();
    runSeconds(*engine, 1.3f);
    EXPECT_TRUE(popTexts().empty());
}

TEST_F(RideHudTest, PopsOnTheSameSpotStackInsteadOfOverlapping) {
    startRiding(1);
    runFrames(*engine, 2);
    const Vec3 spot = bike().transform().position();
    for (int k = 0; k < 3; ++k) pops().pop(spot, "+20", Color{1, 1, 1, 1});
    ASSERT_EQ(pops().live(), 3);
    std::vector<float> heights;
    for (TextLabel* l : pops().labels)
        if (l->gameObject().activeSelf()) heights.push_back(l->gameObject().getComponent<UIRect>()->offset.y);
    std::sort(heights.begin(), heights.end());
    ASSERT_EQ(heights.size(), 3u);
    EXPECT_GE(heights[1] - heights[0], 40.0f);
    EXPECT_GE(heights[2] - heights[1], 40.0f);
    // More pops than labels: the oldest gives way, nothing grows.
    for (int k = 0; k < 10; ++k) pops().pop(spot, "+10", Color{1, 1, 1, 1});
    EXPECT_EQ(pops().live(), static_cast<int>(pops().labels.size()));
}

TEST(PopUpsProjection, PointsAheadLandOnTheCanvasAndBehindDoNot) {
    auto engine = makeEngine();
    ASSERT_TRUE(engine->scenes().loadNow("TestBikeFlat"));
    GameObject& eye = engine->scene()->createObject("Eye");
    Camera& cam = eye.addComponent<Camera>();
    cam.fieldOfView = 60.0f;
    Vec3 at;
    ASSERT_TRUE(PopUps::toCanvas(cam, {0, 0, 10}, at));
    EXPECT_NEAR(at.x, kCanvasWidth / 2, 1e-3f);
    EXPECT_NEAR(at.y, kCanvasHeight / 2, 1e-3f);
    // At the top edge of a 60 degree view: tan 30 * 10 above the axis.
    ASSERT_TRUE(PopUps::toCanvas(cam, {0, std::tan(30.0f * kDeg2Rad) * 10.0f, 10}, at));
    EXPECT_NEAR(at.y, kCanvasHeight, 1e-2f);
    ASSERT_TRUE(PopUps::toCanvas(cam, {3, 0, 10}, at));
    EXPECT_GT(at.x, kCanvasWidth / 2);
    EXPECT_FALSE(PopUps::toCanvas(cam, {0, 0, -5}, at));
}

}  // namespace
}  // namespace tw::test
