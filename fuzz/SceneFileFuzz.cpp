// The scene and template loader on any bytes: a bad file is a LoadError naming
// the file, nothing else may escape, and nothing may crash or leak.
// The loaded objects are not woken up: what a scene's components then do with
// the values is the game's business, not the loader's.

#include <cstddef>
#include <cstdint>

#include "FuzzEngine.h"
#include "platform/Engine.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tw::Engine& engine = tw::fuzz::engineForInput();
    const std::string path = tw::fuzz::writeScratch(data, size, ".json");
    {
        tw::Scene scene(engine, "Fuzz", 0);
        for (auto& setup : engine.sceneSetup) setup(scene);
        try {
            tw::loadSceneFile(scene, path);
        } catch (const tw::LoadError&) {
        }
    }
    {
        tw::Scene holder(engine, "FuzzTemplates", 0);
        try {
            tw::loadTemplateFile(holder, path);
        } catch (const tw::LoadError&) {
        }
    }
    return 0;
}
