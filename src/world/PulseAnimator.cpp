/*
 * Writes a triangle wave of game time into one material float.
 */
#include "world/PulseAnimator.h"

#include "platform/Assets.h"
#include "platform/Engine.h"

namespace tw {

void PulseAnimator::update() {
    if (!SurfaceMaterial) return;
    float t = engine().time().time;
    // With the defaults, t = 7 folds back to 3, so 2 is written.
    SurfaceMaterial->setFloat(kTransitionOffset, pingPong(Speed * t, Range) - 1.0f);
}

void PulseAnimator::describe(TypeBuilder<PulseAnimator>& b) {
    b.field("SurfaceMaterial", &PulseAnimator::SurfaceMaterial).field("Speed", &PulseAnimator::Speed).field("Range", &PulseAnimator::Range);
}

}  // namespace tw
