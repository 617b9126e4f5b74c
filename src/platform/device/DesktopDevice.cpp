/*
 * Runs the engine in an SDL window with an OpenGL context: it turns SDL events into engine input,
 * draws the scene and interface, and keeps the audio in step. open() builds the window and
 * renderers and hooks render() into the engine; frame() then polls events, advances the engine,
 * which calls back into render(), and finally draws the overlay and swaps buffers. Scene changes
 * are noticed through a shared counter, so that state tied to the old scene is dropped. The
 * renderers need the GL context, so they are created after it and destroyed before it.
 */
#include "platform/device/DesktopDevice.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cassert>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/device/AudioDevice.h"
#include "platform/device/CanvasLayout.h"
#include "platform/device/DevOverlay.h"
#include "platform/device/SceneRenderer.h"
#include "platform/device/UiRenderer.h"

namespace tw {

namespace {

/// Longest frame the game is told about; a stall (loading, a debugger) must not fling the bike.
constexpr float kMaxFrameSeconds = 0.1f;

}  // namespace

// Row 0 is the top of the picture, because capture() has already flipped OpenGL's bottom-up rows.
// Channels are scaled from 0..255 to 0..1.
Color FrameCapture::at(int x, int y) const {
    assert(x >= 0 && y >= 0 && x < width && y < height);
    const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

DesktopDevice::DesktopDevice(Engine& engine, const DesktopOptions& options) : engine_(engine), options_(options) {}

std::unique_ptr<DesktopDevice> DesktopDevice::open(Engine& engine, const DesktopOptions& options) {
    std::unique_ptr<DesktopDevice> device(new DesktopDevice(engine, options));
    if (!device->openWindow()) return nullptr;
    if (options.audio) device->audio_ = AudioDevice::open(engine);
    // The setup hook is not removed from the engine when the device goes, so it holds only a weak
    // reference to the counter and does nothing once the device has been destroyed.
    std::weak_ptr<long> epoch = device->sceneEpoch_;
    engine.sceneSetup.push_back([epoch](Scene&) {
        if (auto e = epoch.lock()) ++*e;
    });
    DesktopDevice* self = device.get();
    engine.onRender = [self](Scene& scene) { self->render(scene); };
    // Set only after the hook is installed: a device whose window failed to open is destroyed
    // without clearing an onRender that belongs to someone else.
    device->ownsRenderHook_ = true;
    // Starts the clock after all the loading above, so the first frame's time does not include it.
    device->lastCounter_ = SDL_GetPerformanceCounter();
    return device;
}

// The attributes must be set before SDL_CreateWindow, since they choose the window's pixel format.
// On failure both handles are null again, so the caller can try once more with other settings.
bool DesktopDevice::createWindow(int samples) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options_.openGLES ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, options_.openGLES ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Tarnwick", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(64, options_.width),
                               std::max(64, options_.height), flags);
    if (window_) context_ = SDL_GL_CreateContext(window_);
    if (context_) return true;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
}

// The context goes before the window it was made for. Clearing both handles makes a second call
// harmless, which matters when openWindow() closes the window, fails to reopen it, and the
// destructor then runs.
void DesktopDevice::closeWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
}

