// tarnwick-soak: rides the real game headless, ride after ride in one process,
// and reports what a long session would suffer: crashes, NaN or infinite
// poses, a bike falling through the world, rides that never end, and memory
// that grows from ride to ride.
//
//   tarnwick-soak [--autopilot] [--random N] [--seed S] [--levels A-B] [--bikes A-B]
//                 [--max-seconds S] [--assets DIR]
//
// --autopilot rides every level with every bike on the autopilot; --random N
// adds N rides of random player input on random levels and bikes (seeded, so a
// ride can be replayed). With neither, both run: the full soak. A crash is
// caught by a supervising process, which names the ride and carries on with
// the next one in a fresh worker. Exit status 0 when nothing was found.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/Boot.h"
#include "bike/Autopilot.h"
#include "level/HudCameraScript.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Below the spawn point by this much, a bike has left the world.
constexpr float kFallDepth = 100.0f;
// The inputs a player rides with; pause, restart and quit keys are left out,
// since a ride that a player paused or restarted is not a ride that never ends.
const char* const kKeys[] = {"PageUp", "PageDown", "LeftShift", "C", "G", "E", "1", "2"};
const char* const kButtons[] = {"Jump", "Fire1"};

struct Options {
    bool autopilot = false;
    int randomRides = 0;
    unsigned seed = 1;
    int firstLevel = 1, lastLevel = 15;
    int firstBike = 1, lastBike = 8;
    float maxSeconds = 600.0f;
    std::string assets;
};

struct Ride {
    int level = 1;
    int bike = 1;
    bool autopilot = true;
    unsigned seed = 0;  // random input only
};

std::string describe(const Ride& ride) {
    std::ostringstream out;
    out << "level " << ride.level << " bike " << ride.bike;
    if (ride.autopilot) {
        out << " autopilot";
    } else {
        out << " random input seed " << ride.seed;
    }
    return out.str();
}

// What a worker says about one ride, one line: "ride INDEX OUTCOME SECONDS RSS_KB PROBLEM".
struct Result {
    int index = 0;
    std::string outcome;
    float seconds = 0;
    long rssKb = 0;
    std::string problem;  // "" when the ride was sound
};

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

long peakKb(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    return usage.ru_maxrss;
}

