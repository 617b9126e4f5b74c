// Engine services for presentation views and effects: the drag receiver,
// immediate-mode panels, rays from the pointer, projectors, private
// material copies and point arguments of operations.

#include <cmath>

#include "platform/Camera.h"
#include "platform/CoreFixture.h"
#include "platform/DragReceiver.h"
#include "platform/MeshRenderer.h"
#include "platform/Projector.h"

namespace tw::test {
namespace {

// [SECTION] Drag receiver

class DragReceiverTest : public LiveSceneTest {
protected:
    // The scene owns the objects and their components; these pointers only refer to them. The
    // probes sit on separate objects and carry separate labels, so a log line such as "b Ping"
    // tells which handler ran.
    Probe* first = nullptr;
    Probe* second = nullptr;
    DragReceiver* receiver = nullptr;

    void SetUp() override {
        LiveSceneTest::SetUp();
        GameObject& a = scene().createObject("A");
        first = &a.addComponent<Probe>();
        first->label = "a";
        GameObject& b = scene().createObject("B");
        second = &b.addComponent<Probe>();
        second->label = "b";
        receiver = &scene().createObject("Canvas").addComponent<DragReceiver>();
        // A handler entry holds a target object, a component type name, an operation name and the
        // argument as text. The Pings show the call order in the log, while the Add of 5 shows in
        // a number how often the end handlers ran.
        receiver->onDrag = {{&a, "Probe", "Ping", {}}, {&b, "Probe", "Ping", {}}};
        receiver->onEndDrag = {{&b, "Probe", "Add", "5"}};
    }
};

TEST_F(DragReceiverTest, EachDragCallsEveryDragHandlerAndTheEndCallsTheEndHandlersOnce) {
    size_t m = mark();
    receiver->endDrag({});  // no drag yet: nothing ends
    EXPECT_EQ(second->count, 0);
    receiver->drag({{10, 20, 0}, {3, 0, 0}});
    receiver->drag({{13, 20, 0}, {3, 0, 0}});
    EXPECT_EQ(probeLines(*engine, m), (std::vector<std::string>{"a Ping", "b Ping", "a Ping", "b Ping"}));
    EXPECT_TRUE(receiver->dragging);
    EXPECT_EQ(receiver->lastEvent.position, (Vec3{13, 20, 0}));
    receiver->endDrag({});
    // The drag is already over here, so no handler runs; a second Add would have made the count
    // 10.
    receiver->endDrag({});
    EXPECT_EQ(second->count, 5);
    EXPECT_FALSE(receiver->dragging);
}

/// Hooks a Probe's Ping into the receiver when called, as an orbit camera does at its start.
class LateHook : public Component {
public:
    DragReceiver* receiver = nullptr;
    GameObject* probe = nullptr;
    void Hook() {
        // These calls grow the same list the receiver is walking. Growing it can move its storage,
        // so the delivery must not keep a reference or iterator to an entry across a handler call.
        for (int i = 0; i < 8; ++i) receiver->onDrag.push_back({probe, "Probe", "Ping", {}});
    }
    static void describe(TypeBuilder<LateHook>& b) { b.op("Hook", &LateHook::Hook); }
};

TEST_F(DragReceiverTest, AHandlerMayHookInWhileADragIsBeingDelivered) {
    engine->types().add<LateHook>("LateHook");
    GameObject& o = scene().createObject("Hooker");
    auto& hook = o.addComponent<LateHook>();
    hook.receiver = receiver;
    hook.probe = &first->gameObject();
    // This replaces the two handlers from SetUp, so Hook is the sole entry when the drag starts.
    // Hook writes no Ping line itself: the eight lines come from the entries it adds, and the list
    // ends at 1 + 8 = 9.
    receiver->onDrag = {{&o, "LateHook", "Hook", {}}};
    size_t m = mark();
    receiver->drag({});
    // The eight handlers added during the delivery are called in it too.
    EXPECT_EQ(probeLines(*engine, m).size(), 8u);
    EXPECT_EQ(receiver->onDrag.size(), 9u);
}

TEST_F(DragReceiverTest, TheFirstReceiverIsTheEarliestActiveOne) {
    GameObject& later = scene().createObject("Later");
    auto& other = later.addComponent<DragReceiver>();
    EXPECT_EQ(DragReceiver::first(scene()), receiver);
    // The two receivers drop out in different ways, this one through its object and the other
    // through its own enabled flag, and first() has to skip both.
    receiver->gameObject().setActive(false);
    EXPECT_EQ(DragReceiver::first(scene()), &other);
    other.setEnabled(false);
    EXPECT_EQ(DragReceiver::first(scene()), nullptr);
    // A hidden receiver takes no drags.
    receiver->drag({});
    EXPECT_FALSE(receiver->dragging);
}

// [SECTION] Immediate-mode panels

TEST(ImmediateUITest, APressReachesTheButtonsNextDescriptionOnceThenIsForgotten) {
    ImmediateUI gui;
    auto describe = [&gui] {
        gui.beginFrame();
        gui.beginPanel({10, 10, 0});
        // Both results are stored before they are returned, so a press on one button cannot cut
        // short the description of the other.
        bool a = gui.button("Alpha Blended");
        bool c = gui.button("Color Blended");
        gui.endPanel();
        return std::pair{a, c};
    };
    EXPECT_FALSE(gui.press("Alpha Blended")) << "nothing is shown before the first description";
    EXPECT_EQ(describe(), (std::pair{false, false}));
    EXPECT_TRUE(gui.shows("Color Blended"));
    // The label must match exactly. A refused press leaves nothing pending, so the next
    // description reports just the accepted one.
    EXPECT_FALSE(gui.press("Colour Blended"));
    EXPECT_TRUE(gui.press("Color Blended"));
    EXPECT_EQ(describe(), (std::pair{false, true}));
    EXPECT_EQ(describe(), (std::pair{false, false}));

    // A press whose button is not described again is dropped, not kept for later.
    EXPECT_TRUE(gui.press("Alpha Blended"));
    // A frame without panels still counts as the next description: it uses up the pending press,
    // and the describe() after it reports false for both buttons.
    gui.beginFrame();
    EXPECT_EQ(gui.panelCount(), 0u);
    EXPECT_EQ(describe(), (std::pair{false, false}));
}

TEST(ImmediateUITest, PanelsKeepTheirPlaceAndButtonsInOrder) {
    ImmediateUI gui;
    gui.beginFrame();
    gui.beginPanel({10, 10, 0});
    gui.button("One");
    gui.button("Two");
    gui.endPanel();
    gui.beginPanel({300, 40, 0});
    gui.button("Three");
    gui.endPanel();
    ASSERT_EQ(gui.panelCount(), 2u);
    EXPECT_EQ(gui.panel(0).count, 2u);
    EXPECT_EQ(gui.panel(0).buttons[1], "Two");
    EXPECT_EQ(gui.panel(1).topLeft, (Vec3{300, 40, 0}));
    // A frame that describes fewer buttons shows fewer.
    gui.beginFrame();
    gui.beginPanel({10, 10, 0});
    gui.button("One");
    gui.endPanel();
    EXPECT_EQ(gui.panelCount(), 1u);
    EXPECT_EQ(gui.panel(0).count, 1u);
    EXPECT_FALSE(gui.shows("Two"));
}

// [SECTION] Pointer rays and the drawing camera

/// Where the renderer's projection puts a world point on a screen of w x h pixels.
Vec3 project(const Camera& camera, Vec3 world, float w, float h) {
    const Transform& t = camera.transform();
    // The view matrix is the inverse of the camera's position and rotation with the scale fixed at
    // one, so scaling the camera's object does not change the picture.
    Mat4 viewProj = Mat4::perspective(camera.fieldOfView, w / h, camera.nearClip, camera.farClip) *
                    inverse(Mat4::trs(t.position(), t.rotation(), Vec3::one()));
    float x = 0, y = 0, cw = 0;
    for (int c = 0; c < 4; ++c) {
        // The fourth component of a point is 1, which lets the matrix's translation column count.
        // The indexing relies on x, y and z lying next to each other in Vec3. Row 2, the depth, is
        // skipped because a pixel does not need it.
        float v = c < 3 ? (&world.x)[c] : 1.0f;
        x += viewProj.at(0, c) * v;
        y += viewProj.at(1, c) * v;
        cw += viewProj.at(3, c) * v;
    }
    // Dividing by cw gives -1..1 across the screen, which is then shifted to 0..1 and scaled: x /
    // cw = 0.5 on a width of 1280 becomes 0.75 * 1280 = 960. The world point must lie in front of
    // the camera, since cw reaches zero in the plane of the eye.
    return {(x / cw * 0.5f + 0.5f) * w, (y / cw * 0.5f + 0.5f) * h, 0};
}

TEST_F(LiveSceneTest, ARayThroughAScreenPointPassesThroughWhatIsDrawnThere) {
    GameObject& eye = scene().createObject("Eye");
    eye.transform().setPosition({3, 8, -12});
    // With pitch, yaw and roll all nonzero, an axis mix-up or a wrong rotation order in either
    // direction of the mapping shows up as an angle error.
    eye.transform().setEulerAngles({30, 20, 5});
    auto& camera = eye.addComponent<Camera>();
    camera.fieldOfView = 50;
    // One wide and one tall screen, with aspects of about 1.78 and 0.625, catch a ray that ignores
    // the aspect or swaps width and height.
    for (Vec3 screen : {Vec3{1280, 720, 0}, Vec3{800, 1280, 0}})
        for (Vec3 world : {Vec3{0, 0, 0}, Vec3{6, 1, 4}, Vec3{-5, 3, 10}}) {
            Vec3 pixel = project(camera, world, screen.x, screen.y);
            Ray ray = camera.screenPointToRay(pixel, screen);
            Vec3 toPoint = world - ray.origin;
            EXPECT_NEAR(length(ray.direction), 1.0f, 1e-5f);
            EXPECT_LT(angleBetween(ray.direction, toPoint), 0.01f) << screen.x << "x" << screen.y;
            // The ray starts on the near plane, not at the eye: the origin's offset measured along
            // the forward axis equals nearClip. That is why toPoint above is taken from
            // ray.origin.
            EXPECT_NEAR(dot(ray.origin - eye.transform().position(), eye.transform().forward()), camera.nearClip, 1e-4f);
        }
}

TEST_F(LiveSceneTest, TheDrawingCameraIsTheMainOneElseTheLastEnabled) {
    EXPECT_EQ(Camera::current(scene()), nullptr);
    auto& a = scene().createObject("A").addComponent<Camera>();
    auto& b = scene().createObject("B").addComponent<Camera>();
    EXPECT_EQ(Camera::current(scene()), &b);
    a.main = true;
    EXPECT_EQ(Camera::current(scene()), &a);
    // Being main does not help a camera on an inactive object, so the choice falls back to the
    // enabled one.
    a.gameObject().setActive(false);
    EXPECT_EQ(Camera::current(scene()), &b);
    b.setEnabled(false);
    EXPECT_EQ(Camera::current(scene()), nullptr);
}

TEST_F(LiveSceneTest, AProjectorLooksAlongItsForwardAxisAndSkipsItsIgnoredLayers) {
    GameObject& o = scene().createObject("Ring");
    o.transform().setPosition({2, 10, 3});
    o.transform().setEulerAngles({90, 0, 0});  // straight down
    auto& ring = o.addComponent<Projector>();
    ring.orthographic = true;
    ring.orthographicSize = 2;
    // From y = 10 looking down, the picture reaches to y = -10. The ground point at y = 0 is 10
    // away and inside; the point at y = -20 is 30 away and outside.
    ring.farClipPlane = 20;
    ring.ignoreLayers = (1 << 8) | (1 << 3);
    auto clip = [&ring](Vec3 p) { return tw::transformPoint(ring.viewProjection(), p); };
    EXPECT_NEAR(clip({2, 0, 3}).x, 0.0f, 1e-4f);
    EXPECT_NEAR(clip({2, 0, 3}).y, 0.0f, 1e-4f);
    EXPECT_LT(std::fabs(clip({2, 0, 3}).z), 1.0f);
    EXPECT_NEAR(clip({4, 0, 3}).x, 1.0f, 1e-4f);  // 2 m to the side is the picture's edge
    EXPECT_GT(clip({2, -20, 3}).z, 1.0f);         // beyond the far plane
    EXPECT_TRUE(ring.projectsOn(0));
    EXPECT_FALSE(ring.projectsOn(3));
    EXPECT_FALSE(ring.projectsOn(8));
    // The two masks have opposite senses: an ignored layer is a set bit in ignoreLayers but a
    // clear bit in rayMask().
    EXPECT_EQ(ring.rayMask() & (1u << 8), 0u);
    EXPECT_NE(ring.rayMask() & 1u, 0u);
}

// [SECTION] Private material copies

TEST_F(LiveSceneTest, AnInstanceMaterialIsPrivateToItsRendererAndToEachCopyOfIt) {
    Material& shared = engine->assets().add<Material>("Water");
    shared.setFloat("_Ripple", 0.5f);
    GameObject& pond = scene().createObject("Pond");
    auto& renderer = pond.addComponent<MeshRenderer>();
    renderer.material = &shared;
    EXPECT_FALSE(renderer.hasInstanceMaterial());
    // The first call copies the shared material and puts the copy into renderer.material, so code
    // that reads the field afterwards sees the private one. Later calls return the same copy.
    Material& own = renderer.instanceMaterial();
    EXPECT_NE(&own, &shared);
    EXPECT_EQ(renderer.material, &own);
    EXPECT_EQ(&renderer.instanceMaterial(), &own) << "made once";
    EXPECT_FLOAT_EQ(own.getFloat("_Ripple"), 0.5f);
    own.setTextureOffset("_MainTex", {0.5f, 0, 0});
    EXPECT_EQ(shared.textureOffset, Vec3{});

    // Instantiating copies the private material too, with its current values. The offset set after
    // the first copy was made therefore arrives here, yet the two renderers can still be changed
    // apart.
    GameObject& copy = scene().instantiate(pond);
    auto* copied = copy.getComponent<MeshRenderer>();
    ASSERT_TRUE(copied->hasInstanceMaterial());
    EXPECT_NE(copied->material, &own);
    EXPECT_EQ(copied->material->textureOffset, (Vec3{0.5f, 0, 0}));

    GameObject& plain = scene().createObject("Plain");
    // No material was assigned to this renderer, and instanceMaterial() must still return a usable
    // one.
    Material& grey = plain.addComponent<MeshRenderer>().instanceMaterial();
    EXPECT_EQ(grey.mainTexture, nullptr);
}

TEST(MaterialProperties, OnlyTheMainTextureHasAnOffsetAndMissingPropertiesReadZero) {
    Material m;
    EXPECT_TRUE(m.setTextureOffset("_MainTex", {1, 2, 0}));
    EXPECT_FALSE(m.setTextureOffset("_BumpMap", {3, 3, 0}));
    EXPECT_EQ(m.getTextureOffset("_MainTex"), (Vec3{1, 2, 0}));
    EXPECT_EQ(m.getTextureOffset("_BumpMap"), Vec3{});
    EXPECT_EQ(m.getFloat("_TransitionOffset"), 0.0f);
    EXPECT_EQ(m.getVector("_LookAtPoint"), Vec3{});
    // A missing vector and a stored zero vector read the same through getVector(), so hasVector()
    // is the way to tell them apart.
    EXPECT_FALSE(m.hasVector("_LookAtPoint"));
    m.setVector("_LookAtPoint", {1, 1, 1});
    // Setting a name again overwrites its entry instead of adding a second, so the list stays at
    // one.
    m.setVector("_LookAtPoint", {2, 1, 1});
    EXPECT_EQ(m.vectors.size(), 1u);
    EXPECT_EQ(m.getVector("_LookAtPoint"), (Vec3{2, 1, 1}));
}

// [SECTION] Point arguments

class PointArgument : public Component {
public:
    Vec3 last;
    void Aim(Vec3 p) { last = p; }
    static void describe(TypeBuilder<PointArgument>& b) { b.op("Aim", &PointArgument::Aim); }
};

TEST(PointArgumentTest, APointSentAsTextArrivesExactly) {
    AssetDir dir;
    dir.write("scenes/build.json", R"([{"name": "Empty", "file": "empty.json"}])");
    dir.write("scenes/empty.json", R"({"objects": []})");
    auto engine = makeCoreEngine(dir);
    engine->types().add<PointArgument>("PointArgument");
    ASSERT_TRUE(engine->scenes().loadNow("Empty"));
    GameObject& o = engine->scene()->createObject("Target");
    auto& aim = o.addComponent<PointArgument>();
    // Values such as 0.1 and 1234.567 have no exact binary form, and 1e-7 and 3e6 stretch the
    // exponent. The text must carry enough digits for the comparison below to hold without a
    // tolerance.
    const Vec3 points[] = {{1.5f, -2.25f, 1e-7f}, {0.1f, 1234.567f, -0.3f}, {-0.0f, 3e6f, 7}};
    for (Vec3 p : points) {
        EXPECT_EQ(o.sendMessage("Aim", formatVec3Argument(p)), 1);
        EXPECT_EQ(aim.last, p);
    }
    // Malformed text is refused with an exception, not padded with zeros: too few numbers, no
    // brackets, and a text among the numbers.
    for (const char* bad : {"[1, 2]", "1 2 3", "[1, \"a\", 3]", ""})
        EXPECT_THROW(parseVec3Argument(bad), LoadError) << bad;
}

}  // namespace
}  // namespace tw::test
