#pragma once
// The engine: owns every service and runs frames in a fixed order
// (see docs/architecture.md). Game logic reaches it through its component.

#include <functional>
#include <memory>
#include <string>

#include "platform/AppServices.h"
#include "platform/Assets.h"
#include "platform/ImmediateUI.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PlayerSettings.h"
#include "platform/Reflect.h"
#include "platform/RenderSettings.h"
#include "platform/SceneManager.h"
#include "platform/SettingsStore.h"
#include "platform/TemplateLibrary.h"
#include "platform/Time.h"

namespace tw {

class Scene;

class Engine {
public:
    /// `assetDir` holds scenes/, templates/ and assets.json.
    Engine(std::string assetDir, std::unique_ptr<SettingsStore> store, std::unique_ptr<AppServices> app);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    Log& log() { return log_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    TypeRegistry& types() { return types_; }
    Assets& assets() { return assets_; }
    SettingsStore& store() { return *store_; }
    AppServices& app() { return *app_; }
    SceneManager& scenes() { return scenes_; }
    TemplateLibrary& templates() { return templates_; }
    Scene* scene() const { return scenes_.current(); }
    const std::string& assetDir() const { return assetDir_; }
    /// Immediate-mode panels that game logic describes each frame.
    ImmediateUI& gui() { return gui_; }
    /// How a window draws the 3D view; headless runs keep it but draw nothing.
    RenderSettings& renderSettings() { return renderSettings_; }
    const RenderSettings& renderSettings() const { return renderSettings_; }

    /// What the player chose on the settings screen.
    PlayerSettings& playerSettings() { return playerSettings_; }
    const PlayerSettings& playerSettings() const { return playerSettings_; }

    /// Global audio listener volume, 0 (silent) to 1: the game's own rule (a pause silences it).
    float listenerVolume = 1.0f;
    /// What the listener hears at: the listener volume under the player's master volume.
    float listenerGain() const;
    /// Called for every new scene before its objects are built, so services can add their systems.
    std::vector<std::function<void(Scene&)>> sceneSetup;
    /// Called once a frame after the after-frame steps, before end-of-frame routines; the window draws here.
    std::function<void(Scene&)> onRender;

    /// Runs one frame of `realSeconds`: starts, physics steps, frame steps, routines, after-frame steps,
    /// drawing, end-of-frame routines, removals, then any scene change.
    void frame(float realSeconds);
    /// Called by the scene manager when a new scene becomes the running one.
    void sceneStarted() { time_.timeSinceLevelLoad = 0.0f; fixedAccumulator_ = 0.0f; }

private:
    std::string assetDir_;
    Log log_;
    Time time_;
    Input input_;
    TypeRegistry types_;
    Assets assets_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<AppServices> app_;
    TemplateLibrary templates_;
    SceneManager scenes_;
    ImmediateUI gui_;
    RenderSettings renderSettings_;
    PlayerSettings playerSettings_;
    float fixedAccumulator_ = 0.0f;
};

}  // namespace tw
