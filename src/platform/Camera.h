#pragma once
// A camera. The enabled camera marked main (or else the last enabled one) draws the scene.

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class Camera : public Component {
public:
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool main = false;
    /// Higher draws later, on top.
    int depth = 0;
    Color clearColor{0.5f, 0.7f, 0.9f, 1.0f};

    static void describe(TypeBuilder<Camera>& b);
};

}  // namespace tw
