#pragma once
// One loaded scene: its objects, their lifecycle, routines and per-scene
// systems. The engine drives it through the frame phases below.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/RoutineScheduler.h"
#include "platform/SceneSystem.h"
#include "platform/TagGroups.h"

namespace tw {

class Engine;
class RefMap;
struct TypeInfo;

class Scene {
public:
    Scene(Engine& engine, std::string name, int buildIndex);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    /// Rendering settings of the scene file (sky, fog, sun), read by the window back end.
    nlohmann::json environment;

    GameObject& createObject(std::string name, Transform* parent = nullptr);
    /// Every object that is not removed, in creation order.
    std::vector<GameObject*> objects() const;
    std::vector<GameObject*> roots() const;
    /// The object at "Root/Child/Name", or null.
    GameObject* find(std::string_view path) const;
    /// First active object carrying `tag`, in creation order; null when none.
    GameObject* findWithTag(std::string_view tag) const { return tagGroups_.first(tag); }
    /// Every active object carrying `tag`, in creation order.
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    /// The most recently attached component of `type` on an active object; null when none.
    Component* newestActive(const TypeInfo& type) const;
    /// Copies `original` and its hierarchy, pointing references inside it at the copies.
    GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
    /// Copies a template from the game's resources; null (and a logged error) when it cannot be loaded.
    GameObject* instantiate(std::string_view templateName, Vec3 position, Quat rotation);
    /// Builds `count` more copies of a template ahead of time, outside the scene, and makes room
    /// for them in the scene and its systems, so that instantiating the template later allocates
    /// nothing. A prepared copy joins exactly as a fresh one would: it counts as created then.
    void prepareCopies(std::string_view templateName, int count);
    /// Removes the object and its hierarchy at the end of the frame, or `delay` seconds of game time later.
    void destroy(GameObject& object, float delay = 0.0f);

    template <class T>
    T* system() const {
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    void addSystem(std::unique_ptr<SceneSystem> system) { systems_.push_back(std::move(system)); }
    RoutineScheduler& routines() { return routines_; }
    /// True once the scene has been activated; before that nothing receives lifecycle calls.
    bool live() const { return live_; }

    // Frame phases, called by the engine in this order.
    void activate();
    void runStarts();
    void fixedStep(float dt);
    void frameStep();
    void lateStep();
    void endOfFrame();

private:
    friend class GameObject;
    friend class Component;

    void attach(GameObject& owner, Component& component);
    /// Brings the cached active flags and the tag groups of `object`'s subtree up to date.
    void syncActivity(GameObject& object);
    void propagateActive(GameObject& object, bool active);
    void enableComponent(Component& component);
    void disableComponent(Component& component);
    void removeNow(GameObject& object);
    void removeTree(GameObject& object);
    void cloneTree(const GameObject& original, Transform* parent, std::vector<std::pair<const GameObject*, GameObject*>>& map);
    /// The copy with its references remapped, not yet woken.
    GameObject& copyTree(const GameObject& original, Transform* parent);
    void wakeCopy(GameObject& root);
    /// A prepared copy of the template taken into the scene, or null when none is left.
    GameObject* adoptPreparedCopy(std::string_view templateName);
    using PreparedCopy = std::vector<std::unique_ptr<GameObject>>;
    /// Room in the scene's lists (and its systems) for `copies` more copies like `sample` joining.
    void makeRoomFor(const PreparedCopy& sample, int copies);
    /// Calls `hook` on the started members of `phase`, then drops those that have no such hook.
    void runPhase(std::vector<Component*>& phase, unsigned baseHook, void (Component::*hook)());

    Engine* engine_;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    // Removed objects are kept until the scene unloads, so a stale reference
    // finds a removed husk (isDestroyed) instead of freed memory.
    std::vector<std::unique_ptr<GameObject>> removed_;
    // Enabled components on active objects, in enabling order, one list per frame phase; a component
    // leaves a list for good once its hook for that phase turns out to be the empty base version.
    std::vector<Component*> fixedUpdaters_;
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<Component*> pendingStart_;  // enabled but not yet started
    std::vector<Component*> iteration_;     // reused snapshot, so frame steps allocate nothing
    std::vector<GameObject*> removeQueue_;
    // The other halves of pendingStart_ and removeQueue_, swapped in while those are worked off,
    // and the children snapshots of a removal: kept so that these phases allocate nothing.
    std::vector<Component*> starting_;
    std::vector<GameObject*> removing_;
    std::vector<Transform*> removalStack_;
    // Copies of templates built ahead of time (each one's objects in creation order), by template.
    std::map<std::string, std::vector<PreparedCopy>, std::less<>> prepared_;
    struct TimedRemoval {
        GameObject* object;
        float at;
    };
    std::vector<TimedRemoval> timedRemovals_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    RoutineScheduler routines_;
    TagGroups tagGroups_;
    long objectSerial_ = 0;
    long componentSerial_ = 0;
    bool live_ = false;
};

}  // namespace tw
