// The game in a browser tab: the same window device as on the desktop (SDL2
// on a canvas, WebGL2, OpenAL on Web Audio), driven by the browser's
// animation frames instead of a blocking loop. The page (index.html) reaches
// the running game through the few exported calls at the end of this file.

#include <emscripten.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/Console.h"
#include "app/GameDevice.h"
#include "app/Runs.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/device/DesktopDevice.h"
#include "platform/device/web/WebAppServices.h"

namespace tw {

std::unique_ptr<AppServices> makeAppServices(bool headless) {
    if (headless) return std::make_unique<AppServices>();
    return std::make_unique<WebAppServices>();
}

/// Everything a running tab holds; made once and kept for the life of the page.
struct WebSession {
    explicit WebSession(Engine& e) : engine(e) {}
    Engine& engine;
    std::unique_ptr<DesktopDevice> device;
    /// Made on first use by the page, so an ordinary game logs to the browser's console.
    std::unique_ptr<Console> console;
    std::ostringstream consoleOut;
    std::string lastReply;
};

namespace {

EM_JS(int, pageWidth, (), { return Math.max(64, window.innerWidth | 0); });
EM_JS(int, pageHeight, (), { return Math.max(64, window.innerHeight | 0); });
EM_JS(double, pagePixelRatio, (), { return window.devicePixelRatio || 1; });
// True when WebGL2 is drawn on the CPU (SwiftShader, llvmpipe), as far as the browser tells.
EM_JS(int, pageSoftwareGraphics, (), {
    const gl = document.createElement("canvas").getContext("webgl2");
    const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
    const name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
    return /SwiftShader|llvmpipe|softpipe|Software/i.test(name) ? 1 : 0;
});
EM_JS(void, pageStarted, (void* session), { if (Module.tarnwickStarted) Module.tarnwickStarted(session); });
EM_JS(void, pageScene, (const char* name), { if (Module.tarnwickScene) Module.tarnwickScene(UTF8ToString(name)); });
EM_JS(void, pageEnded, (), { if (Module.tarnwickEnded) Module.tarnwickEnded(); });
EM_JS(void, pageNoGraphics, (), { if (Module.tarnwickNoGraphics) Module.tarnwickNoGraphics(); });

DesktopOptions browserOptions(const CommandLine& options) {
    DesktopOptions d;
    // The canvas fills the page; SDL follows the page's size from then on.
    d.width = pageWidth();
    d.height = pageHeight();
    d.audio = !options.mute;
    d.openGLES = true;
    // The browser paces frames to the display itself.
    d.vsync = false;
    // A high-density screen hides jagged edges well enough; smoothing them costs phones dearly,
    // and a software renderer more than half its frame rate, as on the desktop.
    d.antialiasing = pagePixelRatio() >= 2 || pageSoftwareGraphics() ? 1 : 4;
    return d;
}

void stepFrame(void* arg) {
    auto* session = static_cast<WebSession*>(arg);
    if (session->device->frame()) return;
    emscripten_cancel_main_loop();
    pageEnded();
}

}  // namespace

int runWindowed(Engine& engine, const CommandLine& options) {
    if (!options.scriptPath.empty()) {
        std::cerr << "error: in the browser build --script runs with --headless (under node)\n";
        return 2;
    }
    auto* session = new WebSession(engine);  // lives as long as the page
    session->device = DesktopDevice::open(engine, browserOptions(options));
    if (!session->device) {
        std::cerr << "error: the game cannot draw here: this browser offers no WebGL2\n";
        pageNoGraphics();
        delete session;
        return 1;
    }
    // The browser hides the driver's name from the window, so the page tells what the desktop finds out itself.
    if (pageSoftwareGraphics()) engine.renderSettings().defaultScale = RenderSettings::kSoftwareScale;
    connectGameToDevice(engine, *session->device, options);
    // The page shows its hints by scene ("tap to start" over the splash).
    engine.sceneSetup.push_back([](Scene& scene) { pageScene(scene.name().c_str()); });
    if (engine.scene()) pageScene(engine.scene()->name().c_str());
    pageStarted(session);
    // Never returns: the browser calls stepFrame on each animation frame from now on.
    emscripten_set_main_loop_arg(stepFrame, session, 0, 1);
    return 0;
}

}  // namespace tw

/// Runs one console line in the running game (tests and developers, from the page); returns what it printed.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tarnwick_console(tw::WebSession* session, const char* line) {
    if (!session->console) {
        tw::DesktopDevice* device = session->device.get();
        session->console = std::make_unique<tw::Console>(session->engine, [device] { return device->frame(); },
                                                          session->consoleOut);
    }
    try {
        session->console->runLine(line);
    } catch (const std::exception& e) {
        session->consoleOut << "error: " << e.what() << '\n';
    }
    // The reply also carries the log lines written since the last call.
    session->lastReply = session->consoleOut.str();
    session->consoleOut.str({});
    return session->lastReply.c_str();
}

/// Saves the frame as a PNG at `path` in the page's memory, for the page to offer as a download.
extern "C" EMSCRIPTEN_KEEPALIVE int tarnwick_screenshot(tw::WebSession* session, const char* path) {
    return session->device->screenshot(path) ? 1 : 0;
}
