/*
 * Spins gears every frame, pairing each with its speed by list index and scaling them all by one
 * shared factor.
 */
#include "world/GearAnimator.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace tw {

void GearAnimator::start() {
    // A gear without a speed stays still rather than reading past the list.
    if (Speed.size() < Gears.size())
        engine().log().error("GearAnimator: " + gameObject().path() + " has " + std::to_string(Gears.size()) + " gears but " +
                             std::to_string(Speed.size()) + " speeds");
}

void GearAnimator::update() {
    float dt = engine().time().deltaTime;
    // The shorter list sets the count: with 4 gears and 3 speeds, the fourth gear stays still.
    size_t n = std::min(Gears.size(), Speed.size());
    for (size_t i = 0; i < n; ++i) {
        Transform* gear = Gears[i];
        // An empty slot still uses up its index, so later gears keep their own speeds.
        if (!gear) continue;
        gear->setLocalRotation(gear->localRotation() * angleAxis(GlobalSpeed * Speed[i] * dt, Vec3::forward()));
    }
}

void GearAnimator::describe(TypeBuilder<GearAnimator>& b) {
    b.field("GlobalSpeed", &GearAnimator::GlobalSpeed).field("Gears", &GearAnimator::Gears).field("Speed", &GearAnimator::Speed);
}

}  // namespace tw
