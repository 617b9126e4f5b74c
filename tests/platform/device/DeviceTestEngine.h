#pragma once
// An engine with only the engine's own component types, over the game's
// assets: the device tests need cameras, meshes, lights, sounds and the
// canvas, and should not depend on the game modules building.

#include <memory>

#include "platform/Engine.h"
#include "platform/PlatformTypes.h"

namespace tw::test {

inline std::unique_ptr<Engine> makeDeviceEngine() {
    auto engine = std::make_unique<Engine>(TARNWICK_ASSET_DIR, SettingsStore::openInMemory(), std::make_unique<AppServices>());
    registerPlatformTypes(engine->types());
    engine->assets().loadManifest(std::string(TARNWICK_ASSET_DIR) + "/assets.json");
    engine->scenes().loadBuildList(std::string(TARNWICK_ASSET_DIR) + "/scenes/build.json");
    return engine;
}

}  // namespace tw::test
