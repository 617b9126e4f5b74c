/*
 * Picks the chosen bike as target at the start, then each late update places the camera behind it,
 * with heading and height easing towards the bike's while the distance is applied in full.
 */
#include "bike/SmoothFollow.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "progress/Progress.h"

namespace tw {

void SmoothFollow::start() {
    int n = engine().store().getInt(keys::Vehicle);
    // Stored numbers count from 1, so 2 picks vehicles[1]; a number out of range keeps the target
    // already set.
    if (n >= 1 && n <= static_cast<int>(vehicles.size())) target = vehicles[static_cast<size_t>(n - 1)];
}

// After the frame steps, so the camera sees where the bike ended up this frame.
void SmoothFollow::lateUpdate() {
    if (!target) return;
    const float dt = engine().time().deltaTime;
    Vec3 goal = target->position();
    // Closes a share of the remaining angle: at 3 per second and a 0.02 s frame, 6 percent.
    float yaw = lerpAngle(transform().eulerAngles().y, target->eulerAngles().y, rotationDamping * dt);
    float h = lerp(transform().position().y, goal.y + height, heightDamping * dt);
    Vec3 position = goal - fromEuler(0.0f, yaw, 0.0f) * Vec3::forward() * distance;
    position.y = h;
    transform().setPosition(position);
    Vec3 look = goal - position;
    // With the camera on the target there is no direction to look in, so the old rotation stays.
    if (length(look) > 1e-5f) transform().setRotation(lookRotation(look, Vec3::up()));
}

void SmoothFollow::describe(TypeBuilder<SmoothFollow>& b) {
    b.field("target", &SmoothFollow::target)
        .field("distance", &SmoothFollow::distance)
        .field("height", &SmoothFollow::height)
        .field("heightDamping", &SmoothFollow::heightDamping)
        .field("rotationDamping", &SmoothFollow::rotationDamping)
        .field("vehicles", &SmoothFollow::vehicles);
}

}  // namespace tw
