// The window back end under a virtual display: what lands on screen, and
// what the mouse does to the canvas's buttons.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include <unistd.h>

#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/device/DesktopDevice.h"
#include "platform/device/SceneRenderer.h"
#include "DeviceTestEngine.h"

namespace tw {
namespace {

// Drives a real window device over small test scenes and checks the result from outside: pixels
// read back from a capture, the renderer's draw counts, and the state of buttons, sounds and keys.
// A fixture test calls open() first, which builds an engine, loads a scene and draws a few frames.
// Input goes in as synthetic SDL events that the next device frame picks up, so a check on input
// has to follow a frame. Two tests at the end of the chain stand apart from the fixture: one hands
// control to the device's own loop, the other picks a camera without a window.
class WindowTest : public ::testing::Test {
protected:
    // The scene is loaded before the device opens, and three frames run before the test looks at
    // anything. A failed ASSERT here leaves open() but not the calling test, which then carries on
    // with whatever was set up so far.
    void open(const char* sceneName) {
        engine = test::makeDeviceEngine();
        ASSERT_TRUE(engine->scenes().loadNow(sceneName));
        DesktopOptions options;
        options.audio = false;
        options.vsync = false;
        device = DesktopDevice::open(*engine, options);
        ASSERT_NE(device, nullptr) << "no window; is a display running?";
        for (int i = 0; i < 3; ++i) device->frame();
    }
    // The device was opened on *engine, so it is torn down while the engine still exists.
    void TearDown() override { device.reset(); }

    /// Pixels of `shot` in the box (top-origin window pixels) matching `match`.
    static int count(const FrameCapture& shot, int x0, int y0, int x1, int y1, const std::function<bool(const Color&)>& match) {
        int n = 0;
        // The box is half-open and clipped to the shot: x0 = 120, x1 = 520 covers columns 120 to
        // 519. A box wholly outside the shot, or an empty one, counts 0.
        for (int y = std::max(0, y0); y < std::min(shot.height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(shot.width, x1); ++x) n += match(shot.at(x, y)) ? 1 : 0;
        return n;
    }
    // Queues one left-button event at a window position measured from the top left, then runs a
    // frame so that the device handles it before the caller checks anything.
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
        device->frame();
    }
    // Neither the object nor its AudioSource is checked for null, so the name must exist in the
    // loaded scene. The count stands in for hearing the sound, as audio is switched off in open().
    int plays(const char* object) { return engine->scene()->find(object)->getComponent<AudioSource>()->playCount; }

