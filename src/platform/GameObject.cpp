/*
 * Keeps an object's tag, active state and components in step with its scene. Changes of the own
 * flag or the parent go through the scene's syncActivity(), which refreshes the effective state
 * that tag grouping and activation calls depend on.
 */
#include "platform/GameObject.h"

#include "platform/Reflect.h"
#include "platform/Scene.h"

namespace tw {

GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), scene_(&scene), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string_view tag) {
    // Tag groups are touched only while the object is active in the hierarchy; an inactive one
    // just stores its new tag.
    if (tag == tag_) return;
    // Out of its old group before the tag changes, into the new one after.
    if (activeInHierarchy_) scene_->tagGroups_.remove(*this);
    tag_ = tag;
    scene_->tagGroups_.noteCarrier(tag_);
    if (activeInHierarchy_) scene_->tagGroups_.add(*this);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    bool before = activeInHierarchy_;
    activeSelf_ = active;
    scene_->syncActivity(*this);
    bool after = activeInHierarchy_;
    // Under an inactive parent the own flag flips but the effective state stays false before and
    // after, so nothing is propagated.
    if (before != after && scene_->live()) scene_->propagateActive(*this, after);
}

void GameObject::parentChanged() { scene_->syncActivity(*this); }

std::string GameObject::path() const {
    std::string out = name;
    // Walks upwards and prepends: C under B under A grows from "C" to "B/C" to "A/B/C".
    for (const Transform* t = transform_.parent(); t; t = t->parent()) out = t->gameObject().name + "/" + out;
    return out;
}

Component& GameObject::addComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    // Stored before attaching, so a hook run by attach() can already find it on the object. The
    // reference survives list growth because only the owning pointers move.
    components_.push_back(std::move(component));
    scene_->attach(*this, ref);
    return ref;
}

int GameObject::sendMessage(std::string_view op, std::string_view argument) {
    int calls = 0;
    // Index loop: an operation may add components to this object.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        // A removed component can still be in the list; it is neither called nor counted.
        if (c.destroyed_) continue;
        const TypeInfo* info = c.type_;
        const OpInfo* found = info ? info->findOp(op) : nullptr;
        if (!found) continue;
        found->invoke(c, argument);
        ++calls;
    }
    return calls;
}

}  // namespace tw
