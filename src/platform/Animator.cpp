/*
 * Advances a clock by frame time times speed, poses the object from its keys, then fires the
 * events that have come due. Enabling rewinds clock and event cursor together, and looping rewinds
 * both too. Keys and events are expected in ascending time, since the last key ends the flight and
 * the event scan stops at the first one not yet due. Parameters and limb goals are plain storage
 * beside this, which handlers fill when requestIK asks them.
 */
#include "platform/Animator.h"

#include <algorithm>
#include <cassert>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"

namespace tw {

void AnimationKey::describe(FieldsBuilder<AnimationKey>& b) {
    b.field("time", &AnimationKey::time).field("position", &AnimationKey::position).field("rotation", &AnimationKey::rotation);
}

void AnimationEvent::describe(FieldsBuilder<AnimationEvent>& b) {
    b.field("time", &AnimationEvent::time).field("call", &AnimationEvent::call);
}

// An unset name reads as 0, and looking it up does not create an entry.
float Animator::getFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

bool Animator::getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::setIKPositionWeight(AvatarIKGoal goal, float weight) {
    ikGoals_[static_cast<size_t>(goal)].positionWeight = clamp01(weight);
}

void Animator::setIKRotationWeight(AvatarIKGoal goal, float weight) {
    ikGoals_[static_cast<size_t>(goal)].rotationWeight = clamp01(weight);
}

void Animator::setIKPosition(AvatarIKGoal goal, Vec3 worldPosition) {
    ikGoals_[static_cast<size_t>(goal)].position = worldPosition;
}

void Animator::setIKRotation(AvatarIKGoal goal, Quat worldRotation) {
    ikGoals_[static_cast<size_t>(goal)].rotation = normalized(worldRotation);
}

// Handlers are held by raw pointer, so one must be removed before it is destroyed. Adding it twice
// keeps one entry.
void Animator::addIKHandler(AnimatorIKHandler* handler) {
    assert(handler);
    if (std::find(ikHandlers_.begin(), ikHandlers_.end(), handler) == ikHandlers_.end()) ikHandlers_.push_back(handler);
}

void Animator::removeIKHandler(AnimatorIKHandler* handler) { std::erase(ikHandlers_, handler); }

void Animator::requestIK() {
    const auto& own = gameObject().components();
    for (size_t i = 0; i < own.size(); ++i)
        if (auto* h = dynamic_cast<AnimatorIKHandler*>(own[i].get()); h && own[i]->isActiveAndEnabled()) h->onAnimatorIK(*this);
    // Index loop: a handler may unregister itself while answering.
    for (size_t i = 0; i < ikHandlers_.size(); ++i) ikHandlers_[i]->onAnimatorIK(*this);
}

void Animator::onEnable() {
    // Re-enabling starts the flight again, as the intro expects.
    time = 0.0f;
    nextEvent_ = 0;
    applyPose();
}

void Animator::update() {
    if (keys.empty() && events.empty()) return;
    time += engine().time().deltaTime * speed;
    float length = keys.empty() ? 0.0f : keys.back().time;
    // An event later than the last key stretches the loop, so it still gets its turn.
    for (const auto& e : events) length = std::max(length, e.time);
    if (loop && length > 0.0f && time > length) {
        // Subtracting keeps the overshoot: with length 4, a time of 4.1 becomes 0.1.
        time -= length;
        nextEvent_ = 0;
    }
    applyPose();
    while (nextEvent_ < events.size() && events[nextEvent_].time <= time) {
        // Copy: the event may disable this animator or switch scenes.
        ButtonBinding call = events[nextEvent_].call;
        // Advanced before the call, so a rewind through onEnable during it is not overwritten.
        ++nextEvent_;
        invokeBinding(engine(), call);
        if (!isActiveAndEnabled()) return;
    }
}

void Animator::applyPose() {
    if (keys.empty()) return;
    if (time <= keys.front().time || keys.size() == 1) {
        transform().setLocalPosition(keys.front().position);
        transform().setLocalRotation(keys.front().rotation);
        return;
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        // The last segment also takes times beyond its end, where the clamp holds the final pose.
        if (time > keys[i].time && i + 1 < keys.size()) continue;
        const auto& a = keys[i - 1];
        const auto& b = keys[i];
        float span = b.time - a.time;
        // With keys at 0, 2 and 4, time 2.5 gives 0.25, eased to about 0.16. A zero span takes the
        // later key instead of dividing by zero.
        float t = span > 0.0f ? clamp01((time - a.time) / span) : 1.0f;
        // Ease in and out so the flight starts and ends gently.
        t = t * t * (3.0f - 2.0f * t);
        transform().setLocalPosition(lerp(a.position, b.position, t));
        transform().setLocalRotation(slerp(a.rotation, b.rotation, t));
        return;
    }
}

void Animator::describe(TypeBuilder<Animator>& b) {
    b.field("keys", &Animator::keys)
        .field("events", &Animator::events)
        .field("loop", &Animator::loop)
        .field("speed", &Animator::speed)
        .field("time", &Animator::time);
}

}  // namespace tw
