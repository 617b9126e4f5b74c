/*
 * The material itself holds the highlight's position: update() reads the point back, chooses the
 * target, eases toward it and writes the result, so the component carries only the target index
 * and the smoothing velocity between frames.
 */
#include "world/HighlightAnimator.h"

#include "platform/Assets.h"
#include "platform/Engine.h"

namespace tw {

namespace {

constexpr float kArrived = 0.1f;

}  // namespace

void HighlightAnimator::update() {
    if (!SurfaceMaterial || TargetPositions.empty()) return;
    const int count = static_cast<int>(TargetPositions.size());
    // A designer's index past the list starts the loop again rather than reading beyond it.
    if (currentTarget < 0 || currentTarget >= count) currentTarget = 0;
    Vec3 p = SurfaceMaterial->getVector(kLookAtPoint);
    // Tested before easing, so the frame that finds the point close enough already heads for the
    // next target; with three targets, index 2 wraps to (2 + 1) % 3 = 0.
    if (distance(p, TargetPositions[static_cast<size_t>(currentTarget)]) < kArrived) currentTarget = (currentTarget + 1) % count;
    p = smoothDamp(p, TargetPositions[static_cast<size_t>(currentTarget)], velocity, smoothTime, engine().time().deltaTime);
    SurfaceMaterial->setVector(kLookAtPoint, p);
}

void HighlightAnimator::describe(TypeBuilder<HighlightAnimator>& b) {
    b.field("SurfaceMaterial", &HighlightAnimator::SurfaceMaterial)
        .field("TargetPositions", &HighlightAnimator::TargetPositions)
        .field("smoothTime", &HighlightAnimator::smoothTime)
        .field("velocity", &HighlightAnimator::velocity)
        .field("currentTarget", &HighlightAnimator::currentTarget);
}

}  // namespace tw
