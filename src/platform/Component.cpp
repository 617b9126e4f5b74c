/*
 * Follows the owner pointer from a component to its object, scene and engine, and hands enable
 * changes and routines to that scene. The accessors chain through gameObject(), so they need an
 * attached component; attachedScene() and isActiveAndEnabled() also answer before attachment.
 */
#include "platform/Component.h"

#include <cassert>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace tw {

GameObject& Component::gameObject() const {
    assert(owner_ && "component is not attached");
    return *owner_;
}

Transform& Component::transform() const { return gameObject().transform(); }

Scene& Component::scene() const { return gameObject().scene(); }

Scene* Component::attachedScene() const { return owner_ ? &owner_->scene() : nullptr; }

Engine& Component::engine() const { return scene().engine(); }

const TypeInfo& Component::type() const {
    assert(type_ && "component type is not registered");
    return *type_;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already stored by now, so a change made while detached, or on an inactive
    // object, is kept without a hook call here.
    if (!owner_ || destroyed_ || !owner_->scene().live() || !owner_->activeInHierarchy()) return;
    if (enabled) owner_->scene().enableComponent(*this);
    else owner_->scene().disableComponent(*this);
}

void Component::startRoutine(Routine routine) {
    // A removed component's routine would never be ended; dropping it destroys the unstarted frame.
    if (destroyed_) return;
    // The owner must be set here, since scene() asserts it.
    Scene& s = scene();
    const Time& t = s.engine().time();
    s.routines().start(std::move(routine), this, t.time, t.frameCount);
}

}  // namespace tw
