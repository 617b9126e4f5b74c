// The automation console and the game process as a whole: scripts, errors,
// stored progress across runs, a killed game, a damaged store.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/GameProcess.h"

namespace tw::test {
namespace {

// Gives each test its own directory and store path, so no progress passes from one test to
// another. Runs inside one test share the path, which is how the tests below look at what an
// earlier process left behind.
class Console : public ::testing::Test {
protected:
    TempDir dir;
    // Built from dir, so it has to stay declared after it: members are initialised in declaration
    // order.
    std::filesystem::path store = dir.path() / "progress.db";
};

// One faulty script line and a piece of the error it must cause. The piece is searched for inside
// the output, so it may be just the start of a longer message.
struct BadLine {
    const char* line;
    const char* message;
};

// Takes the parameter through WithParamInterface because Console already derives from Test;
// TestWithParam would bring in a second Test base.
class ConsoleErrors : public Console, public ::testing::WithParamInterface<BadLine> {};

TEST_P(ConsoleErrors, StopTheScriptNamingTheLine) {
    auto run = runScript(std::string("scene\n# a comment\n") + GetParam().line + "\necho not reached\n", store);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("script line 3"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(GetParam().message), std::string::npos) << run.output;
    EXPECT_FALSE(run.hasLine("not reached"));
}

// Number cases come in kinds that fail at different steps. "soon" does not parse, 1e400 is beyond
// a double, and 1e12 parses but is over the limit of 1000000. 1e300 fits no integer type, so the
// range has to be checked before any conversion. 99999999999 is past the 32-bit maximum of
// 2147483647.
INSTANTIATE_TEST_SUITE_P(Lines, ConsoleErrors,
                         ::testing::Values(BadLine{"jump 3", "unknown command"},
                                           BadLine{"call NoSuchType.Go", "unknown component type"},
                                           BadLine{"get splash.nothing", "no field"},
                                           BadLine{"call splash.Nothing", "no operation"},
                                           BadLine{"active Nowhere/At/All", "no object at path"},
                                           BadLine{"load Nowhere", "could not be loaded"},
                                           BadLine{"wait soon", "must be a number"},
                                           BadLine{"get Nowhere:TextLabel.text", "no object at path"},
                                           // Counts past the documented ranges would run for years or do nothing.
                                           BadLine{"frames 1e12", "frames takes a whole number from 0 to 1000000, not 1e12"},
                                           BadLine{"frames 1e300", "frames takes a whole number from 0 to 1000000"},
                                           BadLine{"frames -1", "frames takes a whole number"},
                                           BadLine{"frames 2.5", "frames takes a whole number"},
                                           BadLine{"wait 10001", "wait takes 0 to 10000 seconds, not 10001"},
                                           BadLine{"wait -0.5", "wait takes 0 to 10000 seconds"},
                                           BadLine{"wait 1e400", "wait must be a number"},
                                           BadLine{"wait nan", "wait must be a number"},
                                           // Values are checked like file values, and a refused one is not stored.
                                           BadLine{"set Camera.fieldOfView 500", "Camera.fieldOfView: 500 is out of range 1..179"},
                                           BadLine{"set Camera.fieldOfView 1e400", "the number 1e400 is too large"},
                                           BadLine{"store set Level 99999999999", "store values are 32-bit whole numbers"},
                                           BadLine{"drag 1 1", "no active DragReceiver in scene \"Splash\""},
                                           BadLine{"drag left", "drag needs DX DY"},
                                           BadLine{"pointer 10 high", "pointer y must be a number"},
                                           BadLine{"panel press Alpha Blended", "no panel shows a button \"Alpha Blended\""},
                                           BadLine{"material Nowhere", "no material or object \"Nowhere\""},
                                           BadLine{"enabled Nowhere:Camera", "no object at path"},
                                           BadLine{"setting loudness 3", "no setting named \"loudness\""},
                                           BadLine{"setting masterVolume 300", "masterVolume takes a whole number from 0 to 100, not \"300\""},
                                           BadLine{"bind throttle key 0 R", "R restarts the level and cannot be bound"},
                                           BadLine{"bind throttle key 2 I", "bind needs ACTION key|pad 0|1 NAME"},
                                           BadLine{"pad Start 2", "pad needs NAME and how far it is pushed, 0 to 1"},
                                           BadLine{"focus away", "focus needs lost|gained"}));

// A command is checked here only once its usage text stands in the list; further lines in the help
// output do no harm.
TEST_F(Console, HelpListsEveryCommandWithItsUsage) {
    auto run = runScript("help\n", store);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* usage : {"help", "load SCENE", "scene", "wait SECONDS", "frames N", "call [PATH:]TYPE.OPERATION [ARG]",
                              "get [PATH:]TYPE.FIELD", "set [PATH:]TYPE.FIELD VALUE", "active PATH", "pose PATH", "store get KEY | set KEY VALUE | dump",
                              "time", "key down|up NAME", "axis NAME VALUE", "button down|up NAME", "click PATH", "press PATH",
                              "release PATH", "bot on|off", "echo TEXT"}) {
        bool found = false;
        std::istringstream lines(run.output);
        // rfind from position 0 tests for a prefix. The two added spaces mark the end of the usage
        // column, so "scene" is not satisfied by a longer usage that merely begins with it.
        for (std::string line; std::getline(lines, line);) found = found || line.rfind(std::string(usage) + "  ", 0) == 0;
        EXPECT_TRUE(found) << usage << "\n" << run.output;
    }
}

TEST_F(Console, InAWindowWaitCountsSecondsAndKeysRideTheBike) {
    // The key is never released, so the throttle stays open for the whole wait. Control is
    // switched on by hand, and the key counts only from then on.
    auto run = runWindowedScript("load TestBikeFlat\nframes 1\nset BikeControl.activeControl true\n"
                                 "set BikeControl.controlMode 1\nkey down Up\nwait 2\ntime\nget BikeControl.speed\n",
                                 store);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Two seconds of game time, plus the one frame before the throttle: not 120 frames of whatever length.
    float seconds = std::stof(run.value("timeSinceLevelLoad"));
    // At 60 frames a second the sum is about 2.02 s, and the margins leave room for uneven frames.
    // Counting 120 frames instead would give 0.83 s on a 144 Hz display and 4 s at 30 Hz, both
    // outside the bounds.
    EXPECT_GE(seconds, 1.95f) << run.output;
    EXPECT_LE(seconds, 2.15f) << run.output;
    EXPECT_GT(std::stof(run.value("BikeControl.speed")), 10.0f) << "the Up key opened the throttle\n" << run.output;
}

TEST_F(Console, EveryGameSceneNameIsInTheBuild) {
    std::string script;
    // Several names differ only in letter case, a space or an underscore. Asking for the scene
    // after each load shows that each name opens its own scene and not a near match.
    for (const char* name : {"Splash", "Mainmenu", "Gameplay", "Game Over", "GamePlay", "Game Play", "Game_Play", "Game Play 1"})
        script += std::string("load ") + name + "\nscene\n";
    auto run = runScript(script, store);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* name : {"Splash", "Mainmenu", "Gameplay", "Game Over", "GamePlay", "Game Play", "Game_Play", "Game Play 1"})
        EXPECT_TRUE(run.hasLine(std::string("scene = ") + name)) << name << "\n" << run.output;
}

