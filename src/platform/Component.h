#pragma once
// Base of every behaviour attached to a scene object. The engine calls the
// hooks at fixed moments; see docs/architecture.md for the frame order.

#include <string>

#include "platform/Routine.h"

namespace tw {

class Collider;
class Engine;
class GameObject;
class Scene;
class Transform;
struct Collision;
struct TypeInfo;

class Component {
public:
    Component() = default;
    /// Copies designer values only; the copy belongs to no object until attached.
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const;
    Transform& transform() const;
    Scene& scene() const;
    /// The scene of the object it is attached to; null before it is attached.
    Scene* attachedScene() const;
    Engine& engine() const;
    /// Registered type of this component (set when attached).
    const TypeInfo& type() const;

    bool enabled() const { return enabled_; }
    /// Enables or disables; calls onEnable/onDisable when the object is active.
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    /// Order of attachment across the scene; later components have larger numbers.
    long serial() const { return serial_; }
    /// Extra text the console shows after a reference to this component (a label shows its text).
    virtual std::string describeRef() const { return {}; }

    /// Starts a routine owned by this component; its first step runs now.
    void startRoutine(Routine routine);

    // Lifecycle hooks, in the order the engine calls them.
    /// Once, the first time the object is active in the scene.
    virtual void awake() {}
    /// Each time the component becomes enabled on an active object.
    virtual void onEnable() {}
    /// Each time it stops being enabled and active.
    virtual void onDisable() {}
    /// Once, before the component's first frame step.
    virtual void start() {}
    // The base versions of the three per-frame hooks only note that the type has none of its own,
    // so that the scene stops calling them: most components (meshes, colliders) have none.
    /// Every frame.
    virtual void update() { baseHooks_ |= kUpdateHook; }
    /// Every fixed physics step.
    virtual void fixedUpdate() { baseHooks_ |= kFixedUpdateHook; }
    /// Every frame, after all frame steps and routines.
    virtual void lateUpdate() { baseHooks_ |= kLateUpdateHook; }
    /// A collider of this object started touching another one.
    virtual void onCollisionEnter(const Collision&) {}
    /// Another collider entered a trigger zone of this object (or this one entered a zone).
    virtual void onTriggerEnter(Collider&) {}
    /// Just before the component is removed with its object or scene.
    virtual void onDestroy() {}

private:
    friend class GameObject;
    friend class Scene;

    static constexpr unsigned kUpdateHook = 1u, kFixedUpdateHook = 2u, kLateUpdateHook = 4u;

    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // onEnable ran without a matching onDisable
    bool destroyed_ = false;
    unsigned baseHooks_ = 0;  // per-frame hooks found to be the empty base versions
    long serial_ = 0;
};

}  // namespace tw
