/*
 * Runs the game in a desktop window and supplies the services object that the engine is built
 * with. The command line is turned into device options, the window is opened on an engine built
 * elsewhere, and the game is connected to it. Control then goes either to the device's own loop
 * or, when a script is named, to a console that asks the device for one frame at a time. The
 * result of whichever ran becomes the exit status.
 */
#include <charconv>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/CommandLine.h"
#include "app/Console.h"
#include "app/GameDevice.h"
#include "app/Runs.h"
#include "platform/Scene.h"
#include "platform/Engine.h"
#include "platform/device/AudioDevice.h"
#include "platform/device/DesktopAppServices.h"
#include "platform/device/DesktopDevice.h"

namespace tw {

std::unique_ptr<AppServices> makeAppServices(bool headless) {
    if (headless) return std::make_unique<AppServices>();
    return std::make_unique<DesktopAppServices>();
}

namespace {

// Gives the shortest text that reads back as the same float, so 0.1f prints as "0.1" where
// std::to_string would give "0.100000". to_chars writes no terminating zero, so the string must
// end at r.ptr.
std::string shownNumber(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

DesktopOptions deviceOptions(const CommandLine& options) {
    DesktopOptions d;
    d.width = options.width;
    d.height = options.height;
    d.fullscreen = options.fullscreen;
    d.audio = !options.mute;
    d.screenshotPath = options.screenshotPath;
    d.screenshotAfter = options.screenshotAfter;
    // A script's waits count frames of 1/60 s, as in a headless run; fixed steps make the moments it
    // reaches (and the screenshots it takes) the same on every machine.
    if (!options.scriptPath.empty()) d.fixedFrameSeconds = kHeadlessFrame;
    return d;
}

// The console's callbacks hold references to the device and to the console itself. Both stay valid
// because the console is local here and the caller keeps the device until this returns.
int runScripted(Engine& engine, DesktopDevice& device, const CommandLine& options) {
    // A window's frames take as long as they take: `wait S` counts game time, not frames.
    Console console(engine, [&device] { return device.frame(); }, std::cout, Console::Pacing::measuredFrames);
    // Reviewers and tests can capture any screen a script reaches.
    console.addCommand("screenshot", "screenshot FILE", "writes a PNG of the window", [&device](std::string_view rest) {
        if (rest.empty() || !device.screenshot(std::string(rest))) throw std::runtime_error("screenshot needs a writable PNG path");
    });
    // Through the window's own event queue, as the window system reports it.
    console.addCommand("focus", "focus lost|gained", "the window loses or gains the player's focus", [&device](std::string_view rest) {
        // Past this check the word is one of the two, so a single comparison with "gained" is
        // enough to tell them apart.
        if (rest != "lost" && rest != "gained") throw std::runtime_error("focus needs lost|gained");
        device.pushFocusEvent(rest == "gained");
    });
    console.addCommand("render", "render", "prints what the last frame drew: shadow casters, shadowed draws, image size",
                       [&device, &console](std::string_view) {
                           const SceneRenderer::Stats& s = device.sceneRenderer().stats();
                           console.print("shadowCasters = " + std::to_string(s.shadowCasters));
                           console.print("shadowedDraws = " + std::to_string(s.shadowedDraws));
                           console.print("drawCalls = " + std::to_string(s.drawCalls));
                           console.print("billboards = " + std::to_string(s.billboards));
                           console.print("renderSize = " + std::to_string(s.width) + "x" + std::to_string(s.height));
                       });
    console.addCommand("listener", "listener", "prints the gain the sound device's listener has now",
                       [&device, &console](std::string_view) {
                           const AudioDevice* audio = device.audio();
                           if (!audio) throw std::runtime_error("no sound device (the game is muted or found none)");
                           console.print("listener = " + shownNumber(audio->listenerGain()));
                       });
    int status = 0;
    // A path of "-" reads the commands from standard input; a script file that cannot be opened
    // ends the run with 2 before any command is run.
    if (options.scriptPath == "-") {
        status = console.run(std::cin);
    } else {
        std::ifstream script(options.scriptPath);
        if (!script) {
            std::cerr << "error: cannot open script " << options.scriptPath << '\n';
            return 2;
        }
        status = console.run(script);
    }
    // The final picture is taken only after a script that returned 0. A failed capture turns that
    // 0 into 1, while a script's own failure status is kept.
    if (status == 0 && !options.screenshotPath.empty() && !device.screenshot(options.screenshotPath)) status = 1;
    return status;
}

}  // namespace

int runWindowed(Engine& engine, const CommandLine& options) {
    auto device = DesktopDevice::open(engine, deviceOptions(options));
    if (!device) {
        std::cerr << "error: no window could be opened (is there a display?); try --headless\n";
        return 1;
    }
    // Must follow the null check, since it dereferences the device, and comes before either way of
    // running so that both start with the game connected.
    connectGameToDevice(engine, *device, options);
    if (!options.scriptPath.empty()) return runScripted(engine, *device, options);
    return device->run();
}

}  // namespace tw
