#include "app/Boot.h"

#include "app/GameTypes.h"
#include "platform/Engine.h"

namespace tw {
namespace fs = std::filesystem;

namespace {

// True when `path` lies inside `folder` (both made absolute, links resolved where they exist).
bool isInside(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(path, ec);
    if (ec) return false;
    const fs::path f = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    const fs::path rel = p.lexically_relative(f);
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

std::vector<fs::path> assetCandidates(const AssetPlaces& places) {
    const fs::path folder = places.exe.parent_path();
    std::vector<fs::path> found{folder / "assets", (folder / places.installedAssets).lexically_normal()};
    if (!places.buildDir.empty() && isInside(places.exe, places.buildDir)) found.push_back(places.sourceAssets);
    return found;
}

fs::path findAssetDir(const AssetPlaces& places) {
    const std::vector<fs::path> candidates = assetCandidates(places);
    for (const fs::path& dir : candidates) {
        std::error_code ec;
        if (fs::is_regular_file(dir / "assets.json", ec)) return dir;
    }
    return candidates[1];
}

std::string defaultAssetDir() {
#ifdef __EMSCRIPTEN__
    // Under node the real file system is the host's and /proc/self/exe names node itself, so
    // the game's own folder says nothing; the page passes --assets for the browser.
    return TARNWICK_ASSET_DIR;
#else
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return TARNWICK_ASSET_DIR;
    return findAssetDir({exe, TARNWICK_INSTALLED_ASSETS, TARNWICK_BUILD_DIR, TARNWICK_ASSET_DIR}).string();
#endif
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
