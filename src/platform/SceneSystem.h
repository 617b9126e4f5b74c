#pragma once
// A per-scene engine service (physics, for one) that the scene steps at
// fixed moments. Components find it through Scene::system<T>().

namespace tw {

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// One fixed physics step of `dt` scaled seconds, after the components' fixed steps.
    virtual void fixedStep(float /*dt*/) {}
};

}  // namespace tw
