// Replays: the results screen's Replay plays the ride just ridden in its own
// scene, frozen, posed from its snapshots; nothing is scored, written or
// paid, and Back returns to the results showing the same outcome. The screen
// plays, pauses, changes speed, seeks and switches views.

#include "RideFixture.h"

#include "bike/ReplayCamera.h"
#include "bike/RideCodec.h"
#include "level/FinalGameOver.h"
#include "platform/Camera.h"
#include "platform/DragReceiver.h"
#include "platform/Image.h"
#include "platform/TextLabel.h"
#include "platform/UIRect.h"
#include "progress/Progress.h"
#include "progress/SpeedUnits.h"

namespace tw::test {
namespace {

/// The progress a replay must leave alone.
struct Progress {
    int totalEarning, unlocked, earning, time, rateUs;
    std::string gameOver;

    // The settings are read one by one into a value copy, so a snapshot taken before the replay
    // stays as it was whatever the store does later. The order here must follow the order of the
    // fields, since the braces fill them by position and four neighbouring ints would swap without
    // a compile error.
    static Progress of(const SettingsStore& s) {
        return {s.getInt("TotalEarning"), s.getInt("UnlockedLevel"), s.getInt("Earning"), s.getInt("Time"),
                s.getInt("RateUs"), s.getString("GameOver")};
    }
    // Memberwise comparison, so a field added to the struct and to of() is compared in both tests
    // that use it without further change.
    bool operator==(const Progress&) const = default;
};

// Shared path into a replay for the tests here: replayFromResults() rides, presses Replay and
// leaves hud and before set for the new scene. Tests that need another way in store a request or
// raise the crash panel themselves.
class Replay : public RideFixture {
protected:
    ReplayPlayer& player() const { return only<ReplayPlayer>(); }
    ReplayCamera& replayCamera() const { return *player().camera; }

    /// Level 3 ridden to its results screen, then its Replay pressed.
    void replayFromResults() {
        // Level 3 is the highest one open, so finishing it unlocks level 4. That makes a second
        // unlock by the replay something the comparison can catch.
        engine->store().setInt("UnlockedLevel", 3);
        rideToResults(3, 2);
        runFrames(*engine, 1);  // the results screen settles the ride as it starts
        ASSERT_TRUE(object("Canvas/Replay").activeSelf()) << "the results screen offers the replay";
        // Taken after the results screen has settled the ride and before Replay is pressed.
        // Earlier, the ride's own pay would look like a change made by the replay.
        before = Progress::of(engine->store());
        click("Canvas/Replay");
        ASSERT_TRUE(until("Gameplay", 1.0f));
        runFrames(*engine, 1);
        // The hud held until now belonged to the scene that was ridden. It has to be fetched again
        // from the newly loaded one, or the tests would look at the wrong scene's objects.
        hud = HudCameraScript::instance;
        ASSERT_TRUE(player().replaying);
    }
    /// Real seconds of replay, at 60 frames a second.
    void watch(float seconds) { runSeconds(*engine, seconds); }

