#include "platform/GameObject.h"

#include "platform/Reflect.h"
#include "platform/Scene.h"

namespace tw {

GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), scene_(&scene), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    if (destroyed_) return false;
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    bool before = activeInHierarchy();
    activeSelf_ = active;
    bool after = activeInHierarchy();
    if (before != after && scene_->live()) scene_->propagateActive(*this, after);
}

std::string GameObject::path() const {
    std::string out = name;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) out = t->gameObject().name + "/" + out;
    return out;
}

Component& GameObject::addComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    components_.push_back(std::move(component));
    scene_->attach(ref);
    return ref;
}

int GameObject::sendMessage(std::string_view op, std::string_view argument) {
    int calls = 0;
    // Index loop: an operation may add components to this object.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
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
