// The fly-by's timeline as a player meets it: a body entering the trigger
// zone starts it, and from that frame on every object switches at its mark,
// frame-exact at 60 frames per second; the rotor sound stops at 8 s; a pause
// holds the rest; a second entry runs a second timeline.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestEngine.h"
#include "world/HelecopterLogic.h"

namespace tw::test {
namespace {

constexpr int kFps = kHeadlessFrameRate;
const Vec3 kZone{0.0f, 30.0f, 0.0f};

/// One switch of one object, in frames after the entry.
struct Change {
    std::string object;
    long frame;
    bool on;
    bool operator==(const Change&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Change& c) {
    return out << c.object << (c.on ? " on" : " off") << " at " << c.frame;
}

class HelecopterLogicTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine = makeEngine();
    HelecopterLogic* logic = nullptr;
    AudioSource* rotor = nullptr;
    AudioSource* handBack = nullptr;  // its playCount counts the hand-back calls
    std::map<std::string, GameObject*> watched;

    void SetUp() override {
        ASSERT_TRUE(engine->scenes().loadNow("TestPhysics"));
        GameObject& zone = object("Zone", true);
        zone.transform().setPosition(kZone);
        auto box = std::make_unique<BoxCollider>();
        box->isTrigger = true;
        box->size = {10, 10, 10};
        zone.addComponent(std::move(box));
        auto made = std::make_unique<HelecopterLogic>();
        logic = made.get();
        logic->maincam = &object("maincam", true);
        logic->helecam = &object("helecam", true);
        logic->fadeinimage = &object("fadeinimage", false);
        logic->fadeoutimage = &object("fadeoutimage", false);
        logic->camerashow = &object("camerashow", false);
        logic->controols = &object("controols", true);
        logic->hele = &object("hele", true);
        logic->text1 = &object("text1", false);
        logic->text2 = &object("text2", false);
        logic->text3 = &object("text3", false);
        logic->text4 = &object("text4", false);
        rotor = &logic->hele->addComponent<AudioSource>();
        GameObject& probe = engine->scene()->createObject("Probe");
        handBack = &probe.addComponent<AudioSource>();
        handBack->clip = engine->assets().find<AudioClip>("click");
        logic->onHandBack = {{&probe, "AudioSource", "Play", ""}};
        zone.addComponent(std::move(made));
        runFrames(*engine, 1);
    }

    GameObject& object(const std::string& name, bool active) {
        GameObject& o = engine->scene()->createObject(name);
        o.setActive(active);
        if (name != "Zone") watched[name] = &o;
        return o;
    }

    /// A kinematic box that flies into the zone at the next physics step.
    void enter(const std::string& name) {
        GameObject& visitor = engine->scene()->createObject(name);
        visitor.transform().setPosition(kZone + Vec3{0, 40, 0});
        auto body = std::make_unique<Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        visitor.addComponent(std::move(body));
        visitor.addComponent<BoxCollider>();
        runFrames(*engine, 2);
        visitor.transform().setPosition(kZone);
    }

    int entries() const {
        int n = 0;
        for (const auto& line : engine->log().history()) n += line.text == "Entered";
        return n;
    }

    /// Runs frames until the first entry; its frame number.
    long runToEntry() {
        for (int i = 0; i < 10 && entries() == 0; ++i) runFrames(*engine, 1);
        EXPECT_EQ(entries(), 1);
        return engine->time().frameCount;
    }

    /// Every switch of the watched objects, and of the rotor sound as "rotor", in frames after
    /// `entry`, over `frames` frames. `each` runs before every frame.
    template <class F>
    std::vector<Change> record(long entry, int frames, F&& each) {
        std::map<std::string, bool> last;
        for (const auto& [name, o] : watched) last[name] = o->activeSelf();
        last["rotor"] = rotor->enabled();
        std::vector<Change> out;
        for (int i = 0; i < frames; ++i) {
            each();
            runFrames(*engine, 1);
            long at = engine->time().frameCount - entry;
            auto note = [&](const std::string& name, bool now) {
                if (now != last[name]) out.push_back({name, at, now});
                last[name] = now;
            };
            for (const auto& [name, o] : watched) note(name, o->activeSelf());
            note("rotor", rotor->enabled());
        }
        return out;
    }
    std::vector<Change> record(long entry, int frames) {
        return record(entry, frames, [] {});
    }