bool finite(tw::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(tw::Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// The first object of the scene with a NaN or infinite world pose, if any.
std::optional<std::string> badPose(const tw::Scene& scene) {
    for (tw::GameObject* object : scene.objects()) {
        if (object->isDestroyed()) continue;
        const tw::Transform& t = object->transform();
        if (!finite(t.position()) || !finite(t.rotation())) return object->path();
    }
    return std::nullopt;
}

// Random player input: every so often new stick positions, a button or a key.
class RandomPlayer {
public:
    explicit RandomPlayer(unsigned seed) : random_(seed) {}
    void play(tw::Input& input) {
        if (--framesLeft_ > 0) return;
        framesLeft_ = std::uniform_int_distribution<int>(6, 60)(random_);
        std::uniform_real_distribution<float> stick(-1.0f, 1.0f);
        // Mostly forward, as players ride; sometimes anything at all.
        const float throttle = chance(0.75f) ? std::uniform_real_distribution<float>(0.3f, 1.0f)(random_) : stick(random_);
        input.setAxis("Vertical", throttle);
        input.setAxis("Horizontal", chance(0.5f) ? 0.0f : stick(random_));
        for (const char* button : kButtons) input.setButton(button, chance(0.2f));
        for (const char* key : kKeys) input.setKey(key, chance(0.05f));
    }

private:
    bool chance(float p) { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_) < p; }
    std::mt19937 random_;
    int framesLeft_ = 0;
};

bool rideOver(tw::Engine& engine) {
    const tw::Scene* scene = engine.scene();
    if (scene == nullptr || scene->name() == "Game Over") return true;
    // The crash-in-place ending shows the results panel over a frozen scene.
    return !engine.store().getString("GameOver").empty() && engine.time().timeScale == 0.0f;
}

Result ride(tw::Engine& engine, const Ride& r, int index, float maxSeconds) {
    Result result;
    result.index = index;
    engine.store().setInt("Vehicle", r.bike);
    engine.store().setInt("Level", r.level);
    engine.store().setString("GameOver", "");
    engine.input().releaseAll();
    if (!engine.scenes().loadNow("Gameplay")) {
        result.problem = "the gameplay scene did not load";
        return result;
    }
    engine.frame(kFrame);
    tw::HudCameraScript* hud = tw::HudCameraScript::instance;
    if (hud == nullptr || static_cast<int>(hud->BicycleList.size()) < r.bike || hud->BicycleList[r.bike - 1] == nullptr) {
        result.problem = "no level controller or no such bike";
        return result;
    }
    tw::GameObject* bike = hud->BicycleList[r.bike - 1];
    hud->ObjectiveOk();
    hud->ActiveCam();
    if (r.autopilot) tw::Autopilot::engage(*engine.scene()).On();
    const float floor = bike->transform().position().y - kFallDepth;

    RandomPlayer player(r.seed);
    const long frames = std::lround(maxSeconds / kFrame);
    long frame = 0;
    for (; frame < frames && !rideOver(engine); ++frame) {
        if (!r.autopilot) player.play(engine.input());
        engine.frame(kFrame);
        if (rideOver(engine)) break;
        const tw::Transform& pose = bike->transform();
        if (!finite(pose.position()) || !finite(pose.rotation())) {
            result.problem = "NaN or infinite bike pose";
            break;
        }
        if (pose.position().y < floor) {
            result.problem = "fell through the world";
            break;
        }
        if (frame % 60 == 0) {
            if (auto name = badPose(*engine.scene())) {
                result.problem = "NaN or infinite pose of " + *name;
                break;
            }
        }
    }
    result.seconds = static_cast<float>(frame) * kFrame;
    if (result.problem.empty() && !rideOver(engine)) result.problem = "never ended";
    result.outcome = engine.store().getString("GameOver");
    if (result.outcome.empty()) result.outcome = "-";
    engine.input().releaseAll();
    // Leave the ride, so the next one starts from a scene change like a player's.
    engine.scenes().loadNow("Game Over");
    result.rssKb = residentKb();
    return result;
}

// Runs rides from `first` on, one line per ride to `out`; returns when all are done.
[[noreturn]] void work(const Options& options, const std::vector<Ride>& rides, std::size_t first, int out) {
    std::unique_ptr<tw::Engine> engine;
    try {
        const std::string assets = options.assets.empty() ? tw::defaultAssetDir() : options.assets;
        engine = tw::bootEngine(assets, tw::SettingsStore::openInMemory(), std::make_unique<tw::AppServices>());
    } catch (const std::exception& e) {
        std::cerr << "soak: " << e.what() << '\n';
        ::_exit(3);
    }
    for (std::size_t i = first; i < rides.size(); ++i) {
        const Result r = ride(*engine, rides[i], static_cast<int>(i), options.maxSeconds);
        std::ostringstream line;
        line << "ride " << r.index << ' ' << r.outcome << ' ' << r.seconds << ' ' << r.rssKb << ' '
             << (r.problem.empty() ? "-" : r.problem) << '\n';
        const std::string text = line.str();
        if (::write(out, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ::_exit(4);
    }
    const std::string peak = "peak " + std::to_string(peakKb(RUSAGE_SELF)) + "\n";
    if (::write(out, peak.data(), peak.size()) != static_cast<ssize_t>(peak.size())) ::_exit(4);
    ::_exit(0);
}

bool parseRange(const std::string& text, int& from, int& to) {
    const auto dash = text.find('-');
    try {
        from = std::stoi(text.substr(0, dash));
        to = dash == std::string::npos ? from : std::stoi(text.substr(dash + 1));
    } catch (const std::exception&) {
        return false;
    }
    return from >= 1 && from <= to;
}

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--autopilot") {
            o.autopilot = true;
        } else if (arg == "--random" && hasValue) {
            o.randomRides = std::atoi(argv[++i]);
        } else if (arg == "--seed" && hasValue) {
            o.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--levels" && hasValue) {
            if (!parseRange(argv[++i], o.firstLevel, o.lastLevel)) return std::nullopt;
        } else if (arg == "--bikes" && hasValue) {
            if (!parseRange(argv[++i], o.firstBike, o.lastBike)) return std::nullopt;
        } else if (arg == "--max-seconds" && hasValue) {
            o.maxSeconds = std::strtof(argv[++i], nullptr);
        } else if (arg == "--assets" && hasValue) {
            o.assets = argv[++i];
        } else {
            return std::nullopt;
        }
    }
    if (!o.autopilot && o.randomRides == 0) {
        o.autopilot = true;
        o.randomRides = 200;
    }
    if (o.randomRides < 0 || !(o.maxSeconds > 0)) return std::nullopt;
    return o;
}

