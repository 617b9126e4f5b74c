/*
 * Drives the engine without a window, either for a set stretch of game time or from a console
 * script. With no script path, frames run back to back and a timing line is printed; otherwise a
 * Console reads commands from standard input or a file and calls back here for each frame.
 */
#include <chrono>
#include <fstream>
#include <iostream>

#include "app/CommandLine.h"
#include "app/Console.h"
#include "app/Runs.h"
#include "platform/Engine.h"

namespace tw {

namespace {

int runSeconds(Engine& engine, float seconds) {
    // The added half makes the truncating cast round to the nearest frame: at 1/60 s a frame, 0.66
    // s is 39.6 frames and runs 40.
    long frames = static_cast<long>(seconds / kHeadlessFrame + 0.5f);
    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < frames && !engine.app().quitRequested(); ++i) engine.frame(kHeadlessFrame);
    double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double gameSeconds = static_cast<double>(frames) * kHeadlessFrame;
    std::cout << "ran " << gameSeconds << " s of game time in " << real << " s: real-time factor "
              << (real > 0 ? gameSeconds / real : 0.0) << ", " << (frames > 0 ? real * 1e6 / static_cast<double>(frames) : 0.0)
              << " us per frame\n";
    return 0;
}

}  // namespace

int runHeadless(Engine& engine, const CommandLine& options) {
    if (options.scriptPath.empty()) {
        engine.log().setSink([](const LogLine& line) {
            std::cout << (line.level == LogLevel::Error ? "error: " : "log: ") << line.text << '\n';
        });
        return runSeconds(engine, options.seconds);
    }
    Console console(engine, [&engine] {
        engine.frame(kHeadlessFrame);
        return !engine.app().quitRequested();
    }, std::cout);
    if (options.scriptPath == "-") return console.run(std::cin);
    std::ifstream script(options.scriptPath);
    if (!script) {
        std::cerr << "error: cannot open script " << options.scriptPath << '\n';
        // The same status Console::run gives for a line that cannot run.
        return 2;
    }
    return console.run(script);
}

}  // namespace tw
