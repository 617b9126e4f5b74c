// The asset manifest and the scene build list on any bytes: a LoadError naming
// the file and entry, or a good read; nothing else escapes, nothing crashes.

#include <cstddef>
#include <cstdint>

#include "FuzzEngine.h"
#include "platform/Assets.h"
#include "platform/Engine.h"
#include "platform/Reflect.h"
#include "platform/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tw::Engine& engine = tw::fuzz::engineForInput();
    const std::string path = tw::fuzz::writeScratch(data, size, ".json");
    try {
        tw::Assets assets;
        assets.loadManifest(path);
    } catch (const tw::LoadError&) {
    }
    try {
        tw::SceneManager scenes(engine);
        scenes.loadBuildList(path);
    } catch (const tw::LoadError&) {
    }
    return 0;
}
