// Game time, the fixed physics step and routines.

#include <stdexcept>

#include "platform/CoreFixture.h"

namespace tw::test {
namespace {

using Lines = std::vector<std::string>;
using TimeTest = LiveSceneTest;

// Drives a live test scene frame by frame and checks how many fixed steps run, what the clock
// fields read, and when coroutine routines resume and end. Two probe components record what
// happens: one logs lines stamped with the frame number, the other counts its resumptions and its
// endings. Tests pass frame lengths in seconds to frame(), which lets them expect exact step
// counts and frame numbers. Clock and scene state carries over within a test, so the order of its
// calls matters.
struct StepCase {
    const char* what;
    float frameSeconds;
    int frames;
    float timeScale;
    int expectedSteps;
};

// The rows run in order on one engine, so time left in the accumulator by one row carries into the
// next. A step is 0.02 s: 60 frames of 1/60 s make 1 s, hence 50 steps. The stall row is worth 50
// steps too, but 8 run and 42 are dropped; were they kept, the five 0.02 s frames after it would
// give more than 5.
TEST_F(TimeTest, FixedStepsFollowScaledTimeThroughTheAccumulator) {
    const StepCase cases[] = {
        {"60 frames a second give 50 steps a second", 1.0f / 60.0f, 60, 1.0f, 50},
        {"and keep that rate over ten seconds", 1.0f / 60.0f, 600, 1.0f, 500},
        {"30 frames a second", 1.0f / 30.0f, 30, 1.0f, 50},
        {"144 frames a second", 1.0f / 144.0f, 144, 1.0f, 50},
        {"time scale 0 freezes the steps", 1.0f / 60.0f, 120, 0.0f, 0},
        {"a stall runs at most 8 steps and drops the backlog", 1.0f, 1, 1.0f, 8},
        {"then play goes on at the normal rate", 1.0f / 50.0f, 5, 1.0f, 5},
    };
    Counter& counter = scene().createObject("Clock").addComponent<Counter>();
    frame(0.0f);  // starts the counter
    for (const auto& c : cases) {
        int before = counter.fixedUpdates;
        engine->time().timeScale = c.timeScale;
        for (int i = 0; i < c.frames; ++i) frame(c.frameSeconds);
        EXPECT_EQ(counter.fixedUpdates - before, c.expectedSteps) << c.what;
    }
}

// The first frame's 0.05 s holds two steps of 0.02 s and leaves 0.01 s over. The second is scaled
// to 0, so it adds an update with delta 0 but no step, while unscaled time still grows to 0.1 s.
TEST_F(TimeTest, DeltaTimeIsScaledInFramesAndFixedInSteps) {
    Counter& counter = scene().createObject("Clock").addComponent<Counter>();
    Time& t = engine->time();
    frame(0.05f);
    t.timeScale = 0.0f;
    frame(0.05f);
    EXPECT_EQ(counter.updateDeltas, (std::vector<float>{0.05f, 0.0f}));
    EXPECT_EQ(counter.fixedDeltas, (std::vector<float>{0.02f, 0.02f}));
    EXPECT_FLOAT_EQ(t.time, 0.05f);
    EXPECT_FLOAT_EQ(t.unscaledTime, 0.1f);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 0.05f);
    EXPECT_EQ(t.frameCount, 2);
    EXPECT_FALSE(t.inFixedStep);
}

TEST_F(TimeTest, TimeSinceLevelLoadRestartsWithEachScene) {
    Time& t = engine->time();
    for (int i = 0; i < 10; ++i) frame(0.25f);
    EXPECT_FLOAT_EQ(t.timeSinceLevelLoad, 2.5f);
    // The load takes effect during the next frame. That frame's 0.25 s counts towards game time
    // but not towards the new scene's age, so 12 frames give a time of 3 s and an age of 0.25 s.
    engine->scenes().load("Other");
    frame(0.25f);
    EXPECT_EQ(engine->scene()->name(), "Other");
    EXPECT_FLOAT_EQ(t.timeSinceLevelLoad, 0.0f);
    frame(0.25f);
    EXPECT_FLOAT_EQ(t.timeSinceLevelLoad, 0.25f);
    EXPECT_FLOAT_EQ(t.time, 3.0f) << "game time goes on across scenes";
}

/// Writes the steps of its routine to the log, each with the frame it ran in.
class Script : public Component {
public:
    void awake() override { startRoutine(run()); }
    Routine run() {
        // Lives in the coroutine's frame, so it logs both when the body runs to its end and when
        // the routine is destroyed while suspended. It calls back into the component, which must
        // therefore still exist at that moment.
        Noter guard{*this, "ended"};
        note("first step");
        co_await WaitSeconds{1.0f};
        note("after 1 s");
        co_await NextFrame{};
        note("next frame");
        co_await EndOfFrame{};
        note("end of frame");
        co_await WaitSeconds{0.0f};
        note("after 0 s");
    }
    void lateUpdate() override { note("lateUpdate"); }
    void note(const std::string& what) const {
        engine().log().info("probe " + what + " @" + std::to_string(engine().time().frameCount));
    }
    static void describe(TypeBuilder<Script>&) {}

private:
    /// Logs when the routine's frame is destroyed, however it ends.
    struct Noter {
        const Script& owner;
        const char* text;
        ~Noter() { owner.note(text); }
    };
};

/// Ticks every frame until stopped from outside.
class Ticker : public Component {
public:
    // Makes onDisable start a second routine in the middle of removal, to check that late starts
    // are cleaned up as well.
    bool restartWhenDisabled = false;
    void awake() override { startRoutine(tick()); }
    void onDisable() override {
        if (restartWhenDisabled) startRoutine(tick());
    }
    Routine tick() {
        Guard guard{*this};
        // The loop has no exit, so the guard's count can only rise when the routine is destroyed
        // from outside.
        for (;;) {
            co_await NextFrame{};
            ++ticks;
        }
    }
    int ticks = 0;
    int ended = 0;
    static void describe(TypeBuilder<Ticker>&) {}

private:
    struct Guard {
        Ticker& owner;
        ~Guard() { ++owner.ended; }
    };
};

class RoutineTest : public LiveSceneTest {
protected:
    void SetUp() override {
        LiveSceneTest::SetUp();
        engine->types().add<Script>("Script");
        engine->types().add<Ticker>("Ticker");
    }
};

// Four frames of 0.25 s add up to exactly 1 s, so the timed wait ends in frame 4, ahead of
// lateUpdate. The end-of-frame wait resumes after lateUpdate in frame 5. A wait of 0 s started
// there still takes until frame 6, and the component goes on updating once its routine has ended.
TEST_F(RoutineTest, WaitsResumeAtTheirPointInTheFrame) {
    size_t from = mark();
    scene().createObject("S").addComponent<Script>();
    EXPECT_EQ(probeLines(*engine, from), Lines{"first step @0"}) << "the first step runs at start";
    for (int i = 0; i < 7; ++i) frame(0.25f);
    EXPECT_EQ(probeLines(*engine, from),
              (Lines{"first step @0", "lateUpdate @1", "lateUpdate @2", "lateUpdate @3", "after 1 s @4",
                     "lateUpdate @4", "next frame @5", "lateUpdate @5", "end of frame @5", "after 0 s @6",
                     "ended @6", "lateUpdate @6", "lateUpdate @7"}));
}

TEST_F(RoutineTest, TimedWaitsFreezeAtTimeScaleZeroButFrameWaitsDoNot) {
    size_t from = mark();
    scene().createObject("S").addComponent<Script>();
    Ticker& ticker = scene().createObject("T").addComponent<Ticker>();
    engine->time().timeScale = 0.0f;
    for (int i = 0; i < 20; ++i) frame(0.25f);
    EXPECT_EQ(ticker.ticks, 20);
    EXPECT_EQ(probeLines(*engine, from).size(), 21u) << "only the first step and the after-frame steps";
    engine->time().timeScale = 1.0f;
    for (int i = 0; i < 4; ++i) frame(0.25f);
    Lines lines = probeLines(*engine, from);
    // The 1 s wait starts counting at frame 21 and is over in frame 24. The last line is that
    // frame's lateUpdate, so the resumed step is the one before it.
    EXPECT_EQ(lines.at(lines.size() - 2), "after 1 s @24");
}

TEST_F(RoutineTest, RoutinesEndWithTheirObjectAndWithTheirScene) {
    GameObject& doomed = scene().createObject("Doomed");
    Ticker& gone = doomed.addComponent<Ticker>();
    gone.restartWhenDisabled = true;  // a routine started while being removed must end too
    Ticker& kept = scene().createObject("Kept").addComponent<Ticker>();
    frame();
    scene().destroy(doomed);
    frame();
    EXPECT_EQ(scene().routines().size(), 1u);
    // One ending is the routine from awake, the other the one started in onDisable.
    EXPECT_EQ(gone.ended, 2);
    int ticksAtRemoval = gone.ticks;
    frame();
    EXPECT_EQ(gone.ticks, ticksAtRemoval);
    EXPECT_EQ(kept.ticks, 3);

    // A routine waiting in a scene that unloads is destroyed with it; a scene
    // unloading with routines of removed objects must not touch them again.
    size_t from = mark();
    scene().createObject("S").addComponent<Script>();
    kept.restartWhenDisabled = true;
    engine->scenes().load("Other");
    frame();
    // The old scene plays frame 4 through lateUpdate before it unloads. The script is still in its
    // 1 s wait then, so "ended" appears without "after 1 s".
    EXPECT_EQ(probeLines(*engine, from), (Lines{"first step @3", "lateUpdate @4", "ended @4"}));
    EXPECT_EQ(engine->scene()->routines().size(), 0u);
}

TEST_F(RoutineTest, AFailingStepEndsTheRoutineWithALoggedError) {
    Ticker& owner = scene().createObject("T").addComponent<Ticker>();
    // The closure is a temporary that is gone before the routine resumes. It captures nothing, so
    // the coroutine has nothing to lose; a capture used after the wait would dangle.
    owner.startRoutine([]() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("wheel fell off");
    }());
    frame();
    // A second frame shows that the failed routine is not resumed: the error is still logged just
    // once.
    frame();
    EXPECT_EQ(errorLines(*engine), Lines{"routine failed: wheel fell off"});
    EXPECT_EQ(scene().routines().size(), 1u) << "only the ticker's own routine is left";
}

}  // namespace
}  // namespace tw::test
