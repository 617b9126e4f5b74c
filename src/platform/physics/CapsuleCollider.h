#pragma once
// A capsule: a cylinder with hemispherical caps along one local axis.

#include "platform/physics/Collider.h"

namespace tw {

class CapsuleCollider : public Collider {
public:
    /// Centre in the object's local space.
    Vec3 center;
    /// Radius of the caps and the cylinder.
    float radius = 0.5f;
    /// Total length including both caps; never shorter than two radii.
    float height = 2.0f;
    /// Axis of the capsule: 0 = x, 1 = y, 2 = z.
    int direction = 1;

    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
    Vec3 shapeCenter() const override { return center; }

protected:
    void fillShapeKey(ShapeKey& key) const override;

public:
    static void describe(TypeBuilder<CapsuleCollider>& b);
};

}  // namespace tw