    // Declaration order matters: members are destroyed in reverse, so the device goes before the
    // engine even without TearDown().
    std::unique_ptr<Engine> engine;
    std::unique_ptr<DesktopDevice> device;
};

// Red is judged by proportion, so a face dimmed by shading still passes: (0.4, 0.1, 0.1) does,
// while a grey (0.4, 0.4, 0.4) does not.
bool reddish(const Color& c) { return c.r > 0.35f && c.r > 2 * c.g && c.r > 2 * c.b; }
// Green is not looked at. What counts is strong blue well above red, so (0.28, 0.52, 0.9) passes
// and a pale (0.78, 0.86, 0.95) fails, its blue being just 0.17 above its red.
bool bluish(const Color& c) { return c.b > 0.6f && c.b > c.r + 0.3f; }
bool yellow(const Color& c) { return c.r > 0.8f && c.g > 0.8f && c.b < 0.3f; }
bool green(const Color& c) { return c.g > 0.8f && c.r < 0.2f && c.b < 0.2f; }
bool magenta(const Color& c) { return c.r > 0.8f && c.b > 0.8f && c.g < 0.2f; }

TEST_F(WindowTest, RedCubeStandsOnTheBlueSky) {
    open("test_render");
    FrameCapture shot = device->capture();
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    EXPECT_TRUE(reddish(shot.at(640, 360))) << shot.at(640, 360).r << " " << shot.at(640, 360).g << " " << shot.at(640, 360).b;
    for (auto [x, y] : {std::pair{4, 4}, {1275, 4}, {4, 300}, {1275, 300}})
        EXPECT_TRUE(bluish(shot.at(x, y))) << "corner " << x << "," << y;
}

TEST_F(WindowTest, NothingIsDrawnWhereNoObjectIsActive) {
    open("test_render");
    // With the cube inactive, the same centre pixel that shows red in the test above must show
    // sky.
    engine->scene()->find("RedCube")->setActive(false);
    device->frame();
    EXPECT_TRUE(bluish(device->capture().at(640, 360)));
}

TEST_F(WindowTest, WhatTheCameraCannotSeeIsNotDrawn) {
    open("test_render");
    GameObject& behind = engine->scene()->createObject("Behind");
    behind.transform().setLocalPosition({0, 0, -6});
    auto& renderer = behind.addComponent<MeshRenderer>();
    renderer.mesh = engine->assets().find<Mesh>("cube");
    device->frame();
    // The new cube sits at z = -6, behind the camera, so the single draw is the red cube's.
    EXPECT_EQ(device->sceneRenderer().stats().drawCalls, 1);
    behind.transform().setLocalPosition({0, 0, 9});  // now behind the red cube, but in view
    device->frame();
    // The second cube is hidden by the red one yet still counted: the check is about lying within
    // the camera's view, not about being covered by something nearer.
    EXPECT_EQ(device->sceneRenderer().stats().drawCalls, 2);
}

TEST_F(WindowTest, BillboardsAreRoundSpritesInFrontOfTheScene) {
    open("test_render");
    // One metre wide at three metres: about 0.577 of the half-height, so some 208 pixels across.
    device->setBillboardSource([](const Scene&, std::vector<Billboard>& out) { out.push_back({{0, 0, 3}, 1.0f, {1, 1, 0, 1}}); });
    device->frame();
    FrameCapture shot = device->capture();
    EXPECT_TRUE(yellow(shot.at(640, 360)));
    // The sprite's radius is about 104 pixels, so 60 to the right is inside it. The point (95, 95)
    // is within the 104-pixel square but about 134 from the centre, which tells a disc from a full
    // square.
    EXPECT_TRUE(yellow(shot.at(640 + 60, 360)));
    EXPECT_FALSE(yellow(shot.at(640 + 95, 360 + 95))) << "the sprite's square corner stays clear";
    EXPECT_EQ(device->sceneRenderer().stats().billboards, 1);
}

TEST_F(WindowTest, MeshChangesReachTheScreen) {
    open("test_render");
    // This is a reference to the engine's own mesh, so the edit changes what the red cube draws.
    // Raising the version goes with each vertex edit to mark the mesh as changed. The colour is
    // taken first and checked last, after the original vertices are back.
    Mesh& cube = *engine->assets().find<Mesh>("cube");
    Mesh original = cube;
    // Shrink the cube to a sliver in the corner of its box: the centre shows sky again.
    for (Vec3& v : cube.vertices) v = v * 0.1f + Vec3{0.4f, 0.4f, 0};
    ++cube.version;
    device->frame();
    Color centre = device->capture().at(640, 360);
    cube = original;
    ++cube.version;
    EXPECT_TRUE(bluish(centre));
}

TEST_F(WindowTest, TextLabelIsDrawnInsideItsRectOnly) {
    open("test_render_ui");
    FrameCapture shot = device->capture();
    // "Label": 400 x 100 centred at canvas (320, 540), i.e. window pixels x 120..520, y 130..230.
    int inside = count(shot, 120, 130, 520, 230, yellow);
    int everywhere = count(shot, 0, 0, shot.width, shot.height, yellow);
    // Without a minimum, a label that drew nothing would pass the next check as 0 == 0.
    EXPECT_GT(inside, 500);
    // Equal counts mean that no yellow pixel lies outside the label's box.
    EXPECT_EQ(everywhere, inside);
}

TEST_F(WindowTest, ImagesHonourShapeAndRotation) {
    open("test_render_ui");
    FrameCapture shot = device->capture();
    // The round dial: centre at window (960, 180), radius 80; its box corners stay clear.
    EXPECT_TRUE(green(shot.at(960, 180)));
    // An offset of 76 both ways stays inside the 80-pixel half-width of the box, but is about 107
    // pixels from the centre and so beyond the round edge.
    EXPECT_FALSE(green(shot.at(960 - 76, 180 - 76)));
    // The needle, 300 x 20 turned by 90 degrees about its centre at window (640, 540), stands upright.
    EXPECT_TRUE(magenta(shot.at(640, 540 - 120)));
    // Upright, the needle reaches 150 pixels up and down but 10 to either side. Unturned, it would
    // miss both points 120 away vertically and cover the one 60 to the right, so the three checks
    // together prove the turn.
    EXPECT_TRUE(magenta(shot.at(640, 540 + 120)));
    EXPECT_FALSE(magenta(shot.at(640 + 60, 540)));
}

TEST_F(WindowTest, MouseClicksTheButtonUnderIt) {
    struct Case {
        const char* name;
        int upX, upY;
        int clicks;
    };
    // GoButton: 240 x 120 centred at window (320, 540).
    for (const Case& c : {Case{"released on the button", 330, 550, 1}, Case{"dragged off before release", 900, 100, 0}}) {
        SCOPED_TRACE(c.name);
        open("test_render_ui");
        Button* go = engine->scene()->find("Canvas/GoButton")->getComponent<Button>();
        // The button spans x 200..440 and y 480..600. Pressing sounds at once, whereas the click
        // depends on where the release lands: (330, 550) is inside, (900, 100) is not. Either way
        // the button stops being pressed.
        mouse(SDL_MOUSEBUTTONDOWN, 320, 540);
        EXPECT_TRUE(go->pressed);
        EXPECT_EQ(plays("Presses"), 1);
        mouse(SDL_MOUSEBUTTONUP, c.upX, c.upY);
        EXPECT_FALSE(go->pressed);
        EXPECT_EQ(plays("Clicks"), c.clicks);
        // The next open() replaces the engine before it replaces the device, so the device has to
        // be closed here or it would outlive the engine it was opened on.
        device.reset();
    }
}

TEST_F(WindowTest, MouseOutsideEveryButtonPressesNothing) {
    open("test_render_ui");
    mouse(SDL_MOUSEBUTTONDOWN, 640, 300);
    mouse(SDL_MOUSEBUTTONUP, 640, 300);
    EXPECT_EQ(plays("Presses"), 0);
    EXPECT_EQ(plays("Clicks"), 0);
    // The pointer is reported in window pixels from the bottom left.
    EXPECT_FLOAT_EQ(engine->input().pointer().x, 640);
    // The event's y counts down from the top, the engine's up from the bottom: 720 - 300 = 420.
    EXPECT_FLOAT_EQ(engine->input().pointer().y, 420);
}

TEST_F(WindowTest, FingersHoldButtonsTogetherUntilFocusIsLost) {
    open("test_render_ui");
    // SDL gives touch positions as fractions of the window, hence the division by its size: x =
    // 1152 becomes 0.9. The lambda queues without running a frame, so several fingers can land in
    // the same one.
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x / 1280.0f;
        e.tfinger.y = y / 720.0f;
        SDL_PushEvent(&e);
    };
    // Throttle centred at window (1152, 612), Steer at (128, 612).
    finger(SDL_FINGERDOWN, 11, 1152, 612);
    finger(SDL_FINGERDOWN, 12, 128, 612);
    device->frame();
    Button* throttle = engine->scene()->find("Canvas/Throttle")->getComponent<Button>();
    Button* steer = engine->scene()->find("Canvas/Steer")->getComponent<Button>();
    EXPECT_TRUE(throttle->pressed);
    EXPECT_TRUE(steer->pressed);
    // Lifting finger 12 must free the button it held and leave finger 11's alone, so holds are
    // kept per finger.
    finger(SDL_FINGERUP, 12, 128, 612);
    device->frame();
    EXPECT_TRUE(throttle->pressed);
    EXPECT_FALSE(steer->pressed);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_W;
    SDL_PushEvent(&key);
    device->frame();
    EXPECT_TRUE(engine->input().key("W"));
    // Neither finger 11 nor W is ever released by an event of its own. Losing focus has to clear
    // both, along with the axis W drives, or they would stay held with the window in the
    // background.
    SDL_Event away{};
    away.type = SDL_WINDOWEVENT;
    away.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&away);
    device->frame();
    EXPECT_FALSE(throttle->pressed);
    EXPECT_FALSE(engine->input().key("W"));
    EXPECT_EQ(engine->input().axis("Vertical"), 0.0f);
}

