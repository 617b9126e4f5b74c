#pragma once
// A sphere shape; a non-uniform scale uses its largest axis.

#include "platform/physics/Collider.h"

namespace tw {

class SphereCollider : public Collider {
public:
    /// Centre in the object's local space.
    Vec3 center;
    /// Radius in local units.
    float radius = 0.5f;

    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
    Vec3 shapeCenter() const override { return center; }

protected:
    void fillShapeKey(ShapeKey& key) const override;

public:
    static void describe(TypeBuilder<SphereCollider>& b);
};

}  // namespace tw
