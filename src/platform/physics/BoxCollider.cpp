#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/Reflect.h"
#include "platform/physics/PhysicsInternal.h"

namespace tw {

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(Vec3 scale) const {
    // Flat boxes (floors made of quads) still need a little thickness for Bullet.
    constexpr float kMinHalf = 0.005f;
    btVector3 half(std::max(std::abs(size.x * scale.x) * 0.5f, kMinHalf),
                   std::max(std::abs(size.y * scale.y) * 0.5f, kMinHalf),
                   std::max(std::abs(size.z * scale.z) * 0.5f, kMinHalf));
    auto shape = std::make_unique<btBoxShape>(half);
    // Bullet keeps the margin inside the box; a thin box needs a thinner margin.
    shape->setMargin(std::min(0.04f, 0.5f * std::min({half.x(), half.y(), half.z()})));
    return shape;
}

void BoxCollider::fillShapeKey(ShapeKey& key) const {
    key.values[6] = center.x;
    key.values[7] = center.y;
    key.values[8] = center.z;
    key.values[9] = size.x;
    key.values[10] = size.y;
    key.values[11] = size.z;
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& b) {
    describeCommon(b);
    b.field("center", &BoxCollider::center).field("size", &BoxCollider::size);
}

}  // namespace tw
