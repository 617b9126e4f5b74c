/*
 * Turns a cast message into a temporary storm, using the time of the last cast as the gate.
 */
#include "world/DemoStorm.h"

#include "platform/Engine.h"
#include "platform/Scene.h"

namespace tw {

namespace {

constexpr float kCoolDown = 5.0f;
constexpr float kStormHeight = 10.0f;
// Outlasts the cool-down, so two storms can overlap.
constexpr float kStormLife = 10.0f;

}  // namespace

void DemoStorm::CastSpell(Vec3 point) {
    float now = engine().time().time;
    // Without the zero test, a first cast in the opening 5 seconds would be refused.
    if (lastCast != 0.0f && now - lastCast <= kCoolDown) return;
    GameObject* storm = scene().instantiate(kStormTemplate, point + Vec3{0.0f, kStormHeight, 0.0f}, Quat::identity());
    if (storm) scene().destroy(*storm, kStormLife);
    lastCast = now;
}

void DemoStorm::describe(TypeBuilder<DemoStorm>& b) {
    b.field("lastCast", &DemoStorm::lastCast).op("CastSpell", &DemoStorm::CastSpell);
}

}  // namespace tw
