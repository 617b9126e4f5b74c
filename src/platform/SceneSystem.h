#pragma once
// A per-scene engine service (physics, for one) that the scene steps at
// fixed moments. Components find it through Scene::system<T>().

namespace tw {

class GameObject;

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// One fixed physics step of `dt` scaled seconds, after the components' fixed steps.
    virtual void fixedStep(float /*dt*/) {}
    /// `copies` copies of `tree` (not in the scene) may join later: make room so that their joining
    /// allocates nothing.
    virtual void makeRoomFor(const GameObject& /*tree*/, int /*copies*/) {}
};

}  // namespace tw
