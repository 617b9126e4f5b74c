// The automation console on any script: a line it cannot run stops the script
// with a message (exit status 2), and nothing crashes. Each input gets a frame
// budget, so a script may ask for years of game time and still end.
// The target is the console's handling of lines, not scene building: only the
// build's small scenes can be loaded here, which keeps each input quick.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzEngine.h"
#include "app/Console.h"
#include "platform/Engine.h"

namespace {

constexpr int kFramesPerInput = 8;
constexpr std::uintmax_t kLargestScene = 8 * 1024;

void keepSmallScenes(tw::Engine& engine) {
    std::vector<tw::SceneEntry> small;
    for (const tw::SceneEntry& entry : engine.scenes().buildList()) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(engine.assetDir() + "/scenes/" + entry.file, ec);
        if (!ec && size <= kLargestScene) small.push_back(entry);
    }
    engine.scenes().setBuildList(std::move(small));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tw::Engine& engine = tw::fuzz::engineForInput(keepSmallScenes);
    // Every input starts from the same screen, so a finding replays on its own.
    engine.scenes().loadNow("Splash");
    int frames = 0;
    std::ostringstream out;
    tw::Console console(
        engine,
        [&engine, &frames] {
            if (++frames > kFramesPerInput) return false;
            engine.frame(1.0f / 60.0f);
            return true;
        },
        out);
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    const int status = console.run(script);
    if (status != 0 && status != 2) __builtin_trap();
    return 0;
}
