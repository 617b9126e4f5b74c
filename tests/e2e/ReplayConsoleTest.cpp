// Ghosts and replays through the console of the real game: a faster ride
// takes over the level's ghost, the ghost rides where the recorded bike rode,
// and a replay saved to a file and loaded again shows the same poses. Files
// that are no replay of this game are refused, naming the file.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace tw::test {
namespace {

/// Level 1 on `bike`, ridden by the autopilot to its results screen.
std::string rideLevelOne(int bike) {
    return "store set FlyBySeen1 1\nstore set Level 1\nstore set Vehicle " + std::to_string(bike) +
           "\nload Gameplay\nframes 1\ncall HudCameraScript.ObjectiveOk\ncall HudCameraScript.ActiveCam\nbot on\n";
}

struct Position {
    float x = 0, y = 0, z = 0;
};

/// Every "PATH position=(x, y, z)" line for `path`, in order.
std::vector<Position> positions(const ScriptRun& run, const std::string& path) {
    std::vector<Position> out;
    std::istringstream in(run.output);
    std::string line;
    const std::string head = path + " position=(";
    while (std::getline(in, line)) {
        if (line.rfind(head, 0) != 0) continue;
        Position p;
        if (std::sscanf(line.c_str() + head.size(), "%f, %f, %f", &p.x, &p.y, &p.z) == 3) out.push_back(p);
    }
    return out;
}

float gap(const Position& a, const Position& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ReplayConsole, AFasterRideReplacesTheBestAndItsGhostAndASlowerOneLeavesThem) {
    TempDir dir;
    // Bike 8 rides level 1 slowest of the three, bike 1 fastest, bike 3 between them.
    const std::string script = rideLevelOne(8) + "wait 90\nstore get Ghost.Gameplay.1\necho -- faster\n" +
                               rideLevelOne(1) + "wait 90\nstore get Ghost.Gameplay.1\necho -- slower\n" +
                               rideLevelOne(3) + "wait 90\nstore get Ghost.Gameplay.1\nstore get GameOver\n";
    auto run = runScript(script, dir.path() / "progress.db");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const size_t faster = run.output.find("-- faster");
    const size_t slower = run.output.find("-- slower");
    ASSERT_NE(slower, std::string::npos) << run.output;
    const std::string first = run.output.substr(0, faster);
    const std::string second = run.output.substr(faster, slower - faster);
    const std::string third = run.output.substr(slower);
    EXPECT_EQ(count(first, "log: ghost of level 1: the ride of "), 1) << first;
    EXPECT_EQ(count(second, "log: ghost of level 1: the ride of "), 1) << second;
    EXPECT_EQ(count(third, "log: ghost of level 1: "), 0) << third;
    EXPECT_EQ(run.value("GameOver"), "\"LevelComplete\"") << "the slower ride finished too";

    // Each new ghost is the new ride: its time is lower, and the stored ride is another one.
    float t1 = 0, t2 = 0;
    std::sscanf(first.c_str() + first.find("the ride of ") + 12, "%f", &t1);
    std::sscanf(second.c_str() + second.find("the ride of ") + 12, "%f", &t2);
    EXPECT_LT(t2, t1);
    auto stored = [](const std::string& part) {
        const size_t at = part.find("Ghost.Gameplay.1 = ");
        return at == std::string::npos ? std::string() : part.substr(at, part.find('\n', at) - at);
    };
    EXPECT_NE(stored(second), stored(first));
    EXPECT_EQ(stored(third), stored(second));
}

TEST(ReplayConsole, TheGhostOfARecordedRideRidesWhereItsBikeRodeOnTheNextRide) {
    TempDir dir;
    std::string watch;
    for (int i = 0; i < 8; ++i) watch += "wait 7\npose Ghost/Bike\npose Bikes/Bike1\n";
    const std::string script = rideLevelOne(1) + "wait 90\n" + rideLevelOne(1) + watch;
    auto run = runScript(script, dir.path() / "progress.db");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<Position> ghost = positions(run, "Ghost/Bike");
    const std::vector<Position> bike = positions(run, "Bikes/Bike1");
    ASSERT_EQ(ghost.size(), 8u) << run.output;
    ASSERT_EQ(bike.size(), 8u) << run.output;
    for (size_t i = 0; i < ghost.size(); ++i) EXPECT_LT(gap(ghost[i], bike[i]), 0.005f) << "after " << 7 * (i + 1) << " s";
    EXPECT_GT(gap(bike.front(), bike.back()), 300.0f) << "it rode the level";
}

TEST(ReplayConsole, AReplaySavedAndLoadedShowsTheRidesPosesAgain) {
    TempDir dir;
    const auto file = dir.path() / "level 1 ride.twr";
    const auto again = dir.path() / "again.twr";
    std::string during;
    for (int i = 0; i < 5; ++i) during += "wait 9\nget RideRecorder.rideTime\npose Bikes/Bike1\n";
    std::string script = rideLevelOne(1) + during + "wait 60\nreplay save " + file.string() + "\nreplay load " +
                         file.string() + "\ncall ReplayPlayer.Pause\n";
    auto first = runScript(script, dir.path() / "progress.db");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // The ride times at which the poses were taken, from the output, shown again in the replay.
    std::vector<std::string> times;
    std::istringstream in(first.output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("RideRecorder.rideTime = ", 0) == 0) times.push_back(line.substr(24));
    ASSERT_EQ(times.size(), 5u) << first.output;
    std::string replay = "replay load " + file.string() + "\ncall ReplayPlayer.Pause\n";
    for (const std::string& t : times) replay += "set ReplayPlayer.time " + t + "\nframes 1\npose Bikes/Bike1\n";
    replay += "replay save " + again.string() + "\n";
    // A drag on the screen, as the pointer gives it, turns the view to the orbit round the bike.
    replay += "get ReplayCamera.view\ndrag 6 -2\nframes 2\ndrag end\nget ReplayCamera.view\n";
    // The pointer held on the seek bar's middle takes the replay to the middle of the ride.
    replay += "pointer 640 111\npress Canvas/Replay/Panel/Bar\nframes 1\nrelease Canvas/Replay/Panel/Bar\n"
              "get ReplayPlayer.time\nget ReplayPlayer.duration\n";
    auto second = runScript(replay, dir.path() / "other.db");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("replay \"" + file.string() + "\": level 1 on bike 1 in \"Gameplay\", "), std::string::npos)
        << second.output;