TEST_F(WindowTest, KeysReachTheirNamesAxesAndButtons) {
    struct Case {
        SDL_Scancode code;
        const char* key;
        const char* axis;
        float value;
        const char* button;
    };
    // A null axis or button skips that check. W, for instance, must give Vertical = 1 and Down
    // must give -1, while PageUp is tested by its key name alone.
    const Case cases[] = {
        {SDL_SCANCODE_A, "A", "Horizontal", -1, nullptr},     {SDL_SCANCODE_RIGHT, "Right", "Horizontal", 1, nullptr},
        {SDL_SCANCODE_W, "W", "Vertical", 1, nullptr},        {SDL_SCANCODE_DOWN, "Down", "Vertical", -1, nullptr},
        {SDL_SCANCODE_SPACE, "Space", nullptr, 0, "Jump"},    {SDL_SCANCODE_PAGEUP, "PageUp", nullptr, 0, nullptr},
        {SDL_SCANCODE_LSHIFT, "LeftShift", nullptr, 0, nullptr}, {SDL_SCANCODE_ESCAPE, "Escape", nullptr, 0, nullptr},
        {SDL_SCANCODE_2, "2", nullptr, 0, nullptr},           {SDL_SCANCODE_F5, "F5", nullptr, 0, nullptr},
    };
    open("test_render");
    // One frame per event keeps press and release apart, so the held state can be seen in between.
    auto push = [&](Uint32 type, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
        device->frame();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        push(SDL_KEYDOWN, c.code);
        EXPECT_TRUE(engine->input().key(c.key));
        if (c.axis) {
            // The exact comparison holds because the axis is at its full value within one frame of
            // the press, and back at zero within one frame of the release.
            EXPECT_EQ(engine->input().axis(c.axis), c.value);
        }
        if (c.button) {
            EXPECT_TRUE(engine->input().button(c.button));
        }
        push(SDL_KEYUP, c.code);
        EXPECT_FALSE(engine->input().key(c.key));
        if (c.axis) {
            EXPECT_EQ(engine->input().axis(c.axis), 0.0f);
        }
        if (c.button) {
            EXPECT_FALSE(engine->input().button(c.button));
        }
    }
}

