#include <fstream>
#include <iostream>
#include <memory>

#include "app/CommandLine.h"
#include "app/Console.h"
#include "app/GameDevice.h"
#include "app/Runs.h"
#include "platform/Scene.h"
#include "platform/Engine.h"
#include "platform/device/DesktopAppServices.h"
#include "platform/device/DesktopDevice.h"

namespace tw {

std::unique_ptr<AppServices> makeAppServices(bool headless) {
    if (headless) return std::make_unique<AppServices>();
    return std::make_unique<DesktopAppServices>();
}

namespace {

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

int runScripted(Engine& engine, DesktopDevice& device, const CommandLine& options) {
    // A window's frames take as long as they take: `wait S` counts game time, not frames.
    Console console(engine, [&device] { return device.frame(); }, std::cout, Console::Pacing::measuredFrames);
    // Reviewers and tests can capture any screen a script reaches.
    console.addCommand("screenshot", "screenshot FILE", "writes a PNG of the window", [&device](std::string_view rest) {
        if (rest.empty() || !device.screenshot(std::string(rest))) throw std::runtime_error("screenshot needs a writable PNG path");
    });
    int status = 0;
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
    if (status == 0 && !options.screenshotPath.empty() && !device.screenshot(options.screenshotPath)) status = 1;
    return status;
}

}  // namespace

int runWindowed(Engine& engine, const CommandLine& options) {
    engine.renderSettings() = options.render;
    auto device = DesktopDevice::open(engine, deviceOptions(options));
    if (!device) {
        std::cerr << "error: no window could be opened (is there a display?); try --headless\n";
        return 1;
    }
    connectGameToDevice(engine, *device, options);
    if (!options.scriptPath.empty()) return runScripted(engine, *device, options);
    return device->run();
}

}  // namespace tw
