// The pieces the helicopter fly-by is built from: the spinning rotors, the
// flight path that takes the helicopter into its zone, the fading canvas
// images, and the first-ride gate around the real "HeliFlyBy" template.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "support/TestEngine.h"
#include "world/FirstRideFlyBy.h"
#include "world/FlightPath.h"
#include "world/HeleSmallFan.h"
#include "world/HelecopterLogic.h"
#include "world/Helefan.h"
#include "world/UiFade.h"

namespace tw::test {
namespace {

constexpr int kFps = kHeadlessFrameRate;

class SceneTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine = makeEngine();

    void SetUp() override { ASSERT_TRUE(engine->scenes().loadNow("TestPhysics")); }
    Scene& scene() const { return *engine->scene(); }
    int logged(const std::string& text) const {
        int n = 0;
        for (const auto& line : engine->log().history()) n += line.text == text;
        return n;
    }
};

// [SECTION] Rotors

struct Rotor {
    const char* name;
    std::function<float&(GameObject&)> add;  // attaches the fan, returns its speed
    Vec3 axis;                               // the object's own axis it turns about
};

class RotorTest : public SceneTest, public ::testing::WithParamInterface<Rotor> {};

TEST_P(RotorTest, TurnsBySpeedDegreesAboutItsOwnAxisEveryFrameWhateverTheFrameLength) {
    GameObject& rotor = scene().createObject("Rotor");
    // The tilt tells the rotor's own axis from the world's; on an upright object the two would
    // give the same result.
    const Quat tilted = fromEuler(30, 40, 10);
    rotor.transform().setLocalRotation(tilted);
    GetParam().add(rotor) = 7.0f;
    runFrames(*engine, 1);  // the first frame starts the component and turns it once
    const Quat before = rotor.transform().localRotation();
    runFrames(*engine, 3);
    // 3 frames x 7 degrees = 21. Multiplying on the right turns about the object's own axis; on
    // the left it would be the parent's.
    EXPECT_LT(angleBetween(rotor.transform().localRotation(), before * angleAxis(21, GetParam().axis)), 0.01f);
    // Frames twice as long turn it no faster per frame: the rotor follows the frame rate.
    for (int i = 0; i < 3; ++i) engine->frame(2 * kHeadlessFrame);
    // 42 counts from `before`: 21 from the short frames and 21 from the long ones. A speed per
    // second would have given 63.
    EXPECT_LT(angleBetween(rotor.transform().localRotation(), before * angleAxis(42, GetParam().axis)), 0.01f);
    // Its own axis stays where the tilt put it.
    Vec3 own = rotor.transform().localRotation() * GetParam().axis;
    EXPECT_NEAR(length(own - tilted * GetParam().axis), 0.0f, 1e-4f);
}

// The fan types differ, so the test reaches speed through a reference. Each lambda must spell out
// -> float&: without it, it would return a copy, which std::function<float&(GameObject&)> cannot
// bind.
INSTANTIATE_TEST_SUITE_P(
    Fans, RotorTest,
    ::testing::Values(
        Rotor{"MainRotor", [](GameObject& o) -> float& { return o.addComponent<Helefan>().speed; }, Vec3::up()},
        Rotor{"TailRotor", [](GameObject& o) -> float& { return o.addComponent<HeleSmallFan>().speed; },
              Vec3::forward()}),
    [](const ::testing::TestParamInfo<Rotor>& p) { return std::string(p.param.name); });

// [SECTION] Flight path

class FlightPathTest : public SceneTest {
protected:
    // The object is off while the component is filled in, so that switching it on finds the
    // waypoints and puts the flyer at the first one without a frame having run. Pitch is zeroed
    // here, so a test that wants one sets it afterwards.
    FlightPath& path(std::vector<Vec3> points, float speed, Transform* parent = nullptr) {
        GameObject& o = scene().createObject("Flyer", parent);
        o.setActive(false);
        auto& p = o.addComponent<FlightPath>();
        p.points = std::move(points);
        p.speed = speed;
        p.pitch = 0.0f;
        o.setActive(true);  // as a set piece is switched on, its waypoints in place
        return p;
    }
};

TEST_F(FlightPathTest, FliesThroughEveryWaypointAtItsSpeedAndHoldsAtTheLast) {
    FlightPath& p = path({{0, 0, 0}, {0, 0, 20}, {20, 0, 40}, {40, 0, 40}}, 10.0f);
    float along = 0.0f;
    // Distance along the path is measured in straight lines between waypoints: 0, 20, 48.3 and
    // 68.3. positionAt must land on each waypoint at those values, whatever course it takes in
    // between.
    for (size_t k = 0; k < p.points.size(); ++k) {
        if (k > 0) along += distance(p.points[k - 1], p.points[k]);
        EXPECT_NEAR(length(p.positionAt(along) - p.points[k]), 0.0f, 1e-3f) << "waypoint " << k;
    }
    runFrames(*engine, kFps);
    EXPECT_NEAR(p.distance, 10.0f, 0.2f);
    EXPECT_NEAR(length(p.transform().position() - p.positionAt(p.distance)), 0.0f, 1e-4f);
    // 11 s in all against the 6.8 s the path needs, so distance must have been held at the path's
    // length and not run on to 110.
    runSeconds(*engine, 10.0f);
    EXPECT_FLOAT_EQ(p.distance, p.length());
    EXPECT_NEAR(length(p.transform().position() - p.points.back()), 0.0f, 1e-3f);
}

TEST_F(FlightPathTest, WaypointsAreInTheParentsSpace) {
    GameObject& start = scene().createObject("LevelStart");
    start.transform().setPosition({100, 5, 0});
    start.transform().setRotation(fromEuler(0, 90, 0));
    FlightPath& p = path({{0, 10, 0}, {0, 10, 50}}, 10.0f, &start.transform());
    // Checked before any frame: (0, 10, 0) in the parent's space plus the parent's (100, 5, 0) is
    // (100, 15, 0). The 90-degree turn leaves this point alone, as it lies on the axis, and sends
    // the next one along +x.
    EXPECT_NEAR(length(p.transform().position() - Vec3{100, 15, 0}), 0.0f, 1e-4f);
    runSeconds(*engine, 10.0f);
    // 50 m ahead of a start that faces +x.
    EXPECT_NEAR(length(p.transform().position() - Vec3{150, 15, 0}), 0.0f, 1e-3f);
    EXPECT_GT(dot(p.transform().forward(), Vec3::right()), 0.999f);
}

TEST_F(FlightPathTest, NoseFollowsTheCourseDippedByPitchAndBanksRightSideDownInARightTurn) {
    FlightPath& p = path({{0, 0, 0}, {0, 0, 20}, {0, 0, 40}, {30, 0, 70}, {70, 0, 80}, {110, 0, 80}}, 15.0f);
    p.pitch = 6.0f;
    p.bank = 12.0f;
    runFrames(*engine, 30);
    // On the straight: heading +z, nose 6 degrees down, wings level.
    Vec3 ahead = p.transform().forward();
    EXPECT_NEAR(ahead.x, 0.0f, 0.02f);
    EXPECT_NEAR(std::asin(-ahead.y) * kRad2Deg, 6.0f, 0.5f);
    float lowest = 0.0f;
    // Six more seconds reach about 97 along, past the bend at 40 and into the turn towards +x. A
    // right vector with a negative y means that the right side is low.
    for (int i = 0; i < 6 * kFps; ++i) {
        runFrames(*engine, 1);
        Vec3 right = p.transform().right();
        lowest = std::min(lowest, right.y);
        EXPECT_LE(std::asin(std::fabs(right.y)) * kRad2Deg, 12.0f + 0.5f) << "never past the bank limit";
    }
    EXPECT_LT(lowest, -0.05f) << "the right side dips in the right turn";
}

TEST_F(FlightPathTest, SpeedsEaseFromWaypointToWaypoint) {
    FlightPath& p = path({{0, 0, 0}, {0, 0, 100}}, 10.0f);
    p.speeds = {10.0f, 30.0f};
    runSeconds(*engine, 2.0f);
    // d' = 10 + 0.2 d from rest at the first waypoint: d(2) = 50 (e^0.4 - 1).
    EXPECT_NEAR(p.distance, 50.0f * (std::exp(0.4f) - 1.0f), 0.3f);
}

TEST_F(FlightPathTest, APausedGameHoldsItAndLookAtWatchesTheTarget) {
    GameObject& subject = scene().createObject("Subject");
    subject.transform().setPosition({0, 0, 0});
    FlightPath& p = path({{10, 2, 10}, {-10, 2, 10}}, 2.0f);
    // The flight goes towards -x while the subject lies off to the side, so a nose that kept to
    // the course would fail.
    p.lookAt = &subject.transform();
    runFrames(*engine, kFps);
    Vec3 view = normalized(subject.transform().position() - p.transform().position());
    EXPECT_GT(dot(p.transform().forward(), view), 0.9999f);
    engine->time().timeScale = 0.0f;
    Vec3 held = p.transform().position();
    runFrames(*engine, kFps);
    EXPECT_EQ(p.transform().position(), held);
}

// [SECTION] Fades

TEST_F(SceneTest, UiFadeEasesImageAndLabelAlphaAfterItsDelayEachTimeItsObjectComesOn) {
    GameObject& card = scene().createObject("Card");
    auto& image = card.addComponent<Image>();
    auto& text = card.addComponent<TextLabel>();
    auto& fade = card.addComponent<UiFade>();
    fade.from = 1.0f;
    fade.to = 0.0f;
    fade.seconds = 2.0f;
    fade.delay = 0.5f;
    card.setActive(false);
    card.setActive(true);
    struct Mark {
        int frame;
        float alpha;
    };
    // Eased: halfway through the fade (1.5 s) it is half gone.
    for (Mark m : {Mark{0, 1.0f}, Mark{30, 1.0f}, Mark{90, 0.5f}, Mark{150, 0.0f}, Mark{300, 0.0f}}) {
        // Runs only the frames still lacking: with 30 done, the mark at 90 asks for 60 more. The
        // marks are the start, the end of the delay, the middle, the end at 0.5 + 2 = 2.5 s, and a
        // later look that must find it unchanged.
        runFrames(*engine, m.frame - static_cast<int>(std::lround(fade.elapsed * kFps)));
        EXPECT_NEAR(image.color.a, m.alpha, 0.01f) << "frame " << m.frame;
        EXPECT_EQ(text.color.a, image.color.a);
    }
    card.setActive(false);
    card.setActive(true);
    // No frame has run since, so the start value must be set on switching on; otherwise the card
    // would show with its old alpha at first.
    EXPECT_EQ(image.color.a, 1.0f) << "switched on again, it starts over";
    engine->time().timeScale = 0.0f;
    runFrames(*engine, 2 * kFps);
    EXPECT_EQ(image.color.a, 1.0f) << "a paused game holds the fade";
}

// [SECTION] The set piece

class FlyByTest : public SceneTest {
protected:
    GameObject* maincam = nullptr;
    GameObject* controols = nullptr;
    FirstRideFlyBy* flyBy = nullptr;