TEST_F(WindowTest, F1ShowsTheDeveloperOverlay) {
    open("test_render");
    FrameCapture before = device->capture();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_F1;
    SDL_PushEvent(&e);
    device->frame();
    FrameCapture after = device->capture();
    // The panel opens in the top-left corner, over plain sky.
    int changed = count(after, 20, 20, 400, 300, [&](const Color&) { return true; }) -
                  count(after, 20, 20, 400, 300, bluish);
    // The first count takes the whole box, 380 x 280 = 106400 pixels, so the difference is the
    // number that are not sky-coloured. This check on the earlier shot shows that sky was there
    // before the panel.
    EXPECT_TRUE(bluish(before.at(100, 100)));
    EXPECT_GT(changed, 10000);
}

TEST(DesktopDeviceRun, TakesTheAskedForScreenshotAndQuits) {
    auto engine = test::makeDeviceEngine();
    ASSERT_TRUE(engine->scenes().loadNow("test_render"));
    DesktopOptions options;
    options.audio = false;
    options.vsync = false;
    // The process id keeps test runs that share a temp folder from using the same file. Removing
    // it beforehand means that a leftover image cannot pass for a new one.
    options.screenshotPath = ::testing::TempDir() + "tarnwick_run_" + std::to_string(getpid()) + ".png";
    options.screenshotAfter = 0.3f;
    std::remove(options.screenshotPath.c_str());
    auto device = DesktopDevice::open(*engine, options);
    ASSERT_NE(device, nullptr);
    auto started = std::chrono::steady_clock::now();
    // run() keeps the loop to itself until the screenshot has been taken, so the test needs no
    // frame calls or quit request of its own.
    EXPECT_EQ(device->run(), 0);
    std::chrono::duration<double> waited = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(engine->app().quitRequested());
    // The shot waits for its moment of real time (the game may see less: long frames are capped).
    EXPECT_GE(waited.count(), 0.3);
    int w = 0, h = 0, channels = 0;
    EXPECT_TRUE(stbi_info(options.screenshotPath.c_str(), &w, &h, &channels));
    std::remove(options.screenshotPath.c_str());
}

