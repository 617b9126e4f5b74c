// What the window does for presentation views and effects: drags from the
// mouse and from fingers reach the scene's drag receiver (and the pointer
// movement axes), and the game's immediate-mode panels are drawn and clicked.

#include <gtest/gtest.h>

#include "DeviceTestEngine.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/DragReceiver.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/device/DesktopDevice.h"
#include "platform/device/PointerDrags.h"

namespace tw {
namespace {

int plays(Engine& engine, const char* object) { return engine.scene()->find(object)->getComponent<AudioSource>()->playCount; }

// [SECTION] Routing pointers to the drag receiver (canvas units, no window)

class PointerDragsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = test::makeDeviceEngine();
        ASSERT_TRUE(engine->scenes().loadNow("test_render_drag"));
        scene = engine->scene();
    }
    std::unique_ptr<Engine> engine;
    Scene* scene = nullptr;
    PointerDrags drags;
    // Canvas points: GoButton centred at (320, 180), Panel at (960, 540), open canvas at (640, 360).
    const Vec3 open{640, 360, 0}, go{320, 180, 0}, panel{960, 540, 0};
    static constexpr long kFinger = 5;
};

TEST_F(PointerDragsTest, OnlyAPointerDownOnTheOpenCanvasDrags) {
    EXPECT_EQ(PointerDrags::hitTest(*scene, open), scene->find("Canvas/DragArea")->getComponent<DragReceiver>());
    EXPECT_EQ(PointerDrags::hitTest(*scene, go), nullptr) << "a button keeps its pointer";
    EXPECT_EQ(PointerDrags::hitTest(*scene, panel), nullptr) << "a visible panel shields what lies below";
    EXPECT_FALSE(drags.down(*scene, 3, go, {}));
    EXPECT_TRUE(drags.down(*scene, 4, open, {100, 100, 0}));
}

TEST_F(PointerDragsTest, EachMovementIsADragEventAndLiftingEndsItOnce) {
    auto* receiver = scene->find("Canvas/DragArea")->getComponent<DragReceiver>();
    ASSERT_TRUE(drags.down(*scene, kFinger, open, {640, 360, 0}));
    EXPECT_FALSE(receiver->dragging) << "going down is not yet a drag";
    drags.moved(kFinger, {640, 360, 0});
    EXPECT_EQ(plays(*engine, "Drags"), 0) << "no movement, no drag event";
    drags.moved(kFinger, {650, 355, 0});
    drags.moved(kFinger, {670, 355, 0});
    EXPECT_EQ(plays(*engine, "Drags"), 2);
    EXPECT_EQ(receiver->lastEvent.delta, (Vec3{20, 0, 0}));
    drags.moved(7, {0, 0, 0});  // a pointer that drags nothing
    EXPECT_EQ(plays(*engine, "Drags"), 2);
    drags.up(kFinger, {670, 355, 0});
    drags.up(kFinger, {670, 355, 0});
    EXPECT_EQ(plays(*engine, "Ends"), 1);
    EXPECT_FALSE(receiver->dragging);
}

// [SECTION] In a window

/// Describes a panel of two buttons every frame and counts their presses.
class PanelProbe : public Component {
public:
    int firstPresses = 0, secondPresses = 0;
    void update() override {
        ImmediateUI& gui = engine().gui();
        gui.beginPanel({10, 10, 0});
        if (gui.button("First")) ++firstPresses;
        if (gui.button("Second")) ++secondPresses;
        gui.endPanel();
    }
    static void describe(TypeBuilder<PanelProbe>&) {}
};

