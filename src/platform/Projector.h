#pragma once
// A decal projector: throws its material's texture along its forward axis
// onto whatever geometry lies inside its view volume (a target ring on the
// ground, a storm's shadow), like a slide projector. Objects on the layers
// in `ignoreLayers` receive nothing.

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace tw {

class Projector : public Component {
public:
    /// Texture, colour and blending of the decal (`transparent` alpha-blends it, `additive` adds it).
    Material* material = nullptr;
    /// Bit n set: objects on layer n are not drawn on (and pointer rays aimed with it pass through them).
    int ignoreLayers = 0;
    float nearClipPlane = 0.1f;
    float farClipPlane = 50.0f;
    /// Degrees, top to bottom, for a perspective projector.
    float fieldOfView = 30.0f;
    /// Width over height of the projected picture.
    float aspectRatio = 1.0f;
    bool orthographic = false;
    /// Half the height of the projected picture, in metres, for an orthographic projector.
    float orthographicSize = 2.0f;

    /// The projection of world points into the projector's clip space (x, y, z in -1..1 inside it).
    Mat4 viewProjection() const;
    /// True when objects on `layer` (0..31) receive the decal.
    bool projectsOn(int layer) const;
    /// The ray-cast layer mask that skips the ignored layers.
    unsigned rayMask() const { return ~static_cast<unsigned>(ignoreLayers); }

    static void describe(TypeBuilder<Projector>& b);
};

}  // namespace tw
