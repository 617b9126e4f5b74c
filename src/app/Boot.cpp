#include "app/Boot.h"

#include <filesystem>

#include "app/GameTypes.h"
#include "platform/Engine.h"

namespace tw {

std::string defaultAssetDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = exe.parent_path() / "assets";
        if (std::filesystem::exists(beside / "assets.json", ec)) return beside.string();
    }
    return TARNWICK_ASSET_DIR;
}

std::unique_ptr<Engine> bootEngine(const std::string& assetDir, std::unique_ptr<SettingsStore> store,
                                   std::unique_ptr<AppServices> app) {
    auto engine = std::make_unique<Engine>(assetDir, std::move(store), std::move(app));
    setUpGame(*engine);
    engine->assets().loadManifest(assetDir + "/assets.json");
    engine->scenes().loadBuildList(assetDir + "/scenes/build.json");
    return engine;
}

}  // namespace tw
