// The helicopter fly-by that opens level 1 (and the finale, level 15) on the
// player's first ride, through the console of the real game: the clock holds
// while the fly-by has the camera and controls, both come back exactly 24 s
// after the helicopter enters its zone, a pause delays the rest, and neither
// a restart nor a later ride plays it again.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace tw::test {
namespace {

constexpr int kFps = 60;
constexpr int kHandBack = 24 * kFps;

/// What the game showed frame by frame after the objective's OK.
struct Frame {
    bool entered = false;   // "Entered" was logged during this frame
    bool controls = false;  // the on-screen ride controls
    bool playerCam = false;  // the player's camera object
    std::string clock;      // HudCameraScript.mytime
};

/// A script that presses OK on level `level` and then reports every frame, `frames` of them;
/// `at` lines run after the frame of that number.
std::string framesScript(int level, int frames, const std::vector<std::pair<int, std::string>>& at = {}) {
    std::ostringstream s;
    s << "store set Vehicle 1\nstore set Level " << level
      << "\nload Gameplay\nframes 1\ncall HudCameraScript.ObjectiveOk\n";
    for (int f = 1; f <= frames; ++f) {
        s << "frames 1\necho frame\nactive Canvas/Controls\nactive HudCamera/PlayerCam\nget HudCameraScript.mytime\n";
        for (const auto& [when, line] : at)
            if (when == f) s << line << "\n";
    }
    return s.str();
}

std::vector<Frame> framesOf(const std::string& output) {
    std::vector<Frame> out(1);  // out[0]: before the first reported frame
    std::istringstream in(output);
    bool entered = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "log: Entered") entered = true;
        if (line == "frame") {
            out.push_back({});
            out.back().entered = entered;
            entered = false;
        }
        if (line == "Canvas/Controls active=true") out.back().controls = true;
        if (line == "HudCamera/PlayerCam active=true") out.back().playerCam = true;
        if (line.rfind("HudCameraScript.mytime = ", 0) == 0) out.back().clock = line.substr(25);
    }
    return out;
}

int firstWhere(const std::vector<Frame>& frames, bool Frame::*flag) {
    for (size_t f = 0; f < frames.size(); ++f)
        if (frames[f].*flag) return static_cast<int>(f);
    return -1;
}

/// The first frame where `flag` comes on again after having been off, or -1.
int backOnAt(const std::vector<Frame>& frames, bool Frame::*flag) {
    bool wasOff = false;
    for (size_t f = 1; f < frames.size(); ++f) {
        if (wasOff && frames[f].*flag) return static_cast<int>(f);
        wasOff = wasOff || !(frames[f].*flag);
    }
    return -1;
}

class FlyBy : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path store = dir.path() / "progress.db";
};

TEST_F(FlyBy, FirstRideHandsCameraAndControlsBackExactly24SecondsAfterEntryWithTheClockHeldTillThen) {
    auto run = runScript(framesScript(1, 40 * kFps), store);
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
    auto frames = framesOf(run.output);
    const int entry = firstWhere(frames, &Frame::entered);
    ASSERT_GT(entry, 0) << "the helicopter reaches its zone";
    EXPECT_LT(entry, 10 * kFps) << "within a few seconds of the flight";
    EXPECT_EQ(firstWhere(frames, &Frame::controls), entry + kHandBack);
    // The player's camera goes off as the set piece comes on, a frame after OK.
    EXPECT_FALSE(frames[2].playerCam);
    EXPECT_EQ(backOnAt(frames, &Frame::playerCam), entry + kHandBack);
    // The clock shows the level's full minute until the hand-back, then runs.
    for (int f = 1; f <= entry + kHandBack; ++f) ASSERT_EQ(frames[f].clock, "60") << "frame " << f;
    EXPECT_NE(frames[entry + kHandBack + 1].clock, "60");
    EXPECT_NEAR(std::stof(frames.back().clock), 60.0f - (40.0f * kFps - entry - kHandBack) / kFps, 0.05f);
}

TEST_F(FlyBy, APauseDuringTheCaptionsDelaysTheHandBackByItsLengthAndResumeLeavesTheControlsHidden) {
    const int pauseAt = 15 * kFps, pauseFrames = 2 * kFps;
    auto run = runScript(framesScript(1, 42 * kFps,
                                      {{pauseAt, "call HudCameraScript.PauseButton"},
                                       {pauseAt + pauseFrames, "call HudCameraScript.resumeFunction"}}),
                         store);
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
    auto frames = framesOf(run.output);
    const int entry = firstWhere(frames, &Frame::entered);
    ASSERT_GT(entry, 0);
    ASSERT_GT(pauseAt, entry + 8 * kFps) << "the pause falls while the captions show";
    ASSERT_LT(pauseAt + pauseFrames, entry + 13 * kFps);
    EXPECT_FALSE(frames[pauseAt + pauseFrames + 1].controls) << "resuming leaves the controls with the fly-by";
    EXPECT_EQ(firstWhere(frames, &Frame::controls), entry + kHandBack + pauseFrames);
    EXPECT_EQ(frames[entry + kHandBack + pauseFrames].clock, "60");
}

