#pragma once
// A camera. The enabled camera marked main (or else the last enabled one) draws the scene.

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class Scene;

/// A half-line from `origin` along the unit vector `direction`.
struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool main = false;
    /// Higher draws later, on top.
    int depth = 0;
    Color clearColor{0.5f, 0.7f, 0.9f, 1.0f};

    /// The ray from this camera through a point of a screen of `screenSize` pixels (origin bottom-left),
    /// as the camera draws that screen: it starts on the near plane.
    Ray screenPointToRay(Vec3 screenPoint, Vec3 screenSize) const;

    /// The camera that draws `scene`: the first enabled one marked main on an active object,
    /// else the last enabled one; null when there is none.
    static Camera* current(const Scene& scene);
    static void describe(TypeBuilder<Camera>& b);
};

}  // namespace tw