    Progress before{};
};

TEST_F(Replay, PlaysTheRideJustRiddenFrozenPosedFromItsSnapshots) {
    replayFromResults();
    const RideRecording ridden = stored(replaykeys::LastRide);
    EXPECT_EQ(engine->store().getString(replaykeys::Play), "") << "the request is taken";
    // With game time stopped, physics does not move the bike, so the movement checked below comes
    // from the poses the player sets. The player itself must therefore run on real time.
    EXPECT_EQ(engine->time().timeScale, 0.0f);
    EXPECT_FALSE(hud->controlls->activeSelf());
    EXPECT_FALSE(hud->objective->activeSelf());
    EXPECT_FALSE(object("Canvas/Clock").activeSelf());
    EXPECT_TRUE(object("Canvas/Replay").activeSelf());
    EXPECT_FALSE(only<GhostRider>().parts.root->gameObject().activeSelf());
    EXPECT_FALSE(only<RideRecorder>().recording()) << "a replay is no ride";
    EXPECT_EQ(hud->Loader, &object("Bikes/Bike2"));

    const float mytime = hud->mytime;
    for (float second = 1.0f; second <= 20.0f; second += 1.0f) {
        watch(1.0f);
        // The expected pose is looked up at the player's own time rather than at `second`, so a
        // frame of drift in the clock does not show up as an error in the pose. The clock is
        // checked on its own after the loop.
        const RideSnapshot expected = ridden.at(player().time);
        EXPECT_LE(distance(bike().transform().position(), expected.bikePosition), 1e-3f) << second;
        EXPECT_LE(angleBetween(bike().transform().rotation(), expected.bikeRotation), 0.05f) << second;
        EXPECT_LE(angleBetween(bike().bikeSetting.MainBody->localRotation(), expected.body), 0.05f) << second;
    }
    EXPECT_NEAR(player().time, 20.0f, 0.05f);
    EXPECT_GT(distance(bike().transform().position(), ridden.snapshots.front().bikePosition), 100.0f);
    // Level, speed and gear of the moment shown, the speed in the player's unit as on the dashboard.
    const TextLabel& info = *object("Canvas/Replay/Top/Info").getComponent<TextLabel>();
    // Paused first, so the time used to work out the expected speed is still the time shown after
    // the extra frame below.
    player().Pause();
    // The cast cuts the fraction off, so 49.9 mph is expected to read 49 and not 50.
    const int mph = static_cast<int>(speedIn(SpeedUnit::mph, ridden.at(player().time).speed));
    engine->playerSettings().speedUnit = SpeedUnit::mph;
    runFrames(*engine, 1);
    EXPECT_NE(info.text.find("LEVEL 3   SPEED " + std::to_string(mph) + " MPH   GEAR "), std::string::npos) << info.text;
    EXPECT_EQ(hud->mytime, mytime) << "the clock stands still";
    const Progress after = Progress::of(engine->store());
    EXPECT_TRUE(after == before) << after.totalEarning << " " << after.unlocked << " " << after.earning << " "
                                 << after.time << " " << after.rateUs << " " << after.gameOver;
}

TEST_F(Replay, BackShowsTheResultsAgainWithoutPayingOrUnlockingTwice) {
    replayFromResults();
    watch(2.0f);
    click("Canvas/Replay/Panel/Back");
    ASSERT_TRUE(until("Game Over", 1.0f));
    runFrames(*engine, 1);
    EXPECT_TRUE(object("Canvas/LevelComplete").activeSelf());
    EXPECT_TRUE(Progress::of(engine->store()) == before) << "no second 300, no second unlock";
    // The value shows that the first visit to the results did unlock the next level, which
    // equality with the earlier progress alone would not prove.
    EXPECT_EQ(engine->store().getInt("UnlockedLevel"), 4);
    // The review mark must be used up by this visit, or the next real ride's results could be
    // taken for a review as well.
    EXPECT_EQ(engine->store().getInt(replaykeys::Review), 0);
    EXPECT_EQ(engine->store().getInt("Level"), 3);
    EXPECT_EQ(engine->store().getInt("Vehicle"), 2);
    // And the screen works on as ever: the next level starts from it.
    FinalGameOver::instance->Next();
    ASSERT_TRUE(until("Gameplay", 1.0f));
    EXPECT_EQ(engine->store().getInt("Level"), 4);
}

TEST_F(Replay, PlaysPausesChangesSpeedAndSeeks) {
    replayFromResults();
    ReplayPlayer& p = player();
    const float d = p.duration;
    struct Step {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing; each gets
        // the player as its argument.
        void (*act)(ReplayPlayer&);
        float watchFor;
        bool playing;
    };
    // The steps build on one another, so their order matters. From half way, d/2, the plays add 1,
    // 2, 4 and 0.5 s, and the skip back leaves d/2 + 2.5 s, well clear of the start. The last step
    // sets the speed to 1x because 0.25x would otherwise still hold from the slower step.
    const Step steps[] = {
        {"pause", [](ReplayPlayer& r) { r.Pause(); }, 1.0f, false},
        {"seek half way", [](ReplayPlayer& r) { r.Seek(0.5f); }, 0.0f, false},
        {"play at 1x", [](ReplayPlayer& r) { r.Play(); }, 1.0f, true},
        {"faster: 2x", [](ReplayPlayer& r) { r.Faster(); }, 1.0f, true},
        {"faster: 4x, the top", [](ReplayPlayer& r) { r.Faster(); r.Faster(); }, 1.0f, true},
        {"slower down to 0.25x", [](ReplayPlayer& r) { for (int i = 0; i < 6; ++i) r.Slower(); }, 2.0f, true},
        {"5 s back", [](ReplayPlayer& r) { r.Pause(); r.Skip(-5.0f); }, 0.0f, false},
        {"past the end: it stops there", [](ReplayPlayer& r) { r.Play(); r.Skip(1000.0f); }, 0.5f, false},
        {"play from the end starts over", [](ReplayPlayer& r) { r.SetSpeed(1.0f); r.Play(); }, 1.0f, true},
    };
    // Where each step should leave the replay, worked out from the one before.
    float expected = p.time;
    // Seconds of replay per real second in each step, matched to steps by index; a new step needs
    // an entry here and shifts the special cases below. Paused steps have 0, and so does the skip
    // past the end, where the time can go no further.
    const float speeds[] = {0, 0, 1, 2, 4, 0.25f, 0, 0, 1};
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        s.act(p);
        watch(s.watchFor);
        if (i == 1) expected = d * 0.5f;
        if (i == 6) expected -= 5.0f;
        if (i == 7) expected = d;
        if (i == 8) expected = 0.0f;
        // Example for the slower step: 2 s watched at 0.25 add 0.5 s. The minimum holds the
        // expectation to the end of the ride, as the player does.
        expected = std::min(expected + s.watchFor * speeds[i], d);
        EXPECT_NEAR(p.time, expected, 0.05f) << s.name;
        EXPECT_EQ(p.playing, s.playing) << s.name;
        // Carrying on from the measured time keeps the rounding of one step to whole frames out of
        // the next, so the 0.05 s tolerance covers a single step.
        expected = p.time;
    }
    EXPECT_EQ(object("Canvas/Replay/Panel/Speed").getComponent<TextLabel>()->text, "1x");
    EXPECT_EQ(object("Canvas/Replay/Panel/Play/Label").getComponent<TextLabel>()->text, "PAUSE");
}

TEST_F(Replay, TheBarSeeksWhereItIsPressedAndFollowsADrag) {
    replayFromResults();
    // Paused, so the time changes only through the bar.
    player().Pause();
    const Rect bar = object("Canvas/Replay/Panel/Bar").getComponent<UIRect>()->canvasRect();
    Input& input = engine->input();
    Button& seekBar = *object("Canvas/Replay/Panel/Bar").getComponent<Button>();
    input.setCanvasPointer({bar.x + bar.width * 0.25f, bar.y + bar.height / 2, 0});
    seekBar.press();
    runFrames(*engine, 1);
    EXPECT_NEAR(player().time, player().duration * 0.25f, 0.05f);
    // The button is still held and is not pressed again: moving the pointer alone must seek, which
    // is what makes it a drag.
    input.setCanvasPointer({bar.x + bar.width * 0.75f, bar.y + bar.height / 2, 0});
    runFrames(*engine, 1);
    EXPECT_NEAR(player().time, player().duration * 0.75f, 0.05f);
    // 300 units beyond the right end would ask for a time past the ride; the result must be
    // exactly its duration.
    input.setCanvasPointer({bar.x + bar.width + 300.0f, bar.y, 0});
    runFrames(*engine, 1);
    EXPECT_FLOAT_EQ(player().time, player().duration) << "held to the ride";
    seekBar.release();
    EXPECT_NEAR(object("Canvas/Replay/Panel/Bar/Fill").getComponent<Image>()->fill, 1.0f, 1e-4f);
}

TEST_F(Replay, EveryViewKeepsTheBikeInSightAndADragTurnsTheOrbit) {
    replayFromResults();
    ReplayCamera& cam = replayCamera();
    const Transform& eye = cam.transform();
    EXPECT_TRUE(hud->PlayerCam->isActiveAndEnabled());
    EXPECT_GE(cam.tracksidePoints().size(), 10u) << "a point every 40 m of a level-long line";
    for (int view = 0; view < 3; ++view) {
        SCOPED_TRACE(cam.viewName());
        for (int second = 0; second < 8; ++second) {
            watch(1.0f);
            const Vec3 toBike = normalized(bike().transform().position() - eye.position());
            // A dot product of 0.9 allows the bike to be about 26 degrees off the centre of the
            // view.
            EXPECT_GT(dot(eye.forward(), toBike), 0.9f) << "second " << second;
            EXPECT_LT(distance(bike().transform().position(), eye.position()), 45.0f) << "second " << second;
        }
        player().NextView();
    }
    EXPECT_EQ(cam.viewName(), "FOLLOW") << "three views, then round again";

    // A drag on the screen turns the camera round the bike, from whichever view it starts. The
    // pad is the replay's drag receiver; these are the events a pointer held on it sends.
    DragReceiver& pad = *object("Canvas/Replay/OrbitPad").getComponent<DragReceiver>();
    // One held move followed by the release, with a frame after each so the camera takes in both.
    // The second member is the movement since the last event, which is zero at the end.
    auto drag = [&](Vec3 from, Vec3 to) {
        pad.drag({to, to - from});
        runFrames(*engine, 1);
        pad.endDrag({to, {}});
        runFrames(*engine, 1);
    };
    drag({600, 300, 0}, {600, 300, 0});
    EXPECT_EQ(cam.viewName(), "FOLLOW") << "a drag that went nowhere";
    drag({600, 300, 0}, {610, 300, 0});
    EXPECT_EQ(cam.viewName(), "ORBIT");
    // Read after the small drag has switched to the orbit, since the switch may set the angles
    // itself.
    const float yaw = cam.orbitYaw;
    const float pitch = cam.orbitPitch;
    drag({600, 300, 0}, {700, 280, 0});
    // The difference is taken as an angle, so a yaw that passes through 360 does not fail the
    // check.
    EXPECT_NEAR(deltaAngle(yaw, cam.orbitYaw), 100.0f * cam.orbitDegreesPerPixel, 0.01f);
    EXPECT_NEAR(cam.orbitPitch, pitch + 20.0f * cam.orbitDegreesPerPixel, 0.01f) << "dragging down looks from higher";
    const Vec3 toBike = normalized(bike().transform().position() - eye.position());
    EXPECT_GT(dot(eye.forward(), toBike), 0.9f);
}

TEST_F(Replay, TheKeysWorkTheScreen) {
    replayFromResults();
    Input& input = engine->input();
    // The release gets a frame of its own, so that the next tap counts as a new press and not as a
    // key still held.
    auto tap = [&](const char* key) {
        input.setKey(key, true);
        runFrames(*engine, 1);
        input.setKey(key, false);
        runFrames(*engine, 1);
    };
    tap("Space");
    EXPECT_FALSE(player().playing);
    // The replay is paused by now, so the 5 s skip can be checked to a thousandth of a second.
    const float at = player().time;
    tap("Right");
    EXPECT_NEAR(player().time, at + 5.0f, 1e-3f);
    tap("Up");
    EXPECT_FLOAT_EQ(player().speed, 2.0f);
    tap("C");
    EXPECT_EQ(replayCamera().viewName(), "TRACKSIDE");
    tap("Escape");
    EXPECT_TRUE(until("Game Over", 1.0f));
}

TEST_F(Replay, ARideThatEndedInPlaceReplaysFromTheCrashPanel) {
    ride(1);
    runSeconds(*engine, 6.0f);
    // A crash zone that ends the ride in place: the crash panel over the frozen scene.
    engine->store().setInt("Earning", 0);
    FinalGameOver::instance->crash->setActive(true);
    // The test stops time and raises the panel by hand, which stands for the crash without having
    // to steer the bike into a zone.
    engine->time().timeScale = 0.0f;
    runFrames(*engine, 2);
    ASSERT_TRUE(object("Canvas/CrashPanel/Box/Replay").activeInHierarchy());
    click("Canvas/CrashPanel/Box/Replay");
    ASSERT_TRUE(until("Gameplay", 1.0f));
    runFrames(*engine, 1);
    ASSERT_TRUE(player().replaying);
    EXPECT_NEAR(player().duration, 6.0f, 0.1f);
}

TEST_F(Replay, ARideOfAnotherLevelAndBikePlaysInItsOwnAndGivesTheChoiceBack) {
    RideRecording other;
    other.scene = "Gameplay";
    other.level = 7;
    other.bike = 5;
    RideSnapshot s;
    s.bikePosition = {1, 2, 3};
    // Every snapshot is the same, so the bike's expected place does not depend on how far the
    // replay has played after two frames.
    other.snapshots.assign(90, s);
    // The player's own choice differs from the replay's level 7 and bike 5 in both values, so a
    // replay that failed to give it back would be noticed.
    engine->store().setInt("Level", 2);
    engine->store().setInt("Vehicle", 1);
    storeRide(engine->store(), replaykeys::Play, other);
    ASSERT_TRUE(engine->scenes().loadNow("Gameplay"));
    runFrames(*engine, 2);
    hud = HudCameraScript::instance;
    ASSERT_TRUE(player().replaying);
    EXPECT_EQ(hud->levelpref, 7);
    EXPECT_EQ(hud->Loader, &object("Bikes/Bike5"));
    EXPECT_LE(distance(bike().transform().position(), s.bikePosition), 1e-3f);
    player().Back();
    ASSERT_TRUE(until("Game Over", 1.0f));
    EXPECT_EQ(engine->store().getInt("Level"), 2);
    EXPECT_EQ(engine->store().getInt("Vehicle"), 1);
}

TEST_F(Replay, ARequestThatCannotBePlayedIsDroppedAndTheResultsComeBack) {
    struct Case {
        const char* name;
        std::string request;
        const char* reason;
    };
    RideRecording tooFar;
    tooFar.scene = "Gameplay";
    tooFar.level = 40;
    tooFar.bike = 1;
    // Well formed apart from its level, so it decodes and is refused only when the scene looks for
    // level 40.
    tooFar.snapshots.resize(2);
    const Case cases[] = {
        {"damaged text", "AAAA", "replay not played: not a Tarnwick replay"},
        {"a level the scene does not hold", toBase64(encodeRide(tooFar)), "which this scene does not hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case starts with an empty log and store, so the last error line
        // belongs to this request.
        engine = makeEngine();
        engine->store().setString(replaykeys::Play, c.request);
        ASSERT_TRUE(engine->scenes().loadNow("Gameplay"));
        // Checked before a frame has run: the request is refused and removed during the load
        // itself.
        EXPECT_FALSE(player().replaying);
        EXPECT_EQ(engine->store().getString(replaykeys::Play), "");
        const std::vector<std::string> lines = errors(*engine);
        // Must stop the test here, because back() on an empty vector is undefined.
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find(c.reason), std::string::npos) << lines.back();
        EXPECT_TRUE(until("Game Over", 1.0f));
    }
}

}  // namespace
}  // namespace tw::test
