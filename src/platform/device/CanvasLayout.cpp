/*
 * Turns a scene's object tree into a flat, draw-ordered list of canvas elements, and maps window
 * pixels to canvas units. A list from collectCanvas feeds elementContains, which tests a point
 * already converted by CanvasViewport::toCanvas. Elements hold raw pointers into the scene, so a
 * list must not outlive its objects.
 */
#include "platform/device/CanvasLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/Button.h"
#include "platform/DragReceiver.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"

namespace tw {

namespace {

template <class T>
T* enabledComponent(const GameObject& object) {
    T* c = object.getComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

// Brings a turn above 180 to its negative equivalent: 350 becomes -10, while 180 stays 180.
float signedDegrees(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

// An inactive object hides its whole subtree, but a missing or disabled UIRect drops only that
// object; its children are still visited.
void collect(GameObject& object, std::vector<CanvasElement>& out) {
    if (!object.activeSelf()) return;
    UIRect* rect = enabledComponent<UIRect>(object);
    if (rect) {
        CanvasElement e;
        e.object = &object;
        Rect r = rect->canvasRect();
        Vec3 s = object.transform().lossyScale();
        // Scaling is about the rectangle's centre, and fabs keeps a mirrored element's size
        // positive.
        float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
        e.box = {cx - r.width * std::fabs(s.x) / 2, cy - r.height * std::fabs(s.y) / 2, r.width * std::fabs(s.x),
                 r.height * std::fabs(s.y)};
        e.image = enabledComponent<Image>(object);
        e.label = enabledComponent<TextLabel>(object);
        e.button = enabledComponent<Button>(object);
        e.dragReceiver = enabledComponent<DragReceiver>(object);
        e.angle = signedDegrees(object.transform().eulerAngles().z) + (e.image ? e.image->angle : 0.0f);
        if (e.image || e.label || e.button || e.dragReceiver) out.push_back(e);
    }
    for (Transform* child : object.transform().children()) collect(child->gameObject(), out);
}

}  // namespace

CanvasViewport CanvasViewport::fit(int width, int height) {
    CanvasViewport v;
    // The tighter axis decides: 1920 x 1200 gives min(1.5, 1.67) = 1.5, leaving bars of (1200 -
    // 1080) / 2 = 60 pixels.
    v.scale = std::min(static_cast<float>(width) / kCanvasWidth, static_cast<float>(height) / kCanvasHeight);
    // Keeps toCanvas from dividing by zero when the window has no size.
    if (v.scale <= 0) v.scale = 1;
    v.x = (static_cast<float>(width) - kCanvasWidth * v.scale) / 2;
    v.y = (static_cast<float>(height) - kCanvasHeight * v.scale) / 2;
    return v;
}

std::vector<CanvasElement> collectCanvas(const Scene& scene) {
    std::vector<CanvasElement> out;
    for (GameObject* root : scene.roots()) collect(*root, out);
    return out;
}

bool elementContains(const CanvasElement& element, Vec3 p) {
    const Rect& b = element.box;
    float cx = b.x + b.width / 2, cy = b.y + b.height / 2;
    // Undo the element's turn so the test is against the upright rectangle.
    float a = -element.angle * kDeg2Rad;
    float dx = p.x - cx, dy = p.y - cy;
    float ux = dx * std::cos(a) - dy * std::sin(a), uy = dx * std::sin(a) + dy * std::cos(a);
    return std::fabs(ux) <= b.width / 2 && std::fabs(uy) <= b.height / 2;
}

}  // namespace tw
