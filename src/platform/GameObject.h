#pragma once
// A scene object: name, tag, active flag, transform and components.
// The scene owns every object; objects only point at each other.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Transform.h"

namespace tw {

class Scene;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    /// Layer index 0..31 for ray casts and collision masks.
    int layer = 0;

    /// One word of the scene's tag vocabulary; "Untagged" unless set.
    const std::string& tag() const { return tag_; }
    /// Re-tags the object; the scene's tag lookups see the new tag at once.
    void setTag(std::string_view tag);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active (and not removed); kept current by the scene.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Sets the own flag; components below that change state get their enable/disable calls.
    void setActive(bool active);
    bool isDestroyed() const { return destroyed_; }
    /// "Parent/Child/Name" from the scene root.
    std::string path() const;
    /// Order of creation within the scene; later objects have larger numbers.
    long creationIndex() const { return creationIndex_; }

    /// Attaches a component; it receives its creation call when the object is active in a live scene.
    Component& addComponent(std::unique_ptr<Component> component);
    template <class T>
    T& addComponent() {
        return static_cast<T&>(addComponent(std::make_unique<T>()));
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// Depth-first from this object; inactive objects are skipped unless asked for.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* own = getComponent<T>()) return own;
        for (Transform* child : transform_.children())
            if (T* found = child->gameObject().getComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    /// The same into `out` (cleared first), so a caller can keep one list and not allocate.
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        collectInChildren(out, includeInactive);
    }
    /// This object or its nearest ancestor carrying T.
    template <class T>
    T* getComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* found = t->gameObject().getComponent<T>()) return found;
        return nullptr;
    }

    /// Calls operation `op` on every component whose type has it; returns how many did.
    int sendMessage(std::string_view op, std::string_view argument = {});

private:
    friend class Scene;
    friend class Transform;

    /// Called by the transform after a re-parent.
    void parentChanged();

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* child : transform_.children())
            child->gameObject().collectInChildren(out, includeInactive);
    }

    Scene* scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    long creationIndex_ = 0;
    bool activeSelf_ = true;
    // Derived from the own flag, the parents' and removal; the scene updates it with its tag groups.
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
};

}  // namespace tw