enum class Clock { Unchecked, Held, Runs };

struct Scenario {
    const char* name;
    const char* script;
    std::vector<const char*> expected;
    std::vector<const char*> absent = {};
    /// What the last "get HudCameraScript.mytime" shows of the level's 60 seconds.
    Clock clock = Clock::Unchecked;
};

class FlyByScript : public ::testing::TestWithParam<Scenario> {};

TEST_P(FlyByScript, Script) {
    TempDir dir;
    const Scenario& s = GetParam();
    auto run = runScript(std::string("store set Vehicle 1\n") + s.script, dir.path() / "progress.db");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* line : s.expected) EXPECT_TRUE(run.hasLine(line)) << "missing: " << line << "\n" << run.output;
    for (const char* line : s.absent) EXPECT_FALSE(run.hasLine(line)) << "unexpected: " << line << "\n" << run.output;
    if (s.clock == Clock::Unchecked) return;
    const std::string clock = run.value("HudCameraScript.mytime");
    ASSERT_FALSE(clock.empty()) << run.output;
    if (s.clock == Clock::Held) EXPECT_EQ(clock, "60");
    else EXPECT_LT(std::stof(clock), 60.0f);
}

const Scenario kScenarios[] = {
    {"ARestartGoesStraightToTheRide",
     "store set Level 1\nload Gameplay\nframes 1\ncall HudCameraScript.ObjectiveOk\nwait 32\nactive Canvas/Controls\n"
     "store get FlyBySeen1\ncall HudCameraScript.restart\nwait 2.1\nscene\nframes 1\ncall HudCameraScript.ObjectiveOk\n"
     "echo restarted\nactive FlyBys/Level1/Show\nactive Canvas/ActiveBtn\nwait 2\nget HudCameraScript.mytime\n",
     {"log: Entered", "Canvas/Controls active=true", "FlyBySeen1 = 1", "scene = Gameplay", "restarted",
      "FlyBys/Level1/Show active=false", "Canvas/ActiveBtn active=true"},
     {},
     Clock::Runs},
    {"TheFinaleOpensWithItsOwnFlyBy",
     "store set Level 15\nload Gameplay\nframes 1\ncall HudCameraScript.ObjectiveOk\nactive Canvas/ActiveBtn\nwait 14\n"
     "active FlyBys/Level15/Show/Canvas/Caption1\nget FlyBys/Level15/Show/Canvas/Caption1/Title:TextLabel.text\n"
     "get HudCameraScript.mytime\nstore get FlyBySeen15\nstore get FlyBySeen1\n",
     {"Canvas/ActiveBtn active=false", "log: Entered", "FlyBys/Level15/Show/Canvas/Caption1 active=true",
      "FlyBys/Level15/Show/Canvas/Caption1/Title:TextLabel.text = \"THE GRAND TOUR\"", "FlyBySeen15 = 1",
      "FlyBySeen1 = (unset)"},
     {},
     Clock::Held},
    {"OtherLevelsOpenWithTheIntroFlight",
     "store set Level 2\nload Gameplay\nframes 1\ncall HudCameraScript.ObjectiveOk\nactive Canvas/ActiveBtn\nwait 30\n"
     "get HudCameraScript.mytime\n",
     {"Canvas/ActiveBtn active=true"},
     {"log: Entered"},
     Clock::Runs},
    {"StartingTheRideCutsTheFlyByShort",
     // How scripted rides meet the fly-by: ActiveCam, the intro's own "start the ride now", ends it.
     "store set Level 1\nload Gameplay\nframes 1\ncall HudCameraScript.ObjectiveOk\ncall HudCameraScript.ActiveCam\n"
     "active Canvas/Controls\nactive HudCamera/PlayerCam\nwait 30\nstore get FlyBySeen1\nget HudCameraScript.mytime\n",
     {"Canvas/Controls active=true", "HudCamera/PlayerCam active=true", "FlyBySeen1 = 1"},
     {"log: Entered"},
     Clock::Runs},
};

INSTANTIATE_TEST_SUITE_P(Console, FlyByScript, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tw::test