    void SetUp() override {
        SceneTest::SetUp();
        maincam = &scene().createObject("PlayerCam");
        controols = &scene().createObject("Controls");
        GameObject* root = scene().instantiate("HeliFlyBy", {0, 0, 0}, Quat::identity());
        ASSERT_NE(root, nullptr);
        flyBy = root->getComponent<FirstRideFlyBy>();
        ASSERT_NE(flyBy, nullptr);
        flyBy->level = 1;
        flyBy->seenKey = "FlyBySeenTest";
        ASSERT_NE(flyBy->logic, nullptr);
        flyBy->logic->maincam = maincam;
        flyBy->logic->controols = controols;
        runFrames(*engine, 1);
    }
    GameObject& show() const { return *flyBy->setPiece; }
    AudioSource& rotorSound() const { return *flyBy->logic->hele->getComponent<AudioSource>(); }
    /// Runs until the helicopter has entered its zone; false when it never does.
    bool flyIn(float seconds = 15.0f) {
        // Stops on the frame of entry, so times that a caller runs afterwards count from there.
        for (int i = 0; i < seconds * kFps && logged("Entered") == 0; ++i) runFrames(*engine, 1);
        return logged("Entered") > 0;
    }
};

TEST_F(FlyByTest, FirstRideFliesTheHelicopterIntoItsZoneAndRemembersIt) {
    EXPECT_FALSE(show().activeSelf()) << "the set piece waits switched off";
    ASSERT_TRUE(flyBy->begin());
    // Written when the ride begins, so one broken off halfway counts as seen.
    EXPECT_EQ(engine->store().getInt("FlyBySeenTest"), 1);
    // begin() leaves the set piece off for now; it comes on within these frames, which is what
    // gives skip() a chance to prevent it.
    runFrames(*engine, 2);
    EXPECT_TRUE(show().activeSelf());
    EXPECT_FALSE(maincam->activeSelf());
    EXPECT_FALSE(controols->activeSelf());
    EXPECT_TRUE(rotorSound().isPlaying()) << "the rotor loop starts with the set piece";
    EXPECT_TRUE(rotorSound().loop);

    ASSERT_TRUE(flyIn()) << "the flight path takes the helicopter into the zone";
    // 7.9 s and then 8.1 s after entry bracket the cut at 8 s. The next run goes on to 24.1 s, by
    // which time the camera and controls are back.
    runSeconds(*engine, 7.9f);
    EXPECT_TRUE(rotorSound().enabled());
    runSeconds(*engine, 0.2f);
    EXPECT_FALSE(rotorSound().enabled()) << "the rotor sound stops at 8 s";
    runSeconds(*engine, 16.0f);
    EXPECT_TRUE(maincam->activeSelf());
    EXPECT_TRUE(controols->activeSelf());
    runSeconds(*engine, 30.0f);
    EXPECT_EQ(logged("Entered"), 1) << "only the helicopter reaches the zone, once";
}

TEST_F(FlyByTest, ASeenFlyByStaysOff) {
    engine->store().setInt("FlyBySeenTest", 1);
    EXPECT_FALSE(flyBy->begin());
    EXPECT_FALSE(flyBy->playing());
    runSeconds(*engine, 10.0f);
    EXPECT_FALSE(show().activeSelf());
    EXPECT_TRUE(maincam->activeSelf());
    EXPECT_TRUE(controols->activeSelf());
    EXPECT_EQ(logged("Entered"), 0);
}

TEST_F(FlyByTest, SkipHandsBackAtOnceAndTakesTheRestOfTheTimelineWithTheSetPiece) {
    ASSERT_TRUE(flyBy->begin());
    ASSERT_TRUE(flyIn());
    runSeconds(*engine, 10.0f);  // the first caption shows
    flyBy->skip();
    // These checks run without a frame in between: skip() itself must hand back and switch off.
    // Only the destruction is given a frame to happen.
    EXPECT_FALSE(flyBy->playing());
    EXPECT_TRUE(maincam->activeSelf());
    EXPECT_TRUE(controols->activeSelf());
    EXPECT_FALSE(show().activeSelf());
    runFrames(*engine, 1);
    EXPECT_TRUE(show().isDestroyed());
    // The ride ends meanwhile and hides the controls: no leftover step shows them again.
    controols->setActive(false);
    // Runs to 30 s after entry, past the 24.1 s by which an unskipped ride has given the controls
    // back, so a leftover step would show.
    runSeconds(*engine, 20.0f);
    EXPECT_FALSE(controols->activeSelf());
}

TEST_F(FlyByTest, SkippedAsItBeginsItNeverSwitchesOn) {
    ASSERT_TRUE(flyBy->begin());
    flyBy->skip();
    runSeconds(*engine, 1.0f);
    EXPECT_TRUE(show().isDestroyed());
    EXPECT_TRUE(maincam->activeSelf());
    EXPECT_EQ(flyBy->logic->hele->getComponent<AudioSource>()->playCount, 0) << "its rotor never sounded";
}

TEST_F(FlyByTest, ASetPieceWithoutItsKeyIsReportedAndNeverPlays) {
    // Without a key there is nowhere to note that the ride was seen, so it is refused with one
    // error.
    flyBy->seenKey.clear();
    EXPECT_FALSE(flyBy->begin());
    EXPECT_FALSE(show().activeSelf());
    EXPECT_EQ(errors(*engine).size(), 1u);
}

}  // namespace
}  // namespace tw::test
