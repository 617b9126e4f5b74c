#include "bike/RearLookAt.h"

#include "platform/Reflect.h"
#include "platform/Transform.h"

namespace tw {

void RearLookAt::update() {
    if (!target) return;
    // Both local positions as they stand in their own parents' frames: the rig keeps the parts as siblings.
    Vec3 away = transform().localPosition() - target->localPosition() + position;
    if (length(away) < 1e-6f) return;
    transform().setLocalRotation(lookRotation(away, Vec3::up()));
}

void RearLookAt::describe(TypeBuilder<RearLookAt>& b) {
    b.field("target", &RearLookAt::target).field("position", &RearLookAt::position);
}

}  // namespace tw
