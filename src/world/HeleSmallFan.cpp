/*
 * Each update multiplies a fixed turn onto the current local rotation, so the angle accumulates
 * from frame to frame.
 */
#include "world/HeleSmallFan.h"

#include "platform/GameObject.h"
#include "platform/Reflect.h"

namespace tw {

void HeleSmallFan::update() {
    Transform& t = transform();
    t.setLocalRotation(t.localRotation() * angleAxis(speed, Vec3::forward()));
}

void HeleSmallFan::describe(TypeBuilder<HeleSmallFan>& b) { b.field("speed", &HeleSmallFan::speed); }

}  // namespace tw
