#pragma once
// Builds a ready engine: every type registered, assets and the scene list read.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tw {

class AppServices;
class Engine;
class SettingsStore;

/// The places an executable may find its assets folder, in the order they are tried.
struct AssetPlaces {
    std::filesystem::path exe;             ///< the running executable
    std::filesystem::path installedAssets; ///< the installed folder, relative to the executable's folder
    std::filesystem::path buildDir;        ///< the build tree this executable was built in
    std::filesystem::path sourceAssets;    ///< the source tree's assets, for executables still in the build tree
};

/// Folders that may hold the assets for `places`, most specific first: beside the executable
/// (an unpacked copy), the installed data folder, and the source tree only for an executable
/// that still lies in its build tree, so an installed game never reads a checkout.
std::vector<std::filesystem::path> assetCandidates(const AssetPlaces& places);
/// The first candidate holding an asset manifest; else the installed folder, for the error to name.
std::filesystem::path findAssetDir(const AssetPlaces& places);
/// findAssetDir for this executable and the folders it was built and installed with.
std::string defaultAssetDir();
/// Throws LoadError when the asset manifest or the scene list cannot be read.
std::unique_ptr<Engine> bootEngine(const std::string& assetDir, std::unique_ptr<SettingsStore> store,
                                   std::unique_ptr<AppServices> app);

}  // namespace tw

namespace tw {

/// The device services for this run: recorded only when headless, real links and sharing in a window.
std::unique_ptr<AppServices> makeAppServices(bool headless);

}  // namespace tw
