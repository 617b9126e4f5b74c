// The zones along the track, met the way the physics world reports them:
// the bike-side watchers get the zone's collider, the ring and obstacle
// components get the bike. The gameplay scene supplies the level controller;
// each test lays out its own level record of zones far from the real track.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "level/Chkpoint.h"
#include "level/FinalGameOver.h"
#include "level/GameOver.h"
#include "level/HudCameraScript.h"
#include "level/ObjFail.h"
#include "level/PlayerTriger.h"
#include "level/PlayerTriggerController.h"
#include "level/RespawnTrigger.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestEngine.h"
#include "world/GetPoints.h"

namespace tw::test {
namespace {

// Drives the track's trigger and collision components by calling their contact handlers directly,
// then checks the clock, the stored outcome, the log and the running scene. The fixture starts
// gameplay, replaces the first level record with its own zones and offers a test bike for the
// watchers to sit on. A test usually builds its scenery, adds a watcher, calls enter() and lets
// time run, because many outcomes arrive only after a delay. The origin lies 500 units along x,
// and zone offsets are measured from it.
const Vec3 kTrackOrigin{500.0f, 0.0f, 0.0f};

// The members are public because the lambdas in the watcher cases call watcher() from outside the
// class.
class TrackTriggerZonesTest : public ::testing::Test {
public:
    std::unique_ptr<Engine> engine = makeEngine();
    HudCameraScript* hud = nullptr;
    GameObject* checkPoints[3] = {};
    GameObject* endZone = nullptr;
    GameObject* bike = nullptr;

    /// Level 1 with a record of three checkpoints and an end zone asking for `levelscore`; the clock runs.
    void SetUp() override {
        hud = startGameplay(*engine, 1);
        ASSERT_NE(hud, nullptr);

        LevelInfo level;
        for (int k = 0; k < 3; ++k) {
            checkPoints[k] = &zone("CheckPoint" + std::to_string(k + 1), "CheckPoint", {0, 0, 40.0f * (k + 1)});
            // Only the first checkpoint starts active, so a later one becoming active can be put
            // down to the watcher. They stand at z = 40, 80 and 120, ahead of the end zone at 200.
            checkPoints[k]->setActive(k == 0);
            level.checkPoints.push_back(&checkPoints[k]->transform());
        }
        endZone = &zone("EndZone", "EndPoint", {0, 0, 200});
        endZone->setActive(false);
        level.EndPoint = &endZone->transform();
        level.levelTime = 60.0f;
        // The record is copied into the controller here, so it must be complete by now. Later
        // changes, such as a required score, have to go through hud->levels[0]; index 0 belongs to
        // level 1.
        hud->levels[0] = level;

        bike = &scene().createObject("TestBike");
        bike->setTag("Player");
        bike->transform().setPosition(kTrackOrigin);
    }

    Scene& scene() const { return *engine->scene(); }

    GameObject& zone(const std::string& name, const char* tag, Vec3 offset) {
        GameObject& o = scene().createObject(name);
        o.setTag(tag);
        o.transform().setPosition(kTrackOrigin + offset);
        auto box = std::make_unique<BoxCollider>();
        // The collider is configured before it is handed over, since the local pointer is empty
        // after the move.
        box->isTrigger = true;
        box->size = {8, 3, 1};
        o.addComponent(std::move(box));
        return o;
    }
    /// A watcher on the test bike; its scene start (reading "Level") runs with the next frame.
    template <class T>
    T& watcher() {
        // Whatever the component looks up at its start must already be in the scene when this is
        // called, because the start runs within the frame below.
        T& t = bike->addComponent<T>();
        runFrames(*engine, 1);
        return t;
    }
    // Bypasses the physics step, so the contact happens at once and reaches the handler even if
    // the zone is inactive. The zone must carry a collider, as the result of the lookup is
    // dereferenced unchecked.
    static void enter(Component& watcher, GameObject& zone) { watcher.onTriggerEnter(*zone.getComponent<Collider>()); }

