#pragma once
// Where the 1280 x 720 user-interface canvas sits in the window, and which
// elements are on it. The UI pass and the pointer routing share this, so a
// finger lands on exactly what the player sees under it.

#include <vector>

#include "platform/Math.h"
#include "platform/UIRect.h"

namespace tw {

class Button;
class DragReceiver;
class GameObject;
class Image;
class Scene;
class TextLabel;

/// The canvas scaled to fit a window of pixels, centred, with bars on the long side.
struct CanvasViewport {
    float x = 0, y = 0;
    float scale = 1;

    /// The largest canvas that fits `width` x `height` pixels.
    static CanvasViewport fit(int width, int height);
    /// Window pixels (origin bottom-left) to canvas units.
    Vec3 toCanvas(float px, float py) const { return {(px - x) / scale, (py - y) / scale, 0}; }
};

/// One drawable user-interface element, resolved for this frame.
struct CanvasElement {
    GameObject* object = nullptr;
    /// The rectangle after the transform's scale, before rotation.
    Rect box;
    /// Counter-clockwise degrees: the transform's z rotation plus the image's own angle.
    float angle = 0;
    Image* image = nullptr;
    TextLabel* label = nullptr;
    Button* button = nullptr;
    /// Takes drags of pointers that go down on it (drawn as nothing).
    DragReceiver* dragReceiver = nullptr;
};

/// Active, enabled elements with a UIRect, in drawing order: depth-first, parents before children.
std::vector<CanvasElement> collectCanvas(const Scene& scene);

/// True when the canvas point lies inside the element's rotated rectangle.
bool elementContains(const CanvasElement& element, Vec3 canvasPoint);

}  // namespace tw
