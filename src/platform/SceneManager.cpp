#include "platform/SceneManager.h"

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/JsonFile.h"
#include "platform/SceneLoader.h"

namespace tw {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

SceneManager::~SceneManager() = default;

void SceneManager::loadBuildList(const std::string& path) {
    auto j = readJsonFile(path);
    if (!j.is_array()) throw LoadError(path + ": expected a list of {\"name\", \"file\"}");
    std::vector<SceneEntry> entries;
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& e = j[i];
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") || !e["file"].is_string())
            throw LoadError(path + ": entry " + std::to_string(i) + ": needs \"name\" and \"file\" texts");
        entries.push_back({e["name"].get<std::string>(), e["file"].get<std::string>()});
    }
    build_ = std::move(entries);
}

int SceneManager::buildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < build_.size(); ++i)
        if (build_[i].name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<SceneLoad> SceneManager::request(std::string_view name, bool async) {
    int index = buildIndexOf(name);
    if (index < 0) {
        engine_.log().error("cannot load scene \"" + std::string(name) + "\": it is not in the build");
        auto failed = std::make_shared<SceneLoad>();
        failed->sceneName = name;
        failed->done = true;
        failed->failed = true;
        return failed;
    }
    // A second request for the scene that is already on its way joins that load, so an end
    // sequence that runs twice still starts the next scene (and anything it pays out) once.
    if (pending_ && pending_->buildIndex == index) {
        if (!async) pending_->async = false;
        return pending_->handle;
    }
    if (pending_) {
        engine_.log().info("scene \"" + pending_->handle->sceneName + "\" replaced by a later request");
        // Whoever polls the replaced load must not wait for ever.
        pending_->handle->done = true;
        pending_->handle->failed = true;
    }
    auto handle = std::make_shared<SceneLoad>();
    handle->sceneName = name;
    pending_ = std::make_unique<Pending>(Pending{handle, index, async, engine_.time().frameCount});
    return handle;
}

std::shared_ptr<SceneLoad> SceneManager::load(std::string_view name) { return request(name, false); }

std::shared_ptr<SceneLoad> SceneManager::load(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.size())) {
        engine_.log().error("cannot load scene number " + std::to_string(buildIndex) + ": it is not in the build");
        auto failed = std::make_shared<SceneLoad>();
        failed->done = failed->failed = true;
        return failed;
    }
    return request(build_[static_cast<size_t>(buildIndex)].name, false);
}

std::shared_ptr<SceneLoad> SceneManager::loadAsync(std::string_view name) { return request(name, true); }

bool SceneManager::loadNow(std::string_view name) {
    int index = buildIndexOf(name);
    if (index < 0) {
        engine_.log().error("cannot load scene \"" + std::string(name) + "\": it is not in the build");
        return false;
    }
    return build(index);
}

void SceneManager::applyPending() {
    if (!pending_) return;
    // Asynchronous loads run for one whole frame before they replace the scene.
    if (pending_->async && pending_->requestedFrame >= engine_.time().frameCount) return;
    std::unique_ptr<Pending> p = std::move(pending_);
    bool ok = build(p->buildIndex);
    p->handle->done = true;
    p->handle->failed = !ok;
}

bool SceneManager::build(int buildIndex) {
    const SceneEntry& entry = build_[static_cast<size_t>(buildIndex)];
    auto next = std::make_unique<Scene>(engine_, entry.name, buildIndex);
    for (auto& setup : engine_.sceneSetup) setup(*next);
    std::string path = engine_.assetDir() + "/scenes/" + entry.file;
    try {
        buildScene(*next, *files_.get(path), path);
    } catch (const std::exception& e) {
        // Whatever a broken file makes go wrong, the running scene stays and the game goes on.
        engine_.log().error(std::string("scene \"") + entry.name + "\" not loaded: " + e.what());
        return false;
    }
    // The old scene ends (routines, components) before the new one wakes up.
    current_.reset();
    current_ = std::move(next);
    engine_.sceneStarted();
    engine_.log().info("scene " + entry.name);
    current_->activate();
    return true;
}

}  // namespace tw
