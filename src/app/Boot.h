#pragma once
// Builds a ready engine: every type registered, assets and the scene list read.

#include <memory>
#include <string>

namespace tw {

class AppServices;
class Engine;
class SettingsStore;

/// The assets folder: beside the executable when installed, else the source tree's.
std::string defaultAssetDir();
/// Throws LoadError when the asset manifest or the scene list cannot be read.
std::unique_ptr<Engine> bootEngine(const std::string& assetDir, std::unique_ptr<SettingsStore> store,
                                   std::unique_ptr<AppServices> app);

}  // namespace tw

namespace tw {

/// The device services for this run: recorded only when headless, real links and sharing in a window.
std::unique_ptr<AppServices> makeAppServices(bool headless);

}  // namespace tw
