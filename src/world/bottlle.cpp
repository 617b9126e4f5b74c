#include "world/bottlle.h"

#include <memory>

#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "progress/Progress.h"

namespace tw {

namespace {

constexpr float kBottleMass = 3.0f;

}  // namespace

void bottlle::onTriggerEnter(Collider& other) {
    GameObject& bottle = other.gameObject();
    if (bottle.tag() != tags::bottle) return;
    Rigidbody* body = bottle.getComponent<Rigidbody>();
    if (!body) {
        // Given its mass before it joins the world, so it never falls as a 1 kg body.
        auto made = std::make_unique<Rigidbody>();
        made->mass = kBottleMass;
        bottle.addComponent(std::move(made));
        return;
    }
    body->mass = kBottleMass;
    // A bottle set up as a kinematic body would stay pinned with its new mass; free it.
    if (body->isKinematic) body->setKinematic(false);
    if (!body->inWorld()) return;
    if (auto* world = scene().system<PhysicsWorld>()) world->refreshBody(*body);
}

void bottlle::describe(TypeBuilder<bottlle>& /*b*/) {}

}  // namespace tw