    const std::vector<Position> ridden = positions(first, "Bikes/Bike1");
    const std::vector<Position> shown = positions(second, "Bikes/Bike1");
    ASSERT_EQ(ridden.size(), 5u);
    ASSERT_EQ(shown.size(), 5u) << second.output;
    for (size_t i = 0; i < ridden.size(); ++i) EXPECT_LT(gap(ridden[i], shown[i]), 0.002f) << "at " << times[i] << " s";
    EXPECT_GT(gap(ridden.front(), ridden.back()), 300.0f);
    EXPECT_TRUE(second.hasLine("ReplayCamera.view = 0")) << second.output;
    EXPECT_TRUE(second.hasLine("ReplayCamera.view = 2")) << second.output;
    const float seekTo = std::stof(second.value("ReplayPlayer.time"));
    const float duration = std::stof(second.value("ReplayPlayer.duration"));
    EXPECT_NEAR(seekTo, duration / 2.0f, 1.0f) << second.output;
    // Saved again from the replay, the file is the same to the byte: nothing drifts on the way.
    EXPECT_TRUE(fileText(again) == fileText(file));
}

TEST(ReplayConsole, AFileThatIsNoReplayOfThisGameIsRefusedNamingIt) {
    TempDir dir;
    // A real replay first, to damage.
    const auto good = dir.path() / "good.twr";
    auto made = runScript(rideLevelOne(1) + "wait 5\nreplay save " + good.string() + "\n", dir.path() / "made.db");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const std::string bytes = fileText(good);
    ASSERT_GT(bytes.size(), 100u);
    auto write = [&](const char* name, const std::string& content) {
        const auto path = dir.path() / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    };
    std::string flipped = bytes;
    flipped[bytes.size() / 2] = static_cast<char>(flipped[bytes.size() / 2] ^ 1);
    std::string newer = bytes;
    newer[4] = 7;

    struct Case {
        const char* name;
        std::string line;
        std::string message;
    };
    const std::string missing = (dir.path() / "missing.twr").string();
    const std::string text = write("notes.txt", "it crashed at the bridge\n");
    const std::string damaged = write("damaged.twr", flipped);
    const std::string version = write("newer.twr", newer);
    const std::string cut = write("cut.twr", bytes.substr(0, bytes.size() / 3));
    const Case cases[] = {
        {"a file that is not there", "replay load " + missing, "replay \"" + missing + "\": no such file"},
        {"a text file", "replay load " + text, "replay \"" + text + "\" refused: not a Tarnwick replay"},
        {"a damaged replay", "replay load " + damaged, "replay \"" + damaged + "\" refused: damaged: its checksum"},
        {"a newer replay", "replay load " + version,
         "replay \"" + version + "\" refused: replay format version 7; this game reads version 1"},
        {"a replay cut short", "replay load " + cut, "replay \"" + cut + "\" refused: damaged"},
        {"saving onto a folder", "replay save " + dir.path().string(), "cannot write \"" + dir.path().string() + "\": it is a folder"},
        {"saving with no ride at all", "replay save " + (dir.path() / "none.twr").string(), "no ride to save"},
        {"a verb it does not know", "replay play " + good.string(), "replay needs save FILE or load FILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = runScript("store set Level 2\n" + c.line + "\nstore get Level\n", dir.path() / "fresh.db");
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("log: scene Gameplay"), std::string::npos) << "nothing was played";
    }
    // The refused loads left the store as it was: no ride waits to be played.
    auto after = runScript("store get Replay.Play\nstore get Level\n", dir.path() / "fresh.db");
    EXPECT_TRUE(after.hasLine("Replay.Play = (unset)")) << after.output;
    EXPECT_TRUE(after.hasLine("Level = 2")) << after.output;
}

}  // namespace
}  // namespace tw::test
