/*
 * Builds Bullet's sphere from the local radius and scale, and records centre and radius in the
 * shape key.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/Reflect.h"
#include "platform/physics/PhysicsInternal.h"

namespace tw {

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(Vec3 scale) const {
    // Signs are dropped so mirrored axes count by size: scale (1, -2, 0.5) with radius 0.5 gives
    // radius 1.
    float s = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    return std::make_unique<btSphereShape>(std::max(radius * s, 0.001f));
}

void SphereCollider::fillShapeKey(ShapeKey& key) const {
    key.values[6] = center.x;
    key.values[7] = center.y;
    key.values[8] = center.z;
    key.values[9] = radius;
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& b) {
    describeCommon(b);
    b.field("center", &SphereCollider::center).field("radius", &SphereCollider::radius);
}

}  // namespace tw
