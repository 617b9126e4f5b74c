// The console inside the test process, where a frame's length and the input
// state can be watched: how `wait` paces headless and windowed frames, what
// `key` moves, and that a refused value changes nothing.

#include <gtest/gtest.h>

#include <sstream>

#include "app/Console.h"
#include "platform/Camera.h"
#include "platform/Scene.h"
#include "support/TestEngine.h"

namespace tw::test {
namespace {

class ConsoleLine : public ::testing::Test {
protected:
    void SetUp() override {
        engine = makeEngine();
        ASSERT_TRUE(engine->scenes().loadNow("Splash"));
    }
    /// A console whose frames each last `frameSeconds` of game time, as a window's might.
    std::unique_ptr<Console> console(float frameSeconds, Console::Pacing pacing) {
        // The callback stands in for the application's loop: it advances the engine by the chosen
        // length and counts the frame, so a test can tell how many frames a line ran. It captures
        // `this`, so the console must not outlive the fixture; frameSeconds is copied because the
        // parameter is gone by the time a frame runs.
        return std::make_unique<Console>(*engine, [this, frameSeconds] {
            engine->frame(frameSeconds);
            ++frames;
            return true;
        }, out, pacing);
    }

    std::unique_ptr<Engine> engine;
    std::ostringstream out;
    long frames = 0;
};

TEST_F(ConsoleLine, WaitCountsGameTimeWhateverTheFramesLast) {
    struct Case {
        const char* what;
        float frameSeconds;
        Console::Pacing pacing;
        const char* line;
        long frames;
    };
    // Expected frames are the wait divided by the frame length, rounded to the nearest: 1.5 s at
    // 30 fps gives 45. For 0.26 s in frames of 0.1 s, two frames end 0.06 s short and three end
    // 0.04 s over, so three run.
    const Case cases[] = {
        {"headless: 60 frames a second", kHeadlessFrame, Console::Pacing::fixedFrames, "wait 2", 120},
        {"headless rounds to the nearest frame", kHeadlessFrame, Console::Pacing::fixedFrames, "wait 0.1", 6},
        {"a window at 20 fps", 0.05f, Console::Pacing::measuredFrames, "wait 2", 40},
        {"a window at 30 fps", 1.0f / 30.0f, Console::Pacing::measuredFrames, "wait 1.5", 45},
        {"a window stops at the nearest frame end", 0.1f, Console::Pacing::measuredFrames, "wait 0.26", 3},
        {"wait 0 runs no frame", 0.05f, Console::Pacing::measuredFrames, "wait 0", 0},
        {"frames counts frames in a window too", 0.05f, Console::Pacing::measuredFrames, "frames 7", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frames = 0;
        // The cases share one engine whose clock keeps running, so the time is measured from here
        // and the frame count starts again at 0.
        float before = engine->time().unscaledTime;
        console(c.frameSeconds, c.pacing)->runLine(c.line);
        EXPECT_EQ(frames, c.frames);
        // The clock is a float summed frame by frame, hence a tolerance instead of equality.
        EXPECT_NEAR(engine->time().unscaledTime - before, static_cast<float>(c.frames) * c.frameSeconds, 1e-3f);
    }
}

TEST_F(ConsoleLine, KeysMoveTheirAxisAndButtonAsAKeyboardDoes) {
    auto c = console(kHeadlessFrame, Console::Pacing::fixedFrames);
    const Input& input = engine->input();
    // The order matters, as each line acts on the keys still held from the lines before. Up gives
    // 1, S held with it cancels to 0, releasing Up leaves S alone at -1, and releasing S returns
    // to 0.
    const std::pair<const char*, float> vertical[] = {
        {"key down Up", 1.0f}, {"key down S", 0.0f}, {"key up Up", -1.0f}, {"key up S", 0.0f}, {"key down W", 1.0f},
    };
    for (const auto& [line, expected] : vertical) {
        c->runLine(line);
        EXPECT_EQ(input.axis("Vertical"), expected) << line;
    }
    // Left is never released in this test, which is why the axis is still expected at -1 after G
    // goes down.
    c->runLine("key down Left");
    EXPECT_EQ(input.axis("Horizontal"), -1.0f);
    EXPECT_TRUE(input.key("Left")) << "the key itself is held too";
    c->runLine("key down Space");
    EXPECT_TRUE(input.button("Jump"));
    c->runLine("key up Space");
    EXPECT_FALSE(input.button("Jump"));
    c->runLine("key down G");
    EXPECT_EQ(input.axis("Horizontal"), -1.0f) << "other keys move no axis";
}

TEST_F(ConsoleLine, ARefusedValueLeavesTheFieldAsItWas) {
    auto c = console(kHeadlessFrame, Console::Pacing::fixedFrames);
    // Sets a known value first, so the final check can tell a refused line from one that changed
    // the field.
    c->runLine("set Camera.fieldOfView 45");
    EXPECT_THROW(c->runLine("set Camera.fieldOfView -3"), std::exception);
    // 1e400 is beyond even a double's range, so this covers a number that cannot be represented,
    // where -3 is an ordinary number out of bounds.
    EXPECT_THROW(c->runLine("set Camera.fieldOfView 1e400"), std::exception);
    Camera* camera = engine->scene()->find("Camera")->getComponent<Camera>();
    EXPECT_EQ(camera->fieldOfView, 45.0f);
}

TEST_F(ConsoleLine, AddedCommandsRunAndShowInHelp) {
    auto c = console(kHeadlessFrame, Console::Pacing::fixedFrames);
    std::string seen;
    // The handler receives the rest of the line after the command's name, inner space included.
    // Assigning the view to a string copies the text, so it can still be checked after runLine
    // returns.
    c->addCommand("shout", "shout TEXT", "says TEXT loudly", [&seen](std::string_view rest) { seen = rest; });
    c->runLine("shout hello there");
    EXPECT_EQ(seen, "hello there");
    c->runLine("help");
    // The two trailing spaces are part of the check: the usage text must stand apart from whatever
    // follows it in the help.
    EXPECT_NE(out.str().find("shout TEXT  "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("says TEXT loudly"), std::string::npos);
}

}  // namespace
}  // namespace tw::test
