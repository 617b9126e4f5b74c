/*
 * Converts screen points into world rays and picks the camera that draws a scene. The ray is built
 * in camera space, then turned and moved by the object's transform.
 */
#include "platform/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"

namespace tw {

Ray Camera::screenPointToRay(Vec3 screenPoint, Vec3 screenSize) const {
    // The inverse of the renderer's projection: the same field of view, aspect and clamps.
    float width = std::max(1.0f, screenSize.x), height = std::max(1.0f, screenSize.y);
    // Maps pixels to -1..1: on a 200-pixel width, 0 gives -1, 100 gives 0 and 200 gives 1.
    float ndcX = 2.0f * screenPoint.x / width - 1.0f;
    float ndcY = 2.0f * screenPoint.y / height - 1.0f;
    float tanHalf = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * kDeg2Rad * 0.5f);
    // A point at depth 1, so multiplying by nearZ lands on the near plane. With a 90-degree field
    // of view on a 200 x 100 screen, pixel (200, 50) gives (2, 0, 1).
    Vec3 local{ndcX * tanHalf * (width / height), ndcY * tanHalf, 1.0f};
    const Transform& t = transform();
    Quat rotation = t.rotation();
    float nearZ = std::max(0.01f, nearClip);
    return {t.position() + rotation * (local * nearZ), normalized(rotation * local)};
}

Camera* Camera::current(const Scene& scene) {
    Camera* last = nullptr;
    for (GameObject* object : scene.objects()) {
        if (!object->activeInHierarchy()) continue;
        for (const auto& component : object->components()) {
            auto* camera = dynamic_cast<Camera*>(component.get());
            if (!camera || !camera->enabled()) continue;
            if (camera->main) return camera;
            last = camera;
        }
    }
    return last;
}

void Camera::describe(TypeBuilder<Camera>& b) {
    b.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("main", &Camera::main)
        .field("depth", &Camera::depth)
        .field("clearColor", &Camera::clearColor);
}

}  // namespace tw
