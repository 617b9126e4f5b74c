#pragma once
// The build's scene list and scene changes. Loads never happen in the
// middle of a frame: an immediate load replaces the scene at the end of the
// frame that asked for it, an asynchronous one at the end of the next frame.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/JsonFileCache.h"

namespace tw {

class Engine;
class Scene;

struct SceneEntry {
    std::string name;
    /// Scene file, relative to the scenes folder.
    std::string file;
};

/// Handle of a requested load; `done` turns true when the new scene is running (or the load failed).
struct SceneLoad {
    std::string sceneName;
    bool done = false;
    bool failed = false;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    /// Reads the build list file: [{"name": ..., "file": ...}, ...] in build-index order.
    void loadBuildList(const std::string& path);
    void setBuildList(std::vector<SceneEntry> entries) { build_ = std::move(entries); }
    const std::vector<SceneEntry>& buildList() const { return build_; }
    /// Build index of a scene name, or -1 when the build has no such scene.
    int buildIndexOf(std::string_view name) const;

    Scene* current() const { return current_.get(); }
    /// Replaces the running scene at the end of this frame. An unknown name logs an error and changes nothing.
    std::shared_ptr<SceneLoad> load(std::string_view name);
    std::shared_ptr<SceneLoad> load(int buildIndex);
    /// Replaces the running scene at the end of the next frame; a pending load of the same scene is shared.
    std::shared_ptr<SceneLoad> loadAsync(std::string_view name);
    /// Loads at once, outside any frame (start-up, tests); false when the scene could not be built.
    bool loadNow(std::string_view name);
    /// The engine calls this at the end of every frame.
    void applyPending();
    bool hasPending() const { return pending_ != nullptr; }

private:
    struct Pending {
        std::shared_ptr<SceneLoad> handle;
        int buildIndex;
        bool async;
        long requestedFrame;
    };
    std::shared_ptr<SceneLoad> request(std::string_view name, bool async);
    bool build(int buildIndex);

    Engine& engine_;
    std::vector<SceneEntry> build_;
    std::unique_ptr<Scene> current_;
    std::unique_ptr<Pending> pending_;
    /// Scene files stay parsed between loads; see JsonFileCache.
    JsonFileCache files_;
};

}  // namespace tw
