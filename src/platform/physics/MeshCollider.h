#pragma once
// A shape from a mesh: a static triangle mesh (terrain, ramps) or, when
// `convex` is set or the collider moves with a rigid body, its convex hull.

#include <vector>

#include "platform/Assets.h"
#include "platform/physics/Collider.h"

namespace tw {

class MeshCollider : public Collider {
public:
    /// The mesh to collide with; a collider without one has no shape.
    Mesh* mesh = nullptr;
    /// Use the convex hull of the vertices instead of the triangles.
    bool convex = false;

    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;

protected:
    void fillShapeKey(ShapeKey& key) const override;

public:
    static void describe(TypeBuilder<MeshCollider>& b);
};

}  // namespace tw
