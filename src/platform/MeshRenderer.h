#pragma once
// Draws a mesh with one material on the object's transform.

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class MeshRenderer : public Component {
public:
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    bool castShadows = true;
    /// Not drawn when all of it lies farther than this from the camera, metres; 0 for no limit
    /// (small scenery far away costs triangles nobody can make out).
    float drawDistance = 0.0f;

    static void describe(TypeBuilder<MeshRenderer>& b);
};

}  // namespace tw
