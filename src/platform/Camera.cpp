#include "platform/Camera.h"

#include "platform/Reflect.h"

namespace tw {

void Camera::describe(TypeBuilder<Camera>& b) {
    b.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("main", &Camera::main)
        .field("depth", &Camera::depth)
        .field("clearColor", &Camera::clearColor);
}

}  // namespace tw
