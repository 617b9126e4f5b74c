/*
 * Builds a Bullet capsule with the world scale already applied, and records the fields it came
 * from in the shape key.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/Reflect.h"
#include "platform/physics/PhysicsInternal.h"

namespace tw {

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(Vec3 scale) const {
    Vec3 s{std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)};
    int axis = clamp(direction, 0, 2);
    float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
    // The caps stay round under uneven scale because the larger cross scale wins: scale (2, 1, 3)
    // along y turns radius 0.5 into 1.5.
    float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    float r = std::max(radius * across, 0.001f);
    // Bullet's capsule height leaves out the caps, so both come off: height 2 with radius 0.5
    // gives 1. A negative remainder becomes 0, which is a sphere.
    float cylinder = std::max(height * along - 2.0f * r, 0.0f);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

void CapsuleCollider::fillShapeKey(ShapeKey& key) const {
    key.values[6] = center.x;
    key.values[7] = center.y;
    key.values[8] = center.z;
    key.values[9] = radius;
    key.values[10] = height;
    key.values[11] = static_cast<float>(direction);
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& b) {
    describeCommon(b);
    b.field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

}  // namespace tw