std::vector<Ride> plan(const Options& o) {
    std::vector<Ride> rides;
    if (o.autopilot) {
        for (int level = o.firstLevel; level <= o.lastLevel; ++level)
            for (int bike = o.firstBike; bike <= o.lastBike; ++bike) rides.push_back({level, bike, true, 0});
    }
    std::mt19937 random(o.seed);
    for (int i = 0; i < o.randomRides; ++i) {
        const int level = std::uniform_int_distribution<int>(o.firstLevel, o.lastLevel)(random);
        const int bike = std::uniform_int_distribution<int>(o.firstBike, o.lastBike)(random);
        rides.push_back({level, bike, false, static_cast<unsigned>(random())});
    }
    return rides;
}

long median(std::vector<long> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::cerr << "usage: tarnwick-soak [--autopilot] [--random N] [--seed S] [--levels A-B] [--bikes A-B]\n"
                     "                     [--max-seconds S] [--assets DIR]\n";
        return 2;
    }
    const std::vector<Ride> rides = plan(*options);
    std::vector<Result> results;
    std::vector<long> memory;  // resident size after each ride of the current worker
    long peak = 0;
    int crashes = 0;
    std::size_t next = 0;
    while (next < rides.size()) {
        int fds[2];
        if (::pipe(fds) != 0) return 3;
        const pid_t worker = ::fork();
        if (worker < 0) return 3;
        if (worker == 0) {
            ::close(fds[0]);
            work(*options, rides, next, fds[1]);
        }
        ::close(fds[1]);
        FILE* in = ::fdopen(fds[0], "r");
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, in) != nullptr) {
            std::istringstream line(buffer);
            std::string word;
            line >> word;
            if (word == "peak") {
                long kb = 0;
                line >> kb;
                peak = std::max(peak, kb);
                continue;
            }
            Result r;
            line >> r.index >> r.outcome >> r.seconds >> r.rssKb;
            std::getline(line >> std::ws, r.problem);
            if (r.problem == "-") r.problem.clear();
            std::cout << describe(rides[static_cast<std::size_t>(r.index)]) << ": " << r.outcome << " after "
                      << r.seconds << " s, " << r.rssKb / 1024 << " MB" << (r.problem.empty() ? "" : ", " + r.problem)
                      << std::endl;
            memory.push_back(r.rssKb);
            results.push_back(r);
            next = static_cast<std::size_t>(r.index) + 1;
        }
        std::fclose(in);
        int status = 0;
        ::waitpid(worker, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) break;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 3) return 3;
        // The worker died in ride `next`: note it and go on with a fresh worker.
        ++crashes;
        std::cout << describe(rides[next]) << ": crashed ("
                  << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) : "exit " + std::to_string(WEXITSTATUS(status)))
                  << ")" << std::endl;
        Result crashed;
        crashed.index = static_cast<int>(next);
        crashed.problem = "crashed";
        results.push_back(crashed);
        memory.clear();
        ++next;
    }

    int nan = 0, falls = 0, endless = 0, other = 0;
    // The autopilot finishes every level on every bike; a ride it loses is a regression too.
    std::vector<std::string> unfinished;
    for (const Result& r : results) {
        const Ride& planned = rides[static_cast<std::size_t>(r.index)];
        if (r.problem.empty() && planned.autopilot && r.outcome != "LevelComplete") {
            unfinished.push_back(describe(planned) + " (" + r.outcome + ")");
        }
        if (r.problem.empty() || r.problem == "crashed") continue;
        if (r.problem.find("NaN") != std::string::npos) {
            ++nan;
        } else if (r.problem == "fell through the world") {
            ++falls;
        } else if (r.problem == "never ended") {
            ++endless;
        } else {
            ++other;
        }
    }
    // Flat memory: the last quarter of the rides sits no higher than the first quarter,
    // give or take what one scene more or less in the caches can make.
    const std::size_t quarter = std::max<std::size_t>(1, memory.size() / 4);
    const long early = median({memory.begin(), memory.begin() + static_cast<long>(std::min(quarter, memory.size()))});
    const long late = median({memory.end() - static_cast<long>(std::min(quarter, memory.size())), memory.end()});
    const long growth = late - early;
    const bool flat = growth <= std::max(16L * 1024, early / 10);
    std::cout << "\nsoak: " << results.size() << " rides, " << crashes << " crashes, " << nan << " NaN or infinite poses, "
              << falls << " falls through the world, " << endless << " rides that never ended, " << other
              << " other problems, " << unfinished.size() << " autopilot rides that did not finish the level\n"
              << "soak: memory after the first rides " << early / 1024 << " MB, after the last rides " << late / 1024
              << " MB (" << (flat ? "flat" : "GROWING") << "), peak " << peak / 1024 << " MB\n";
    for (const std::string& ride : unfinished) std::cout << "soak: not finished: " << ride << '\n';
    return crashes + nan + falls + endless + other == 0 && unfinished.empty() && flat ? 0 : 1;
}
