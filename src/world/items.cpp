/*
 * Clears the kinematic flag of a football that enters the trigger, provided this object's own tag
 * or body qualifies.
 */
#include "world/items.h"

#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "progress/Progress.h"

namespace tw {

void items::onTriggerEnter(Collider& other) {
    GameObject& ball = other.gameObject();
    if (ball.tag() != tags::football) return;
    const Rigidbody* own = gameObject().getComponent<Rigidbody>();
    // An object without a Rigidbody counts as not moving, so it needs the Player tag.
    const bool moving = own && !own->isKinematic;
    if (gameObject().tag() != tags::Player && !moving) return;
    if (auto* body = ball.getComponent<Rigidbody>()) body->setKinematic(false);
}

void items::describe(TypeBuilder<items>& /*b*/) {}

}  // namespace tw
