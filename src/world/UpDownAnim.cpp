#include "world/UpDownAnim.h"

#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "progress/Progress.h"

namespace tw {

namespace {

constexpr float kWakeDelay = 1.0f;

void enableAnimatorOf(Animator* named, bool enabled) {
    if (!named) return;
    if (auto* animator = named->gameObject().getComponent<Animator>()) animator->setEnabled(enabled);
}

bool isPlayer(const Collider& other) {
    if (other.gameObject().tag() == tags::Player) return true;
    // The physics world reports a body's entry once, through whichever of its colliders touched first;
    // on the bike that is often a wheel, whose own object carries no tag. The body's object speaks for it.
    const Rigidbody* body = other.attachedRigidbody();
    return body && body->gameObject().tag() == tags::Player;
}

}  // namespace

void UpDownAnim::start() { enableAnimatorOf(UpDownAnimator, false); }

void UpDownAnim::onTriggerEnter(Collider& other) {
    if (isPlayer(other)) SpeedofAnim();
}

void UpDownAnim::SpeedofAnim() { startRoutine(wakeAnimator()); }

Routine UpDownAnim::wakeAnimator() {
    co_await WaitSeconds{kWakeDelay};
    enableAnimatorOf(UpDownAnimator, true);
    if (auto* zone = gameObject().getComponent<BoxCollider>()) zone->setEnabled(false);
}

void UpDownAnim::describe(TypeBuilder<UpDownAnim>& b) {
    b.field("UpDownAnimator", &UpDownAnim::UpDownAnimator).op("SpeedofAnim", &UpDownAnim::SpeedofAnim);
}

}  // namespace tw