    /// The Part's timeline, shifted by `delay` frames from `fromFrame` on (a pause).
    static std::vector<Change> timeline(long fromFrame = 0, long delay = 0) {
        auto at = [&](long seconds) {
            long f = seconds * kFps;
            return f >= fromFrame ? f + delay : f;
        };
        return {{"fadeinimage", at(3), true},  {"helecam", at(3), false},   {"fadeinimage", at(6), false},
                {"fadeoutimage", at(6), true}, {"fadeoutimage", at(8), false}, {"camerashow", at(8), true},
                {"rotor", at(8), false},       {"text1", at(8), true},      {"text1", at(13), false},
                {"text2", at(13), true},       {"text2", at(17), false},    {"text3", at(17), true},
                {"text3", at(20), false},      {"text4", at(20), true},     {"camerashow", at(24), false},
                {"controols", at(24), true},   {"maincam", at(24), true},   {"text4", at(24), false}};
    }

    /// Orders changes within a frame by name, so the comparison ignores the order of the watch list.
    static std::vector<Change> sorted(std::vector<Change> changes) {
        std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
            return a.frame != b.frame ? a.frame < b.frame : a.object < b.object;
        });
        return changes;
    }
};

TEST_F(HelecopterLogicTest, SceneStartTakesThePlayersCameraAndControlsAndLeavesTheHelicopterCameraOn) {
    EXPECT_FALSE(watched["maincam"]->activeSelf());
    EXPECT_FALSE(watched["controols"]->activeSelf());
    EXPECT_TRUE(watched["helecam"]->activeSelf());
    // Nothing has entered: no timeline runs, however long the flight takes.
    auto changes = record(engine->time().frameCount, 30 * kFps);
    EXPECT_TRUE(changes.empty()) << changes.front();
    EXPECT_EQ(entries(), 0);
}

TEST_F(HelecopterLogicTest, AnyColliderEnteringRunsTheWholeTimelineFrameExactFromTheEntry) {
    enter("Untagged visitor");
    long entry = runToEntry();
    EXPECT_EQ(sorted(record(entry, 25 * kFps)), sorted(timeline()));
    EXPECT_EQ(handBack->playCount, 1) << "the hand-back bindings run once, with the controls";
    EXPECT_FALSE(rotor->enabled()) << "the rotor sound stays off";
}

TEST_F(HelecopterLogicTest, APauseDuringTheCaptionsDelaysEveryRemainingStepByItsLength) {
    enter("Visitor");
    long entry = runToEntry();
    const long pauseAt = 10 * kFps, pauseFrames = 90;
    long frame = 0;
    auto changes = record(entry, 27 * kFps, [&] {
        ++frame;
        if (frame == pauseAt) engine->time().timeScale = 0.0f;
        if (frame == pauseAt + pauseFrames) engine->time().timeScale = 1.0f;
    });
    EXPECT_EQ(sorted(changes), sorted(timeline(pauseAt, pauseFrames)));
}

TEST_F(HelecopterLogicTest, TwoEntriesASecondApartRunTwoTimelines) {
    enter("First");
    long entry = runToEntry();
    runFrames(*engine, kFps - 3);
    enter("Second");
    for (int i = 0; i < 10 && entries() < 2; ++i) runFrames(*engine, 1);
    ASSERT_EQ(entries(), 2);
    long second = engine->time().frameCount;
    std::vector<long> handBacks;
    int seen = 0;
    record(entry, 27 * kFps, [&] {
        if (handBack->playCount != seen) handBacks.push_back(engine->time().frameCount - entry);
        seen = handBack->playCount;
    });
    EXPECT_EQ(handBacks, (std::vector<long>{24 * kFps, second - entry + 24 * kFps}));
    // Each timeline switches the same objects, so only one caption ever shows.
    EXPECT_FALSE(watched["text4"]->activeSelf());
}

}  // namespace
}  // namespace tw::test