    /// A results screen in the running scene, with its crash panel hidden.
    GameObject& resultsScreen() {
        GameObject& screen = scene().createObject("Results");
        GameObject& panel = scene().createObject("Crash", &screen.transform());
        panel.setActive(false);
        auto results = std::make_unique<FinalGameOver>();
        // The panel is linked before the component joins the object, so it is never attached
        // without one.
        results->crash = &panel;
        screen.addComponent(std::move(results));
        return panel;
    }
    GetPoints& scorer(int score) {
        GameObject& o = scene().createObject("Scorer");
        GetPoints& points = o.addComponent<GetPoints>();
        points.score = score;
        return points;
    }

    bool logged(const std::string& text) const {
        for (const auto& line : engine->log().history())
            if (line.text == text) return true;
        return false;
    }
    std::string outcome() const { return engine->store().getString("GameOver"); }
    // Can be called again later in a test: a crash written twice would raise the counters to 2 and
    // fail here.
    void expectCrashRecord() const {
        EXPECT_EQ(engine->store().getInt("Earning"), 0);
        EXPECT_EQ(engine->store().getInt("Time"), 0);
        EXPECT_EQ(outcome(), "Crash");
        // The player's records count the crash in the same write, once.
        EXPECT_EQ(engine->store().getInt("Records.Gameplay.1.Crashes"), 1);
        EXPECT_EQ(engine->store().getInt("Records.Gameplay.1.Rides"), 1);
    }
    std::string sceneName() const { return scene().name(); }
    // Counts the log lines of a scene's starts over the engine's whole life, so callers compare
    // the number before and after an action.
    int startsOf(const std::string& name) const {
        int n = 0;
        for (const auto& line : engine->log().history())
            if (line.text == "scene " + name) ++n;
        return n;
    }
};

// [SECTION] Checkpoints

struct WatcherCase {
    const char* name;
    // The two watcher types each keep their own count field, so a case carries one function to
    // create the watcher and another to read that field through the Component base. The cast in
    // count is valid only for the component its own make returned.
    std::function<Component&(TrackTriggerZonesTest&)> make;
    std::function<int(Component&)> count;
};

void PrintTo(const WatcherCase& c, std::ostream* out) { *out << c.name; }

class CheckPointProgressionTest : public TrackTriggerZonesTest, public ::testing::WithParamInterface<WatcherCase> {};

TEST_P(CheckPointProgressionTest, EachZoneAddsTimeAndRevealsTheNextTheLastRevealsTheEnd) {
    Component& w = GetParam().make(*this);
    // Read after the watcher's start frame. No frame runs between here and the comparisons below,
    // so the running clock cannot disturb them and the bonuses add up exactly: 25, 50, then 75.
    const float start = hud->mytime;

    for (int k = 0; k < 3; ++k) {
        enter(w, *checkPoints[k]);
        EXPECT_FALSE(checkPoints[k]->activeSelf()) << k;
        EXPECT_EQ(GetParam().count(w), k + 1);
        EXPECT_FLOAT_EQ(hud->mytime, start + 25.0f * static_cast<float>(k + 1));
        if (k < 2) {
            EXPECT_TRUE(checkPoints[k + 1]->activeSelf()) << k;
        }
        // The end zone must stay hidden through the first two contacts and appear with the third,
        // the last in the record.
        EXPECT_EQ(endZone->activeSelf(), k == 2) << k;
    }
    EXPECT_TRUE(errors(*engine).empty());
}

TEST_P(CheckPointProgressionTest, ASecondContactWithAPassedZoneCountsNothing) {
    Component& w = GetParam().make(*this);
    const float start = hud->mytime;
    // The bike touches a zone with more than one collider in the same physics step.
    enter(w, *checkPoints[0]);
    // The first contact has already hidden this zone, and the second must be ignored. If it
    // counted, the bonus would reach 50 and the third checkpoint would show too early.
    enter(w, *checkPoints[0]);
    EXPECT_EQ(GetParam().count(w), 1);
    EXPECT_FLOAT_EQ(hud->mytime, start + 25.0f);
    EXPECT_TRUE(checkPoints[1]->activeSelf());
    EXPECT_FALSE(checkPoints[2]->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Watchers, CheckPointProgressionTest,
    ::testing::Values(
        WatcherCase{"PlayerTriger", [](TrackTriggerZonesTest& fx) -> Component& { return fx.watcher<PlayerTriger>(); },
                    [](Component& c) { return static_cast<PlayerTriger&>(c).count; }},
        WatcherCase{"PlayerTriggerController",
                    [](TrackTriggerZonesTest& fx) -> Component& { return fx.watcher<PlayerTriggerController>(); },
                    [](Component& c) { return static_cast<PlayerTriggerController&>(c).count; }}),
    [](const auto& test) { return std::string(test.param.name); });

// Covers a count that runs past the record: the fourth contact has no fourth entry to reveal. The
// time bonus is still paid and one error is logged, with nothing read beyond the list.
TEST_F(TrackTriggerZonesTest, MoreZonesThanTheRecordListsKeepsTheBonusAndRevealsNothing) {
    auto& w = watcher<PlayerTriger>();
    GameObject& extra = zone("Extra", "CheckPoint", {0, 0, 300});
    for (GameObject* cp : checkPoints) enter(w, *cp);
    const float before = hud->mytime;
    enter(w, extra);
    EXPECT_EQ(w.count, 4);
    EXPECT_FLOAT_EQ(hud->mytime, before + 25.0f);
    EXPECT_EQ(errors(*engine).size(), 1u);
}

// [SECTION] End zone

struct EndZoneCase {
    const char* name;
    int score;
    int levelscore;
    bool completes;
};

void PrintTo(const EndZoneCase& c, std::ostream* out) { *out << c.name; }

class EndZoneScoreTest : public TrackTriggerZonesTest, public ::testing::WithParamInterface<EndZoneCase> {};

// The end zone compares the scorer's points with the level's required score, and reaching it
// exactly is enough: 50 of 50 completes, 49 of 50 crashes. Completing stores its outcome after a
// delay, while falling short writes the crash record within the contact itself.
TEST_P(EndZoneScoreTest, PlayerTrigerCompletesOnlyWithTheLevelsScore) {
    const EndZoneCase& c = GetParam();
    hud->levels[0].levelscore = c.levelscore;
    scorer(c.score);
    GameObject& panel = resultsScreen();
    GameObject& car = scene().createObject("Car");
    car.setTag("gadi");
    auto& body = car.addComponent<Rigidbody>();
    GameObject& flag = scene().createObject("Flag", &car.transform());
    flag.setActive(false);
    GameObject& effect = scene().createObject("Fireworks");
    effect.setActive(false);
    // Created only after the car, because the watcher finds the car by its tag during the start
    // frame; the check on w.car below confirms it.
    auto& w = watcher<PlayerTriger>();
    w.itemparticles = {&scene().createObject("Unused"), &effect};
    // Selects the second entry of itemparticles, so the effect that gets shown proves the index is
    // used.
    w.i = 1;
    EXPECT_EQ(w.car, &car);

    endZone->setActive(true);
    enter(w, *endZone);

    if (c.completes) {
        EXPECT_TRUE(body.isKinematic);
        EXPECT_TRUE(logged("ok ho gya"));
        EXPECT_FALSE(logged("nai score hoi"));
        EXPECT_TRUE(flag.activeSelf());
        EXPECT_TRUE(effect.activeSelf());
        // The effect has no parent, so its local position can be compared with the end zone's
        // world position.
        EXPECT_NEAR(length(effect.transform().localPosition() - endZone->transform().position()), 0.0f, 1e-4f);
        EXPECT_FALSE(panel.activeSelf());
        EXPECT_EQ(engine->time().timeScale, 1.0f);
        // Time must keep running on this path, since the outcome is only checked after 2.2
        // seconds.
        runSeconds(*engine, 2.2f);
        EXPECT_EQ(outcome(), "LevelComplete");
    } else {
        EXPECT_TRUE(logged("nai score hoi"));
        EXPECT_FALSE(logged("ok ho gya"));
        EXPECT_FALSE(body.isKinematic);
        EXPECT_FALSE(flag.activeSelf());
        expectCrashRecord();
        EXPECT_TRUE(panel.activeSelf());
        EXPECT_EQ(engine->time().timeScale, 0.0f);
        // With the time scale at 0 the ride stays where it is: no results scene loads and the
        // crash is not recorded a second time.
        runSeconds(*engine, 3.0f);
        EXPECT_EQ(sceneName(), "Gameplay");
        expectCrashRecord();
    }
}

INSTANTIATE_TEST_SUITE_P(Scores, EndZoneScoreTest,
                         ::testing::Values(EndZoneCase{"NothingRequired", 0, 0, true},
                                           EndZoneCase{"OneShort", 49, 50, false},
                                           EndZoneCase{"Exactly", 50, 50, true},
                                           EndZoneCase{"More", 80, 50, true}),
                         [](const auto& test) { return std::string(test.param.name); });

// Unlike PlayerTriger, this watcher ignores the score: 0 points against a required 50 still
// complete the level. It then goes on to load the results scene.
TEST_F(TrackTriggerZonesTest, PlayerTriggerControllerCompletesWithoutAScoreTest) {
    hud->levels[0].levelscore = 50;
    scorer(0);
    auto& w = watcher<PlayerTriggerController>();
    endZone->setActive(true);
    enter(w, *endZone);
    EXPECT_TRUE(logged("enter"));
    runSeconds(*engine, 2.2f);
    EXPECT_EQ(outcome(), "LevelComplete");
    runFrames(*engine, 2);
    EXPECT_EQ(sceneName(), "Game Over");
}

// [SECTION] Crash zones

struct CrashCase {
    const char* name;
    const char* tag;
    // The two flags belong to different watchers, which do not accept the same tags: "gameover"
    // crashes PlayerTriger but leaves PlayerTriggerController unmoved, while "GameOver" works on
    // both.
    bool inPlace;   // PlayerTriger shows the crash panel and freezes
    bool loadsNow;  // PlayerTriggerController loads the results scene
};

void PrintTo(const CrashCase& c, std::ostream* out) { *out << c.name; }

class CrashZoneTest : public TrackTriggerZonesTest, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(CrashZoneTest, PlayerTrigerCrashesInPlace) {
    const CrashCase& c = GetParam();
    GameObject& panel = resultsScreen();
    auto& w = watcher<PlayerTriger>();
    enter(w, zone("Crash", c.tag, {20, 0, 0}));
    // The crash moment comes first; the rule's end follows it unchanged.
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(outcome(), "");
    // Just over one second, enough for the delayed end to have happened. A tag that is no crash
    // zone must still show no panel, no freeze and no stored outcome by then.
    runSeconds(*engine, 1.05f);
    EXPECT_EQ(panel.activeSelf(), c.inPlace);
    EXPECT_EQ(engine->time().timeScale, c.inPlace ? 0.0f : 1.0f);
    if (c.inPlace) {
        expectCrashRecord();
    } else {
        EXPECT_EQ(outcome(), "");
    }
    // Further frames confirm that a crash in place never leaves the gameplay scene.
    runFrames(*engine, 2);
    EXPECT_EQ(sceneName(), "Gameplay");
}

TEST_P(CrashZoneTest, PlayerTriggerControllerLoadsTheResultsSceneAfterTheCrash) {
    const CrashCase& c = GetParam();
    auto& w = watcher<PlayerTriggerController>();
    enter(w, zone("Crash", c.tag, {20, 0, 0}));
    EXPECT_EQ(outcome(), "");
    // The record is checked before the scene changes: it is already stored at this point, and the
    // results scene is running one frame later.
    runSeconds(*engine, 1.05f);
    if (c.loadsNow) {
        expectCrashRecord();
    } else {
        EXPECT_EQ(outcome(), "");
    }
    runFrames(*engine, 1);
    EXPECT_EQ(sceneName(), c.loadsNow ? "Game Over" : "Gameplay");
}

INSTANTIATE_TEST_SUITE_P(Tags, CrashZoneTest,
                         ::testing::Values(CrashCase{"LowerCase", "gameover", true, false},
                                           CrashCase{"CamelCase", "GameOver", true, true},
                                           CrashCase{"FailZoneIsNotACrashZone", "LevelFail", false, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(TrackTriggerZonesTest, CrashInPlaceWithoutAResultsScreenShowsTheResultsScene) {
    // The gameplay scene brings its own results screen for the crash in place; this scene has none.
    ASSERT_NE(FinalGameOver::instance, nullptr);
    scene().destroy(FinalGameOver::instance->gameObject());
    // The instance pointer is cleared only once the removal has gone through, so a frame has to
    // pass before the assertion.
    runFrames(*engine, 1);
    ASSERT_EQ(FinalGameOver::instance, nullptr);
    auto& w = watcher<PlayerTriger>();
    enter(w, zone("Crash", "gameover", {20, 0, 0}));
    runSeconds(*engine, 1.05f);
    expectCrashRecord();
    // Freezing here would leave a still frame with nothing to press.
    EXPECT_EQ(engine->time().timeScale, 1.0f);
    runFrames(*engine, 1);
    EXPECT_EQ(sceneName(), "Game Over");
}

// [SECTION] Sounds, finish and fail zones

struct RespawnCase {
    const char* name;
    const char* tag;
    bool checkSound;
    bool endSound;
    // Compared with the stored outcome after the wait, so it also covers tags that must leave it
    // untouched.
    const char* outcomeAfter;  // after 2.2 s
};

void PrintTo(const RespawnCase& c, std::ostream* out) { *out << c.name; }

class RespawnTriggerTest : public TrackTriggerZonesTest, public ::testing::WithParamInterface<RespawnCase> {};

// This watcher ends a level on "FinishLine", whereas the other two watchers use "EndPoint"; the
// last case keeps the two tags apart. A checkpoint gives a sound but no outcome, and a fail zone
// the reverse.
TEST_P(RespawnTriggerTest, ZoneTagPicksSoundAndOutcome) {
    const RespawnCase& c = GetParam();
    auto& check = scene().createObject("CheckSound").addComponent<AudioSource>();
    auto& end = scene().createObject("EndSound").addComponent<AudioSource>();
    // Both sources share one clip, so the checks tell them apart by which source plays. They are
    // read before any frame runs, so playback has had no time to end.
    check.clip = end.clip = engine->assets().find<AudioClip>("click");
    auto& w = watcher<RespawnTrigger>();
    w.CheckAudio = &check;
    w.EndAudio = &end;

    enter(w, zone("Zone", c.tag, {20, 0, 0}));
    EXPECT_EQ(check.isPlaying(), c.checkSound);
    EXPECT_EQ(end.isPlaying(), c.endSound);
    runSeconds(*engine, 2.2f);
    EXPECT_EQ(outcome(), c.outcomeAfter);
}

INSTANTIATE_TEST_SUITE_P(Tags, RespawnTriggerTest,
                         ::testing::Values(RespawnCase{"CheckPoint", "CheckPoint", true, false, ""},
                                           RespawnCase{"FinishLine", "FinishLine", false, true, "LevelComplete"},
                                           RespawnCase{"LevelFail", "LevelFail", false, false, "Crash"},
                                           RespawnCase{"EndPointIsNotAFinishLine", "EndPoint", false, false, ""}),
                         [](const auto& test) { return std::string(test.param.name); });

// [SECTION] Rings and obstacles

struct RingCase {
    const char* name;
    const char* otherTag;
    // True only for the exact tag "Player". The lower-case case shows that the comparison minds
    // capitals.
    bool player;
};

void PrintTo(const RingCase& c, std::ostream* out) { *out << c.name; }

class RingTest : public TrackTriggerZonesTest, public ::testing::WithParamInterface<RingCase> {
protected:
    GameObject& ring(Material* start) {
        GameObject& r = zone("Ring", "Untagged", {0, 0, 20});
        r.addComponent<MeshRenderer>().material = start;
        return r;
    }
    // Here the roles are swapped: the component under test sits on the ring or wall, and the
    // visitor is what touches it. It needs a collider because both enter() and the hand-built
    // collision look one up.
    GameObject& visitor() {
        GameObject& v = scene().createObject("Visitor");
        v.setTag(GetParam().otherTag);
        auto box = std::make_unique<BoxCollider>();
        v.addComponent(std::move(box));
        return v;
    }
    Material* material(const char* name) const { return engine->assets().find<Material>(name); }
};

TEST_P(RingTest, CheckpointRingTurnsGreenForThePlayerOnly) {
    GameObject& r = ring(material("CheckPointZone"));
    auto& c = r.addComponent<Chkpoint>();
    c.Green = material("RingPassed");
    enter(c, visitor());
    EXPECT_EQ(r.getComponent<MeshRenderer>()->material, GetParam().player ? c.Green : material("CheckPointZone"));
    // Waits long enough to show that a passed ring changes only its material and never ends the
    // ride.
    runSeconds(*engine, 1.0f);
    EXPECT_EQ(outcome(), "");
}

TEST_P(RingTest, FailRingTurnsRedAndFailsForThePlayerOnly) {
    GameObject& r = ring(material("CheckPointZone"));
    auto& f = r.addComponent<ObjFail>();
    f.Red = material("RingFailed");
    enter(f, visitor());
    EXPECT_EQ(r.getComponent<MeshRenderer>()->material, GetParam().player ? f.Red : material("CheckPointZone"));
    // The material changes on contact, but the failure is stored later, so time has to run before
    // the outcome is read.
    runSeconds(*engine, 0.7f);
    EXPECT_EQ(outcome(), GetParam().player ? "Crash" : "");
}

TEST_P(RingTest, ObstacleRestartsTheRideForThePlayerOnly) {
    GameObject& wall = scene().createObject("Wall");
    auto& g = wall.addComponent<GameOver>();
    // The collision is filled in by hand. The object has to be set first, since the collider is
    // looked up through it.
    Collision hit;
    hit.gameObject = &visitor();
    hit.collider = hit.gameObject->getComponent<Collider>();
    g.onCollisionEnter(hit);
    // Taken before time runs, so the difference below counts the starts caused by this hit alone:
    // exactly one for the player, none for other visitors.
    const int startsBefore = startsOf("Game_Play");
    runSeconds(*engine, 0.5f);  // the crash moment
    EXPECT_FALSE(logged("game Over"));
    EXPECT_EQ(sceneName(), "Gameplay");
    // Brings the total to 1.05 seconds, past the delay. "Game_Play" and "Gameplay" are two
    // different scene names, so the check tells the restarted ride from the one still running.
    // After the switch the wall belongs to the old scene and must not be used.
    runSeconds(*engine, 0.55f);
    EXPECT_EQ(sceneName(), GetParam().player ? "Game_Play" : "Gameplay");
    EXPECT_EQ(startsOf("Game_Play") - startsBefore, GetParam().player ? 1 : 0);
    EXPECT_EQ(logged("game Over"), GetParam().player);
}

INSTANTIATE_TEST_SUITE_P(Visitors, RingTest,
                         ::testing::Values(RingCase{"Player", "Player", true},
                                           RingCase{"LowerCasePlayer", "player", false},
                                           RingCase{"Football", "football", false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace tw::test
