/*
 * Builds the matrix that carries world points into the projector's clip space, and tests layers
 * against its ignore mask.
 */
#include "platform/Projector.h"

#include <algorithm>

#include "platform/GameObject.h"

namespace tw {

Mat4 Projector::viewProjection() const {
    const Transform& t = transform();
    // Scale is left out, so resizing the object does not stretch the picture.
    Mat4 view = inverse(Mat4::trs(t.position(), t.rotation(), Vec3::one()));
    float nearZ = std::max(0.01f, nearClipPlane);
    // Values set from code skip the registered limits, so depth is kept above zero here: near 5
    // and far 2 give far 5.01.
    float farZ = std::max(nearZ + 0.01f, farClipPlane);
    float aspect = std::max(0.01f, aspectRatio);
    if (orthographic) {
        float h = std::max(0.01f, orthographicSize);
        return Mat4::orthographic(-h * aspect, h * aspect, -h, h, nearZ, farZ) * view;
    }
    return Mat4::perspective(std::clamp(fieldOfView, 1.0f, 179.0f), aspect, nearZ, farZ) * view;
}

bool Projector::projectsOn(int layer) const {
    if (layer < 0 || layer > 31) return false;
    // ignoreLayers 5 has bits 0 and 2 set, so layers 0 and 2 return false.
    return (static_cast<unsigned>(ignoreLayers) & (1u << layer)) == 0;
}

void Projector::describe(TypeBuilder<Projector>& b) {
    b.field("material", &Projector::material)
        .field("ignoreLayers", &Projector::ignoreLayers)
        .field("nearClipPlane", &Projector::nearClipPlane)
        .field("farClipPlane", &Projector::farClipPlane)
        .field("fieldOfView", &Projector::fieldOfView)
        .field("aspectRatio", &Projector::aspectRatio)
        .field("orthographic", &Projector::orthographic)
        .field("orthographicSize", &Projector::orthographicSize);
}

}  // namespace tw
