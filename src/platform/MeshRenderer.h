#pragma once
// Draws a mesh with one material on the object's transform.

#include <memory>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    /// A copy of a renderer with a private material gets a private material of its own.
    MeshRenderer(const MeshRenderer& other);

    Mesh* mesh = nullptr;
    Material* material = nullptr;
    bool castShadows = true;
    /// Not drawn when all of it lies farther than this from the camera, metres; 0 for no limit
    /// (small scenery far away costs triangles nobody can make out).
    float drawDistance = 0.0f;

    /// This renderer's own copy of its material, made on first use from the shared one (a plain
    /// grey one when it has none), so changing it changes this object alone. `material` points at it.
    Material& instanceMaterial();
    /// True once instanceMaterial() made the private copy.
    bool hasInstanceMaterial() const { return own_ != nullptr && material == own_.get(); }

    static void describe(TypeBuilder<MeshRenderer>& b);

private:
    std::unique_ptr<Material> own_;
};

}  // namespace tw
