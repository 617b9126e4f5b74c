/*
 * Exercises the ride controller inside the real gameplay scene, from scene start to the handover
 * to the results screen. The stored Level and Vehicle pick the track and the bike; the first frame
 * places them and freezes time behind the objective. Objective OK starts the clock and the intro
 * flight, and ActiveCam then gives the player control. A ride ends through LevelComplete,
 * LevelFail or TimeOver, which leave Earning, Time and GameOver in the store and lead to "Game
 * Over". Tests that must change the scene before the controller starts load it by hand and run the
 * first frame themselves; the others use startLevel or startRiding.
 */
#include <cmath>

#include "GameplayFixture.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/TextLabel.h"

namespace tw::test {
namespace {

using HudCameraScriptTest = GameplayFixture;

std::string clockLabel(HudCameraScript& hud) { return hud.timeRemaning->text; }

// Levels and bikes are numbered from 1 but the lists are indexed from 0, so level 7 is entry 6 of
// both levels and Spawnpoints.
TEST_F(HudCameraScriptTest, SceneStartFreezesAndPlacesTheChosenBikeOnTheChosenLevel) {
    startLevel(7, 3);
    EXPECT_EQ(engine->time().timeScale, 0.0f);
    EXPECT_TRUE(engine->app().screenAwake());
    EXPECT_TRUE(active("Canvas/Objective"));
    EXPECT_TRUE(active("IntroCamera"));
    EXPECT_FALSE(active("Canvas/Controls"));

    // Looks at each bike and each track, not just the chosen ones, so one left active from the
    // scene's saved state also fails.
    for (int b = 1; b <= 8; ++b) EXPECT_EQ(active("Bikes/Bike" + std::to_string(b)), b == 3) << b;
    EXPECT_EQ(hud->Loader, &object("Bikes/Bike3"));
    EXPECT_EQ(hud->target, &object("Bikes/Bike3").transform());
    for (int l = 1; l <= 15; ++l) EXPECT_EQ(active("Tracks/Track" + std::to_string(l)), l == 7) << l;

    ASSERT_EQ(hud->Spawnpoints.size(), 15u);
    EXPECT_EQ(hud->Spawnpoints[6], &object("SpawnPoints/Level7"));
    // The spawn index i is left at its default here, which picks the group's first child.
    Vec3 spawn = object("SpawnPoints/Level7/Spawn0").transform().position();
    EXPECT_NEAR(length(hud->Loader->transform().position() - spawn), 0.0f, 1e-4f);

    EXPECT_EQ(hud->levelpref, 7);
    // Exact equality holds because time is frozen in the first frame, so nothing has yet been
    // taken off the clock.
    EXPECT_EQ(hud->mytime, hud->levels[6].levelTime);
    EXPECT_EQ(clockLabel(*hud), HudCameraScript::clockText(hud->levels[6].levelTime));
    EXPECT_TRUE(errors(*engine).empty());
}

// Uses level 2's second spawn point, Spawn1, to show that i is a zero-based index into the level's
// group.
TEST_F(HudCameraScriptTest, SpawnIndexPicksTheChildOfTheSpawnGroup) {
    engine->store().setInt("Level", 2);
    engine->store().setInt("Vehicle", 1);
    ASSERT_TRUE(engine->scenes().loadNow("Gameplay"));
    // The instance already exists after loading, but the bike is placed only in the first frame.
    // The index therefore has to be set between the two.
    HudCameraScript::instance->i = 1;
    runFrames(*engine, 1);
    Vec3 spawn = object("SpawnPoints/Level2/Spawn1").transform().position();
    EXPECT_NEAR(length(object("Bikes/Bike1").transform().position() - spawn), 0.0f, 1e-4f);
}

// An index with no matching child costs the placement and one logged error, nothing more: the bike
// is still switched on and stays where the scene put it.
TEST_F(HudCameraScriptTest, SpawnIndexPastTheGroupLeavesTheBikeWhereItWas) {
    engine->store().setInt("Level", 2);
    engine->store().setInt("Vehicle", 1);
    ASSERT_TRUE(engine->scenes().loadNow("Gameplay"));
    HudCameraScript::instance->i = 5;
    // Taken before the first frame, since that is when the bike would be moved.
    Vec3 before = object("Bikes/Bike1").transform().position();
    runFrames(*engine, 1);
    EXPECT_TRUE(active("Bikes/Bike1"));
    EXPECT_NEAR(length(object("Bikes/Bike1").transform().position() - before), 0.0f, 1e-4f);
    EXPECT_EQ(errors(*engine).size(), 1u);
}

TEST_F(HudCameraScriptTest, ChoiceOutsideTheListsFallsBackToTheFirstEntry) {
    struct Start {
        const char* what;
        int stored;      // "Vehicle" and "Level" alike
        int keptAfter;   // what the store holds afterwards
        size_t errors;
    };
    // A fresh install started straight into the gameplay scene reads 0: the first bike and level are
    // stored for every reader of the keys. A choice outside the lists is reported and left as it was.
    for (Start start : {Start{"nothing chosen yet", 0, 1, 0}, Start{"outside the lists", 40, 40, 2}}) {
        // Each pass gets a new engine, so neither stored choices nor logged errors carry over from
        // the previous one. The old scene goes with the old engine, which is why hud is fetched
        // again below.
        engine = makeEngine();
        // For 0 the keys are left unwritten, so the case covers absent keys and not a stored zero.
        if (start.stored != 0) {
            engine->store().setInt("Vehicle", start.stored);
            engine->store().setInt("Level", start.stored);
        }
        ASSERT_TRUE(engine->scenes().loadNow("Gameplay"));
        runFrames(*engine, 1);
        hud = HudCameraScript::instance;
        ASSERT_NE(hud, nullptr);
        EXPECT_TRUE(active("Bikes/Bike1")) << start.what;
        EXPECT_TRUE(active("Tracks/Track1")) << start.what;
        EXPECT_EQ(hud->levelpref, 1) << start.what;
        EXPECT_EQ(errors(*engine).size(), start.errors) << start.what;
        // The two cases part here: 0 is replaced by 1 in the store, while 40 stays, even though
        // the ride runs with the first entry both times.
        EXPECT_EQ(engine->store().getInt("Vehicle"), start.keptAfter) << start.what;
        EXPECT_EQ(engine->store().getInt("Level"), start.keptAfter) << start.what;
    }
}

// Adds a controller to a scene that has none of the gameplay objects, so its lists and panels are
// unset. Start must still freeze time and log its errors, and the pause calls must work without
// any panels to show.
TEST_F(HudCameraScriptTest, ControllerWithoutSceneDataFreezesAndReportsInsteadOfCrashing) {
    engine->store().setInt("Level", 1);
    engine->store().setInt("Vehicle", 1);
    ASSERT_TRUE(engine->scenes().loadNow("Game Over"));
    auto& bare = engine->scene()->createObject("Bare").addComponent<HudCameraScript>();
    runFrames(*engine, 2);
    // A controller made by hand claims the instance like one loaded with the scene.
    EXPECT_EQ(HudCameraScript::instance, &bare);
    EXPECT_EQ(engine->time().timeScale, 0.0f);
    EXPECT_EQ(bare.Loader, nullptr);
    EXPECT_EQ(errors(*engine).size(), 2u);
    bare.PauseButton();
    bare.resumeFunction();
    // Resume must restore the time scale even here, or the game would stay frozen.
    EXPECT_EQ(engine->time().timeScale, 1.0f);
}

TEST_F(HudCameraScriptTest, MissingSpawnGroupLeavesTheBikeWhereItWas) {
    engine->store().setInt("Level", 15);
    engine->store().setInt("Vehicle", 1);
    ASSERT_TRUE(engine->scenes().loadNow("Gameplay"));
    engine->scene()->destroy(object("SpawnPoints/Level15"));
    // Destruction is completed by hand so that the group is gone before the controller's first
    // frame looks for it.
    engine->scene()->endOfFrame();
    runFrames(*engine, 1);
    EXPECT_TRUE(active("Tracks/Track15"));
    // With level 15's group gone the list holds 14 entries, so the level's index 14 is just past
    // its end. The track is still shown, and one error is logged.
    EXPECT_EQ(HudCameraScript::instance->Spawnpoints.size(), 14u);
    EXPECT_EQ(errors(*engine).size(), 1u);
}

// Guards the scene's data more than the code: a new or edited level must have a clock of 60 to 180
// seconds, at least one checkpoint and an end point. The k in a failure message is zero-based, so
// 6 means level 7.
TEST_F(HudCameraScriptTest, LevelsShipWithAPlayableClock) {
    startLevel(1);
    ASSERT_EQ(hud->levels.size(), 15u);
    for (size_t k = 0; k < hud->levels.size(); ++k) {
        const LevelInfo& info = hud->levels[k];
        EXPECT_GE(info.levelTime, 60.0f) << k;
        EXPECT_LE(info.levelTime, 180.0f) << k;
        ASSERT_FALSE(info.checkPoints.empty()) << k;
        // Only the first checkpoint is up when a level starts; the rest are revealed one by one.
        for (size_t c = 0; c < info.checkPoints.size(); ++c) {
            EXPECT_EQ(info.checkPoints[c]->gameObject().tag(), "CheckPoint");
            EXPECT_EQ(info.checkPoints[c]->gameObject().activeSelf(), c == 0) << k << " " << c;
        }
        EXPECT_EQ(info.EndPoint->gameObject().tag(), "EndPoint");
        // The end point starts hidden, so it cannot be reached before the ride has revealed it.
        EXPECT_FALSE(info.EndPoint->gameObject().activeSelf());
    }
}

// What one level does to the rider's two body materials and to the rain.
struct LookCase {
    int level;
    const char* texture1;  // null: the materials keep what they had
    const char* texture2;
    bool rain;
};

class RiderLookTest : public GameplayFixture, public ::testing::WithParamInterface<LookCase> {};

// The body materials belong to the engine's assets and not to the scene, so they can be prepared
// before loading and would keep a look from an earlier level.
TEST_P(RiderLookTest, LevelSetsRiderTexturesAndRain) {
    const LookCase& c = GetParam();
    Texture* before = engine->assets().find<Texture>("white");
    Material* body1 = engine->assets().find<Material>("PlayerBody1");
    Material* body2 = engine->assets().find<Material>("PlayerBody2");
    // Both start from a texture that no level assigns, so an untouched material can be told from
    // one that was set.
    body1->mainTexture = body2->mainTexture = before;
    startLevel(c.level);
    Texture* want1 = c.texture1 ? engine->assets().find<Texture>(c.texture1) : before;
    Texture* want2 = c.texture2 ? engine->assets().find<Texture>(c.texture2) : before;
    // A misspelt texture name would give null, and two nulls would compare equal below, so the
    // lookups are checked first.
    ASSERT_NE(want1, nullptr);
    ASSERT_NE(want2, nullptr);
    EXPECT_EQ(body1->mainTexture, want1);
    EXPECT_EQ(body2->mainTexture, want2);
    EXPECT_EQ(active("Rain"), c.rain);
}

// Levels 1 to 10 share looks in pairs, except that blue serves both 3 and 4 and 7 and 8. Rain does
// not follow the pairing of odd and even: it falls on 3, 4 and 7 to 10. From 11 on the materials
// keep what they had, shown here with 11, 12 and 15.
INSTANTIATE_TEST_SUITE_P(
    AllLevels, RiderLookTest,
    ::testing::Values(LookCase{1, "RiderRed1", "RiderRed2", false}, LookCase{2, "RiderRed1", "RiderRed2", false},
                      LookCase{3, "RiderBlue1", "RiderBlue2", true}, LookCase{4, "RiderBlue1", "RiderBlue2", true},
                      LookCase{5, "RiderOrange1", "RiderOrange2", false},
                      LookCase{6, "RiderOrange1", "RiderOrange2", false}, LookCase{7, "RiderBlue1", "RiderBlue2", true},
                      LookCase{8, "RiderBlue1", "RiderBlue2", true}, LookCase{9, "RiderGreen1", "RiderGreen2", true},
                      LookCase{10, "RiderGreen1", "RiderGreen2", true}, LookCase{11, nullptr, nullptr, false},
                      LookCase{12, nullptr, nullptr, false}, LookCase{15, nullptr, nullptr, false}),
    [](const ::testing::TestParamInfo<LookCase>& p) { return "Level" + std::to_string(p.param.level); });

struct ClockCase {
    float seconds;
    const char* label;
};

TEST(HudCameraClockText, FormatsSecondsAndMinutes) {
    const ClockCase cases[] = {{75.2f, "1:15"},  {60.0f, "1:00"}, {59.99f, "59Sec"}, {0.4f, "0Sec"},
                               {-0.01f, "0Sec"}, {7.0f, "7Sec"},  {125.7f, "2:05"},  {600.0f, "10:00"},
                               {180.0f, "3:00"}, {61.5f, "1:01"}};
    for (const auto& c : cases) EXPECT_EQ(HudCameraScript::clockText(c.seconds), c.label) << c.seconds;
}

TEST_F(HudCameraScriptTest, ClockStandsStillBehindTheObjectiveAndRunsFromObjectiveOk) {
    engine->store().setInt("FlyBySeen1", 1);  // a returning rider: the intro flight, not the first-ride fly-by
    startLevel(1);
    float full = hud->levels[0].levelTime;
    runSeconds(*engine, 2.0f);
    // Compared exactly: behind the objective not even a tiny step may come off the clock.
    EXPECT_EQ(hud->mytime, full);
    EXPECT_EQ(clockLabel(*hud), "1:00");

    click("Canvas/Objective/OK");
    EXPECT_EQ(engine->time().timeScale, 1.0f);
    runSeconds(*engine, 1.0f);
    // The clock runs during the intro flight, before the player has control.
    EXPECT_TRUE(active("IntroCamera"));
    // The clock is lowered frame by frame, so one second of running lands near 59 and not exactly
    // on it; the tolerance covers that.
    EXPECT_NEAR(hud->mytime, full - 1.0f, 0.02f);
    EXPECT_EQ(clockLabel(*hud), "59Sec");
}

// Both the number and the label are held, since a label redrawn from some other source could move
// while mytime stood still.
TEST_F(HudCameraScriptTest, ClockStandsStillWhilePaused) {
    startRiding(1);
    runSeconds(*engine, 0.5f);
    click("Canvas/Controls/Pause");
    float at = hud->mytime;
    std::string shown = clockLabel(*hud);
    runSeconds(*engine, 3.0f);
    EXPECT_EQ(hud->mytime, at);
    EXPECT_EQ(clockLabel(*hud), shown);
}

// Follows the whole handover. Behind the objective neither the flight nor the follow camera runs;
// OK starts the flight and shows the skip button; the end of the flight swaps the intro camera for
// the follow camera and brings up the controls.
TEST_F(HudCameraScriptTest, ObjectiveOkFliesTheIntroAndItsEndHandsOverToThePlayer) {
    engine->store().setInt("FlyBySeen1", 1);  // a returning rider: the intro flight, not the first-ride fly-by
    startLevel(1);
    Animator* flight = object("IntroCamera").getComponent<Animator>();
    Camera* follow = hud->PlayerCam;
    EXPECT_FALSE(flight->enabled());
    EXPECT_FALSE(follow->enabled());

    click("Canvas/Objective/OK");
    EXPECT_FALSE(active("Canvas/Objective"));
    EXPECT_TRUE(active("Canvas/ActiveBtn"));
    EXPECT_TRUE(active("Canvas/HandBtn"));
    EXPECT_TRUE(flight->enabled());
    EXPECT_FALSE(active("Canvas/Controls"));

    // The flight's closing event calls ActiveCam.
    runSeconds(*engine, 7.0f);
    // Nothing was clicked since OK, so these changes can come only from the flight ending. The
    // seven seconds must stay longer than the flight.
    EXPECT_TRUE(active("Canvas/Controls"));
    EXPECT_FALSE(active("IntroCamera"));
    EXPECT_FALSE(active("Canvas/ActiveBtn"));
    EXPECT_FALSE(active("Canvas/HandBtn"));
    EXPECT_FALSE(flight->enabled());
    EXPECT_TRUE(follow->enabled());
}

// No frame runs between the clicks and the checks, so the button has to hand over at once and not
// wait for the flight to finish.
TEST_F(HudCameraScriptTest, SkipIntroButtonStartsTheRide) {
    startLevel(2);
    click("Canvas/Objective/OK");
    click("Canvas/ActiveBtn");
    EXPECT_TRUE(active("Canvas/Controls"));
    EXPECT_FALSE(active("IntroCamera"));
    EXPECT_TRUE(hud->PlayerCam->enabled());
}

TEST_F(HudCameraScriptTest, ControllerFollowsTheBikeAndResetCarLiftsItByTwo) {
    startRiding(1, 2);
    Transform& bike = object("Bikes/Bike2").transform();
    // Held still, so only the controller moves it: a ridden bike would fall and right itself.
    for (Component* part : bike.gameObject().getComponents<Component>())
        if (part->type().name == "Rigidbody" || part->type().name == "BikeControl" || part->type().name == "BikeAnimation")
            part->setEnabled(false);
    bike.setPosition({4.0f, 1.0f, 30.0f});
    // Lying on its side, so a reset that also righted the bike would be noticed at the end.
    Quat onItsSide = fromEuler({0.0f, 90.0f, 90.0f});
    bike.setRotation(onItsSide);
    runFrames(*engine, 1);
    // The controller moves its own transform to the bike each frame, and the reset relies on that
    // copy.
    EXPECT_NEAR(length(hud->transform().position() - Vec3{4.0f, 1.0f, 30.0f}), 0.0f, 1e-4f);

    // The bike slid on after the last frame; the lift starts from where the controller saw it.
    bike.setPosition({4.0f, 0.5f, 31.0f});
    click("Canvas/Controls/Reset");
    // The height is the recorded 1 plus 2, giving 3, and z is the recorded 30. Starting from the
    // bike's present place would have given 2.5 and 31.
    EXPECT_NEAR(length(bike.position() - Vec3{4.0f, 3.0f, 30.0f}), 0.0f, 1e-4f);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(dot(bike.rotation(), onItsSide)), 1.0f, 1e-4f);
}

// Expiry takes two frames: one brings the clock below zero and draws "0Sec", the next sees that it
// has run out and records the result.
TEST_F(HudCameraScriptTest, RunningOutOfTimeShowsZeroThenEndsTheRideOnce) {
    startRiding(1);
    engine->store().setInt("TotalEarning", 50);
    // Less than one frame's worth of time, so a single frame is enough to cross zero.
    hud->mytime = 0.006f;
    runFrames(*engine, 1);
    EXPECT_LT(hud->mytime, 0.0f);
    EXPECT_EQ(clockLabel(*hud), "0Sec");
    EXPECT_EQ(engine->store().getString("GameOver"), "");

    runFrames(*engine, 1);
    EXPECT_TRUE(hud->gameOver);
    EXPECT_EQ(engine->store().getInt("Earning"), 0);
    EXPECT_EQ(engine->store().getInt("Time"), 0);
    EXPECT_EQ(engine->store().getString("GameOver"), "TimeUp");
    // The label keeps its last value: the clock is not redrawn once it has run out.
    EXPECT_EQ(clockLabel(*hud), "0Sec");

    runFrames(*engine, 3);
    EXPECT_EQ(sceneName(), "Game Over");
    EXPECT_EQ(startsOf("Game Over"), 1);
    // The results screen has run by now and added the ride's earning of 0, so the 50 stays 50.
    EXPECT_EQ(engine->store().getInt("TotalEarning"), 50);
}

// The clock keeps running through the two-second wait and is read at its end: 10.7 minus about 2
// leaves about 8.7, stored as the whole number 8.
TEST_F(HudCameraScriptTest, FinishWithTenPointSevenLeftRecordsEightSeconds) {
    startRiding(3);
    hud->mytime = 10.7f;
    hud->LevelComplete();
    EXPECT_FALSE(active("Canvas/Controls"));
    runSeconds(*engine, 1.9f);
    // Nothing may be recorded before the wait is over, even though the controls have already gone.
    EXPECT_EQ(engine->store().getString("GameOver"), "");
    EXPECT_EQ(sceneName(), "Gameplay");

    runSeconds(*engine, 0.2f);
    EXPECT_EQ(engine->store().getInt("Earning"), 300);
    EXPECT_EQ(engine->store().getInt("Time"), 8);
    EXPECT_EQ(engine->store().getString("GameOver"), "LevelComplete");
    runFrames(*engine, 3);
    EXPECT_EQ(sceneName(), "Game Over");
}

// Once the finish is reached, the clock can no longer turn the ride into a time-out. One second is
// left, so it expires halfway through the wait; the label shows "0Sec" but no outcome is written
// yet.
TEST_F(HudCameraScriptTest, ClockRunningOutDuringTheFinishWaitStillCompletes) {
    startRiding(3);
    hud->mytime = 1.0f;
    hud->LevelComplete();
    runSeconds(*engine, 1.5f);
    EXPECT_EQ(hud->timeRemaning->text, "0Sec");
    EXPECT_EQ(engine->store().getString("GameOver"), "");
    runSeconds(*engine, 1.0f);
    EXPECT_EQ(engine->store().getString("GameOver"), "LevelComplete");
    EXPECT_EQ(engine->store().getInt("Earning"), 300);
    // The clock is below zero when it is read, and the stored time must still be 0.
    EXPECT_EQ(engine->store().getInt("Time"), 0);
    runFrames(*engine, 3);
    EXPECT_EQ(sceneName(), "Game Over");
    EXPECT_EQ(startsOf("Game Over"), 1);
}

TEST_F(HudCameraScriptTest, FailZoneRecordsACrashHalfASecondLater) {
    startRiding(4);
    // Stands for the pay of an earlier ride. The crash has to overwrite it, or the results screen
    // would pay it again.
    engine->store().setInt("Earning", 300);
    hud->LevelFail();
    EXPECT_FALSE(active("Canvas/Controls"));
    // Checks at 0.4 and 0.55 seconds bracket the half-second delay.
    runSeconds(*engine, 0.4f);
    EXPECT_EQ(engine->store().getInt("Earning"), 300);

    runSeconds(*engine, 0.15f);
    EXPECT_EQ(engine->store().getInt("Earning"), 0);
    EXPECT_EQ(engine->store().getInt("Time"), 0);
    EXPECT_EQ(engine->store().getString("GameOver"), "Crash");
    runFrames(*engine, 3);
    EXPECT_EQ(sceneName(), "Game Over");
}

// The finish can be triggered again while its wait is still running. The second call must not
// start another wait: the total is 300 and not 600, and the results scene starts once.
TEST_F(HudCameraScriptTest, DoubleFinishReachesTheResultsScreenOnceAndPaysOnce) {
    startRiding(5);
    hud->LevelComplete();
    runFrames(*engine, 1);
    hud->LevelComplete();
    runSeconds(*engine, 3.0f);
    EXPECT_EQ(sceneName(), "Game Over");
    EXPECT_EQ(startsOf("Game Over"), 1);
    EXPECT_EQ(engine->store().getInt("TotalEarning"), 300);
    // Leaves time for a second, later scene change to appear.
    runSeconds(*engine, 3.0f);
    EXPECT_EQ(startsOf("Game Over"), 1);
}

TEST_F(HudCameraScriptTest, PauseFreezesAndMutesAndResumeUndoesIt) {
    startRiding(1);
    // Dismissing the objective may already have played a click, so the count is taken relative to
    // this point.
    int clicks = clicksPlayed();
    click("Canvas/Controls/Pause");
    EXPECT_EQ(clicksPlayed(), clicks + 1);
    EXPECT_EQ(engine->time().timeScale, 0.0f);
    // The mute acts on the engine's listener and not on single sources, so it outlasts the scene
    // unless something restores it.
    EXPECT_EQ(engine->listenerVolume, 0.0f);
    EXPECT_TRUE(active("Canvas/PauseMenu"));
    EXPECT_FALSE(active("Canvas/Controls"));

    click("Canvas/PauseMenu/Resume");
    EXPECT_EQ(engine->time().timeScale, 1.0f);
    EXPECT_EQ(engine->listenerVolume, 1.0f);
    EXPECT_FALSE(active("Canvas/PauseMenu"));
    EXPECT_TRUE(active("Canvas/Controls"));
}

// Unlike the Pause button, this call leaves time running and the controls up; it only mutes and
// opens the menu.
TEST_F(HudCameraScriptTest, PauseFunctionMutesWithoutFreezing) {
    startRiding(1);
    hud->pauseFunction();
    EXPECT_EQ(engine->listenerVolume, 0.0f);
    EXPECT_EQ(engine->time().timeScale, 1.0f);
    EXPECT_TRUE(active("Canvas/PauseMenu"));
    EXPECT_TRUE(active("Canvas/Controls"));
}

// A pause-menu button and the scene it must lead to.
struct LeaveCase {
    const char* button;
    const char* scene;
};

class LeaveFromPauseTest : public GameplayFixture, public ::testing::WithParamInterface<LeaveCase> {};

// The click unfreezes time at once but leaves the sound off until the new scene arrives, which
// must then be heard again.
TEST_P(LeaveFromPauseTest, UnfreezesAtOnceAndLeavesTwoSecondsLaterWithSound) {
    startRiding(6);
    click("Canvas/Controls/Pause");
    click(GetParam().button);
    EXPECT_EQ(engine->time().timeScale, 1.0f);
    EXPECT_TRUE(active("Canvas/Loading"));
    EXPECT_EQ(engine->listenerVolume, 0.0f);
    runSeconds(*engine, 1.9f);
    // Scene starts are counted because Restart returns to a scene of the same name. Gameplay has
    // started once before the click, so it goes from 1 to 2, while Mainmenu goes from 0 to 1.
    EXPECT_EQ(startsOf(GetParam().scene), GetParam().scene == std::string("Gameplay") ? 1 : 0);

    runSeconds(*engine, 0.3f);
    EXPECT_EQ(engine->listenerVolume, 1.0f);
    EXPECT_EQ(sceneName(), GetParam().scene);
    EXPECT_EQ(startsOf(GetParam().scene), GetParam().scene == std::string("Gameplay") ? 2 : 1);
}

// The scene name serves as the test's suffix, so two buttons leading to the same scene would clash
// here.
INSTANTIATE_TEST_SUITE_P(Buttons, LeaveFromPauseTest,
                         ::testing::Values(LeaveCase{"Canvas/PauseMenu/Restart", "Gameplay"},
                                           LeaveCase{"Canvas/PauseMenu/Menu", "Mainmenu"}),
                         [](const ::testing::TestParamInfo<LeaveCase>& p) { return std::string(p.param.scene); });

TEST_F(HudCameraScriptTest, SkipButtonFreezesAndSkipOnlyBringsBackTheControls) {
    startRiding(2);
    // Both panels are hidden first, so that the controls seen later can only have been brought
    // back by Skip.
    hud->pauseMenu->setActive(false);
    hud->controlls->setActive(false);
    int clicks = clicksPlayed();
    hud->skipLevelButtonClick();
    EXPECT_EQ(clicksPlayed(), clicks + 1);
    EXPECT_EQ(engine->time().timeScale, 0.0f);
    hud->Skip();
    EXPECT_TRUE(active("Canvas/Controls"));
    // Skip does not unfreeze: the time scale is still the 0 set by the skip button, and resuming
    // is left to another call.
    EXPECT_EQ(engine->time().timeScale, 0.0f);
}

TEST_F(HudCameraScriptTest, RespawnClearsTheResumeFlagAndReloadsAsGamePlay) {
    startRiding(2);
    engine->store().setInt("Respawn", 1);
    hud->RespawnPlayer();
    // Cleared before the scene reloads; otherwise the new controller would take the bike to a
    // checkpoint instead of the spawn point.
    EXPECT_EQ(engine->store().getInt("Respawn"), 0);
    runFrames(*engine, 2);
    // The name is compared exactly. This route loads "GamePlay" with a capital P, a different
    // scene name from the "Gameplay" used by the other tests.
    EXPECT_EQ(sceneName(), "GamePlay");
    // The reloaded level starts afresh at its spawn point.
    Vec3 spawn = object("SpawnPoints/Level2/Spawn0").transform().position();
    EXPECT_NEAR(length(object("Bikes/Bike1").transform().position() - spawn), 0.0f, 1e-4f);
}

// With Respawn set, the stored CheckPoint is a zero-based index into CheckPoints, so 1 means the
// second entry.
TEST_F(HudCameraScriptTest, ResumeFlagMovesTheBikeToTheStoredCheckPoint) {
    engine->store().setInt("Level", 1);
    engine->store().setInt("Vehicle", 1);
    engine->store().setInt("Respawn", 1);
    engine->store().setInt("CheckPoint", 1);
    ASSERT_TRUE(engine->scenes().loadNow("Gameplay"));
    hud = HudCameraScript::instance;
    Transform& first = object("Tracks/Track1/Circle/CheckPoint1").transform();
    Transform& second = object("Tracks/Track1/Circle/CheckPoint2").transform();
    // Filled between loading and the first frame, because the controller reads the list when it
    // starts.
    hud->CheckPoints = {&first, &second};
    runFrames(*engine, 1);
    EXPECT_NEAR(length(object("Bikes/Bike1").transform().position() - second.position()), 0.0f, 1e-4f);
}

// The list is not filled here, so index 1 finds no entry. The bike falls back to the normal spawn
// point and one error is logged.
TEST_F(HudCameraScriptTest, ResumeFlagWithoutThatCheckPointStartsAtTheSpawnPoint) {
    engine->store().setInt("Respawn", 1);
    engine->store().setInt("CheckPoint", 1);
    startLevel(1);
    Vec3 spawn = object("SpawnPoints/Level1/Spawn0").transform().position();
    EXPECT_NEAR(length(object("Bikes/Bike1").transform().position() - spawn), 0.0f, 1e-4f);
    EXPECT_EQ(errors(*engine).size(), 1u);
}

// After the change of scene hud points at a destroyed controller, so only the static instance is
// read. The request to keep the screen awake, made at scene start, has to end with the ride as
// well.
TEST_F(HudCameraScriptTest, InstanceIsClearedWhenTheSceneGoes) {
    startRiding(1);
    hud->TimeOver();
    runFrames(*engine, 3);
    ASSERT_EQ(sceneName(), "Game Over");
    EXPECT_EQ(HudCameraScript::instance, nullptr);
    EXPECT_FALSE(engine->app().screenAwake());
}

// Fields and operations are looked up by their exact spelling, so renaming one, "timeRemaning"
// included, breaks whoever reaches it by name.
TEST_F(HudCameraScriptTest, ConsoleReachesFieldsAndOperationsByTheirNames) {
    startLevel(1);
    const TypeInfo* type = engine->types().find("HudCameraScript");
    ASSERT_NE(type, nullptr);
    for (const char* field : {"mytime", "levels", "BicycleList", "timeRemaning", "gameOver", "CheckPoints", "i"})
        EXPECT_NE(type->find(field), nullptr) << field;
    const OpInfo* ok = type->findOp("ObjectiveOk");
    ASSERT_NE(ok, nullptr);
    // Invoking by name must do the same as clicking the button: time starts to run.
    ok->invoke(*hud, "");
    EXPECT_EQ(engine->time().timeScale, 1.0f);
    const ValueCodec* codec = nullptr;
    // Resolves an index and a member in one path. It returns the address of the value and sets
    // codec to the converter for its type.
    void* slot = findFieldPath(*type, hud, "levels[0].levelTime", codec);
    ASSERT_NE(slot, nullptr);
    // Both values go through the same codec, so equal text shows that the path reached the first
    // level's clock.
    EXPECT_EQ(codec->show(slot), codec->show(&hud->levels[0].levelTime));
}

}  // namespace
}  // namespace tw::test
