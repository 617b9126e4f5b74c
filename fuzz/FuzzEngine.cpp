#include "FuzzEngine.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/Boot.h"
#include "platform/Engine.h"

namespace tw::fuzz {

namespace {

// Inputs may ask the game to quit, open links or share; none of that may pile up or stop the run.
class QuietServices final : public AppServices {
public:
    void quit() override {}
    bool openURL(std::string_view url) override { return isSafeOutboundURL(url); }
    void share(std::string_view, std::string_view) override {}
};

constexpr int kInputsPerEngine = 2000;

}  // namespace

Engine& engineForInput(void (*prepare)(Engine&)) {
    static std::unique_ptr<Engine> engine;
    static int inputs = 0;
    if (!engine || ++inputs >= kInputsPerEngine) {
        engine.reset();
        engine = bootEngine(TARNWICK_ASSET_DIR, SettingsStore::openInMemory(), std::make_unique<QuietServices>());
        if (prepare != nullptr) prepare(*engine);
        inputs = 0;
    }
    return *engine;
}

namespace {

// This process's scratch file, removed when the run ends.
struct ScratchFile {
    std::string path;
    ~ScratchFile() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove(path, ec);
    }
};

}  // namespace

std::string writeScratch(const std::uint8_t* data, std::size_t size, const char* extension) {
    static ScratchFile scratch{
        (std::filesystem::temp_directory_path() / ("tarnwick-fuzz-" + std::to_string(::getpid()) + extension)).string()};
    std::ofstream out(scratch.path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return scratch.path;
}

}  // namespace tw::fuzz
