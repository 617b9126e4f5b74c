/*
 * Gives a checkpoint ring its Green material when a collider whose own object is tagged Player
 * enters the trigger; objects without a mesh renderer are left as they are.
 */
#include "level/Chkpoint.h"

#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/Reflect.h"
#include "platform/physics/Collider.h"
#include "progress/Progress.h"

namespace tw {

void setOwnMaterial(GameObject& object, Material* material) {
    if (auto* renderer = object.getComponent<MeshRenderer>()) renderer->material = material;
}

void Chkpoint::onTriggerEnter(Collider& other) {
    if (other.gameObject().tag() == tags::Player) setOwnMaterial(gameObject(), Green);
}

void Chkpoint::describe(TypeBuilder<Chkpoint>& b) { b.field("Green", &Chkpoint::Green); }

}  // namespace tw