TEST_F(Console, SplashHandsOverToTheMenuAfterFourSeconds) {
    // The two waits add up to 4.1 s, so the scene is read once just before and once just after the
    // four-second mark.
    auto run = runScript("scene\nwait 3.9\nscene\nwait 0.2\nscene\n", store);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto first = run.output.find("scene = Splash");
    auto menu = run.output.find("scene = Mainmenu");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(menu, std::string::npos) << run.output;
    // Searching from first + 1 skips the answer given at the start, so a hit here must be the one
    // printed after 3.9 s.
    EXPECT_NE(run.output.find("scene = Splash", first + 1), std::string::npos) << "still the splash at 3.9 s";
}

TEST_F(Console, ProgressSurvivesARestartOfTheGame) {
    // Covers both kinds of value: a bare number and a quoted text, which is printed with its
    // quotes when read back.
    auto first = runScript("store set TotalEarning 900\nstore set GameOver \"Crash\"\n", store);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    auto second = runScript("store get TotalEarning\nstore get GameOver\nstore get Never\nstore dump\n", store);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_TRUE(second.hasLine("TotalEarning = 900")) << second.output;
    EXPECT_TRUE(second.hasLine("GameOver = \"Crash\"")) << second.output;
    // Reading a key that was never written is an answer, not an error: the script still ends with
    // exit code 0.
    EXPECT_TRUE(second.hasLine("Never = (unset)")) << second.output;
}

TEST_F(Console, AKilledGameLosesNoWrittenValue) {
    // The game writes, says so, then idles until it is killed mid-run.
    const std::string script = "store set Level 7\nstore set TotalEarning 1234\necho written\nwait 10000\n";
    // The word is echoed after both writes, so by the time it appears both commands have finished.
    // The wait that follows is the longest the console accepts, which keeps the process from
    // ending by itself before the kill.
    ASSERT_TRUE(killWhenPrinted(script, "written", store));

    auto after = runScript("store get Level\nstore get TotalEarning\n", store);
    EXPECT_TRUE(after.hasLine("Level = 7")) << after.output;
    EXPECT_TRUE(after.hasLine("TotalEarning = 1234")) << after.output;
}

TEST_F(Console, ADamagedStoreIsKeptAsideAndTheGameStartsClean) {
    const std::string garbage = "this is not a progress file\n";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the game starts. Binary mode keeps the line ending as written for the comparison
    // below.
    std::ofstream(store, std::ios::binary) << garbage;
    auto run = runScript("store dump\nstore set Level 2\nstore get Level\nscene\n", store);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.hasLine("Level = 2")) << run.output;
    EXPECT_TRUE(run.hasLine("scene = Splash")) << run.output;
    int kept = 0;
    // Looks for the set-aside file by a part of its name and then by content, so the rest of the
    // name is free to change. The count must be exactly one: the old bytes are neither lost,
    // altered nor copied twice.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename().string().find("damaged") == std::string::npos) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes == garbage) ++kept;
    }
    EXPECT_EQ(kept, 1) << run.output;
}

}  // namespace
}  // namespace tw::test
