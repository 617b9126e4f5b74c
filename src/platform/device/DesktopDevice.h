#pragma once
// The game's window on a desktop: an SDL2 window with an OpenGL 3.3 context,
// input from keyboard, mouse, touch and game controllers, sound through
// OpenAL. Each frame it feeds input to the engine, runs the frame, draws the
// scene's component state and plays its sounds. Game logic never sees it.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/device/SceneRenderer.h"
#include "platform/device/InputMapper.h"
#include "platform/device/PointerDrags.h"
#include "platform/device/PointerRouter.h"

namespace tw {

class AudioDevice;
class DevOverlay;
class Engine;
class Scene;
class UiRenderer;

struct DesktopOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool audio = true;
    /// When set, run() saves a PNG of the window here after `screenshotAfter` seconds and quits.
    std::string screenshotPath;
    float screenshotAfter = 0;
    /// Waits for the display's refresh between frames; benchmarks turn it off.
    bool vsync = true;
    /// Samples per pixel for smooth edges; 1 turns multisampling off. Software renderers always get 1.
    int antialiasing = 4;
    /// When above 0, every frame tells the game this many seconds passed instead of the real time, so
    /// scripted runs and benchmarks see the same moments however fast the machine draws.
    float fixedFrameSeconds = 0;
    /// Asks for OpenGL ES 3.0 (WebGL2 in a browser) instead of OpenGL 3.3 core.
    bool openGLES = false;
};

/// The window's pixels, read back after drawing.
struct FrameCapture {
    int width = 0, height = 0;
    /// RGBA rows, top row first.
    std::vector<std::uint8_t> rgba;

    /// Colour at column x, row y counted from the top.
    Color at(int x, int y) const;
};

class DesktopDevice {
public:
    DesktopDevice(const DesktopDevice&) = delete;
    DesktopDevice& operator=(const DesktopDevice&) = delete;
    ~DesktopDevice();

    /// Opens the window, GL 3.3 core context (libepoxy) and audio; null and a logged error when there is no display.
    static std::unique_ptr<DesktopDevice> open(Engine& engine, const DesktopOptions& options);
    /// One frame: SDL events -> engine.input(); engine.frame(real dt, capped at 0.1 s); draw; audio sync; swap.
    /// False once the window closed or engine.app().quitRequested().
    bool frame();
    /// Runs frames until quit; takes the screenshot after screenshotAfter seconds and quits when one was asked for.
    /// Returns the exit status.
    int run();
    /// Draws the running scene again and saves it as a PNG; false (and a logged error) when it cannot be written.
    bool screenshot(const std::string& pngPath);
    /// Draws the running scene (and the overlay, when shown) again and reads the pixels back.
    FrameCapture capture();

    /// Drawable size in pixels (larger than the window size on high-density screens).
    void drawableSize(int& width, int& height) const;
    /// True when the game sounds through a device.
    bool hasAudio() const { return audio_ != nullptr; }
    /// The sound device, or null when the game is silent (--mute, or no device).
    const AudioDevice* audio() const { return audio_.get(); }
    /// Which button each pointer holds.
    const PointerRouter& pointers() const { return pointers_; }
    /// Lets the game add sprites (its particles) to each frame's 3D view.
    void setBillboardSource(BillboardSource source);
    /// The 3D pass, with what the last frame drew.
    const SceneRenderer& sceneRenderer() const { return *scene_; }
    /// True when OpenGL runs on the processor (Mesa's llvmpipe and the like), not on a graphics card.
    bool softwareRenderer() const { return softwareRenderer_; }
    /// Queues the window system's event for the window gaining or losing the focus, so the next frame
    /// takes it in as it takes a real one (scripts and tests of what focus loss does).
    void pushFocusEvent(bool focused);

private:
    DesktopDevice(Engine& engine, const DesktopOptions& options);
    bool openWindow();
    /// A window and GL 3.3 core context with `samples` per pixel (1: no multisampling).
    bool createWindow(int samples);
    void closeWindow();
    void handleEvent(const SDL_Event& event);
    void pointerEvent(long pointer, bool down, float windowX, float windowY);
    void pointerMoved(float windowX, float windowY);
    void fingerMoved(long finger, float windowX, float windowY);
    void focusChanged(bool focused);
    void toggleFullscreen();
    void noticeSceneChange();
    void render(const Scene& scene);
    void syncAudio();

    Engine& engine_;
    DesktopOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<DevOverlay> overlay_;
    std::unique_ptr<AudioDevice> audio_;
    InputMapper keys_;
    PointerRouter pointers_;
    PointerDrags drags_;
    /// Bumped by the engine's scene set-up hook, so held pointers and sounds of an old scene are dropped.
    std::shared_ptr<long> sceneEpoch_ = std::make_shared<long>(0);
    long seenEpoch_ = 0;
    std::uint64_t lastCounter_ = 0;
    float lastRealSeconds_ = 0;
    bool closed_ = false;
    bool ownsRenderHook_ = false;
    bool drewThisFrame_ = false;
    bool softwareRenderer_ = false;
};

}  // namespace tw