// Works in stages, each needing the one before: SDL, window and context, renderer choice, then the
// scene, interface and overlay. A request for 4 samples that fails is retried with 1; a request
// for 1 or fewer is tried once. Any false return leaves the clean-up to the destructor, which
// copes with members that were never made.
bool DesktopDevice::openWindow() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        engine_.log().error(std::string("window: no display to open a window on (") + SDL_GetError() + ")");
        return false;
    }
    // Some drivers offer no multisampled window; a plain one is far better than none.
    if (!createWindow(options_.antialiasing) && (options_.antialiasing <= 1 || !createWindow(1))) {
        engine_.log().error(std::string("window: cannot open a window with OpenGL 3.3 (") + SDL_GetError() + ")");
        return false;
    }
    // The renderer's name can be read only once a context is current, so a software driver is
    // found out after a window has already been opened.
    std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    bool software = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
                    renderer.find("swrast") != std::string::npos;
    if (software && options_.antialiasing > 1) {
        // On a software renderer smooth edges cost more than half the frame rate.
        closeWindow();
        // The sample count is fixed when a window is created, so turning smoothing off takes a new
        // window and context. This has to happen before any GL objects are made, as they would be
        // lost with the old context.
        if (!createWindow(1)) {
            engine_.log().error(std::string("window: cannot open a window with OpenGL 3.3 (") + SDL_GetError() + ")");
            return false;
        }
    }
    softwareRenderer_ = software;
    if (software) {
        // Every pixel costs processor time here: the 3D view is drawn smaller and scaled up, unless
        // the player has picked a scale.
        engine_.renderSettings().defaultScale = RenderSettings::kSoftwareScale;
        engine_.log().info("window: a software renderer; the 3D view is drawn at " +
                           std::to_string(static_cast<int>(RenderSettings::kSoftwareScale * 100 + 0.5f)) +
                           " % of the window unless a render scale is set");
    }
    // The swap interval belongs to the current context, so it is set after the last possible
    // re-creation of the window.
    SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0);
    GLint samples = 0;
    // Asks what the driver really granted, which may differ from the request. An unsampled window
    // reports 0, logged as 1.
    glGetIntegerv(GL_SAMPLES, &samples);
    engine_.log().info(std::string("window: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                       reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " + std::to_string(std::max(1, samples)) +
                       " sample(s) per pixel");
    std::string error;
    scene_ = std::make_unique<SceneRenderer>();
    if (!scene_->init(engine_, error)) {
        engine_.log().error("window: the scene renderer cannot start: " + error);
        return false;
    }
    // Blending four pixels for every window pixel is the dearest part of a scaled-up frame on the
    // processor; the nearest pixel costs far less and keeps the facets' edges crisp.
    scene_->setNearestStretch(softwareRenderer_);
    ui_ = std::make_unique<UiRenderer>();
    // The interface renderer shares the scene renderer's resources, so scene_ has to be
    // initialised first and outlive ui_.
    if (!ui_->init(scene_->resources(), engine_.log(), error)) {
        engine_.log().error("window: the interface renderer cannot start: " + error);
        return false;
    }
    overlay_ = std::make_unique<DevOverlay>();
    overlay_->init(window_, context_);
    return true;
}