TEST(SceneRenderer, DrawsThroughTheMainCameraElseTheLastEnabledOne) {
    struct Case {
        const char* name;
        bool firstMain, secondMain, secondEnabled;
        int expected;  // 0: first, 1: second
    };
    // A main camera wins if it is enabled. In the last case the second is main but disabled, so
    // the choice falls to the first, the one still enabled. With no main camera, the later of the
    // two is taken.
    const Case cases[] = {
        {"no main camera", false, false, true, 1},
        {"the first is main", true, false, true, 0},
        {"the second is main", false, true, true, 1},
        {"the main one is disabled", false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = test::makeDeviceEngine();
        ASSERT_TRUE(engine->scenes().loadNow("test_render"));
        Scene& scene = *engine->scene();
        // The scene's own camera is put out of the running, leaving the two made here as the
        // candidates.
        scene.find("Camera")->setActive(false);
        Camera& first = scene.createObject("First").addComponent<Camera>();
        Camera& second = scene.createObject("Second").addComponent<Camera>();
        first.main = c.firstMain;
        second.main = c.secondMain;
        second.setEnabled(c.secondEnabled);
        EXPECT_EQ(SceneRenderer::activeCamera(scene), c.expected == 0 ? &first : &second);
    }
}

TEST_F(WindowTest, ASceneChangeDropsHeldButtonsAndStillDraws) {
    open("test_render_ui");
    mouse(SDL_MOUSEBUTTONDOWN, 320, 540);
    // The press must really be held at this point, or finding nothing held after the scene change
    // would prove nothing.
    ASSERT_NE(device->pointers().holding(PointerRouter::kMouse), nullptr);
    engine->scenes().load("test_render");
    device->frame();
    device->frame();
    // The held button belonged to the scene that was replaced, so keeping it would leave the
    // router pointing into the old scene.
    EXPECT_EQ(device->pointers().holding(PointerRouter::kMouse), nullptr);
    mouse(SDL_MOUSEBUTTONUP, 320, 540);  // the lift belongs to nothing now
    EXPECT_TRUE(reddish(device->capture().at(640, 360)));
}

TEST_F(WindowTest, QuitRequestEndsTheFrames) {
    open("test_render");
    EXPECT_TRUE(device->frame());
    engine->app().quit();
    // The return value tells a caller's loop whether to go on: true while running, false once
    // quitting has been asked for.
    EXPECT_FALSE(device->frame());
}

TEST_F(WindowTest, ScreenshotWritesAPngOfTheWindow) {
    open("test_render_showcase");
    const std::string path = ::testing::TempDir() + "tarnwick_showcase_" + std::to_string(getpid()) + ".png";
    std::remove(path.c_str());
    ASSERT_TRUE(device->screenshot(path));
    int w = 0, h = 0, channels = 0;
    ASSERT_TRUE(stbi_info(path.c_str(), &w, &h, &channels));
    std::remove(path.c_str());
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    // A file that cannot be written is reported through the return value, here because its folder
    // does not exist.
    EXPECT_FALSE(device->screenshot("/nonexistent-folder/x.png"));
}

}  // namespace
}  // namespace tw
