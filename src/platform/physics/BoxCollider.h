#pragma once
// A box shape.

#include "platform/physics/Collider.h"

namespace tw {

class BoxCollider : public Collider {
public:
    /// Centre of the box in the object's local space.
    Vec3 center;
    /// Edge lengths in local units.
    Vec3 size = Vec3::one();

    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
    Vec3 shapeCenter() const override { return center; }

protected:
    void fillShapeKey(ShapeKey& key) const override;

public:
    static void describe(TypeBuilder<BoxCollider>& b);
};

}  // namespace tw
