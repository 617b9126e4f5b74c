/*
 * Each frame casts a ray from the pointer into the physics world and moves the object to whatever
 * it hits.
 */
#include "world/AoEMouseTarget.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Projector.h"
#include "platform/Scene.h"
#include "platform/physics/PhysicsWorld.h"

namespace tw {

void AoEMouseTarget::update() {
    if (!Camera) Camera = Camera::current(scene());
    if (!Camera) {
        engine().log().error("AoETarget: Camera is null");
        return;
    }
    const Input& input = engine().input();
    Ray ray = Camera->screenPointToRay(input.pointer(), input.screenSize());
    const auto* projector = gameObject().getComponent<Projector>();
    // Without a projector every mask bit is set, so the mask filters nothing out.
    unsigned mask = projector ? projector->rayMask() : ~0u;
    const auto* physics = scene().system<PhysicsWorld>();
    auto hit = physics ? physics->raycast(ray.origin, ray.direction, kInfinity, mask) : std::nullopt;
    // On a miss the object keeps its last place, and a button released in that frame casts
    // nothing.
    if (!hit) return;
    transform().setPosition(hit->point + Vec3{0.0f, YOffset, 0.0f});
    // Sends the hit itself, not the raised position: at height 2 the default offset puts the
    // object at 12, but the message says 2.
    if (input.buttonUp(ButtonName)) gameObject().sendMessage("CastSpell", formatVec3Argument(hit->point));
}

void AoEMouseTarget::describe(TypeBuilder<AoEMouseTarget>& b) {
    b.field("Camera", &AoEMouseTarget::Camera).field("YOffset", &AoEMouseTarget::YOffset).field("ButtonName", &AoEMouseTarget::ButtonName);
}

}  // namespace tw
