/*
 * Sets the rotation outright from the game time on each update instead of adding to it, until the
 * clamped fraction reaches 1 and done_ stops it.
 */
#include "world/lerpcamera.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace tw {

void lerpcamera::update() {
    if (!from || !to || done_) return;
    // At the default speed of 0.1, 4 seconds gives 0.4, and 10 seconds or more gives 1.
    float t = clamp01(engine().time().time * speed);
    transform().setRotation(nlerp(from->rotation(), to->rotation(), t));
    done_ = t >= 1.0f;
}

void lerpcamera::describe(TypeBuilder<lerpcamera>& b) {
    b.field("from", &lerpcamera::from).field("to", &lerpcamera::to).field("speed", &lerpcamera::speed);
}

}  // namespace tw