DesktopDevice::~DesktopDevice() {
    // Unhooked first, so the engine cannot call render() on a device that is being taken apart.
    if (ownsRenderHook_) engine_.onRender = nullptr;
    audio_.reset();
    // The renderers release GL objects, which needs this window's context to be current. They then
    // go in the reverse of their creation order, and the window last.
    if (context_) SDL_GL_MakeCurrent(window_, context_);
    overlay_.reset();
    ui_.reset();
    scene_.reset();
    closeWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

void DesktopDevice::setBillboardSource(BillboardSource source) { scene_->setBillboardSource(std::move(source)); }

// Size in real pixels, which on a high-density display can be larger than the window size SDL
// reports for the mouse.
void DesktopDevice::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

// Compares the counter raised by the scene setup hook with the last value seen. Several scene
// changes between two calls therefore lead to one round of forgetting, which is enough.
void DesktopDevice::noticeSceneChange() {
    if (*sceneEpoch_ == seenEpoch_) return;
    seenEpoch_ = *sceneEpoch_;
    pointers_.forget();
    drags_.forget();
    if (audio_) audio_->forgetSources();
    scene_->resources().forgetMeshes();
}

bool DesktopDevice::frame() {
    if (closed_ || engine_.app().quitRequested()) return false;
    // Done before the events are polled, so that a press or release is not matched against holds
    // left from an earlier scene.
    noticeSceneChange();
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    if (closed_) return false;
    // Applied after the queue is drained, so the game sees this frame's keys in this frame and not
    // the next.
    keys_.apply(engine_.input());
    int drawW = 0, drawH = 0;
    drawableSize(drawW, drawH);
    engine_.input().setScreenSize({static_cast<float>(drawW), static_cast<float>(drawH), 0});

    std::uint64_t now = SDL_GetPerformanceCounter();
    lastRealSeconds_ = static_cast<float>(static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency()));
    lastCounter_ = now;
    drewThisFrame_ = false;
    // A fixed step, when set, replaces the measured time altogether. Otherwise a stall of 3
    // seconds reaches the game as 0.1, while lastRealSeconds_ keeps the full 3 for the overlay and
    // for run().
    engine_.frame(options_.fixedFrameSeconds > 0 ? options_.fixedFrameSeconds : std::min(lastRealSeconds_, kMaxFrameSeconds));
    // The engine's frame may itself have set up a new scene; the audio must forget the old sources
    // before syncAudio() below.
    noticeSceneChange();
    // If the engine did not call render(), the back buffer holds no picture for this frame, so it
    // is cleared to a dark colour before the overlay is drawn and the buffers are swapped.
    if (!drewThisFrame_) {
        int w = 0, h = 0;
        drawableSize(w, h);
        glViewport(0, 0, w, h);
        glClearColor(0.05f, 0.05f, 0.07f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    overlay_->noteFrame(lastRealSeconds_);
    overlay_->draw(engine_, *scene_);
    syncAudio();
    SDL_GL_SwapWindow(window_);
    return !closed_ && !engine_.app().quitRequested();
}

// Returns the process's exit code: 1 only when a requested screenshot could not be written. The
// wait before the screenshot counts real seconds, even when the game is given a fixed step.
int DesktopDevice::run() {
    float elapsed = 0;
    while (frame()) {
        elapsed += lastRealSeconds_;
        if (!options_.screenshotPath.empty() && elapsed >= options_.screenshotAfter) {
            bool saved = screenshot(options_.screenshotPath);
            engine_.app().quit();
            return saved ? 0 : 1;
        }
    }
    return 0;
}

void DesktopDevice::render(const Scene& scene) {
    int w = 0, h = 0;
    drawableSize(w, h);
    // Drawing must end up in the window, whatever framebuffer was bound before.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    scene_->draw(scene, w, h);
    // The 3D view goes to the rasteriser before the interface is sent, as the opaque world did.
    glFlush();
    ui_->draw(scene, w, h);
    drewThisFrame_ = true;
}

// Draws the scene and overlay again before reading, because the back buffer's contents are
// undefined once the buffers have been swapped. Nothing is swapped here, so the extra drawing is
// not shown by this call.
FrameCapture DesktopDevice::capture() {
    FrameCapture out;
    drawableSize(out.width, out.height);
    if (Scene* scene = engine_.scene()) render(*scene);
    overlay_->draw(engine_, *scene_);
    std::vector<std::uint8_t> bottomUp(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    out.rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(out.width) * 4;
    // glReadPixels delivers the bottom row first. In a picture 720 rows high, output row 0 is
    // copied from row 719 and output row 719 from row 0.
    for (int y = 0; y < out.height; ++y)
        std::copy_n(&bottomUp[static_cast<size_t>(out.height - 1 - y) * row], row, &out.rgba[static_cast<size_t>(y) * row]);
    // The window has no use for alpha; a PNG with holes in it would confuse viewers.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return out;
}

bool DesktopDevice::screenshot(const std::string& pngPath) {
    FrameCapture shot = capture();
    if (!stbi_write_png(pngPath.c_str(), shot.width, shot.height, 4, shot.rgba.data(), shot.width * 4)) {
        engine_.log().error("screenshot: cannot write " + pngPath);
        return false;
    }
    engine_.log().info("screenshot: " + pngPath);
    return true;
}

// F1 and F11 are handled before the overlay is offered the event, so they work even while it takes
// the keyboard. Ignoring key repeats makes a held key toggle once. An event the overlay claims
// goes no further.
void DesktopDevice::handleEvent(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F1) overlay_->toggle();
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) toggleFullscreen();
    if (overlay_->handle(e)) return;
    keys_.handle(e, engine_.input());
    int w = 0, h = 0;
    switch (e.type) {
        case SDL_QUIT: closed_ = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focusChanged(false);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focusChanged(true);
            break;
        case SDL_MOUSEMOTION:
            // Mouse motion that SDL synthesises from touches is skipped, since the finger events
            // below already carry it.
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                pointerMoved(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                drags_.moved(PointerRouter::kMouse, engine_.input().pointer());
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches also arrive as fingers; the copies SDL makes of them as mouse clicks are skipped.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                pointerEvent(PointerRouter::kMouse, e.type == SDL_MOUSEBUTTONDOWN, static_cast<float>(e.button.x),
                             static_cast<float>(e.button.y));
            break;
        case SDL_FINGERMOTION:
            SDL_GetWindowSize(window_, &w, &h);
            // SDL gives finger positions as fractions of the window, so they are scaled to the
            // units mouse events use: 0.25 across a window 1280 wide becomes 320.
            fingerMoved(static_cast<long>(e.tfinger.fingerId), e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
            SDL_GetWindowSize(window_, &w, &h);
            pointerEvent(static_cast<long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN, e.tfinger.x * static_cast<float>(w),
                         e.tfinger.y * static_cast<float>(h));
            break;
        default: break;
    }
}

// Converts window units to drawable pixels and flips y. With a 1280 x 720 window on a 2560 x 1440
// drawable both factors are 2, so a y of 100 becomes 1440 - 200 = 1240. A window without size uses
// a factor of 1 to avoid dividing by zero.
void DesktopDevice::pointerMoved(float windowX, float windowY) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    drawableSize(dw, dh);
    float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
    // Input speaks drawable pixels with the origin at the bottom left, as the canvas does.
    const Vec3 pixel{windowX * sx, static_cast<float>(dh) - windowY * sy, 0};
    engine_.input().setPointer(pixel);
    engine_.input().setCanvasPointer(CanvasViewport::fit(dw, dh).toCanvas(pixel.x, pixel.y));
}

void DesktopDevice::fingerMoved(long finger, float windowX, float windowY) {
    if (!drags_.dragging(finger)) return;
    // Must be read before pointerMoved() overwrites it, as the difference between the two is the
    // motion added to the axes.
    Vec3 before = engine_.input().pointer();
    pointerMoved(windowX, windowY);
    Vec3 pixel = engine_.input().pointer();
    drags_.moved(finger, pixel);
    // A dragging finger turns what the mouse would: the "Mouse X" and "Mouse Y" axes.
    keys_.addPointerMotion(pixel.x - before.x, pixel.y - before.y);
}

// Moves the pointer first, so input already holds the new position when the press or release is
// routed. Without a scene the position is still updated, but nothing is pressed.
void DesktopDevice::pointerEvent(long pointer, bool down, float windowX, float windowY) {
    pointerMoved(windowX, windowY);
    Scene* scene = engine_.scene();
    if (!scene) return;
    int dw = 0, dh = 0;
    drawableSize(dw, dh);
    Vec3 pixel = engine_.input().pointer();
    Vec3 canvas = CanvasViewport::fit(dw, dh).toCanvas(pixel.x, pixel.y);
    if (down) {
        pointers_.down(*scene, pointer, canvas);
        // A press held by pointers_ does not also start a drag; drags_ is offered only what
        // pointers_ did not take.
        if (!pointers_.holding(pointer)) drags_.down(*scene, pointer, canvas, pixel);
    } else {
        // A release goes to both routers, whichever of them took the press.
        pointers_.up(*scene, pointer, canvas);
        drags_.up(pointer, pixel);
    }
}

// Queues the event instead of calling focusChanged() directly, so it passes through the same
// polling and handling as a real focus change.
void DesktopDevice::pushFocusEvent(bool focused) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window_);
    e.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
}

void DesktopDevice::focusChanged(bool focused) {
    // The game decides what losing the focus means (a ride pauses, when the player wants that).
    engine_.input().setFocused(focused);
    if (!focused) {
        // Keys and fingers lifted while away would never send their release.
        engine_.input().releaseAll();
        keys_.releaseAll();
        pointers_.releaseAll();
        drags_.releaseAll();
    }
    if (audio_) audio_->setPaused(!focused);
}

void DesktopDevice::toggleFullscreen() {
    // Asks the window for its state instead of keeping a flag. The desktop mask includes SDL's
    // plain fullscreen bit, so either kind of fullscreen counts and is switched back to a window.
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Runs after the engine's frame, so the listener takes the camera's newest place. Without an
// active camera it gets the default position and rotation, and the sounds are still synchronised.
void DesktopDevice::syncAudio() {
    Scene* scene = engine_.scene();
    if (!audio_ || !scene) return;
    Vec3 position;
    Quat rotation;
    if (Camera* camera = SceneRenderer::activeCamera(*scene)) {
        position = camera->transform().position();
        rotation = camera->transform().rotation();
    }
    audio_->sync(*scene, position, rotation);
}

}  // namespace tw
