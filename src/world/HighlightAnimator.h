#pragma once
// Glides a highlight over a surface: the material's "_LookAtPoint" (a point
// in the drawn object's own space, where the shader brightens the surface)
// eases toward one target after another in a loop, moving on as soon as it
// comes within 0.1 of the current one.

#include <vector>

#include "platform/Component.h"
#include "platform/Reflect.h"

namespace tw {

struct Material;

class HighlightAnimator : public Component {
public:
    static constexpr const char* kLookAtPoint = "_LookAtPoint";

    Material* SurfaceMaterial = nullptr;
    std::vector<Vec3> TargetPositions;
    /// Seconds the smoothing takes to close most of the gap.
    float smoothTime = 0.3f;
    /// Smoothing state carried from frame to frame.
    Vec3 velocity;
    int currentTarget = 0;

    void update() override;
    static void describe(TypeBuilder<HighlightAnimator>& b);
};

}  // namespace tw