class PresentationWindowTest : public ::testing::Test {
protected:
    void open(const char* sceneName) {
        engine = test::makeDeviceEngine();
        engine->types().add<PanelProbe>("PanelProbe");
        ASSERT_TRUE(engine->scenes().loadNow(sceneName));
        DesktopOptions options;
        options.audio = false;
        options.vsync = false;
        device = DesktopDevice::open(*engine, options);
        ASSERT_NE(device, nullptr) << "no window; is a display running?";
        for (int i = 0; i < 3; ++i) device->frame();
    }
    void TearDown() override { device.reset(); }
    void push(SDL_Event e, bool run = true) {
        SDL_PushEvent(&e);
        if (run) device->frame();
    }
    void mouseButton(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    void mouseMove(int x, int y, int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        push(e);
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x / 1280.0f;
        e.tfinger.y = y / 720.0f;
        push(e);
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<DesktopDevice> device;
};

TEST_F(PresentationWindowTest, AMouseDragOnTheOpenScreenReachesTheReceiverAndTheMouseAxes) {
    open("test_render_drag");
    auto* receiver = engine->scene()->find("Canvas/DragArea")->getComponent<DragReceiver>();
    mouseButton(SDL_MOUSEBUTTONDOWN, 640, 360);
    mouseMove(700, 340, 60, -20);
    EXPECT_TRUE(receiver->dragging);
    EXPECT_EQ(receiver->lastEvent.delta, (Vec3{60, 20, 0})) << "window pixels, y up";
    EXPECT_FLOAT_EQ(engine->input().axis("Mouse X"), 6.0f) << "60 pixels are 6 units, unbounded";
    EXPECT_FLOAT_EQ(engine->input().axis("Mouse Y"), 2.0f);
    mouseButton(SDL_MOUSEBUTTONUP, 700, 340);
    EXPECT_FALSE(receiver->dragging);
    EXPECT_EQ(plays(*engine, "Ends"), 1);
    EXPECT_FLOAT_EQ(engine->input().screenSize().x, 1280.0f);

    // Going down on the button is a click, not a drag.
    mouseButton(SDL_MOUSEBUTTONDOWN, 320, 540);
    mouseMove(330, 540, 10, 0);
    mouseButton(SDL_MOUSEBUTTONUP, 330, 540);
    EXPECT_EQ(plays(*engine, "Clicks"), 1);
    EXPECT_EQ(plays(*engine, "Ends"), 1);
}

TEST_F(PresentationWindowTest, AFingerDragsAsTheMouseDoes) {
    open("test_render_drag");
    auto* receiver = engine->scene()->find("Canvas/DragArea")->getComponent<DragReceiver>();
    finger(SDL_FINGERDOWN, 21, 640, 360);
    finger(SDL_FINGERMOTION, 21, 600, 380);
    EXPECT_TRUE(receiver->dragging);
    EXPECT_FLOAT_EQ(engine->input().axis("Mouse X"), -4.0f);
    EXPECT_FLOAT_EQ(engine->input().axis("Mouse Y"), -2.0f);
    device->frame();
    EXPECT_FLOAT_EQ(engine->input().axis("Mouse X"), 0.0f) << "movement lasts one frame";
    finger(SDL_FINGERUP, 21, 600, 380);
    EXPECT_FALSE(receiver->dragging);
    EXPECT_EQ(plays(*engine, "Ends"), 1);
}

TEST_F(PresentationWindowTest, PanelsAreDrawnAndTheirButtonsPressedByTheMouseAlone) {
    open("test_render");
    GameObject& o = engine->scene()->createObject("Panel");
    auto& probe = o.addComponent<PanelProbe>();
    device->frame();
    device->frame();
    FrameCapture plain = device->capture();
    // The panel sits 10 pixels in from the top left; its first button a little further in.
    int changed = 0;
    for (int y = 14; y < 60; ++y)
        for (int x = 14; x < 200; ++x) {
            Color c = plain.at(x, y);
            changed += c.b < 0.5f || c.r > 0.4f ? 1 : 0;  // not the blue sky of the scene
        }
    EXPECT_GT(changed, 1500) << "no panel drawn over the sky";

    // Click the first button: ImGui reports it in the frame of the release; the press arrives a frame later.
    // The mouse moves onto it and clicks; the events say where, while the display's own pointer is
    // left in the middle of the screen.
    mouseMove(60, 30, 0, 0);
    mouseButton(SDL_MOUSEBUTTONDOWN, 60, 30);
    mouseButton(SDL_MOUSEBUTTONUP, 60, 30);
    device->frame();
    EXPECT_EQ(probe.firstPresses, 1);
    EXPECT_EQ(probe.secondPresses, 0);
    EXPECT_FALSE(engine->input().button("Fire1"));
    EXPECT_EQ(device->pointers().holding(PointerRouter::kMouse), nullptr);
}

}  // namespace
}  // namespace tw
