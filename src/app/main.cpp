// tarnwick: the game. Parses the command line, opens the settings store,
// builds the engine and runs it headless or in a window.

#include <iostream>

#include "app/Boot.h"
#include "app/CommandLine.h"
#include "app/Runs.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "progress/Settings.h"

namespace {

std::unique_ptr<tw::SettingsStore> openStore(const std::string& path) {
    if (path == ":memory:") return tw::SettingsStore::openInMemory();
    auto file = path.empty() ? tw::SettingsStore::defaultPath() : std::filesystem::path(path);
    return tw::SettingsStore::open(file, [](const std::string& message) { std::cerr << "error: " << message << '\n'; });
}

}  // namespace

int main(int argc, char** argv) {
    tw::CommandLine options;
    if (auto problem = tw::parseCommandLine({argv + 1, argv + argc}, options)) {
        std::cerr << "error: " << *problem << "\n" << tw::usageText();
        return 2;
    }
    if (options.help) {
        std::cout << tw::usageText();
        return 0;
    }
    auto store = openStore(options.storePath);
    if (!store) {
        std::cerr << "error: no settings store could be opened; progress cannot be kept\n";
        return 1;
    }
    std::unique_ptr<tw::Engine> engine;
    const std::string assets = options.assetDir.empty() ? tw::defaultAssetDir() : options.assetDir;
    try {
        engine = tw::bootEngine(assets, std::move(store), tw::makeAppServices(options.headless));
    } catch (const tw::LoadError& e) {
        std::cerr << "error: " << e.what() << '\n';
        if (options.assetDir.empty()) std::cerr << "error: the game's assets were looked for in " << assets << "; --assets DIR names another folder\n";
        return 1;
    }
    // From here on the store's problems (a save that meets a lock) reach the player
    // through the game's own log, in the console and in the window's output alike.
    tw::Engine* running = engine.get();
    engine->store().setLog([running](const std::string& message) { running->log().error(message); });
    const auto& build = engine->scenes().buildList();
    std::string first = options.sceneName.empty() ? (build.empty() ? "" : build.front().name) : options.sceneName;
    if (options.headless) {
        // Headless output goes through the console sink; keep start-up lines visible too.
        engine->log().setSink([](const tw::LogLine& line) {
            std::cout << (line.level == tw::LogLevel::Error ? "error: " : "log: ") << line.text << '\n';
        });
    } else {
        engine->log().setSink([](const tw::LogLine& line) {
            (line.level == tw::LogLevel::Error ? std::cerr : std::cout) << line.text << '\n';
        });
    }
    // The command line's graphics are this run's start; what the player chose on the settings screen
    // comes over them, as do the other settings.
    engine->renderSettings() = options.render;
    tw::loadSettings(*engine);
    if (!engine->scenes().loadNow(first)) return 1;
    return options.headless ? tw::runHeadless(*engine, options) : tw::runWindowed(*engine, options);
}
